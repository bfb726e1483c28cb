#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/level/client_visit.h"
#include "board/world/deadline.h"
#include "cafe/rules/career_goals.h"
#include "cafe/rules/level_params.h"
#include "cafe/rules/rush_bonus.h"
#include "cafe/rules/survival_run.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_shell.h"
#include "engine/xml/xml_node.h"

class CafeUpgrades;
class CafeWorld;
class KCBoard_Game;
class KCPickItem;

// The rules of a café level: the café's tuning, the level's goals, overrides and stages, the game's frame time and
// the hard mode's opening, the arrival of clients, the heroine's picks, the goals, survival lives and stages, the
// mini-game's bonuses, the end of the level, its result and the way on through the career. The café's world owns
// it; the board that runs the level calls it from its hooks, and it asks the board for the level's number, money,
// arrivals and the starts and stops of levels. What the level shows it asks of the world's view.
class CafeLevelRules : public CafeRules {
public:
    // shell: what records the results and answers the questions; null: a shell that does nothing.
    CafeLevelRules(CafeWorld& cafe, KCBoard_Game& board, CafeShell* shell);
    ~CafeLevelRules() override;
    CafeLevelRules(const CafeLevelRules&) = delete;
    CafeLevelRules& operator=(const CafeLevelRules&) = delete;

    // Null: a shell that does nothing.
    void SetShell(CafeShell* shell);

    // The day of a level in its café (the café: ChapterOf); survival passes its own day. Numbers outside the career
    // log a warning and give day 1.
    static int DayOf(int level, bool survival, int survivalDay);
    int GetCafe() const;
    int GetDay() const;
    // Tools and tests: goals without a level file.
    void SetLevelParams(const LevelParams& params) { mGoals.Params() = params; }
    int GetLives() const { return mSurvivalRun.GetLives(); }
    bool IsGoalReached() const { return mGoals.IsGoalReached(); }
    bool IsExpertReached() const { return mGoals.IsExpertReached(); }
    // The player restarts or leaves the level from the pause menu.
    void SetLeaving(bool leaving) { mLeaving = leaving; }
    // The career level offers an upgrade to a profile that plays it for the first time.
    bool OffersUpgrade() const;
    float GetFreezeRemaining() const { return mFreezeTimer.Remaining(); }
    SurvivalRun& GetSurvivalRun() { return mSurvivalRun; }
    KCBoard_Game& Board() { return mBoard; }

    // --- CafeRules ---
    int GetLevel() const override;
    bool IsSurvival() const override;
    bool IsHardMode() const override;
    int GetMoney() const override;
    const LevelParams& GetLevelParams() const override { return mGoals.Params(); }
    float GetLevelProgress() const override;
    bool IsVipLost() const override { return mGoals.IsVipLost(); }
    bool IsLeaving() const override { return mLeaving; }
    const std::string& GetFinishCutscene() const override;
    const std::vector<int>& GetQueuedUpgradeKinds() const override { return mSurvivalRun.GetQueuedUpgradeKinds(); }
    // Survival: the first queued upgrade kind, taken off the queue (0: none queued); the upgrade button goes once
    // none is left.
    int TakeQueuedUpgradeKind() override { return mSurvivalRun.TakeQueuedUpgradeKind(); }
    int GetLevelUpgradeKind() const override { return mLevelUpgradeKind; }
    bool IsAwardEarned(int award) const override;
    bool IsFrozen() const override { return mFreezeTimer.IsPending(); }
    bool HasUpgrade(const std::string& object, const std::string& kind) const override;
    CafeUpgrades& GetUpgrades() override { return *mUpgrades; }
    CafeShell& GetShell() override { return *mShell; }
    RushBonus& GetRushBonus() override { return mRushBonus; }
    int AddMoney(int amount) override;
    void LoseLife() override;
    void SetVipLost() override { mGoals.SetVipLost(true); }
    void AddMiniGamePiece() override;
    void ApplyMiniGameBonus(int type, int factor) override;
    // The last of a type plays "task_complete"; the view's task cells are refreshed in every case.
    void CountDownTask(int type) override;
    void ClearGoalReached() override { mGoals.ClearGoalReached(); }
    void Pause() override;
    void Resume() override;
    void FinishLevel() override;
    void LeaveSurvivalEnd() override;
    void ContinueCareer(bool replay) override;
    void PrepareContinueCareer(bool replay) override;
    void ReturnToMenu() override;
    void TakeKeys() override;

    // --- what the board's hooks ask of the rules ---
    // The café's tuning from the configuration root (cfg/cfg.xml), and its end.
    void LoadGameConfig(XmlNode root);
    void UnloadGameConfig();
    // The level's goals, opening, stages, upgrades, overrides and tasks; its end puts the overrides back.
    void LoadLevelData(XmlNode sceneRoot, XmlNode level);
    void UnloadLevelData();
    // Sets the clock's step (0 while the level cannot be played) and advances levelTime by it; the hard mode's
    // opening runs faster. Returns how many of the earliest visits come at once: those the opening's end pulls in
    // (0 on every other step).
    int UpdateLevelTime(float& levelTime);
    void UpdateLevelRules();
    void CheckGoals();
    bool IsLevelOver() const;
    void ShowLevelResult();
    void OnLevelStart();
    void OnLevelEnd();
    void OnLevelStopped();
    void OnLevelLoadFailed(int level, bool survival);
    void OnSurvivalDayDone();
    void OnResume();
    // True when the client was placed.
    bool SpawnClient(const ClientVisitPtr& visit);
    bool MayPlace(const ClientVisit& visit) const;
    // Whether the click on the item becomes a pick: the tutorial may refuse it, or find it already queued.
    bool MayPick(KCPickItem* item);
    void OnPick(KCPickItem* item);
    void OnPicksCancelled();

private:
    // The level ContinueCareer(replay) starts; 0 after the career's last level won (the menu follows).
    int ContinueLevel(bool replay) const;
    // From the frame after the result splash's first, one step a frame of the level's end made ready.
    void PrepareLevelEnd();
    // Survival's end: the score entered, the end page shown (or the high scores at once without one), saved.
    void FinishSurvival();
    void ReadLevelParams(XmlNode level);
    void ReadStages(XmlNode level);
    void ReadLevelOverrides(XmlNode level);
    void RestoreLevelOverrides();
    void ReadBonusValues(XmlNode root);

    CafeWorld& mCafe;
    KCBoard_Game& mBoard;
    NullCafeShell mNullShell;
    CafeShell* mShell = nullptr;
    // The heroine's walking speed as configured, while a level overrides it.
    bool mBossSpeedOverridden = false;
    float mSavedBossSpeed = 0.0f;
    RushBonus mRushBonus;
    // The day's goals and how far play reached them.
    CareerGoals mGoals;
    Deadline mFreezeTimer;
    bool mLeaving = false;
    // How far the level's end was made ready while the board winds down after its result splash (a step a
    // frame), and whether it is done.
    int mEndStep = 0;
    bool mEndPrepared = false;
    // The career day's last guest has come: its result splashes were made ready while the guests leave.
    bool mSplashesPrepared = false;
    // Survival: the lives, the upgrades the stages offer and the score.
    SurvivalRun mSurvivalRun;
    std::unique_ptr<CafeUpgrades> mUpgrades;
    int mLevelUpgradeKind = 0;
};
