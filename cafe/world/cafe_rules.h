#pragma once

#include <string>
#include <vector>

class CafeShell;
class CafeUpgrades;
struct LevelParams;
struct RushBonus;

// The rules of the café's level as the café's items and dialogs see them: what they may ask, and the commands
// they give (the player's clicks on the dialogs' buttons among them). The café's world owns them: CafeLevelRules,
// which the café board's hooks call.
class CafeRules {
public:
    virtual ~CafeRules() = default;

    // --- the level ---
    virtual int GetLevel() const = 0;
    virtual bool IsSurvival() const = 0;
    virtual bool IsHardMode() const = 0;
    virtual int GetMoney() const = 0;
    virtual const LevelParams& GetLevelParams() const = 0;
    // Career: the share of the arrivals issued; survival: the day's way from the last target to the next.
    virtual float GetLevelProgress() const = 0;
    virtual bool IsVipLost() const = 0;
    // The player chose to restart or leave the level (the upgrade picker then does not finish it).
    virtual bool IsLeaving() const = 0;
    virtual const std::string& GetFinishCutscene() const = 0;
    // Survival: the upgrade kinds offered and not yet taken.
    virtual const std::vector<int>& GetQueuedUpgradeKinds() const = 0;
    // Survival: the first queued upgrade kind, taken off the queue (0: none queued).
    virtual int TakeQueuedUpgradeKind() = 0;
    // Career: the kind of upgrade the level offers (1 functional, 2 visual, 0 none).
    virtual int GetLevelUpgradeKind() const = 0;
    // The award as judged now, against the level's money and expert goal.
    virtual bool IsAwardEarned(int award) const = 0;
    // The ice bonus's freeze runs: clients lose no patience, workers no tidiness.
    virtual bool IsFrozen() const = 0;
    // Whether the upgrade of that kind is bought for the object (a worker skin, "boss", "bonus").
    virtual bool HasUpgrade(const std::string& object, const std::string& kind) const = 0;
    virtual CafeUpgrades& GetUpgrades() = 0;
    virtual CafeShell& GetShell() = 0;
    // The deliveries made one soon after another.
    virtual RushBonus& GetRushBonus() = 0;

    // --- what happens in play ---
    // The new money; never negative (survival ignores losses).
    virtual int AddMoney(int amount) = 0;
    // Survival: one life less (nothing in career).
    virtual void LoseLife() = 0;
    // A VIP client left unhappy: the career level fails.
    virtual void SetVipLost() = 0;
    // The rush reached its start count: a piece for the mini-game (while the tutorial allows it).
    virtual void AddMiniGamePiece() = 0;
    // A run of the mini-game: its bonus, factor = run length - 2.
    virtual void ApplyMiniGameBonus(int type, int factor) = 0;
    // A run of pieces of the type landed on its task: one less to go.
    virtual void CountDownTask(int type) = 0;
    // The money fell below the goal again: the goal's splash may show once more.
    virtual void ClearGoalReached() = 0;

    // --- the dialogs' commands ---
    // Nested: a dialog that holds the level pauses it while it shows.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // The level's result is recorded and its debriefing (career) or the survival's end page follows.
    virtual void FinishLevel() = 0;
    // Survival: the end page was read; the high scores follow.
    virtual void LeaveSurvivalEnd() = 0;
    // On through the career: the next level, or this one again on replay; after the last level, the menu.
    virtual void ContinueCareer(bool replay) = 0;
    // The level ContinueCareer(replay) would start: its load screen is made ready ahead of the click.
    virtual void PrepareContinueCareer(bool replay) = 0;
    // The level is left for the main menu.
    virtual void ReturnToMenu() = 0;
    // The keys go back to the board (a dialog that held them goes).
    virtual void TakeKeys() = 0;
};
