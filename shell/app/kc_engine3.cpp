#include "shell/app/kc_engine3.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/effects/effect_constants.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/text/loc_table.h"
#include "engine/xml/xml_access.h"
#include "framework/pak/pak_file.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/heap.h"
#include "platform/window/window.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/app/web_shortcut.h"
#include "shell/save/prefs_file.h"
#include "shell/save/prefs_path.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_load_screen.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_splash.h"
#include "shell/screens/kc_board_survival.h"

namespace {

template <class Screen>
Screen* As(KCCandyWidget* screen)
{
    return dynamic_cast<Screen*>(screen);
}

// A web-link file is a few lines; anything longer is not one.
constexpr std::size_t kMaxUrlFileSize = 64 * 1024;
// A left level's memory goes back this long after the leave: the menus' first frames have let go of the rest of
// the level by then.
constexpr uint32_t kLevelMemoryReturnDelayMs = 500;
// How often the loop looks whether a left level's screens have their pictures.
constexpr uint32_t kComingScreensPollMs = 2;

// The bytes of a small file through the archives (then loose files); nothing when it is missing, unreadable
// or larger than the limit.
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string* bytes)
{
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file)
        return false;
    std::vector<char> buffer(limit + 1);
    const std::size_t read = PakFileRead(buffer.data(), 1, buffer.size(), file);
    PakFileClose(file);
    if (read > limit) {
        LogMessage("%s: longer than %zu bytes, not read", path.c_str(), limit);
        return false;
    }
    bytes->assign(buffer.data(), read);
    return true;
}

}  // namespace

KCEngine3::KCEngine3(Plix::AppServices services, const std::string& contentDir, plat::SoundBackend* soundBackend)
    : KCEngine(std::move(services), contentDir, soundBackend),
      mCafeShell(std::make_unique<GameCafeShell>(mPrefs, mNavigator, mScreens)),
      mCafeServices(std::make_unique<EngineBoardServices>(*this))
{
}

KCEngine3::~KCEngine3()
{
    // The loading thread makes the screens: it must be done before they are looked at.
    WaitForLoadingThread();
    // The board goes first, with its level, its images and its screen with the pause menu the screen owns: the
    // engine would otherwise delete that menu as a top-level widget of its own (it joined the tree before the
    // board) and the screen then again.
    SetLevelLoadTarget(nullptr);
    if (DebugSettings* debug = DebugSettings::Get()) {
        // The keys' actions hold the board.
        debug->UnlockAllLevels = nullptr;
        debug->AddMiniGamePiece = nullptr;
        debug->ResetLevelTasks = nullptr;
        debug->ReloadEffectConsts = nullptr;
    }
    if (KCCandyWidget* board = mScreens.Get(ScreenSlot::Board)) {
        std::unique_ptr<KCCandyWidget> owned(board);
        if (KCBoard_Game3* cafe = As<KCBoard_Game3>(board))
            cafe->Shutdown();
        if (board->parent)
            board->parent->RemoveChild(board);
    }
    if (KCBoard_Game3* cafe = As<KCBoard_Game3>(mMadeScreens[Index(ScreenSlot::Board)].get()))
        cafe->Shutdown();
    mScreens.Clear();
}

// --- screens ---

void KCEngine3::SetScreenFactory(ScreenSlot slot, ScreenFactory factory)
{
    mScreenFactories[Index(slot)] = std::move(factory);
}

std::unique_ptr<KCCandyWidget> KCEngine3::MakeScreen(ScreenSlot slot, XmlNode uiRoot)
{
    const ScreenFactory& factory = mScreenFactories[Index(slot)];
    return factory ? factory(*this, uiRoot) : nullptr;
}

KCCandyWidget* KCEngine3::AttachScreen(ScreenSlot slot, std::unique_ptr<KCCandyWidget> screen)
{
    KCCandyWidget* const widget = screen.get();
    mScreens.Set(slot, widget);
    if (widget)
        GetWidgetManager()->AddChild(screen.release());
    return widget;
}

KCCandyWidget* KCEngine3::GetScreen(ScreenSlot slot) const
{
    return mScreens.Get(slot);
}

ScreenLinks KCEngine3::GetScreenLinks()
{
    return ScreenLinks{this, &mNavigator, &mPageTurner, &mPrefs};
}

