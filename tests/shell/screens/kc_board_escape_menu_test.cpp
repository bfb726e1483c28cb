// The pause menu over a level: it holds the board paused exactly while open, closes on Esc once, and restarts
// or leaves the level only on a yes.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/world/cafe_state.h"
#include "engine/textures/kc_image_desc.h"
#include "platform/system/disposer.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "shell/dialogs/kc_board_question.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/screens/kc_board_load_screen.h"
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
    // The menu comes once its pictures are in: here at once.
    void Opened() { app_->GetNavigator().ShowComingScreens(true); }
    void Open()
    {
        app_->GetCafeScreen()->ShowPauseMenu();
        Opened();
    }

    // The way out of the day leaves it at once; the menu comes once its pictures are decoded, off the main thread
    // and after the day has let its own go: meanwhile the window keeps its frame (and the application runs no
    // update). Shown, the menu holds its pictures itself.
    void ExpectTheMenuComesDecodedOffTheMainThread(const std::function<void()>& leave)
    {
        plat::markMainThread();  // so that a decode here counts as the main thread's
        MakeProfiles({u"Ada"}, 0);
        const ImageHandle menuPicture = app_->GetTextureRegistry()->Find("desk");
        ASSERT_EQ(menuPicture.GetDesc()->GetLockCount(), 0) << "the menu's picture is not held during the day";
        // The turn to the career map that opened the day put the profile buttons away: the menu's show brings one
        // back.
        KCCandyWidget* profileButton = Part(app_->GetMainMenu(), {"profile_open"});
        profileButton->SetVisible(false);
        Part(app_->GetMainMenu(), {"profile_close"})->SetVisible(false);
        const ImageHandle buttonPicture = app_->GetTextureRegistry()->Find("btn_small");
        ASSERT_EQ(buttonPicture.GetDesc()->GetLockCount(), 0);
        const int decodes = app_->MainThreadDecodes();
        leave();
        EXPECT_EQ(board_->GetLevel(), 0);
        EXPECT_FALSE(board_->visible);
        EXPECT_FALSE(app_->GetMainMenu()->visible) << "its pictures are not in yet";
        EXPECT_FALSE(app_->GetMenuBackdrop()->visible);
        EXPECT_TRUE(app_->HoldsShownFrame());
        EXPECT_EQ(menuPicture.GetDesc()->GetLockCount(), 0) << "nothing is decoded before the day has gone";
        EXPECT_TRUE(ComeWithin30s());
        EXPECT_FALSE(app_->HoldsShownFrame());
        EXPECT_TRUE(app_->GetMenuBackdrop()->visible);
        EXPECT_TRUE(app_->GetMainMenu()->visible);
        EXPECT_TRUE(profileButton->visible);
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the menu's pictures decoded on the main thread";
        // Held for the screens' effects until the next update, then by the screens alone.
        app_->GetNavigator().Updated();
        EXPECT_EQ(menuPicture.GetDesc()->GetLockCount(), 1);
        EXPECT_NE(menuPicture.GetDesc()->GetImage(), nullptr);
        // The profile button's, decoded with them, is held by the menu for its draw.
        EXPECT_GE(buttonPicture.GetDesc()->GetLockCount(), 1);
        EXPECT_NE(buttonPicture.GetDesc()->GetImage(), nullptr);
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
    Opened();
    ASSERT_TRUE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before + 1);
    EXPECT_EQ(Manager().focusWidget, pause_);
    Manager().HandleKeyUp(kEsc);
    EXPECT_FALSE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before);
    EXPECT_EQ(Manager().focusWidget, board_);

    // After the options closed over it the board has the keys: its Esc closes the menu, still resuming once.
    Manager().HandleKeyUp(kEsc);
    Opened();
    ASSERT_TRUE(pause_->visible);
    Manager().SetFocus(board_);
    Manager().HandleKeyUp(kEsc);
    EXPECT_FALSE(pause_->visible);
    EXPECT_EQ(board_->GetPauseCount(), before);

    // Shown or hidden twice in a row, it pauses and resumes once.
    Open();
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
    Open();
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
    Open();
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
    Open();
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
        Open();
        Press("quit");
    });
}

