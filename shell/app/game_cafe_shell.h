#pragma once

#include <string>

#include "cafe/world/cafe_shell.h"

class CareerMap;
class Navigator;
class PrefsFile;
class ScreenTable;
struct ProfileRecord;

// The café's view of the game around it: the career map records a level's result, the save file keeps the
// profile's progress, upgrades and seen tutorials and the high scores, the question dialogs answer, and the menu
// screens take over when a level is done. Screens the application lacks are skipped.
class GameCafeShell : public CafeShell {
public:
    GameCafeShell(PrefsFile& prefs, Navigator& navigator, const ScreenTable& screens);

    // The career rules keep the outcome in the profile; the career map shows the level's day with its result.
    void RecordLevelResult(const LevelOutcome& outcome) override;
    int InsertHiScore(int money) override;
    void Save() override;
    int AskConfirm(const std::string& id) override;
    int AskUpgradeConfirm(const std::string& id) override;
    int GetCareerProgress() const override;
    bool IsCareerUpgradeBought(int index) const override;
    void SetCareerUpgradeBought(int index, bool bought) override;
    bool HasSeenBonusTutorial(int type) const override;
    void MarkBonusTutorialSeen(int type) override;
    void ShowMenuBackdrop() override;
    void ShowHiScores(int score, int row) override;
    void ShowSurvivalPicker() override;
    void ShowMainMenu() override;
    void SelectCareerLevel(int level) override;
    void ClearCareerDay() override;
    void OnLevelLoadFailed(int level, bool survival) override;

private:
    // The current profile of the save file.
    ProfileRecord& Profile() const;
    // The career map in its slot, else null.
    CareerMap* Career() const;

    PrefsFile& mPrefs;
    Navigator& mNavigator;
    const ScreenTable& mScreens;
};
