// The game application's start, its close and quit, the screen mode it keeps and the load screen.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/window_messages.h"
#include "shell/app/game_screens.h"
#include "shell/dialogs/kc_bg_dialog.h"
#include "shell/dialogs/kc_board_question.h"
#include "shell/save/prefs_file.h"
#include "shell/save/prefs_path.h"
#include "shell/screens/kc_board_load_screen.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_splash.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/fakes/scripted_message_box.h"

namespace shelltest {
namespace {

// The question dialogs and a splash of one logo, which holds the splash for four seconds of play.
const std::string kUi = std::string("<root>") + kQuestionDialogsUi + R"(
  <texture id="logo" file="logo.png"/>
  <element name="splash" type="kcdialog" width="1024" height="768">
    <element name="logo1" type="kcdialog" width="100" height="50"><texture id="normal" texture="logo"/></element>
  </element>
</root>)";
const char* const kLoc = R"(<root>
  <loc id="app_title" text="Quillory Test"/>
</root>)";

// The music volume byte of the save file on disk (offset 20), or -1 without a file.
int MusicVolumeOnDisk(const std::string& path)
{
    const std::string bytes = testing_support::readWholeFile(path);
    if (bytes.size() < 24)
        return -1;
    return static_cast<uint8_t>(bytes[20]) | static_cast<uint8_t>(bytes[21]) << 8;
}

class KCEngine3RunTest : public ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        Write("cfg/ui.xml", kUi);
        Write("cfg/loc.xml", kLoc);
        enginetest::WritePicture(dir_, "logo.png", 8, 4, 0xFFFF0000);
    }

    // Started and loaded with the game's screens.
    void StartGame()
    {
        RegisterGameScreens(*app_);
        app_->Init();
        ASSERT_TRUE(RunUntilLoaded());
    }
    Plix::WidgetManager& Manager() { return *app_->GetWidgetManager(); }
    const std::vector<Plix::Widget*> TopLevel()
    {
        return std::vector<Plix::Widget*>(Manager().children.begin(), Manager().children.end());
    }
    // The front-most visible top-level widget.
    Plix::Widget* Front()
    {
        const auto top = TopLevel();
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            if ((*it)->visible)
                return *it;
        }
        return nullptr;
    }
};

TEST_F(KCEngine3RunTest, LoadingHandsTheScreensToTheTreeOnTheMainThreadWithTheSplashInFront)
{
    StartGame();
    EXPECT_EQ(app_->mWindowTitle, u"Quillory Test");

    // Every slot is filled, and the tree holds each screen once, in the order of attachment: the question
    // dialogs and their backdrop first, the board's pause menu right after the board, the splash last.
    const auto top = TopLevel();
    const auto at = [&top](const Plix::Widget* widget) {
        return std::find(top.begin(), top.end(), widget) - top.begin();
    };
    const ModalDialogs& dialogs = GetModalDialogs();
    ASSERT_NE(dialogs.confirm, nullptr);
    ASSERT_NE(dialogs.backdrop, nullptr);
    KCBoard_Game3* board = app_->GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_LT(at(dialogs.backdrop), at(app_->GetScreen(ScreenSlot::MenuBackdrop)));
    const ScreenSlot order[] = {ScreenSlot::MenuBackdrop, ScreenSlot::LoadScreen, ScreenSlot::MainMenu,
                                ScreenSlot::Options,      ScreenSlot::Help,       ScreenSlot::HiScores,
                                ScreenSlot::Career,       ScreenSlot::Survival,   ScreenSlot::Board,
                                ScreenSlot::Splash};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_NE(app_->GetScreen(order[i]), nullptr);
        EXPECT_LT(at(app_->GetScreen(order[i - 1])), at(app_->GetScreen(order[i]))) << "slot " << int(order[i]);
    }
    EXPECT_EQ(at(app_->GetCafeScreen()->GetPauseMenu()), at(board) + 1);
    EXPECT_EQ(Front(), app_->GetScreen(ScreenSlot::Splash));
    EXPECT_FALSE(dialogs.backdrop->visible);
}