// The debriefing's menu button goes the same way.
TEST_F(EscapeMenuTest, TheDaysWayBackToTheMenuBringsItDecodedOffTheMainThread)
{
    ExpectTheMenuComesDecodedOffTheMainThread([this] { board_->Rules().ReturnToMenu(); });
}

// Its pictures (the menu book's) are not held during play: the menu opens once they are decoded off the main
// thread, the window keeping its frame meanwhile, and the day waits as it stands.
TEST_F(EscapeMenuTest, ThePauseMenuOpensDecodedOffTheMainThread)
{
    plat::markMainThread();
    const ImageHandle page = app_->GetTextureRegistry()->Find("book_left");
    ASSERT_EQ(page.GetDesc()->GetLockCount(), 0);
    const int decodes = app_->MainThreadDecodes();
    const int paused = board_->GetPauseCount();
    Manager().SetFocus(board_);
    Manager().HandleKeyUp(kEsc);
    if (!pause_->visible) {
        EXPECT_TRUE(app_->HoldsShownFrame());
        EXPECT_EQ(board_->GetPauseCount(), paused) << "not yet open";
    }
    EXPECT_TRUE(ComeWithin30s());
    EXPECT_TRUE(pause_->visible);
    EXPECT_FALSE(app_->HoldsShownFrame());
    EXPECT_EQ(board_->GetPauseCount(), paused + 1);
    EXPECT_EQ(Manager().focusWidget, pause_);
    EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the pause menu's picture decoded on the main thread";
    app_->GetNavigator().Updated();
    EXPECT_EQ(page.GetDesc()->GetLockCount(), 1);
    EXPECT_NE(page.GetDesc()->GetImage(), nullptr);

    // Closed, it lets them go; asked for while they are held (as the main menu does), it opens at once.
    Manager().HandleKeyUp(kEsc);
    EXPECT_EQ(page.GetDesc()->GetLockCount(), 0);
    const std::vector<KCImageDesc*> held{page.GetDesc(), app_->GetTextureRegistry()->Find("pages_f").GetDesc()};
    for (KCImageDesc* picture : held)
        picture->Lock();
    app_->GetCafeScreen()->ShowPauseMenu();
    EXPECT_TRUE(pause_->visible);
    EXPECT_FALSE(app_->HoldsShownFrame());
    pause_->Hide();
    for (KCImageDesc* picture : held)
        picture->Unlock();
}