KCBoard_Game3* KCEngine3::GetBoard() const { return mScreens.GetBoard(); }
CafeScreen* KCEngine3::GetCafeScreen() const { return mScreens.GetCafeScreen(); }
KCBoard_Menu* KCEngine3::GetMenuBackdrop() const { return As<KCBoard_Menu>(GetScreen(ScreenSlot::MenuBackdrop)); }
KCBoard_MainMenu* KCEngine3::GetMainMenu() const { return As<KCBoard_MainMenu>(GetScreen(ScreenSlot::MainMenu)); }
KCBoard_Options* KCEngine3::GetOptions() const { return As<KCBoard_Options>(GetScreen(ScreenSlot::Options)); }
KCBoard_Help* KCEngine3::GetHelp() const { return As<KCBoard_Help>(GetScreen(ScreenSlot::Help)); }
KCBoard_HiScores* KCEngine3::GetHiScores() const { return As<KCBoard_HiScores>(GetScreen(ScreenSlot::HiScores)); }
KCBoard_Career* KCEngine3::GetCareer() const { return As<KCBoard_Career>(GetScreen(ScreenSlot::Career)); }
KCBoard_Survival* KCEngine3::GetSurvival() const { return As<KCBoard_Survival>(GetScreen(ScreenSlot::Survival)); }
KCBoard_Splash* KCEngine3::GetSplash() const { return As<KCBoard_Splash>(GetScreen(ScreenSlot::Splash)); }
KCBoard_LoadScreen* KCEngine3::GetLoadScreen() const
{
    return As<KCBoard_LoadScreen>(GetScreen(ScreenSlot::LoadScreen));
}

// --- start-up ---

void KCEngine3::Init()
{
    // The automatic 3-D test, and frames paced on the display's refresh.
    mAuto3DTest = true;
    mWaitForVSync = true;

    LocTable& texts = *GetLocTable();
    texts.Load();
    // Without the title text the product's name stands in, rather than the missing-text marker.
    mWindowTitle =
        texts.Has(names::loc::kAppTitle) ? texts.Get(names::loc::kAppTitle) : std::u16string(u"Quillory");

    // The save file's folder is found now, so that the environment (and a test) decides it.
    PrefsFile& prefs = mPrefs;
    prefs.SetPath(BuildPrefsPath());
    prefs.SetLocTable(&texts);
    prefs.SetSettingsTarget(&mPrefsSettings);
    std::error_code noFile;
    const bool firstStart = !prefs.Path().empty() && !std::filesystem::exists(prefs.Path(), noFile) && !noFile;
    prefs.Load();
    // A first start plays in a window (the framework goes full screen where the desktop cannot hold one); after
    // that, the player's choice.
    if (firstStart)
        prefs.GetHeader().windowed = 1;
    const bool windowed = prefs.GetHeader().windowed != 0;
    mWindowed = windowed;

    KCEngine::Init();

    // The player's choice stands even where the display forced full screen on the way (and the window follows
    // it where it can): the save file keeps it, and so does the framework's flag.
    if (windowed != mWindowed && !mShuttingDown)
        KCEngine::SwitchScreenMode(windowed, Is3DAccelerated(), false);
    mWindowed = windowed;
    prefs.GetHeader().windowed = windowed ? 1 : 0;
}

void KCEngine3::LoadingThreadProc()
{
    KCEngine::LoadingThreadProc();

    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kUiFile);
    const XmlNode root = XmlDocumentElement(document.get(), kUiFile, "root");
    if (!root) {
        // The engine's part has said so in a message box naming the file; the game ends without a question.
        mExitCode.store(1, std::memory_order_release);
        mStartFailed.store(true, std::memory_order_release);
        RequestShutdown();
        return;
    }

    mMadeDialogs = CreateModalDialogs(this, root);
    mMadeScreens[Index(ScreenSlot::Board)] = MakeScreen(ScreenSlot::Board, root);
    for (const ScreenSlot slot : {ScreenSlot::LoadScreen, ScreenSlot::MenuBackdrop, ScreenSlot::MainMenu,
                                  ScreenSlot::Options, ScreenSlot::Help, ScreenSlot::HiScores, ScreenSlot::Career,
                                  ScreenSlot::Survival, ScreenSlot::Splash}) {
        if (mShuttingDown.load(std::memory_order_acquire))
            break;
        if (slot == ScreenSlot::Splash && mSplashMadeAhead.load(std::memory_order_acquire))
            continue;
        mMadeScreens[Index(slot)] = MakeScreen(slot, root);
        if (KCBoard_Splash* splash = As<KCBoard_Splash>(mMadeScreens[Index(slot)].get()))
            splash->TakeLaterLogos();
    }
}

