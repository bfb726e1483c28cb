#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/level/kc_board_game.h"
#include "cafe/board/cafe_shell.h"
#include "cafe/board/cafe_state.h"
#include "cafe/board/level_params.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/minigame/rush_bonus.h"
#include "engine/effects/deadline.h"
#include "engine/ui/kc_tutorial_dialog.h"

struct AnmFile;
class CafeDialogFactory;
class CafeUpgrades;
class PicturePreloader;
class KBoard_Hud;
class KCBoard_Debriefing;
class KCDialog;
class KCBoard_Game3;

// Hands the buttons of the tutorial dialogs to the café's tutorial.
class CafeTutorialButtons : public KCTutorialButtonSink {
public:
    void NotifyTutorialButton() override;
};

// A survival stage: the day it is reached on and the kind of upgrade it offers (1 functional, 2 visual).
struct SurvivalUpgradeStage {
    int num = 0;
    int upgradeKind = 0;
};

// The café board: the game's board. It reads the café's tuning, the level's goals, overrides and stages, owns the
// in-game dialogs and runs the rules of a level through the board's hooks: the game's frame time and the hard
// mode's opening, the arrival of clients, the heroine's picks, the goals and their splashes, survival lives and
// stages, the mini-game's bonuses, the end of the level and its result. One exists; gCafeBoard reaches it.
class KCBoard_Game3 : public KCBoard_Game {
public:
    static constexpr int kSurvivalLives = 3;
    static constexpr int kUpgradeStates = 29;

    // uiRoot: the root of cfg/ui.xml, whose dialogs the board's in-game dialogs are built from (null: empty
    // dialogs). shell: what records the results and answers the questions; null: a shell that does nothing.
    // dialogs: makes the pause menu and the briefing (used during construction only); null: plain dialogs.
    // The board may be made on a loading thread: its pause menu joins the widget tree only through
    // AttachPauseMenu, on the main thread.
    explicit KCBoard_Game3(XmlNode uiRoot, CafeShell* shell = nullptr, const CafeDialogFactory* dialogs = nullptr);
    ~KCBoard_Game3() override;

    CafeState& GetState() { return *mState; }
    CafeShell& GetShell() { return *mShell; }
    void SetShell(CafeShell* shell);

    // Career levels 1-15 are café 1, 16-35 café 2, 36-59 café 3; survival passes the level. Numbers outside
    // the career log a warning and give a café and day that exist.
    static int GetCafe(int level, bool survival);
    static int GetDay(int level, bool survival, int survivalDay);
    // A part's animations by the part's name (null: none).
    using PartAnimations = std::function<const AnmFile*(const char* part)>;
    // The pictures a visit of the level draws ("client" or "family" with its members' skins), each once: those
    // the records of its members' skins in their parts' animations name, as the parts find them.
    static std::vector<std::string> ClientPictureNames(const std::string& type,
                                                       const std::array<std::string, ClientVisit::kMaxPersons>& persons,
                                                       const PartAnimations& animations);
    // Returns once the level's pictures are decoded, the guests' too (tests and measurements).
    void WaitForLevelPictures();
    int GetCafe() const;
    int GetDay() const;
    int GetSurvivalDay() const { return KCBoard_Game::GetDay(); }
    const LevelParams& GetLevelParams() const { return mLevelParams; }
    // Tools and tests: goals without a level file.
    void SetLevelParams(const LevelParams& params) { mLevelParams = params; }
    RushBonus& GetRushBonus() { return mRushBonus; }
    KBoard_Hud* GetHud() const { return mHud; }
    int GetLives() const { return mLives; }
    bool IsVipLost() const { return mVipLost; }
    bool IsGoalReached() const { return mGoalReached; }
    bool IsExpertReached() const { return mExpertReached; }
    void ClearGoalReached() { mGoalReached = false; }
    int GetLevelUpgradeKind() const { return mLevelUpgradeKind; }
    const std::vector<int>& GetQueuedUpgradeKinds() const { return mQueuedUpgradeKinds; }
    // Survival: the first queued upgrade kind, taken off the queue (0: none queued); the HUD's upgrade button
    // goes once none is left.
    int TakeQueuedUpgradeKind();
    // The upgrade lists, their bought flags and offers.
    CafeUpgrades& GetUpgrades() { return *mUpgrades; }
    void SetLeaving(bool leaving) { mLeaving = leaving; }
    bool IsLeaving() const { return mLeaving; }

    // --- what the items call ---
    // Survival: one life less (nothing in career).
    void LoseLife();
    // A VIP client left unhappy: the career level fails.
    void SetVipLost() { mVipLost = true; }
    // The ice bonus's freeze runs: clients lose no patience, workers no tidiness.
    bool IsFrozen() const { return mFreezeTimer.IsPending(); }
    // Whether the upgrade of that kind is bought for the object (a worker skin, "boss", "bonus").
    bool HasUpgrade(const std::string& object, const std::string& kind) const;
    // The rush reached its start count: a piece for the mini-game (while the tutorial allows it).
    void AddMiniGamePiece();

