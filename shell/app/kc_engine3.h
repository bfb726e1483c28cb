#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cafe/world/cafe_services.h"
#include "engine/app/kc_engine.h"
#include "engine/xml/xml_node.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/app/screen_links.h"
#include "shell/app/screen_slot.h"
#include "shell/app/screen_table.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/engine_prefs_settings.h"
#include "shell/save/prefs_file.h"

class CafeScreen;
class GameCafeShell;
class KCBoard_Career;
class KCBoard_Game3;
class KCBoard_Help;
class KCBoard_HiScores;
class KCBoard_LoadScreen;
class KCBoard_MainMenu;
class KCBoard_Menu;
class KCBoard_Options;
class KCBoard_Splash;
class KCBoard_Survival;
class KCCandyWidget;
class KCEngine3;

// Makes the screen of one slot from the root of cfg/ui.xml. It runs on the loading thread and must not touch the
// widget tree. Null: the slot stays empty.
using ScreenFactory = std::function<std::unique_ptr<KCCandyWidget>(KCEngine3& app, XmlNode uiRoot)>;

// The game application: the engine's application with the game's identity. It loads the localised texts and the
// save file before the window opens; on the loading thread it makes the question dialogs, the café board and the
// screens; when loading ends it puts them in the widget tree and shows the splash. A close request becomes the
// "quit" question; quitting saves and opens the game's web page.
//
// Which screen fills which slot is injected: each slot has a factory (RegisterGameScreens gives the game's own),
// so the application stands, and is tested, with any screen missing. The widget tree owns the screens once they
// are attached; the application keeps plain pointers to them.
class KCEngine3 : public KCEngine {
public:
    explicit KCEngine3(Plix::AppServices services = {}, const std::string& contentDir = {},
                       plat::SoundBackend* soundBackend = nullptr);
    ~KCEngine3() override;

    // Main thread, before the window: the localised texts and the window title, the save file and its settings,
    // then the engine's Init; the save file's windowed choice wins over one the display forced.
    void Init() override;
    // The game takes the framework's options (-record, -play, -demofile=PATH, ...); any other word is refused.
    void HandleCommandLine(const std::string& text) override { HandleCommandLineOptions(text); }
    // The engine's part, then from cfg/ui.xml: the question dialogs, the café board with its configuration and
    // the screens, in their fixed order. Nothing joins the widget tree here.
    void LoadingThreadProc() override;
    // Main thread, once: the question dialogs and the screens join the widget tree (the splash last, in front),
    // then the splash shows.
    void OnLoadingFinished() override;
    // A close request. Ignored while loading, while the splash shows and while a question is open; at the end of
    // the session it saves and quits without asking; otherwise it asks "quit" and quits on yes.
    void Shutdown() override;
    // The framework's switch; the mode in force then goes into the save file's header (written by the next save).
    void SwitchScreenMode(bool windowed, bool want3D, bool force) override;
    // The load screen in front with the focus, showing the café's picture for the level; the menu backdrop, the
    // career map and the board hide.
    void ShowLoadScreen(int chapter, int level) override;
    // A shown load screen stays in front for two more frames, then hides: the screens shown meanwhile (the day's,
    // once it has started) are drawn behind it first (see DayReveal).
    void HideLoadScreen() override;
    // The load screen's own preparation of its picture (KCBoard_LoadScreen::Prepare).
    void PrepareLoadScreen(int chapter, int level) override;
    void LetGoPreparedLoadScreen() override;
    // Gives back what a left level or a load freed, once the frames after it have been drawn (see
    // mMemoryReturnAtMs): a level left for the menus, a day started behind the load screen.
    void ReturnLevelMemory() override;
    // Through the navigator (Navigator::ShowDecoded).
    void ShowWhenDecoded(KCCandyWidget& widget) override;
    // True from a level's leave until its memory return has started.
    bool IsLevelMemoryReturnDue() const { return mMemoryReturnDue; }

    // Saves, opens the web address of play.url (http and https only) and stops the framework. Another program
    // (fscommand/wgame.exe) is never started: a log line says so.
    void QuitAndLaunch();
    // The session's end (SIGTERM, SIGHUP, logout, the window system gone) saves before the framework stops.
    void OnShutdownStart() override;
    // A way out that ends the process where it stands (a display that cannot be set up again) waits for a save
    // in flight.
    void OnExitProcess() override;
    // The engine's step; with QUILLORY_DEBUG the moment the main menu first shows is told.
    bool StepApp(bool* updated = nullptr) override;
    // The page turn's step, then the framework's update of the screens.
    void PerformUpdate() override;
    // The window keeps its frame while a left level's screens wait for their pictures (Navigator::ShowAfterLevel)
    // and while the day that has started is revealed.
    bool HoldsShownFrame() const override
    {
        return mNavigator.HasScreensComing() || mDayReveal != DayReveal::None;
    }
    // Where the reveal of a day started behind the load screen stands: the day's start is a frame's work of its
    // own (Started, closed as the step ends), its texts' images are made in the next (Texts), and the screens are
    // drawn whole behind the hidden load screen in the one after (Draw), not presented; the frame after that
    // presents them. Each frame keeps the load screen shown until then.
    enum class DayReveal { None, Started, Texts, Draw };
    DayReveal GetDayReveal() const { return mDayReveal; }