void KCEngine3::MakeFirstScreen(XmlNode uiRoot)
{
    // Straight into a level (the developers' start) shows no splash.
    const DebugSettings* debug = DebugSettings::Get();
    if (debug && DebugSettings::IsDebugEnabled() && debug->NoMainMenu)
        return;
    mMadeScreens[Index(ScreenSlot::Splash)] = MakeScreen(ScreenSlot::Splash, uiRoot);
    // Taken before the hand-over: from then on the main thread moves the screen into the tree.
    KCBoard_Splash* const splash = As<KCBoard_Splash>(mMadeScreens[Index(ScreenSlot::Splash)].get());
    if (mMadeScreens[Index(ScreenSlot::Splash)]) {
        mSplashMadeAhead.store(true, std::memory_order_release);
        LoadHandedOver();
    }
    // The first logo shows; the later ones' pictures are decoded meanwhile, long before their turn.
    if (splash)
        splash->TakeLaterLogos();
}

void KCEngine3::ShowSplashAhead()
{
    if (mSplashShownAhead || !mSplashMadeAhead.load(std::memory_order_acquire))
        return;
    mSplashShownAhead = true;
    if (KCCandyWidget* splash = AttachScreen(ScreenSlot::Splash, std::move(mMadeScreens[Index(ScreenSlot::Splash)])))
        splash->Show();
}

void KCEngine3::OnLoadingFinished()
{
    KCEngine::OnLoadingFinished();
    if (mStartFailed.load(std::memory_order_acquire))
        return;
    AttachModalDialogs(*this, std::move(mMadeDialogs));
    AttachScreens();
    ShowFirstScreen();
}

void KCEngine3::AttachScreens()
{
    // The splash last, in front of everything. The pause menu of the board's screen joins right after the board,
    // in front of it, here on the main thread (the board was made on the loading thread).
    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::LoadScreen, ScreenSlot::MainMenu,
                                  ScreenSlot::Options, ScreenSlot::Help, ScreenSlot::HiScores, ScreenSlot::Career,
                                  ScreenSlot::Survival, ScreenSlot::Board, ScreenSlot::Splash}) {
        if (slot == ScreenSlot::Splash && mSplashShownAhead) {
            // Already in the tree: in front of the screens that joined after it.
            if (KCCandyWidget* splash = GetScreen(slot))
                GetWidgetManager()->BringChildToFront(splash);
            continue;
        }
        AttachScreen(slot, std::move(mMadeScreens[Index(slot)]));
        if (slot == ScreenSlot::Board) {
            if (CafeScreen* screen = GetCafeScreen())
                screen->AttachPauseMenu();
            if (KCBoard_Game3* board = GetBoard()) {
                // The main step takes up the levels the board's loader finishes.
                SetLevelLoadTarget(board);
                // The events of play go into a demo being recorded, or are checked against the one played; with
                // QUILLORY_DEBUG they go to the diagnostics too, one "play:" line each.
                board->GetState().trace = [this, debug = plat::developerOutputWanted()](const std::string& event) {
                    DemoNoteEvent(event);
                    if (debug)
                        DebugPrint("play: %s\n", event.c_str());
                };
                BindDeveloperKeys(*board);
            }
        }
    }
}

void KCEngine3::BindDeveloperKeys(KCBoard_Game3& board)
{
    DebugSettings* debug = DebugSettings::Get();
    if (!debug)
        return;
    debug->UnlockAllLevels = [this] {
        GetPrefs().UnlockAll();
        GetPrefs().Save();
    };
    debug->AddMiniGamePiece = [&board] { board.Rules().AddMiniGamePiece(); };
    debug->ResetLevelTasks = [&board] {
        LevelTasks& tasks = board.GetState().tasks;
        std::copy(std::begin(tasks.required), std::end(tasks.required), std::begin(tasks.remaining));
        tasks.Begin();
    };
    debug->ReloadEffectConsts = [] { LoadEffectConstants(); };
}

void KCEngine3::ShowFirstScreen()
{
    const DebugSettings* debug = DebugSettings::Get();
    KCBoard_Game3* board = GetBoard();
    if (debug && DebugSettings::IsDebugEnabled() && debug->NoMainMenu && board) {
        // Developers only: straight into the level the settings name.
        board->Show();
        board->StartLevel(debug->DbgScene, debug->InfinityGame, debug->HardMode);
        if (KCBoard_Career* career = GetCareer(); career && !debug->InfinityGame)
            career->SelectLevel(debug->DbgScene);
        return;
    }
    if (KCBoard_Splash* splash = GetSplash(); splash && mSplashShownAhead) {
        // It runs already: the cursor the engine has just shown stays hidden until it ends; had it ended, its
        // hand-over waited for this.
        if (splash->IsEnded()) {
            mNavigator.ShowMainMenu();
            return;
        }
        if (splash->visible)
            GetCursorManager()->Hide();
        mNavigator.DecodeMainMenuAhead();
        return;
    }
    if (KCCandyWidget* splash = GetScreen(ScreenSlot::Splash)) {
        splash->Show();
        mNavigator.DecodeMainMenuAhead();
        return;
    }
    // Without a splash the menu comes at once.
    mNavigator.ShowMainMenu();
}