    // --- the level's rules that others start ---
    void ApplyMiniGameBonus(int type, int factor);
    bool OffersUpgrade() const;
    void FinishLevel();
    void BeginLevelPlay();
    // Plays the cutscene as the level's finish cutscene (the debriefing's way on); its end continues the career.
    void PlayComix(const std::string& name);
    // After the level's finish cutscene: on to the next career level, as the debriefing's continue button goes.
    void ContinueCareer();
    void ShowPauseMenu();
    // Hands the pause menu (still the board's own) to the application's widget manager as a top-level widget,
    // once; the pause menu attaches itself when first shown. Main thread.
    void AttachPauseMenu();
    void ShowUpgradePicker();
    KCDialog* GetPauseMenu() const { return mPauseMenu; }
    KCDialog* GetUpgradePicker() const { return mUpgradePicker; }
    KCMiniGame* GetMiniGame() const { return mMiniGame; }
    KCDialog* GetBriefing() const { return mBriefing; }
    KCBoard_Debriefing* GetDebriefing(bool fail) const { return fail ? mDebriefingFail : mDebriefing; }
    KCComix* GetComix() const { return mComix; }
    float GetFreezeRemaining() const { return mFreezeTimer.Remaining(); }

    // KCBoard_Game.
    void OnKeyUp(int key) override;

protected:
    bool IsSceneHidden() override;
    void GamePick(KCPickItem* item) override;
    bool IsLevelOver() override;
    void ShowLevelResult() override;
    void OnLevelStart() override;
    void OnLevelEnd() override;
    void OnLevelStopped() override;
    void LoadLevelData(XmlNode sceneRoot, XmlNode level) override;
    void UnloadLevelData() override;
    void OnPick(KCPickItem* item) override;
    void OnPicksCancelled() override;
    void UpdateLevelTime() override;
    void UpdateLevelRules() override;
    void LoadGameConfig(XmlNode root) override;
    void UnloadGameConfig() override;
    void CheckGoals() override;
    void OnSurvivalDayDone() override;
    bool SpawnClient(const ClientVisitPtr& visit) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnLevelLoadFailed() override;

private:
    // The developer keys, under the developer switch only (which the game never turns on): N ends the day with
    // 10,000 more in the till, F8 offers the upgrade kind the settings name, F9 and F10 start the mini-game
    // bonuses 1 and 2, F11 ends the tutorial. Whether the key was one of them.
    static constexpr int kDeveloperWinKey = 'N';
    bool OnDeveloperKey(int key);
    void CreateDialogs(XmlNode uiRoot, const CafeDialogFactory& dialogs);
    void ReadUpgradeLists(XmlNode root);
    void BindUpgradeStates();
    // The hard mode's opening: the earliest visits come at once when it ends.
    void PullOpeningVisits();
    LevelResult CareerResult() const;
    void SetTextInt(const std::string& name, int value);
    void PlaySound(const char* name);
    void ReadLevelParams(XmlNode level);
    void ReadStages(XmlNode level);
    void ReadLevelOverrides(XmlNode level);
    void RestoreLevelOverrides();
    // Decodes the pictures of the day ahead of their use (see kc_board_game3_config.cpp).
    void PreloadPictures(XmlNode sceneRoot, XmlNode level);
    void ReadBonusValues(XmlNode root);

    std::unique_ptr<CafeState> mState;
    NullCafeShell mNullShell;
    CafeShell* mShell = nullptr;
    CafeTutorialButtons mTutorialButtons;
    // The pause menu is a top-level widget of the application (when there is one), but the board's own.
    std::unique_ptr<KCDialog> mPauseMenuOwner;
    // The heroine's walking speed as configured, while a level overrides it.
    bool mBossSpeedOverridden = false;
    float mSavedBossSpeed = 0.0f;

    // The pictures of the level's parts and guests, decoded ahead of their use and held through the level.
    std::unique_ptr<PicturePreloader> mLevelPictures;
    RushBonus mRushBonus;
    KCComix* mComix = nullptr;
    bool mGoalReached = false;
    bool mExpertReached = false;
    LevelParams mLevelParams;
    Deadline mFreezeTimer{true};
    bool mVipLost = false;
    bool mLeaving = false;
    int mLives = 0;
    KCDialog* mPauseMenu = nullptr;
    KBoard_Hud* mHud = nullptr;
    KCDialog* mUpgradePicker = nullptr;
    KCMiniGame* mMiniGame = nullptr;
    KCDialog* mBriefing = nullptr;
    KCBoard_Debriefing* mDebriefing = nullptr;
    KCBoard_Debriefing* mDebriefingFail = nullptr;
    std::vector<SurvivalUpgradeStage> mUpgradeStages;
    std::size_t mUpgradeStageCursor = 0;
    std::vector<int> mQueuedUpgradeKinds;
    uint8_t mUpgradeStates[kUpgradeStates] = {};
    std::unique_ptr<CafeUpgrades> mUpgrades;
    int mLevelUpgradeKind = 0;
};

// The café board of the process, or null.
extern KCBoard_Game3* gCafeBoard;
