#pragma once

#include <array>
#include <string>

// A level's result in the career: what the career map records for the level and which debriefing follows.
enum class LevelResult : int { Expert = 0, Goal = 1, GoalMissed = 2, VipLost = 3 };

// What a finished career level hands over to the career: its number, the money earned, its result, whether it was
// played in hard mode, and which of its tasks' awards (flash, clean, expert, match, mega) it earned.
struct LevelOutcome {
    static constexpr int kAwards = 5;
    int level = 1;
    int money = 0;
    LevelResult result = LevelResult::GoalMissed;
    bool hard = false;
    std::array<bool, kAwards> awards{};
};

// What the café asks of the game around it: the career and save records, the blocking questions and the screens
// it hands over to when a level is done. The shell implements it and hands it to the café board; the café never
// includes the shell. Every call is made on the main thread.
class CafeShell {
public:
    virtual ~CafeShell() = default;

    // The career keeps the level's outcome under the current profile.
    virtual void RecordLevelResult(const LevelOutcome& outcome) = 0;
    // Survival: enters the money into the survival high scores under the current profile; the row it took
    // (0 = best), or a row past the table when it did not enter.
    virtual int InsertHiScore(int money) = 0;
    // Writes the save file.
    virtual void Save() = 0;
    // A blocking question by its dialog id; runs the application's frame step until answered. The answer id.
    virtual int AskConfirm(const std::string& id) = 0;
    // The message before the upgrade picker, on the game's one-button upgrade dialog, blocking as AskConfirm; its
    // answer does not matter. A shell without that dialog asks it as a question.
    virtual int AskUpgradeConfirm(const std::string& id) { return AskConfirm(id); }

    // The current profile's career progress: the highest level it may play (1 with no profile).
    virtual int GetCareerProgress() const = 0;
    // The current profile's bought upgrade flags (the career's), by upgrade index 0..28.
    virtual bool IsCareerUpgradeBought(int index) const = 0;
    virtual void SetCareerUpgradeBought(int index, bool bought) = 0;
    // Whether the current profile has seen the tutorial of a mini-game bonus type, and marking it seen.
    virtual bool HasSeenBonusTutorial(int type) const = 0;
    virtual void MarkBonusTutorialSeen(int type) = 0;

    // Where a finished level leads: the menu backdrop behind the next screen, the survival high scores, the
    // survival picker. The high scores follow a survival game that scored the money, entered at that row (a row
    // past the table when it did not enter): the row stands out, or the score shows under the table.
    virtual void ShowMenuBackdrop() = 0;
    virtual void ShowHiScores(int score, int row) = 0;
    virtual void ShowSurvivalPicker() = 0;

    // Where the debriefing leads. They do nothing unless the shell has the screens (a shell of tests or tools
    // need not override them).
    // The main menu, over the menu backdrop.
    virtual void ShowMainMenu() {}
    // The career map takes the level as the one being played, as its own play button does (its café page and
    // day), before the board starts it.
    virtual void SelectCareerLevel(int level) { (void)level; }
    // The career map forgets its selected day, so that it opens on the newest day next time.
    virtual void ClearCareerDay() {}
    // The level could not be loaded (its file missing or damaged): the player goes back to where levels are
    // chosen, the survival picker or the career map, and is told.
    virtual void OnLevelLoadFailed(int level, bool survival)
    {
        (void)level;
        (void)survival;
    }
};

// The shell of a café without one (tools and tests that do not watch it): records nothing, answers the default
// of every question (0), gives career progress 1 and no upgrade or tutorial seen.
class NullCafeShell : public CafeShell {
public:
    void RecordLevelResult(const LevelOutcome&) override {}
    int InsertHiScore(int) override { return 14; }
    void Save() override {}
    int AskConfirm(const std::string&) override { return 0; }
    int GetCareerProgress() const override { return 1; }
    bool IsCareerUpgradeBought(int) const override { return false; }
    void SetCareerUpgradeBought(int, bool) override {}
    bool HasSeenBonusTutorial(int) const override { return false; }
    void MarkBonusTutorialSeen(int) override {}
    void ShowMenuBackdrop() override {}
    void ShowHiScores(int, int) override {}
    void ShowSurvivalPicker() override {}
};