// Holds the making of the options screen, and so the loading, until released (at the latest as it goes).
class HeldLoading {
public:
    explicit HeldLoading(KCEngine3& app)
    {
        app.SetScreenFactory(ScreenSlot::Options, [go = mGo](KCEngine3& engine, XmlNode root) {
            go.wait();
            return std::unique_ptr<KCCandyWidget>(std::make_unique<KCBoard_Options>(engine.GetScreenLinks(), root));
        });
    }
    ~HeldLoading() { Release(); }
    HeldLoading(const HeldLoading&) = delete;
    HeldLoading& operator=(const HeldLoading&) = delete;
    void Release()
    {
        if (!mReleased)
            mPromise.set_value();
        mReleased = true;
    }

private:
    std::promise<void> mPromise;
    std::shared_future<void> mGo = mPromise.get_future().share();
    bool mReleased = false;
};

// The splash is made first and shows while the other screens still load; the 3-D test, whose child answers two
// seconds into the run, is waited for by nothing: its verdict comes during the splash and the display goes over
// to the road it names.
TEST_F(KCEngine3RunTest, TheSplashShowsWhileTheRestLoadsAndALate3DVerdictStillApplies)
{
    Plix::FakeDisplay* display = nullptr;
    fakes_.platform.configureDisplay = [&](Plix::FakeDisplay& d) {
        d.lateVerdictAtMs = fakes_.platform.clock.nowMs() + 2000;
        d.lateVerdict3D = true;
        display = &d;
    };
    RegisterGameScreens(*app_);
    // The options screen holds the loading until the test lets it go on.
    HeldLoading held(*app_);
    app_->Init();
    ASSERT_NE(display, nullptr);
    app_->StartLoadingThread();

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    KCCandyWidget* splash = nullptr;
    while (!(splash && splash->visible) && std::chrono::steady_clock::now() < end) {
        app_->StepApp();
        splash = app_->GetScreen(ScreenSlot::Splash);
    }
    ASSERT_TRUE(splash && splash->visible);
    const int presents = display->presentCount;
    for (int i = 0; i < 100 && display->presentCount == presents; ++i)
        app_->StepApp();
    EXPECT_GT(display->presentCount, presents);
    EXPECT_FALSE(app_->mLoadingFinished.load());
    EXPECT_FALSE(app_->Is3DAccelerated());
    EXPECT_EQ(app_->GetScreen(ScreenSlot::MainMenu), nullptr);

    held.Release();
    ASSERT_TRUE(RunUntilLoaded());
    // Still the splash in front, the cursor hidden while it runs.
    EXPECT_EQ(Front(), splash);
    EXPECT_FALSE(app_->GetCursorManager()->IsVisible());
    apptest::RunFor(*app_, fakes_.platform.clock, 2100);
    EXPECT_EQ(display->verdictsTaken, 1);
    EXPECT_TRUE(app_->Is3DAccelerated());
    EXPECT_EQ(display->initCalls, 2);
    EXPECT_FALSE(app_->mIs3DChanged);
    EXPECT_TRUE(splash->visible);
}

// Skipped before the other screens have loaded, the splash hands over to the menu once they have.
TEST_F(KCEngine3RunTest, ASplashEndedBeforeTheScreensHaveLoadedHandsOverOnceTheyHave)
{
    RegisterGameScreens(*app_);
    HeldLoading held(*app_);
    app_->Init();
    app_->StartLoadingThread();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app_->GetSplash() && std::chrono::steady_clock::now() < end)
        app_->StepApp();
    ASSERT_NE(app_->GetSplash(), nullptr);
    app_->GetSplash()->NextLogo();
    ASSERT_TRUE(app_->GetSplash()->IsEnded());
    EXPECT_FALSE(app_->mLoadingFinished.load());

    held.Release();
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(Front(), app_->GetScreen(ScreenSlot::MainMenu));
}