bool KCEngine3::StepApp(bool* updated)
{
    ShowSplashAhead();
    if (mNavigator.HasScreensComing()) {
        // A left level's screens come once their pictures are decoded: meanwhile the window shows its frame as it
        // stands, presented again frame by frame, and neither events nor updates run, so that what follows the
        // leave meets the same screens however long the decode takes. The time waited is not made up by updates.
        if (updated)
            *updated = false;
        if (!mNavigator.ShowComingScreens(false)) {
            if (!PresentShownFrame(false))
                SleepMs(kComingScreensPollMs);
            return true;
        }
        // The screens' show is a frame's work of its own; their first draw comes with the next step's.
        PresentShownFrame(true);
        ResetBacklog(false);
        return true;
    }
    // The reveal's texts and draw take the step of a frame of their own, without events or updates.
    if (StepDayReveal()) {
        if (updated)
            *updated = false;
        return true;
    }
    const bool running = KCEngine::StepApp(updated);
    // The day's start, behind the load screen, ends its frame.
    StepDayReveal();
    if (KCBoard_LoadScreen* loadScreen = GetLoadScreen())
        loadScreen->StartPreparationWhenDue();
    // The clock's milliseconds wrap: the time left is read as a signed difference.
    if (mMemoryReturnDue && static_cast<int32_t>(GetClock().nowMs() - mMemoryReturnAtMs) >= 0) {
        mMemoryReturnDue = false;
        StartMemoryReturn();
    }
    if (!mMainMenuTold) {
        const KCCandyWidget* menu = GetScreen(ScreenSlot::MainMenu);
        if (menu && menu->visible) {
            mMainMenuTold = true;
            DebugPrint("Main menu shown %u ms after start\n", unsigned(GetClock().nowMs() - mConstructionTicks));
        }
    }
    // A script driving the game waits for a screen to come before it clicks on it.
    if (plat::developerOutputWanted()) {
        for (int index = 0; index < kScreenSlotCount; ++index) {
            const auto slot = static_cast<ScreenSlot>(index);
            const KCCandyWidget* screen = GetScreen(slot);
            const bool shown = screen && screen->visible;
            if (shown != mScreenShownTold[Index(slot)]) {
                mScreenShownTold[Index(slot)] = shown;
                DebugPrint("screen: %s %s\n", ScreenSlotName(slot), shown ? "shown" : "hidden");
            }
        }
    }
    return running;
}

void KCEngine3::ShowWhenDecoded(KCCandyWidget& widget)
{
    mNavigator.ShowDecoded(widget);
}

void KCEngine3::PerformUpdate()
{
    // No update runs before the screens a left level hands over to are shown.
    mNavigator.ShowComingScreens(true);
    // Before the screens' own updates, as long as they are updated at all.
    if (!mMinimized)
        mPageTurner.Update();
    KCEngine::PerformUpdate();
    mNavigator.Updated();
}

// --- closing and quitting ---

void KCEngine3::Shutdown()
{
    if (!OnMainThread()) {
        RequestShutdown();
        return;
    }
    // Nobody is there to answer at the session's end, a game that cannot start has nothing to ask about, and a
    // screen saver ends on the first key or click.
    if (mSessionEnding || mStartFailed.load(std::memory_order_acquire) || IsScreenSaverMode()) {
        KCEngine::Shutdown();
        return;
    }
    if (!mLoadingFinished.load(std::memory_order_acquire))
        return;
    if (const KCCandyWidget* splash = GetScreen(ScreenSlot::Splash); splash && splash->visible)
        return;
    // A close pumped by an open question must neither answer it nor ask over it.
    if (mQuestionOpen || mShuttingDown.load(std::memory_order_acquire))
        return;
    if (AskConfirm(names::question::kQuit) == 1)
        QuitAndLaunch();
}

void KCEngine3::OnShutdownStart()
{
    KCEngine::OnShutdownStart();
    if (mSessionEnding)
        mPrefs.Save();
}

void KCEngine3::OnExitProcess()
{
    KCEngine::OnExitProcess();
    // The store is the main thread's.
    if (OnMainThread())
        mPrefs.WaitForBackgroundSave();
}