    // What main returns: 1 when the game could not start (cfg/ui.xml missing or without its root), else 0.
    int GetExitCode() const { return mExitCode.load(std::memory_order_acquire); }

    // --- the screens ---
    // The factory of a slot; an empty one leaves the slot empty. Before Run.
    void SetScreenFactory(ScreenSlot slot, ScreenFactory factory);
    // The screen the slot's factory makes (loading thread); null without a factory.
    std::unique_ptr<KCCandyWidget> MakeScreen(ScreenSlot slot, XmlNode uiRoot);
    // Hands the screen to the widget manager, which owns it from then on, and keeps it in its slot. Main thread.
    // Null empties the slot. A screen already in the slot stays in the tree.
    KCCandyWidget* AttachScreen(ScreenSlot slot, std::unique_ptr<KCCandyWidget> screen);
    // The slot's screen once attached, else null.
    KCCandyWidget* GetScreen(ScreenSlot slot) const;
    // What a screen the game makes is handed: the engine, the navigator, the page turner and the save file.
    ScreenLinks GetScreenLinks();
    // The slot's screen when it is of the slot's class, else null.
    KCBoard_Game3* GetBoard() const;
    // The board's screen: the café's dialogs over the level.
    CafeScreen* GetCafeScreen() const;
    KCBoard_Menu* GetMenuBackdrop() const;
    KCBoard_MainMenu* GetMainMenu() const;
    KCBoard_Options* GetOptions() const;
    KCBoard_Help* GetHelp() const;
    KCBoard_HiScores* GetHiScores() const;
    KCBoard_Career* GetCareer() const;
    KCBoard_Survival* GetSurvival() const;
    KCBoard_Splash* GetSplash() const;
    KCBoard_LoadScreen* GetLoadScreen() const;

    // What the café board asks of the game: results, saves, questions and the screens after a level.
    GameCafeShell& GetCafeShell() { return *mCafeShell; }
    // The engine's sounds and texts for the café's rules and items.
    CafeServices& GetCafeServices() { return *mCafeServices; }
    // The save file the game plays with: its path, texts and settings target are set by Init.
    PrefsFile& GetPrefs() { return mPrefs; }
    // How the screens lead to one another, and the page turn of the book screens.
    Navigator& GetNavigator() { return mNavigator; }
    PageTurner& GetPageTurner() { return mPageTurner; }

private:
    static std::size_t Index(ScreenSlot slot) { return static_cast<std::size_t>(slot); }

    // The screens in their slots: the pause menu of the board's screen with the board, the menu backdrop and the
    // main menu when there is no splash.
    void AttachScreens();
    // The developer settings' keys (F2, F3, F4, F7) act on the save file, the board and the effect constants;
    // they do anything only under the developer switch, which the game never turns on.
    void BindDeveloperKeys(KCBoard_Game3& board);
    void ShowFirstScreen();
    // The splash, made first on the loading thread (MakeFirstScreen), joins the tree and shows as soon as it is
    // made: the rest loads behind it.
    void MakeFirstScreen(XmlNode uiRoot) override;
    void ShowSplashAhead();

    // Declared first, so that they go last: screens made and not yet attached may still hold them.
    PrefsFile mPrefs;
    // Attached screens; the widget tree owns them.
    ScreenTable mScreens;
    PageTurner mPageTurner{*this, mScreens};
    Navigator mNavigator{*this, mScreens, mPageTurner};
    std::unique_ptr<GameCafeShell> mCafeShell;
    std::unique_ptr<CafeServices> mCafeServices;
    // Where the save file's settings take effect.
    EnginePrefsSettings mPrefsSettings{*this};
    // The question dialogs, made on the loading thread and handed to the tree when loading ends.
    ModalDialogSet mMadeDialogs;
    // Set by the loading thread when the game cannot start: the close it asks for ends the program unasked.
    std::atomic<bool> mStartFailed{false};
    // The splash was made ahead of the other screens (loading thread); it joined the tree (main thread).
    std::atomic<bool> mSplashMadeAhead{false};
    bool mSplashShownAhead = false;
    std::atomic<int> mExitCode{0};
    bool mMainMenuTold = false;
    // With developer output: which screens the diagnostics last told as shown.
    std::array<bool, kScreenSlotCount> mScreenShownTold{};
    std::array<ScreenFactory, kScreenSlotCount> mScreenFactories;
    // Made on the loading thread, held here until the main thread attaches them.
    std::array<std::unique_ptr<KCCandyWidget>, kScreenSlotCount> mMadeScreens;
    // Hands back what the last load freed as its day starts (HideLoadScreen); joined before the next load and
    // as the application goes.
    plat::Thread mLoadCleanup;
    // Gives back what the heaps hold free and the archive's pages read so far, on the cleanup thread.
    void StartMemoryReturn();
    // A left level's memory return is due at that time of the clock. Not in the leave's own frame: the menu that
    // follows lets go of more of the level (its music, its sounds, the pictures its last draw held) in that frame
    // and the next, and a heap trimmed before those frees keeps them.
    bool mMemoryReturnDue = false;
    uint32_t mMemoryReturnAtMs = 0;
    DayReveal mDayReveal = DayReveal::None;
    // The reveal's step of this frame (StepApp); true when it took the step.
    bool StepDayReveal();
};