TEST_F(KCEngine3RunTest, CloseIsIgnoredWhileLoadingAndDuringTheSplashThenAsksQuit)
{
    ScriptedQuestions script;
    RegisterGameScreens(*app_);
    app_->Init();

    // Before loading has finished.
    app_->Shutdown();
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(app_->mShuttingDown);

    ASSERT_TRUE(RunUntilLoaded());
    KCCandyWidget* splash = app_->GetScreen(ScreenSlot::Splash);
    ASSERT_TRUE(splash->visible);
    app_->Shutdown();
    EXPECT_TRUE(script.asked.empty());

    // Once the splash has gone: the question, and "no" leaves everything as it was.
    splash->SetVisible(false);
    app_->Shutdown();
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].id, "quit");
    EXPECT_FALSE(app_->mShuttingDown);
    EXPECT_TRUE(shell_.opened().empty());

    // A close that reaches the window the usual way asks too.
    fakes_.platform.events.postMessage(app_->MainWindowId(), plat::msg::WM_CLOSE, 0, 0);
    for (int i = 0; i < 10 && script.asked.size() < 2; ++i)
        app_->StepApp();
    EXPECT_EQ(script.asked.size(), 2u);
    EXPECT_FALSE(app_->mShuttingDown);
}

// Opens nothing: tells what the world looked like when the game asked for the address.
class OrderShell final : public plat::Shell {
public:
    std::function<void()> onLaunch;
    std::vector<std::string> opened;

protected:
    bool launchUrl(const std::string& url) override
    {
        opened.push_back(url);
        if (onLaunch)
            onLaunch();
        return true;
    }
};

TEST_F(KCEngine3RunTest, QuitSavesThenOpensTheAddressThenStops)
{
    OrderShell order;
    Plix::AppServices services = fakes_.Services();
    services.shell = &order;
    app_.reset();
    app_ = fakes_.MakeEngine<KCEngine3>(dir_.path(), std::move(services));
    Write("play.url", "[InternetShortcut]\r\nURL=https://example.org/more\r\n");
    Write("fscommand/wgame.exe", "MZ");
    StartGame();
    app_->GetScreen(ScreenSlot::Splash)->SetVisible(false);

    app_->GetPrefs().GetHeader().musicVolume = 77;
    ASSERT_NE(MusicVolumeOnDisk(PrefsPath()), 77);
    int volumeWhenOpened = -1;
    bool stoppedWhenOpened = true;
    order.onLaunch = [&] {
        volumeWhenOpened = MusicVolumeOnDisk(PrefsPath());
        stoppedWhenOpened = app_->mShuttingDown;
    };

    ScriptedQuestions script;
    script.answers["quit"] = 1;
    app_->Shutdown();
    // The address alone leaves the game; the other program is not started.
    ASSERT_EQ(order.opened, std::vector<std::string>{"https://example.org/more"});
    EXPECT_EQ(volumeWhenOpened, 77);
    EXPECT_FALSE(stoppedWhenOpened);
    EXPECT_TRUE(app_->mShuttingDown);
}

