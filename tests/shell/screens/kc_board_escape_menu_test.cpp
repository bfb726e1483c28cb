// The pause menu over a level: it holds the board paused exactly while open, closes on Esc once, and restarts
// or leaves the level only on a yes.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/world/cafe_state.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "tests/shell/screens/menu_screens_test_support.h"

namespace menutest {
namespace {

class EscapeMenuTest : public MenuScreensTest {
protected:
    void SetUp() override
    {
        MenuScreensTest::SetUp();
        const XmlNode ui = Ui(GameUi());
        AttachMenus(ui);
        board_ = AttachPlayingBoard(ui);
        pause_ = dynamic_cast<KCBoard_EscapeMenu*>(app_->GetCafeScreen()->GetPauseMenu());
        ASSERT_NE(pause_, nullptr);
        ASSERT_NE(pause_->GetPage(), nullptr);
        board_->GetState().trace = [this](const std::string& line) { trace_.push_back(line); };
    }
    void TearDown() override
    {
        board_->GetState().trace = nullptr;
        MenuScreensTest::TearDown();
    }
    void Press(const char* name) { pause_->OnButton(Id(Part(pause_, {"escape_dlg", "right_page", name}))); }

    // The way out of the day leaves it at once; the menu comes once its pictures are decoded, off the main thread
    // and after the day has let its own go: meanwhile the window keeps its frame (and the application runs no
    // update). Shown, the menu holds its pictures itself.
    void ExpectTheMenuComesDecodedOffTheMainThread(const std::function<void()>& leave)
    {
        plat::markMainThread();  // so that a decode here counts as the main thread's
        MakeProfiles({u"Ada"}, 0);
        const ImageHandle menuPicture = app_->GetTextureRegistry()->Find("desk");
        ASSERT_EQ(menuPicture.GetDesc()->GetLockCount(), 0) << "the menu's picture is not held during the day";
        const int decodes = app_->MainThreadDecodes();
        leave();
        EXPECT_EQ(board_->GetLevel(), 0);
        EXPECT_FALSE(board_->visible);
        EXPECT_FALSE(app_->GetMainMenu()->visible) << "its pictures are not in yet";
        EXPECT_FALSE(app_->GetMenuBackdrop()->visible);
        EXPECT_TRUE(app_->HoldsShownFrame());
        EXPECT_EQ(menuPicture.GetDesc()->GetLockCount(), 0) << "nothing is decoded before the day has gone";
        Navigator& navigator = app_->GetNavigator();
        // A loaded machine's threads may take long to decode: the wait is on a clock, and a generous one.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!navigator.ShowComingScreens(false) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(app_->HoldsShownFrame());
        EXPECT_TRUE(app_->GetMenuBackdrop()->visible);
        EXPECT_TRUE(app_->GetMainMenu()->visible);
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the menu's pictures decoded on the main thread";
        EXPECT_EQ(menuPicture.GetDesc()->GetLockCount(), 1);
        EXPECT_NE(menuPicture.GetDesc()->GetImage(), nullptr);
    }

    KCBoard_Game3* board_ = nullptr;
    KCBoard_EscapeMenu* pause_ = nullptr;
    std::vector<std::string> trace_;
};

TEST_F(EscapeMenuTest, EscClosesThePauseMenuOnceWhicheverHasTheKeys)
{
    const int before = board_->GetPauseCount();
    Manager().SetFocus(board_);
    // The board opens the menu on Esc; the menu takes the keys and closes on the next.
    Manager().HandleKeyUp(kEsc);
    ASSERT_TRUE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before + 1);
    EXPECT_EQ(Manager().focusWidget, pause_);
    Manager().HandleKeyUp(kEsc);
    EXPECT_FALSE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before);
    EXPECT_EQ(Manager().focusWidget, board_);

    // After the options closed over it the board has the keys: its Esc closes the menu, still resuming once.
    Manager().HandleKeyUp(kEsc);
    ASSERT_TRUE(pause_->visible);
    Manager().SetFocus(board_);
    Manager().HandleKeyUp(kEsc);
    EXPECT_FALSE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before);

    // Shown or hidden twice in a row, it pauses and resumes once.
    app_->GetCafeScreen()->ShowPauseMenu();
    pause_->OnShow();
    EXPECT_EQ(board_->GetPauseCount(), before + 1);
    pause_->Hide();
    pause_->OnHide();
    EXPECT_EQ(board_->GetPauseCount(), before);
    EXPECT_EQ(trace_, (std::vector<std::string>{"pause menu open", "pause menu close", "pause menu open",
                                                 "pause menu close", "pause menu open", "pause menu close"}));
}

