// What the café asks of the game: the profile's flags and high scores in the save file, and the screens.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/kc_dialog.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/save/prefs_file.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest {
namespace {

// A screen of no particular class.
class PlainScreen : public KCDialog {
public:
    using KCDialog::KCDialog;
};

TEST_F(ShellAppTest, CafeShellKeepsTheProfilesFlagsAndScoresInTheSaveFile)
{
    PrefsFile& prefs = app_->GetPrefs();
    prefs.SetPath(dir_.file("pref.dat"));
    prefs.SetSettingsTarget(nullptr);
    prefs.SetLocTable(nullptr);
    prefs.Load();
    ASSERT_TRUE(prefs.CreateProfile(u"Mira"));
    GameCafeShell& shell = app_->GetCafeShell();

    // Upgrades and tutorials by index; indices outside the record change nothing and are never set.
    for (const int index : {-1, 29, 1000})
        shell.SetCareerUpgradeBought(index, true);
    EXPECT_FALSE(shell.IsCareerUpgradeBought(-1));
    EXPECT_FALSE(shell.IsCareerUpgradeBought(29));
    shell.SetCareerUpgradeBought(28, true);
    EXPECT_TRUE(shell.IsCareerUpgradeBought(28));
    EXPECT_EQ(prefs.GetProfile().upgradeStates[28], 1);
    shell.SetCareerUpgradeBought(28, false);
    EXPECT_FALSE(shell.IsCareerUpgradeBought(28));

    EXPECT_FALSE(shell.HasSeenBonusTutorial(3));
    shell.MarkBonusTutorialSeen(3);
    shell.MarkBonusTutorialSeen(5);
    EXPECT_TRUE(shell.HasSeenBonusTutorial(3));
    EXPECT_EQ(prefs.GetProfile().bonusTutorialShown[3], 1);
    EXPECT_TRUE(shell.HasSeenBonusTutorial(5)) << "a type that does not exist has nothing to teach";

    // Survival money enters the survival table under the profile's name; the save writes it.
    EXPECT_EQ(shell.GetCareerProgress(), 1);
    const int row = shell.InsertHiScore(5000);
    ASSERT_LT(row, PrefsFile::kNotPlaced);
    EXPECT_EQ(prefs.GetHiScoreTable(true)[row].name.Get(), u"Mira");
    EXPECT_EQ(prefs.GetHiScoreTable(true)[row].score, 5000);
    shell.Save();
    PrefsFile reread;
    reread.SetPath(dir_.file("pref.dat"));
    reread.Load();
    EXPECT_EQ(reread.GetHiScoreTable(true)[row].score, 5000);
    EXPECT_EQ(reread.GetProfile().bonusTutorialShown[3], 1);
}

TEST_F(ShellAppTest, CafeShellShowsTheScreensItHasAndSkipsTheOthers)
{
    GameCafeShell& shell = app_->GetCafeShell();
    // No screen at all: nothing happens.
    shell.ShowMenuBackdrop();
    shell.ShowHiScores(100, 3);
    shell.ShowSurvivalPicker();
    shell.ShowMainMenu();
    shell.SelectCareerLevel(20);
    shell.ClearCareerDay();
    shell.RecordLevelResult({3, 100, LevelResult::Goal});

    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::MainMenu, ScreenSlot::HiScores,
                                  ScreenSlot::Survival})
        app_->AttachScreen(slot, std::make_unique<PlainScreen>(nullptr, app_.get()));
    shell.ShowHiScores(100, 3);
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::HiScores)->visible);
    shell.ShowSurvivalPicker();
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::Survival)->visible);
    shell.ShowMainMenu();
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::MenuBackdrop)->visible);
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::MainMenu)->visible);
}

}  // namespace
}  // namespace shelltest
