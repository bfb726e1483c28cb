#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/level/kc_board_game.h"
#include "board/world/deadline.h"
#include "cafe/board/cafe_shell.h"
#include "cafe/board/level_params.h"
#include "cafe/board/rush_bonus.h"
#include "cafe/rules/career_goals.h"
#include "cafe/rules/survival_run.h"
#include "cafe/upgrades/upgrade_slots.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_world.h"
#include "cafe/world/level_read_ahead.h"
#include "engine/textures/image_handle.h"

class CafeUpgrades;
class EngineRandomSource;

// The café board: the game's board and the rules of a café level. It reads the café's tuning, the level's goals,
// overrides and stages, and runs the level through the board's hooks: the game's frame time and the hard mode's
// opening, the arrival of clients, the heroine's picks, the goals, survival lives and stages, the mini-game's
// bonuses, the end of the level and its result. It owns the café's world, which its items and the dialogs of its
// screen are made with; what the level shows it asks of the world's view (the café's screen, when one hangs on
// the board).
class KCBoard_Game3 : public KCBoard_Game, public CafeRules {
public:
    static constexpr int kSurvivalLives = SurvivalRun::kLives;
    static constexpr int kUpgradeStates = UpgradeSlots::kCount;

    // shell: what records the results and answers the questions; null: a shell that does nothing. services: the
    // engine as the board, the rules, the items and the view use it (the world keeps them); null: silent ones.
    // random: the source of play's draws; null: the process's. The board may be made on a loading thread.
    explicit KCBoard_Game3(CafeShell* shell = nullptr, CafeServices* services = nullptr,
                           EngineRandomSource* random = nullptr);
    ~KCBoard_Game3() override;

    CafeWorld& GetCafeWorld() { return mCafe; }
    CafeState& GetState() { return mCafe.State(); }
    void SetShell(CafeShell* shell);
    // Null: silent ones.
    void SetServices(CafeServices* services);

    // The day of a level in its café (the café: ChapterOf); survival passes its own day. Numbers outside the career
    // log a warning and give day 1.
    static int GetDay(int level, bool survival, int survivalDay);
    // Returns once the level's pictures are decoded, the guests' too (tests and measurements).
    void WaitForLevelPictures();
    int GetCafe() const;
    int GetDay() const;
    // Tools and tests: goals without a level file.
    void SetLevelParams(const LevelParams& params) { mGoals.Params() = params; }
    int GetLives() const { return mSurvivalRun.GetLives(); }
    bool IsGoalReached() const { return mGoals.IsGoalReached(); }
    bool IsExpertReached() const { return mGoals.IsExpertReached(); }
    int GetLevelUpgradeKind() const override { return mLevelUpgradeKind; }
    // Survival: the first queued upgrade kind, taken off the queue (0: none queued); the upgrade button goes once
    // none is left.
    int TakeQueuedUpgradeKind() override;
    // The player restarts or leaves the level from the pause menu.
    void SetLeaving(bool leaving) { mLeaving = leaving; }
    // The career level offers an upgrade to a profile that plays it for the first time.
    bool OffersUpgrade() const;
    float GetFreezeRemaining() const { return mFreezeTimer.Remaining(); }