void KCEngine3::QuitAndLaunch()
{
    mPrefs.Save();

    std::string shortcut;
    if (ReadSmallFile("play.url", kMaxUrlFileSize, &shortcut))
        OpenWebShortcut(*this, shortcut, "play.url");
    if (FileExists("fscommand/wgame.exe"))
        LogMessage("fscommand\\wgame.exe: another program is not started from the game");

    KCEngine::Shutdown();
}

void KCEngine3::SwitchScreenMode(bool windowed, bool want3D, bool force)
{
    // Before the window exists the choice only waits for it (the framework's start makes the window in it).
    if (!mWindow || !mWindow->exists())
        mWindowed = windowed;
    else
        KCEngine::SwitchScreenMode(windowed, want3D, force);
    mPrefs.GetHeader().windowed = mWindowed ? 1 : 0;
}

// --- the load screen ---

void KCEngine3::ShowLoadScreen(int chapter, int level)
{
    // The load's end gives back what it and the level left before it freed.
    mMemoryReturnDue = false;
    mDayReveal = DayReveal::None;
    if (mLoadCleanup.joinable())
        mLoadCleanup.join();
    KCBoard_LoadScreen* loadScreen = GetLoadScreen();
    if (!loadScreen)
        return;
    if (Plix::WidgetManager* manager = GetWidgetManager()) {
        manager->SetFocus(loadScreen);
        manager->BringChildToFront(loadScreen);
    }
    loadScreen->ShowFor(chapter, level);
    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::Career, ScreenSlot::Board}) {
        if (KCCandyWidget* screen = GetScreen(slot))
            screen->Hide();
    }
}

void KCEngine3::PrepareLoadScreen(int chapter, int level)
{
    if (KCBoard_LoadScreen* loadScreen = GetLoadScreen())
        loadScreen->Prepare(chapter, level);
}

void KCEngine3::LetGoPreparedLoadScreen()
{
    if (KCBoard_LoadScreen* loadScreen = GetLoadScreen())
        loadScreen->LetGoPrepared();
}

void KCEngine3::StartMemoryReturn()
{
    if (mLoadCleanup.joinable())
        mLoadCleanup.join();
    mLoadCleanup = plat::Thread("load cleanup", [] {
        plat::returnFreeHeap();
        PakForgetMappedPages();
    });
}

void KCEngine3::ReturnLevelMemory()
{
    mMemoryReturnDue = true;
    mMemoryReturnAtMs = GetClock().nowMs() + kLevelMemoryReturnDelayMs;
}

void KCEngine3::HideLoadScreen()
{
    // The load read, decoded and freed much on its threads: what their heaps hold free goes back to the system
    // once the day has started, so that the day plays from what it holds, and so do the archive's pages it read.
    // On a thread of its own: giving pages back makes every processor drop its address translations, which kept
    // the main thread 30-300 ms on a busy machine with the day waiting behind it. Half a second on, not now: the
    // heap's lock it holds meanwhile would make the day's first frames wait (its draw behind the load screen 19 ms
    // in a sampled run), and those frames make their texts' images from the free heap that is still there.
    ReturnLevelMemory();
    KCBoard_LoadScreen* loadScreen = GetLoadScreen();
    if (!loadScreen)
        return;
    if (!loadScreen->visible) {
        mDayReveal = DayReveal::None;
        return;
    }
    // The day has started while the window still shows the load screen. Its first frame is drawn behind it, not
    // presented (its texts' images made, its pictures drawn for the first time, the whole screen drawn), so that
    // the first frame of play draws only what its updates change and presents the whole screen. The start, the
    // texts and the draw each take a frame of their own: together they went over a frame's time.
    mDayReveal = DayReveal::Started;
}

bool KCEngine3::StepDayReveal()
{
    switch (mDayReveal) {
    case DayReveal::None:
        return false;
    case DayReveal::Started:
        // The frame that started the day ends here, the load screen presented again.
        mDayReveal = DayReveal::Texts;
        PresentShownFrame(true);
        return false;
    case DayReveal::Texts:
        if (Plix::WidgetManager* manager = GetWidgetManager()) {
            for (Plix::Widget* top : manager->children) {
                auto* screen = dynamic_cast<KCCandyWidget*>(top);
                if (!screen || !screen->visible || screen == GetLoadScreen())
                    continue;
                screen->ExpandTextsAheadInTree();
                screen->MakeTextImagesAheadInTree();
            }
        }
        mDayReveal = DayReveal::Draw;
        PresentShownFrame(true);
        return true;
    case DayReveal::Draw:
        mDayReveal = DayReveal::None;
        if (KCBoard_LoadScreen* loadScreen = GetLoadScreen())
            loadScreen->Hide();
        DrawUnpresented();
        return true;
    }
    return false;
}