TEST_F(KCEngine3RunTest, OnlyAWebAddressOfPlayUrlIsOpened)
{
    struct Case {
        const char* name;
        std::string file;  // empty: none
        bool archived;
        std::vector<std::string> opened;
    };
    const std::string http = "[InternetShortcut]\nURL=http://example.org/\n";
    const Case cases[] = {
        {"no file: the game only saves and stops", "", false, {}},
        {"http", http, false, {"http://example.org/"}},
        {"in an archive", http, true, {"http://example.org/"}},
        {"mail", "[InternetShortcut]\nURL=mailto:someone@example.org\n", false, {}},
        {"a file", "[InternetShortcut]\nURL=file:///etc/passwd\n", false, {}},
        {"a program", "[InternetShortcut]\nURL=fscommand/wgame.exe\n", false, {}},
        {"no address", "[InternetShortcut]\nIconIndex=0\n", false, {}},
        {"too long", "[InternetShortcut]\nURL=http://example.org/" + std::string(70000, 'a') + "\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.reset();
        std::remove(dir_.file("play.url").c_str());
        std::remove(dir_.file("data.pak").c_str());
        if (!c.file.empty() && c.archived)
            pak_test::WritePak(dir_, "data.pak", {{"play.url", c.file}});
        else if (!c.file.empty())
            Write("play.url", c.file);
        plat::RecordingShell shell;
        Plix::AppServices services = fakes_.Services();
        services.shell = &shell;
        app_ = fakes_.MakeEngine<KCEngine3>(dir_.path(), std::move(services));
        app_->GetPrefs().SetPath(BuildPrefsPath());
        std::remove(PrefsPath().c_str());

        app_->QuitAndLaunch();
        EXPECT_EQ(shell.opened(), c.opened);
        EXPECT_TRUE(app_->mShuttingDown);
        EXPECT_GE(MusicVolumeOnDisk(PrefsPath()), 0) << "saved";
        app_.reset();
    }
}

TEST_F(KCEngine3RunTest, SessionEndSavesAndQuitsWithoutAQuestion)
{
    ScriptedQuestions script;
    StartGame();
    app_->GetScreen(ScreenSlot::Splash)->SetVisible(false);
    app_->GetPrefs().GetHeader().musicVolume = 55;

    // SIGTERM and the end of the desktop session reach the window as plat::msg::WM_ENDSESSION.
    fakes_.platform.events.postMessage(app_->MainWindowId(), plat::msg::WM_ENDSESSION, 1, 0);
    for (int i = 0; i < 10 && !app_->mShuttingDown; ++i)
        app_->StepApp();
    EXPECT_TRUE(app_->mShuttingDown);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(MusicVolumeOnDisk(PrefsPath()), 55);
}

TEST_F(KCEngine3RunTest, AScreenSaverEndsOnTheFirstKeyOrClickWithoutAQuestion)
{
    for (const uint32_t message : {plat::msg::WM_KEYDOWN, plat::msg::WM_LBUTTONDOWN}) {
        SCOPED_TRACE(message);
        app_ = MakeApp();
        ScriptedQuestions script;
        app_->mScreenSaverMode = true;
        StartGame();
        fakes_.platform.events.postMessage(app_->MainWindowId(), message, 0, 0);
        for (int i = 0; i < 10 && !app_->mShuttingDown; ++i)
            app_->StepApp();
        EXPECT_TRUE(app_->mShuttingDown);
        EXPECT_TRUE(script.asked.empty());
    }
}

// The developer settings' keys reach the board only under the developer switch, which the game never turns on:
// F4 gives the day's tasks back their counts.
TEST_F(KCEngine3RunTest, TheDeveloperKeysReachTheBoardOnlyUnderTheDeveloperSwitch)
{
    StartGame();
    KCBoard_Game3* board = app_->GetBoard();
    ASSERT_NE(board, nullptr);
    LevelTasks& tasks = board->GetState().tasks;
    DebugSettings& debug = *DebugSettings::Get();
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master);
        tasks.required[0] = 3;
        tasks.remaining[0] = 1;
        debug.Master = master;
        app_->OnKeyUp(0x73);  // F4
        debug.Master = false;
        EXPECT_EQ(tasks.remaining[0], master ? 3 : 1);
    }
}