    // --- CafeRules ---
    int GetLevel() const override { return KCBoard_Game::GetLevel(); }
    bool IsSurvival() const override { return KCBoard_Game::IsSurvival(); }
    bool IsHardMode() const override { return KCBoard_Game::IsHardMode(); }
    int GetMoney() const override { return KCBoard_Game::GetMoney(); }
    const LevelParams& GetLevelParams() const override { return mGoals.Params(); }
    float GetLevelProgress() const override { return KCBoard_Game::GetLevelProgress(); }
    bool IsVipLost() const override { return mGoals.IsVipLost(); }
    bool IsLeaving() const override { return mLeaving; }
    const std::string& GetFinishCutscene() const override { return KCBoard_Game::GetFinishCutscene(); }
    const std::vector<int>& GetQueuedUpgradeKinds() const override { return mSurvivalRun.GetQueuedUpgradeKinds(); }
    bool IsAwardEarned(int award) const override;
    bool IsFrozen() const override { return mFreezeTimer.IsPending(); }
    bool HasUpgrade(const std::string& object, const std::string& kind) const override;
    CafeUpgrades& GetUpgrades() override { return *mUpgrades; }
    CafeShell& GetShell() override { return *mShell; }
    RushBonus& GetRushBonus() override { return mRushBonus; }
    int AddMoney(int amount) override { return KCBoard_Game::AddMoney(amount); }
    void LoseLife() override;
    void SetVipLost() override { mGoals.SetVipLost(true); }
    void AddMiniGamePiece() override;
    void ApplyMiniGameBonus(int type, int factor) override;
    // The last of a type plays "task_complete"; the view's task cells are refreshed in every case.
    void CountDownTask(int type) override;
    void ClearGoalReached() override { mGoals.ClearGoalReached(); }
    void Pause() override { KCBoard_Game::Pause(); }
    void Resume() override { KCBoard_Game::Resume(); }
    void FinishLevel() override;
    void LeaveSurvivalEnd() override;
    void ContinueCareer(bool replay) override;
    void PrepareContinueCareer(bool replay) override;
    void ReturnToMenu() override;
    void TakeKeys() override { KCBoard_Game::TakeKeys(); }

    // KCBoard_Game: the keys go to the view.
    void OnKeyUp(int key) override;

protected:
    bool IsSceneHidden() override;
    void GamePick(KCPickItem* item) override;
    bool IsLevelOver() override;
    void ShowLevelResult() override;
    void OnLevelStart() override;
    void OnLevelEnd() override;
    void OnLevelStopped() override;
    void OnLevelLoadStarting() override;
    void BeginLevelPictures(XmlNode sceneRoot, XmlNode level) override;
    void ReleaseHeldLevelPictures() override;
    void PrepareLevelEnd();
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
    bool MayPlace(const ClientVisit& visit) const override;
    void OnPause() override {}
    void OnResume() override;
    void OnLevelLoadFailed() override;

private:
    // The level ContinueCareer(replay) starts; 0 after the career's last level won (the menu follows).
    int ContinueLevel(bool replay) const;
    // The developer keys, under the developer switch only (which the game never turns on): N ends the day with
    // 10,000 more in the till, F8 offers the upgrade kind the settings name, F9 and F10 start the mini-game
    // bonuses 1 and 2, F11 ends the tutorial. Whether the key was one of them.
    static constexpr int kDeveloperWinKey = 'N';
    bool OnDeveloperKey(int key);
    void ReadUpgradeLists(XmlNode root);
    void BindUpgradeStates();
    // The hard mode's opening: the earliest visits come at once when it ends.
    void PullOpeningVisits();
    // Survival's end: the score entered, the end page shown (or the high scores at once without one), saved.
    void FinishSurvival();
    void ReadLevelParams(XmlNode level);
    void ReadStages(XmlNode level);
    void ReadLevelOverrides(XmlNode level);
    void RestoreLevelOverrides();
    void ReadBonusValues(XmlNode root);

    NullCafeShell mNullShell;
    CafeShell* mShell = nullptr;
    CafeWorld mCafe;
    // The heroine's walking speed as configured, while a level overrides it.
    bool mBossSpeedOverridden = false;
    float mSavedBossSpeed = 0.0f;

    // The pictures and music of the level, read ahead of their use.
    LevelReadAhead mReadAhead{mCafe};
    RushBonus mRushBonus{mCafe};
    // The day's goals and how far play reached them.
    CareerGoals mGoals{mCafe};
    Deadline mFreezeTimer{World().Clock(), true};
    bool mLeaving = false;
    // How far the level's end was made ready while the board winds down after its result splash (a step a
    // frame), and whether it is done.
    int mEndStep = 0;
    bool mEndPrepared = false;
    // The career day's last guest has come: its result splashes were made ready while the guests leave.
    bool mSplashesPrepared = false;
    // Survival: the lives, the upgrades the stages offer and the score.
    SurvivalRun mSurvivalRun{mCafe};
    std::unique_ptr<CafeUpgrades> mUpgrades;
    int mLevelUpgradeKind = 0;
};