TEST_F(EscapeMenuTest, ANoToRestartOrQuitKeepsTheLevelPaused)
{
    ScriptedQuestions script;
    app_->GetCafeScreen()->ShowPauseMenu();
    const int paused = board_->GetPauseCount();
    for (const char* button : {"restart", "quit"}) {
        Press(button);
        EXPECT_TRUE(pause_->visible) << button;
        EXPECT_TRUE(board_->IsPlaying()) << button;
        EXPECT_EQ(board_->GetPauseCount(), paused) << button;
    }
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].id, "restlvl");
    EXPECT_EQ(script.asked[1].id, "exitmenu");
}

TEST_F(EscapeMenuTest, RestartPlaysTheLevelAgainUnpaused)
{
    ScriptedQuestions script;
    script.answers["restlvl"] = 1;
    const int before = board_->GetPauseCount();
    app_->GetCafeScreen()->ShowPauseMenu();
    Press("restart");
    EXPECT_FALSE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before);
    board_->WaitForLoader();
    board_->OnLevelLoaded();
    EXPECT_TRUE(board_->IsPlaying());
    EXPECT_EQ(board_->GetLevel(), 7);
}

TEST_F(EscapeMenuTest, QuitStopsTheLevelAndOpensTheMenuOnItsPage)
{
    MakeProfiles({u"Ada"}, 0);
    ScriptedQuestions script;
    script.answers["exitmenu"] = 1;
    KCBoard_MainMenu* menu = app_->GetMainMenu();
    menu->FindChild("main_menu_dlg")->SetVisible(false);
    app_->GetCafeScreen()->ShowPauseMenu();
    Press("quit");
    EXPECT_FALSE(pause_->visible);
    EXPECT_FALSE(board_->visible);
    EXPECT_FALSE(board_->IsPlaying());
    EXPECT_TRUE(board_->Rules().IsLeaving());
    EXPECT_EQ(board_->GetPauseCount(), 0);
    // The day goes with its items, and what it freed goes back to the system once the menu has taken over, as
    // when a day is left from its debriefing.
    EXPECT_EQ(board_->GetLevel(), 0);
    EXPECT_TRUE(board_->World().Items().empty());
    EXPECT_TRUE(app_->IsLevelMemoryReturnDue());
    app_->GetNavigator().ShowComingScreens(true);
    EXPECT_TRUE(app_->GetMenuBackdrop()->visible);
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(menu->FindChild("main_menu_dlg")->visible) << "no level runs: the menu shows its page";
}

TEST_F(EscapeMenuTest, ThePauseMenusQuitBringsTheMenuDecodedOffTheMainThread)
{
    ScriptedQuestions script;
    script.answers["exitmenu"] = 1;
    ExpectTheMenuComesDecodedOffTheMainThread([this] {
        app_->GetCafeScreen()->ShowPauseMenu();
        Press("quit");
    });
}

// The debriefing's menu button goes the same way.
TEST_F(EscapeMenuTest, TheDaysWayBackToTheMenuBringsItDecodedOffTheMainThread)
{
    ExpectTheMenuComesDecodedOffTheMainThread([this] { board_->Rules().ReturnToMenu(); });
}

TEST_F(EscapeMenuTest, SettingsAndHelpOpenOverThePauseMenu)
{
    app_->GetCafeScreen()->ShowPauseMenu();
    Press("settings");
    EXPECT_TRUE(app_->GetOptions()->visible);
    app_->GetOptions()->OnButton(Id(app_->GetOptions()->FindChild("cancel")));
    EXPECT_EQ(Manager().focusWidget, board_) << "during a level the keys go back to the board";
    Press("help");
    EXPECT_TRUE(app_->GetHelp()->visible);
    EXPECT_EQ(app_->GetHelp()->GetCurrentPage(), 0);
    EXPECT_TRUE(pause_->visible);
}

TEST_F(EscapeMenuTest, APauseMenuWithoutItsPartsStillPausesAndResumes)
{
    auto bare = std::make_unique<KCBoard_EscapeMenu>(board_, app_.get(), Ui("<root/>"));
    const int before = board_->GetPauseCount();
    bare->Show();
    EXPECT_EQ(board_->GetPauseCount(), before + 1);
    bare->OnButton(0);
    bare->OnKeyUp(kEsc);
    EXPECT_EQ(board_->GetPauseCount(), before);
}

}  // namespace
}  // namespace menutest