TEST_F(KCEngine3RunTest, TheSaveFilesWindowedByteWinsAndFollowsTheSwitch)
{
    // A save file that asks for a window, on a desktop no larger than the game (the fakes' 1024 x 768): the
    // framework makes the window full screen, and the player's choice still stands.
    PrefsFile& prefs = app_->GetPrefs();
    prefs.SetPath(BuildPrefsPath());
    prefs.SetSettingsTarget(nullptr);
    prefs.Load();
    prefs.GetHeader().windowed = 1;
    ASSERT_TRUE(prefs.Save());
    prefs.GetHeader().windowed = 0;

    app_->Init();
    EXPECT_TRUE(app_->mFullScreenForced);
    EXPECT_TRUE(app_->mWindowed);
    EXPECT_EQ(prefs.GetHeader().windowed, 1);

    // A switch of the mode goes into the header in memory at once.
    app_->mFullScreenForced = false;
    app_->SwitchScreenMode(false, false, false);
    EXPECT_EQ(prefs.GetHeader().windowed, 0);
    app_->SwitchScreenMode(true, false, false);
    EXPECT_EQ(prefs.GetHeader().windowed, 1);
}

TEST_F(KCEngine3RunTest, AnEndForWantOfADisplayWaitsForTheSaveInFlight)
{
    StartGame();
    Plix::FakeDisplay* display = fakes_.platform.display;
    ASSERT_NE(display, nullptr);
    PrefsFile& prefs = app_->GetPrefs();
    prefs.GetHeader().musicVolume = 44;
    ASSERT_TRUE(prefs.SaveInBackground());

    // The display cannot be set up again: the game ends where it stands.
    display->initResults = {1};
    EXPECT_THROW(app_->ReapplyScreenMode(), apptest::AppExit);
    EXPECT_FALSE(prefs.IsSavingInBackground());
    EXPECT_EQ(MusicVolumeOnDisk(PrefsPath()), 44);
}

TEST_F(KCEngine3RunTest, FirstStartChoosesAWindowAndKeepsIt)
{
    ASSERT_TRUE(testing_support::readWholeFile(PrefsPath()).empty()) << "no save file yet";
    app_->Init();
    EXPECT_TRUE(app_->mWindowed);
    EXPECT_EQ(app_->GetPrefs().GetHeader().windowed, 1);
    ASSERT_TRUE(app_->GetPrefs().Save());
    EXPECT_EQ(testing_support::readWholeFile(PrefsPath())[28], 1);
}

TEST_F(KCEngine3RunTest, LoadScreenComesInFrontWithTheFocusAndTheOthersHide)
{
    StartGame();
    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::Career, ScreenSlot::Board})
        app_->GetScreen(slot)->SetVisible(true);
    KCBoard_LoadScreen* loadScreen = app_->GetLoadScreen();

    app_->ShowLoadScreen(2, 17);
    EXPECT_EQ(Manager().focusWidget, loadScreen);
    EXPECT_EQ(TopLevel().back(), loadScreen);
    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::Career, ScreenSlot::Board})
        EXPECT_FALSE(app_->GetScreen(slot)->visible) << int(slot);

    loadScreen->SetVisible(true);
    app_->HideLoadScreen();
    // The load's freed memory goes back after the day's first frames, not beside them.
    EXPECT_TRUE(app_->IsLevelMemoryReturnDue());
    for (int step = 0; step < 5 && loadScreen->visible; ++step)
        app_->StepApp();
    EXPECT_FALSE(loadScreen->visible);
}

// A left level's freed memory goes back once the menu that follows has let go of the rest of the level (half a
// second on), not in the leave's own frame, where the heaps would be trimmed before those frees; a load started
// meanwhile gives it back at its own end. The clock crosses its wrap on the way.
TEST_F(KCEngine3RunTest, ALeftLevelsMemoryGoesBackAfterTheMenusFirstFrames)
{
    StartGame();
    fakes_.platform.clock.set(0xFFFFFF00u);
    app_->ReturnLevelMemory();
    EXPECT_TRUE(app_->IsLevelMemoryReturnDue());
    app_->StepApp();
    fakes_.platform.clock.advance(499);
    app_->StepApp();
    EXPECT_TRUE(app_->IsLevelMemoryReturnDue()) << "the menu's frames come first";
    fakes_.platform.clock.advance(1);
    app_->StepApp();
    EXPECT_FALSE(app_->IsLevelMemoryReturnDue());

    app_->ReturnLevelMemory();
    app_->ShowLoadScreen(1, 5);
    EXPECT_FALSE(app_->IsLevelMemoryReturnDue()) << "the load's end returns it";
}

