// What the café asks of the game: the profile's flags and high scores in the save file, and the screens.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/kc_dialog.h"
#include "shell/app/career_map.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/app/menu_home.h"
#include "shell/app/navigator.h"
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
    // Asked for as a level is left, the menus come once their pictures are in, and what is asked meanwhile after
    // them.
    Navigator& navigator = app_->GetNavigator();
    navigator.ShowComingScreens(true);
    shell.ShowHiScores(100, 3);
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::HiScores)->visible);
    shell.ShowSurvivalPicker();
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::Survival)->visible);
    shell.ShowMainMenu();
    EXPECT_FALSE(app_->GetScreen(ScreenSlot::MainMenu)->visible);
    shell.ShowSurvivalPicker();
    navigator.ShowComingScreens(true);
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::MenuBackdrop)->visible);
    EXPECT_TRUE(app_->GetScreen(ScreenSlot::MainMenu)->visible);
}

// A career map and a main menu of no screen class of the game: what they are told, in order.
class StandInMap : public KCDialog, public CareerMap {
public:
    using KCDialog::KCDialog;
    void ShowLevelResult(int level, int money) override
    {
        told.push_back("result " + std::to_string(level) + " " + std::to_string(money));
    }
    void SelectLevel(int level) override { told.push_back("select " + std::to_string(level)); }
    void ForgetDay() override { told.push_back("forget"); }
    std::vector<std::string> told;
};

class StandInMenu : public KCDialog, public MenuHome {
public:
    using KCDialog::KCDialog;
    void TurnBackToMenuPage() override { ++turnedBack; }
    void AddMenuPagePictures(std::vector<ImageHandle>&) override {}
    int turnedBack = 0;
};

TEST_F(ShellAppTest, CafeShellAndNavigatorReachTheMapAndTheMenuByWhatTheyOffer)
{
    PrefsFile& prefs = app_->GetPrefs();
    prefs.SetPath(dir_.file("pref.dat"));
    prefs.SetSettingsTarget(nullptr);
    prefs.SetLocTable(nullptr);
    prefs.Load();
    ASSERT_TRUE(prefs.CreateProfile(u"Mira"));
    ScriptedQuestions questions;
    auto* map = static_cast<StandInMap*>(
        app_->AttachScreen(ScreenSlot::Career, std::make_unique<StandInMap>(nullptr, app_.get())));
    auto* menu = static_cast<StandInMenu*>(
        app_->AttachScreen(ScreenSlot::MainMenu, std::make_unique<StandInMenu>(nullptr, app_.get())));
    map->SetVisible(false);

    GameCafeShell& shell = app_->GetCafeShell();
    shell.RecordLevelResult({3, 100, LevelResult::Goal});
    shell.SelectCareerLevel(20);
    shell.ClearCareerDay();
    // A career day that failed to load: back to the map, on its newest day, with a message.
    shell.OnLevelLoadFailed(7, false);
    EXPECT_EQ(map->told, (std::vector<std::string>{"result 3 100", "select 20", "forget", "forget"}));
    EXPECT_TRUE(map->visible);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].id, "noday");

    // Without a level, going back from a book screen turns the menu's page back in.
    app_->GetNavigator().Back(*map);
    EXPECT_EQ(menu->turnedBack, 1);
}

}  // namespace
}  // namespace shelltest