// The load screen a restart shows is made ready while its question is asked (the application steps meanwhile),
// not for as long as the menu is open: over the busiest day its picture stood beside the day's and the menu's, the
// session's peak. A no lets it go.
TEST_F(EscapeMenuTest, TheRestartsLoadScreenIsMadeReadyWhileItsQuestionIsAsked)
{
    enginetest::WritePicture(dir_, "load_1.png", 4, 3, 0xFF802020);
    app_->GetTextureRegistry()->Register("load_1", "load_1.png");
    app_->AttachScreen(ScreenSlot::LoadScreen,
                       std::make_unique<KCBoard_LoadScreen>(app_->GetScreenLinks(), Ui(R"(<root>
      <element type="kcdialog" name="load_screen" width="1024" height="768"><texture id="normal" texture="load_1"/>
      </element></root>)")));
    const KCImageDesc* picture = app_->GetLoadScreen()->GetTexture(0, 0)->mFrames.at(0).GetDesc();
    // Once the preparation's delay is over: whether the picture is held (decoded ahead) within the time given.
    const auto heldAfterTheDelay = [&](std::chrono::milliseconds within) {
        fakes_.platform.clock.advance(KCBoard_LoadScreen::kPrepareDelayMs);
        app_->StepApp();
        const auto giveUp = std::chrono::steady_clock::now() + within;
        while (picture->GetLockCount() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return picture->GetLockCount() > 0;
    };
    Open();
    EXPECT_FALSE(heldAfterTheDelay(std::chrono::milliseconds(300))) << "made ready as the menu opened";
    bool heldWhileAsked = false;
    SetQuestionAnswerer([&](QuestionKind, const std::string& id) {
        heldWhileAsked = id == "restlvl" && heldAfterTheDelay(std::chrono::seconds(30));
        return 0;
    });
    Press("restart");
    SetQuestionAnswerer({});
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_EQ(picture->GetLockCount(), 0) << "kept after a no";
    EXPECT_TRUE(pause_->visible);
}

// The questions it asks (restart, quit) show pictures that nothing holds during play either: they are decoded with
// the menu's and held while it is open, so that asking decodes nothing on the main thread.
TEST_F(EscapeMenuTest, ThePauseMenusQuestionsAreDecodedWithItOffTheMainThread)
{
    TextureRegistry& textures = *app_->GetTextureRegistry();
    for (const char* id : {"dlg_bg", "db01_icon_exitmenu", "db01_icon_restlvl", "db01_icon_quit"}) {
        enginetest::WritePicture(dir_, std::string(id) + ".png", 4, 4, 0xFF102030);
        textures.Register(id, std::string(id) + ".png");
    }
    AttachModalDialogs(*app_, CreateModalDialogs(app_.get(), Ui(R"(<root>
      <element name="dialogbox_2button" type="kcdialog" x="312" y="284" width="400" height="200" visible="0">
        <texture id="normal" texture="dlg_bg"/>
        <element name="icon" type="kctext" x="20" y="100" width="32" height="32" visible="1">
          <texture id="normal" texture="db01_icon_quit"/>
        </element>
        <element name="btn_yes" type="kcbutton" x="40" y="140" width="100" height="40" visible="1"/>
        <element name="btn_no" type="kcbutton" x="260" y="140" width="100" height="40" visible="1"/>
      </element></root>)")));
    plat::markMainThread();
    const int decodes = app_->MainThreadDecodes();
    KCBoard_Confirm2* question = GetModalDialogs().confirm;
    // Opened twice: the second time the icon holds the last question's picture.
    for (int opening = 0; opening < 2; ++opening) {
        Manager().SetFocus(board_);
        Manager().HandleKeyUp(kEsc);
        EXPECT_TRUE(ComeWithin30s());
        ASSERT_TRUE(pause_->visible);
        app_->GetNavigator().Updated();
        // Each question as AskConfirm puts it up.
        for (const char* id : {"exitmenu", "restlvl"}) {
            question->Fill(id);
            question->Show();
            question->Hide();
        }
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "a question's picture decoded on the main thread";

        Manager().HandleKeyUp(kEsc);
        EXPECT_FALSE(pause_->visible);
        EXPECT_EQ(textures.Find("dlg_bg").GetDesc()->GetLockCount(), 0) << "let go with the menu";
    }
}

// The menu's pictures are decoded once the disposing thread has freed the day's, so that the two are not held
// together; a disposing thread that does not get there is waited for a bounded time only.
class MenuAfterDisposerTest : public EscapeMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuAfterDisposerTest, TheMenusDecodeWaitsForABusyDisposingThread)
{
    const bool freesInTime = GetParam();
    ScriptedQuestions script;
    script.answers["exitmenu"] = 1;
    MakeProfiles({u"Ada"}, 0);
    Open();
    const ImageHandle menuPicture = app_->GetTextureRegistry()->Find("desk");
    plat::Disposer& disposer = app_->GetDisposer();
    // The disposing thread kept busy until the gate opens.
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    disposer.Hand([&gate] { std::lock_guard<std::mutex> pass(gate); });
    Press("quit");
    Navigator& navigator = app_->GetNavigator();
    for (int step = 0; step < 20; ++step) {
        EXPECT_FALSE(navigator.ShowComingScreens(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(menuPicture.GetDesc()->GetLockCount(), 0) << "decoded while the day's pictures are being freed";
    EXPECT_TRUE(app_->HoldsShownFrame());
    if (freesInTime)
        closed.unlock();
    else
        fakes_.platform.clock.advance(Navigator::kDisposerWaitMs);
    EXPECT_TRUE(ComeWithin30s());
    EXPECT_TRUE(app_->GetMainMenu()->visible);
    EXPECT_GE(menuPicture.GetDesc()->GetLockCount(), 1);
    EXPECT_EQ(disposer.IsIdle(), freesInTime);
    if (closed.owns_lock())
        closed.unlock();
    disposer.Wait();
}

INSTANTIATE_TEST_SUITE_P(FreedOrNot, MenuAfterDisposerTest, ::testing::Bool());

TEST_F(EscapeMenuTest, SettingsAndHelpOpenOverThePauseMenu)
{
    Open();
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