// The menus a left level hands over to come before the next update, once their pictures are decoded: until then
// the loop's steps neither update nor draw, so the window keeps the frame it shows (presented again).
TEST_F(KCEngine3RunTest, ALeftLevelsMenusComeBeforeTheNextUpdateWithTheFrameKeptTillThen)
{
    StartGame();
    KCCandyWidget* backdrop = app_->GetScreen(ScreenSlot::MenuBackdrop);
    KCCandyWidget* menu = app_->GetScreen(ScreenSlot::MainMenu);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(menu, nullptr);
    backdrop->SetVisible(false);
    menu->SetVisible(false);
    Navigator& navigator = app_->GetNavigator();
    navigator.ShowAfterLevel();
    navigator.ShowMainMenu();
    EXPECT_FALSE(menu->visible);
    ASSERT_TRUE(app_->HoldsShownFrame());
    const int updates = app_->mUpdateCount;
    EXPECT_FALSE(app_->DrawDirtyStuff());
    bool updated = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app_->HoldsShownFrame() && std::chrono::steady_clock::now() < giveUp) {
        app_->StepApp(&updated);
        EXPECT_FALSE(updated);
    }
    EXPECT_EQ(app_->mUpdateCount, updates);
    EXPECT_TRUE(backdrop->visible);
    EXPECT_TRUE(menu->visible);

    // An update asked for meanwhile (a level left within one) waits for them itself.
    menu->SetVisible(false);
    navigator.ShowAfterLevel();
    navigator.ShowMainMenu();
    app_->PerformUpdate();
    EXPECT_FALSE(app_->HoldsShownFrame());
    EXPECT_TRUE(menu->visible);
}

// Tells, for every frame it draws, whether it presented it and whether the load screen showed and stood in front.
class FrameTellingGame : public KCEngine3 {
public:
    using KCEngine3::KCEngine3;
    bool DrawDirtyStuff() override
    {
        frames.push_back("presented: " + LoadScreenState());
        return KCEngine3::DrawDirtyStuff();
    }
    void DrawUnpresented() override
    {
        frames.push_back("unpresented: " + LoadScreenState());
        KCEngine3::DrawUnpresented();
    }
    std::string LoadScreenState()
    {
        const KCBoard_LoadScreen* loadScreen = GetLoadScreen();
        const auto& top = GetWidgetManager()->children;
        const bool shown = loadScreen && loadScreen->visible;
        const bool inFront = shown && !top.empty() && top.back() == loadScreen;
        return std::string(shown ? "load screen" : "no load screen") + (inFront ? " in front" : "");
    }
    std::vector<std::string> frames;
};

