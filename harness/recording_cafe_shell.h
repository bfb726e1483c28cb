#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cafe/world/cafe_shell.h"

// The shell of a headless café run: it keeps what the café hands over (the career results, high scores, saves
// and the screens it asks for), answers the blocking questions from a script, and plays a profile whose
// progress, upgrades and seen tutorials the caller sets. Every call is also told to the listener, one line each.
class RecordingCafeShell final : public CafeShell {
public:
    struct Result {
        int money = 0;
        LevelResult result = LevelResult::GoalMissed;
        int level = 0;
    };

    // --- the script and the profile ---
    // Answer by question id; a question without one gets the default (0).
    std::map<std::string, int> answers;
    int careerProgress = 1;
    std::set<int> upgradesBought;
    std::set<int> bonusTutorialsSeen;
    // The row InsertHiScore answers (0 = best).
    int hiScoreRow = 0;

    // --- what the café did ---
    std::vector<Result> results;
    // Each level's outcome whole, as the café handed it over (awards and hard mode too).
    std::vector<LevelOutcome> outcomes;
    std::vector<int> hiScores;
    int saves = 0;
    std::vector<std::string> questions;
    std::vector<std::string> screens;

    // The levels the career was sent to (the debriefing's buttons), in order.
    std::vector<int> careerLevels;

    // Hears every call as a line ("result 30 1 2", "hiscore 40", "save", "ask upgrade -> 0", "screen hiscores",
    // "career 3", "career day cleared").
    std::function<void(const std::string& line)> listener;

    void RecordLevelResult(const LevelOutcome& outcome) override;
    int InsertHiScore(int money) override;
    void Save() override;
    int AskConfirm(const std::string& id) override;
    int GetCareerProgress() const override { return careerProgress; }
    bool IsCareerUpgradeBought(int index) const override { return upgradesBought.count(index) != 0; }
    void SetCareerUpgradeBought(int index, bool bought) override;
    bool HasSeenBonusTutorial(int type) const override { return bonusTutorialsSeen.count(type) != 0; }
    void MarkBonusTutorialSeen(int type) override;
    void ShowMenuBackdrop() override;
    void ShowHiScores(int score, int row) override;
    void ShowSurvivalPicker() override;
    void ShowMainMenu() override;
    void SelectCareerLevel(int level) override;
    void ClearCareerDay() override;

private:
    void Tell(const std::string& line);
};