// The screens that came up behind the load screen (the day's, as it started) are drawn once without it, and not
// presented: the window keeps the load screen until the next frame, which presents at once, whatever the load's
// spacing of presents and even with nothing changed since. The day's start, its texts' images and that draw each
// take a frame of their own, the load screen presented again between them, never a part of the board.
TEST_F(KCEngine3RunTest, TheDaysFirstFrameIsDrawnBehindTheShownLoadScreenAndPresentedNext)
{
    app_.reset();
    Plix::AppServices services = fakes_.Services();
    services.shell = &shell_;
    app_ = fakes_.MakeEngine<FrameTellingGame>(dir_.path(), std::move(services));
    auto& game = static_cast<FrameTellingGame&>(*app_);
    game.mActive = true;
    game.mSkipCommandLine = true;
    StartGame();
    KCBoard_LoadScreen* loadScreen = game.GetLoadScreen();
    game.ShowLoadScreen(1, 5);
    KCCandyWidget* board = game.GetScreen(ScreenSlot::Board);
    board->SetVisible(true);
    Manager().BringChildToFront(board);
    game.mNextPresentTime.store(game.GetClock().nowMs() + 1000);

    game.frames.clear();
    const int presents = game.mDrawCount.load();
    game.HideLoadScreen();
    EXPECT_TRUE(game.frames.empty());
    EXPECT_TRUE(loadScreen->visible) << "hidden in the frame that started the day";
    std::vector<KCEngine3::DayReveal> steps;
    for (int step = 0; step < 5 && game.GetDayReveal() != KCEngine3::DayReveal::None; ++step) {
        steps.push_back(game.GetDayReveal());
        EXPECT_TRUE(game.HoldsShownFrame());
        game.StepApp();
    }
    EXPECT_EQ(steps, (std::vector<KCEngine3::DayReveal>{KCEngine3::DayReveal::Started, KCEngine3::DayReveal::Draw}))
        << "the start's frame closed and the texts' made in the first step, the draw in the second";
    ASSERT_FALSE(game.frames.empty());
    EXPECT_EQ(game.frames.back(), "unpresented: no load screen");
    for (std::size_t frame = 0; frame + 1 < game.frames.size(); ++frame)
        EXPECT_EQ(game.frames[frame], "presented: load screen in front") << frame;
    EXPECT_EQ(game.mDrawCount.load(), presents + 2) << "the load screen presented again after the start and the texts";
    EXPECT_FALSE(loadScreen->visible);
    EXPECT_TRUE(board->visible);

    game.DrawDirtyStuff();
    EXPECT_EQ(game.mDrawCount.load(), presents + 3) << "the next frame presents what was drawn";

    // Hidden already (a failed load hides it before the board is told): no frame of its own.
    game.frames.clear();
    game.HideLoadScreen();
    EXPECT_EQ(game.GetDayReveal(), KCEngine3::DayReveal::None);
    EXPECT_TRUE(game.frames.empty());
}

// Ends itself after a minute, should its own end never come. (A count of updates is no guard: how many the loop
// makes while the loader works depends on how busy the machine is.)
class GuardedGame : public KCEngine3 {
public:
    using KCEngine3::KCEngine3;
    void PerformUpdate() override
    {
        KCEngine3::PerformUpdate();
        if (!guardEnded && std::chrono::steady_clock::now() > mGuard) {
            guardEnded = true;
            Plix::PlixAppBase::Shutdown();
        }
    }
    bool guardEnded = false;

private:
    const std::chrono::steady_clock::time_point mGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
};

TEST_F(KCEngine3RunTest, WithoutTheInterfaceDescriptionTheGameSaysSoAndEndsWithStatusOne)
{
    for (const char* ui : {static_cast<const char*>(nullptr), "<screens/>"}) {
        SCOPED_TRACE(ui ? ui : "missing");
        std::remove(dir_.file("cfg/ui.xml").c_str());
        if (ui)
            Write("cfg/ui.xml", ui);
        app_.reset();
        plat::ScriptedMessageBox boxes;
        Plix::AppServices services = fakes_.Services();
        services.shell = &shell_;
        services.messageBox = &boxes;
        auto game = fakes_.MakeEngine<GuardedGame>(dir_.path(), std::move(services));
        game->mSkipCommandLine = true;
        RegisterGameScreens(*game);
        game->Init();
        game->Run();
        EXPECT_FALSE(game->guardEnded) << "the game did not end by itself";
        EXPECT_EQ(game->GetExitCode(), 1);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_NE(boxes.calls()[0].text.find(u"cfg/ui.xml"), std::u16string::npos);
        EXPECT_EQ(game->GetBoard(), nullptr);
    }
}

}  // namespace
}  // namespace shelltest
