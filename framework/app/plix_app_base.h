#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_workers.h"
#include "framework/app/display.h"
#include "framework/app/shared_image.h"
#include "framework/bits/buffer.h"
#include "framework/draw/rect.h"
#include "framework/perf/frame_probe.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/dialog_listener.h"
#include "framework/widgets/widget_manager_host.h"
#include "platform/window/geometry.h"
#include "platform/system/disposer.h"
#include "platform/system/threads.h"
#include "platform/window/win_msg.h"

namespace plat {
class Clipboard;
class Clock;
class Cursor;
class CursorBackend;
class Events;
class Instance;
class MessageBox;
class MusicBackend;
class PseudoWindow;
class SettingsStore;
struct SettingsWrite;
class Shell;
class System;
class Video;
class Window;
class WindowSystem;
}  // namespace plat

namespace Plix {

struct DevOverlayState;

class Dialog;
class FontFactory;
class Graphics;
class Image;
class ImageFactory;
class MusicInterface;
class PlixAppBase;
class Widget;
class WidgetManager;

// The update step before the display's rate is known, and without an application.
inline constexpr int kDefaultFrameTimeMs = 10;

// The platform services the application runs on. Whatever is left null is made real by Init: the video system,
// window, events, cursors, system, clipboard, shell and message boxes from the window system, the settings file
// and the instance socket. Tests hand in fakes. The services must outlive the application.
struct AppServices {
    // The window system the application's window runs in (plat::sdlWindowSystem() for the game); none: a program
    // without a window, which must not call Init unless it hands in the window's services itself. Message
    // boxes then go to the process-wide box, and the clipboard and the browser are out of reach.
    plat::WindowSystem* windowSystem = nullptr;
    plat::Clock* clock = nullptr;
    plat::Video* video = nullptr;
    plat::Events* events = nullptr;
    plat::Window* window = nullptr;
    plat::CursorBackend* cursorBackend = nullptr;
    plat::MessageBox* messageBox = nullptr;
    plat::SettingsStore* settings = nullptr;
    plat::Instance* instance = nullptr;
    plat::System* system = nullptr;
    plat::Clipboard* clipboard = nullptr;
    plat::Shell* shell = nullptr;
    // Makes the application's own display images (shared images, copies, loaded files); none: it makes none.
    ImageFactory* images = nullptr;
    // Makes the system fonts of the framework's own buttons and dialogs; none: their labels are not drawn.
    FontFactory* fonts = nullptr;
    // A going picture's large blocks are freed on the application's disposing thread (DisposeBehind), not by the
    // thread that lets it go; off: freed where it goes, and no such thread runs.
    bool freeImagesBehind = false;
    // Makes the display for the application (called once, by the first CreateMainWindow).
    std::function<std::unique_ptr<Display>(PlixAppBase& app)> makeDisplay;
    // Makes the sound library of the full music player (mUseFModMusic), once for each player made; none: that
    // player is silent. A program that never plays music this way need not link the library.
    std::function<std::unique_ptr<plat::MusicBackend>()> makeMusicLibrary;
    // Ends the process; tests replace it (it must not return: throw instead).
    std::function<void(int code)> exitProcess;
    // How the worker threads pause (real time, so that a test's clock is moved only by the main thread).
    std::function<void(uint32_t ms)> workerSleep;
};

// A window message kept for the main loop.
struct QueuedMessage {
    plat::WindowId window = 0;
    uint32_t msg = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// The window procedure of the main and the invisible window. app is null for a window the application is not
// attached to (before Init, after the destructor); such messages get default handling.
intptr_t MainWindowProc(PlixAppBase* app, const plat::WinMsg& message);

// The developer-settings switch of the engine; off in this program.
bool IsDebugEnabled();

// The one application object of the process: windows, display, widget manager, main loop, threads, settings.
// Subclasses customise it through the virtual hooks and by setting fields between construction and Init.
class PlixAppBase : public WidgetManagerHost, public ButtonListener, public DialogListener {
public:
    static constexpr uint32_t kWindowTimerId = 100;

    explicit PlixAppBase(AppServices services = {});
    ~PlixAppBase() override;
    PlixAppBase(const PlixAppBase&) = delete;
    PlixAppBase& operator=(const PlixAppBase&) = delete;

    // --- start-up, run, shutdown ---
    virtual void Init();
    virtual void Run();
    // Any thread. From another thread it only asks the main loop to shut down at its next step.
    virtual void Shutdown();
    // Asks the main loop to call Shutdown at its next step; safe from any thread, never asks anything.
    void RequestShutdown();
    [[noreturn]] void ExitApp(int code);
    // Workers to be stopped as the shutdown starts (AppWorkers); any thread. False once it has started: the
    // workers must then start no thread. Every attached object detaches before it goes.
    bool AttachWorkers(AppWorkers* workers);
    void DetachWorkers(AppWorkers* workers);
    void RestoreResolution() {}
    virtual void OnAlreadyRunning();
    virtual bool CanRestoreWindow() { return !mWindowDisabled; }
    bool IsScreenSaverMode() const { return mScreenSaverMode; }

    // --- hooks (the base does nothing) ---
    virtual void OnInitStart() {}
    virtual void OnBeforeWindowCreate() {}
    virtual void OnBeforeDisplayInit() {}
    virtual void OnAfterDisplayInit() {}
    virtual void OnInitDone() {}
    virtual void LoadingThreadProc() {}
    virtual void OnLoadingFinished() {}
    virtual void OnShutdownStart() {}
    // ExitApp is about to end the process where it stands, without Run's return or the application's end: the
    // last moment to finish what must reach the disk (a save in flight). On the thread that calls ExitApp.
    virtual void OnExitProcess() {}
    virtual void OnRunEnd() {}
    virtual void OnKeyUp(int key) { (void)key; }
    virtual void OnAppActivated() {}
    virtual void OnAppDeactivated() {}
    virtual void OnCloseRequested() {}
    virtual void On3DTestDone() {}
    virtual bool OnDebugKeyImmediate(int key, bool ctrl, bool alt) { (void)key; (void)ctrl; (void)alt; return false; }
    // The developer keys (F2 profiling, F3 overlays, F10, F11 screenshot and image dump); true: consumed.
    virtual bool OnDebugKey(int key);
    virtual bool UsesAltKey(uint32_t key);
    virtual void OnInstanceMessage(uint32_t wParam, int32_t lParam);
    // Outcome of OpenUrl, decided by the window's activation and timer messages. Both end the pending open;
    // a success ends the program when the open asked for it.
    virtual void OnUrlOpenSucceeded(const std::string& url);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual bool OverrideWorkingDirectory(const std::string& dir) { (void)dir; return false; }
    // The argument text of the command line; nothing by default (an application that takes the framework's own
    // options hands it to HandleCommandLineOptions).
    virtual void HandleCommandLine(const std::string& text) { (void)text; }
    // The words of the argument text (blank-separated, double quotes keep blanks, a backslash keeps a quote),
    // each "-option" or "-option=value", go to HandleCommandLineOption in order.
    void HandleCommandLineOptions(const std::string& text);
    // Hands the text after the program path of the process's command line to HandleCommandLine (nothing when
    // there is no argument part) and marks the command line as parsed.
    virtual void ParseCommandLine();
    virtual MusicInterface* CreateMusicInterface();
    virtual void ReinitImages();
    virtual void DeleteImageExtraData();
    void DrawOverlay(Graphics& g) override { (void)g; }

    // --- volumes ---
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume) { mSfxVolume = volume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);

    // --- string table ---
    std::u16string GetString(const std::string& key, const std::u16string& defaultText) const;
    void SetString(const std::string& key, const std::u16string& text);

    // --- main loop ---
    virtual void RunMainLoop();
    virtual bool RunUntilUpdate();
    bool StepApp(bool* updated = nullptr) override;
    virtual bool Process(bool allowSleep = true);
    virtual bool DoUpdateFrames();
    virtual void PerformUpdate();
    virtual void PerformPartialUpdate(float fraction);
    virtual bool DrawDirtyStuff();
    // While true the draws leave the window with the frame it shows: what changed meanwhile is drawn once it is
    // false again (the screens that come next wait for their pictures).
    virtual bool HoldsShownFrame() const { return false; }
    // Presents the draw image as it stands, without drawing, once a display frame time has passed since the last
    // present (or at once with force): the window goes on showing the same frame, and the frame probe counts a
    // frame. True when it presented.
    bool PresentShownFrame(bool force);
    // Draws what changed into the draw image without presenting it: the window keeps its last frame until the
    // next frame presents, at once (unspaced by a load), this one's changes with its own. The frame probe counts
    // it as a frame's work of its own.
    virtual void DrawUnpresented();
    virtual void Redraw(const Rect* area);
    void AccumulateBacklog();
    void ResetBacklog(bool relax);
    virtual void DeferWidgetDeletion(Widget* widget);
    void ProcessDeferredDeletes();

    // --- messages ---
    bool ProcessQueuedMessages(bool onlyOne);
    const std::deque<QueuedMessage>& QueuedMessages() const { return mQueuedMessages; }
    // The default window procedure (the instance message included).
    intptr_t DefaultWindowProc(const plat::WinMsg& message);
    // Active = the window has the activation and is not minimised. A change mutes or unmutes automatically,
    // tells the widget manager and the hooks, and on deactivation drops the capture and held buttons.
    void SetAppActive();
    // Forgets every held key (the manager's table, Ctrl and Alt).
    void ClearHeldKeys();

    // --- threads and cursors ---
    void StartLoadingThread();
    void StartCursorThread();
    void WaitForLoadingThread();
    void WaitForCursorThread();
    // A load of the game's own on a worker thread after start-up (a level behind its load screen). While one
    // runs the main loop yields to it as to the start-up loader; the start-up loader's own flags stay as they
    // are. Main thread; the worker publishes what it built by its own means.
    void BeginBackgroundLoad()
    {
        mBackgroundLoadWorking.store(true, std::memory_order_release);
        mBackgroundLoad.store(true, std::memory_order_release);
    }
    void EndBackgroundLoad() { mBackgroundLoad.store(false, std::memory_order_release); }
    // The worker's word that its work is done (any thread): the loop stops yielding to it at once, so that the
    // main thread takes the load up without sleeping out the rest of its yield. The load runs on until
    // EndBackgroundLoad.
    void BackgroundLoadWorkDone() { mBackgroundLoadWorking.store(false, std::memory_order_release); }
    // A loader's word (any thread) that it has made something the main thread takes up while the load goes on
    // (the first screen): the loop's yield to the load ends at once.
    void LoadHandedOver() { mLoadHandedOver.store(true, std::memory_order_release); }
    bool IsBackgroundLoadRunning() const { return mBackgroundLoad.load(std::memory_order_acquire); }
    virtual double GetLoadingProgress();
    virtual void ApplyCursor();
    void SetCursor(int id) override;
    void SetCustomCursorsEnabled(bool on);
    void SetCursorImage(int index, Image* image);
    // One pass of the cursor thread's loop (the thread runs it every 10 ms).
    void CursorThreadStep(int& lastX, int& lastY);

    // --- settings ---
    bool RegistryWrite(const std::string& valuePath, uint32_t type, const uint8_t* bytes, uint32_t count);
    bool RegistryWriteString(const std::string& valuePath, const std::string& text);
    bool RegistryWriteInteger(const std::string& valuePath, int value);
    bool RegistryWriteBoolean(const std::string& valuePath, bool value);
    // Integer values written together, in order, with one rewrite of the settings file; all or none succeed.
    bool RegistryWriteIntegers(std::initializer_list<std::pair<const char*, int>> values);
    // count: in, the buffer's size; out, the value's size. Fails when the value does not fit.
    bool RegistryRead(const std::string& valuePath, uint32_t& type, uint8_t* bytes, uint32_t& count);
    bool RegistryReadInteger(const std::string& valuePath, int& value);
    bool RegistryReadBoolean(const std::string& valuePath, bool& value);
    void RegistryEraseValue(const std::u16string& valuePath);
    // The settings file for a key: <user config dir>/<key components>/settings.reg.
    static std::string SettingsFilePath(const std::string& registryKey);
    virtual void LoadSettings();
    virtual void SaveSettings();

    // --- window, display and screen modes ---
    virtual void CreateMainWindow();
    // Where a windowed frame of the outer size goes in the work area: centred across and at 0.382 of the free
    // height with preferredX = -1, else the preferred corner pulled 4 pixels inside the work area.
    static plat::Point WindowPositionFor(const plat::Rect& work, plat::Size outer, int preferredX, int preferredY);
    int InitDisplay();
    virtual void SwitchScreenMode(bool windowed, bool want3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    virtual void SetAlphaDisabled(bool disabled);
    void Set3DAccelerated(bool enable, bool reinitialise);
    bool Is3DAccelerated() const override;
    bool Is3DTestClean() const;
    // The 3-D test that outlived the start (the window and the first screens came on the 2-D road meanwhile):
    // its verdict is taken once it has come and the display set up again on the road it names, as the start
    // would have, at a moment no load or nested loop depends on the display. The main loop asks at each step.
    void TakeLate3DTestVerdict();
    // The display set up again on the road now chosen: a failed 3-D road falls back to 2-D, and only a failed
    // 2-D road ends the program.
    void ReinitDisplay();
    bool LockDrawImage(Image& image) override;
    void UnlockDrawImage(Image& image) override;

    // --- software images (the set of every live one, shared images by name) ---
    void AddMemoryImage(Image* image);
    void RemoveMemoryImage(Image* image);
    // Drops the image's texture set (the 3-D road); nothing for an image without one.
    void ReleaseImageTextures(Image* image);
    // The display lock: the display's own, shared with the image set, usable before any display exists.
    plat::RecursiveMutex& DisplayLock() { return mDisplayLock; }
    const std::set<Image*>& MemoryImages() const { return mMemoryImageSet; }
    // Walks over the software images: every image's Reinitialize, DropNativeAlpha, DropExtraBuffers.
    // (ReinitImages and DeleteImageExtraData are declared with the hooks.)
    virtual void DeleteImageNativeData();
    // A new display image of the rectangle's size holding that part of the source at its origin, with the
    // source's frame grid and animation; null without an image factory. The caller owns it.
    std::unique_ptr<Image> CopyImageRect(Image& source, const Rect& rect);
    std::unique_ptr<Image> CopyImage(Image& source);
    // A display image decoded from the file (path stored in it), or null. The caller owns it.
    virtual std::unique_ptr<Image> LoadDisplayImage(const std::string& path, bool commit);
    // Whether the application loads pictures at all: a headless run without an image factory (the café's
    // tools) never does, by design.
    bool LoadsDisplayImages() const { return mServices.images != nullptr; }
    // How many pictures were decoded on the main thread: once loading is over each is a stall in play, and with
    // developer output on it is told on standard error ("picture decoded on the main thread: NAME, N ms").
    int MainThreadDecodes() const { return mMainThreadDecodes.load(std::memory_order_relaxed); }
    // Makes the handle hold the shared entry for (name, variant), in any letter case, creating and loading it
    // on first use: a name starting with "!" gets an empty display image, any other name the file's image
    // (null when it cannot be decoded). created, when given, tells whether this call made the entry.
    virtual SharedImageHandle& GetSharedImage(SharedImageHandle& handle, const std::string& name,
                                              const std::string& variant, bool* created = nullptr);
    // Deletes the entries nobody holds (with their images) when a release has asked for it. Runs after every
    // update step.
    void CleanSharedImages();
    const SharedImageMap::Entries& SharedImages() const { return mSharedImageMap.entries; }
    // Runs the work (the freeing of a going picture's large blocks) on the application's disposing thread, so
    // that the thread letting a picture go does not wait while the system takes its pages back. Any thread.
    void DisposeBehind(std::function<void()> work) { mDisposer.Hand(std::move(work)); }
    // Whether going pictures' large blocks are handed to DisposeBehind (AppServices::freeImagesBehind).
    bool FreesImagesBehind() const { return mServices.freeImagesBehind; }
    plat::Disposer& GetDisposer() { return mDisposer; }
    // Before every field that may hold pictures, so that it goes after them: what they hand it as they go with
    // the application still runs, and it has run everything once it has gone.
    plat::Disposer mDisposer{"image disposer"};
    // Raised by the last release of a shared entry (any thread), cleared by CleanSharedImages.
    std::atomic<bool> mSharedImagesReleased{false};
    std::atomic<int> mMainThreadDecodes{0};

    // --- framework dialogs, kept by id ---
    // A new dialog of the framework's own kind, with the plain look. Applications override it to make theirs.
    virtual std::unique_ptr<Dialog> MakeDialog(int id, bool modal, const std::u16string& header,
                                               const std::u16string& lines, const std::u16string& footer,
                                               int buttonMode);
    // Makes, registers and shows a dialog, replacing the one of the same id.
    virtual Dialog* ShowDialog(int id, bool modal, const std::u16string& header, const std::u16string& lines,
                               const std::u16string& footer, int buttonMode);
    virtual Dialog* FindDialog(int id);
    // Registers the dialog under its own id.
    virtual Dialog* AddDialog(std::unique_ptr<Dialog> dialog);
    // The application owns the dialog from here on. One of the same id is killed first; a dialog without a
    // width gets the default place (half the screen wide, centred, a fifth down). It joins the widget tree,
    // and a modal one takes a modal level.
    virtual Dialog* RegisterDialog(int id, std::unique_ptr<Dialog> dialog);
    virtual bool KillDialog(Dialog* dialog);
    // Removes the dialog from the tree and deletes it after the current step.
    bool KillDialogById(int id) override;
    // Unregisters the dialog and gives up its modal level; removeFromTree or deleteIt take it out of the tree,
    // deleteIt deletes it after the current step (without it, the caller owns it again). False for an unknown
    // id.
    virtual bool RemoveDialog(int id, bool removeFromTree, bool deleteIt);
    virtual int GetDialogCount();
    virtual void OnModalOpened() {}
    virtual void OnModalClosed() {}
    DialogListener* GetDialogListener() override { return this; }
    FontFactory* GetFontFactory() override { return mServices.fonts; }
    // The dialogs' buttons reach the application's own button listener: the first as dialog id + 2000, the
    // second as dialog id + 3000.
    void OnDialogButtonPress(int dialogId, int buttonId) override;
    void OnDialogButtonRelease(int dialogId, int buttonId) override;

    // --- message boxes and popups ---
    // Any thread: a box asked for off the main thread is shown by the main thread while the caller waits.
    // In screen-saver mode the text goes to the screen-saver log and the answer is 1 (IDOK).
    virtual int ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t type);
    virtual int ShowMessageBoxA(const std::string& text, const std::string& caption, uint32_t type);
    // The error box (caption from the string table's "FATAL_ERROR"); once shutdown has begun no box is shown,
    // but the popup's aftermath still runs.
    virtual void ShowPopupW(const std::u16string& text);
    virtual void ShowPopupA(const std::string& text);
    // Shows the boxes other threads are waiting for; does nothing off the main thread. The main loop's pump
    // and every wait of the main thread for another thread call it.
    void ServePendingPopups();
    // Bracket every system window the application shows: over full screen the display makes way and window
    // input is ignored meanwhile; afterwards the time spent is not caught up and held keys and buttons are
    // dropped. Main thread.
    virtual void EnterPopup();
    virtual void LeavePopup();

    // --- activation, sound toggle, screen saver ---
    // Flips music and sound effects between silent and their volumes put aside (a demo playback key).
    void ToggleSound();
    // The watch over the system's screen saver (windowed only); run by the draw step at most once a second.
    // While the saver is believed to run, nothing is updated, drawn or presented.
    void CheckSystemScreenSaver(uint32_t now);
    bool IsScreenSaverRunning() const { return mScreenSaverWatch.running; }
    // In screen-saver mode every window message passes here first; true when it is answered (with *result).
    bool ScreenSaverWindowFilter(const plat::WinMsg& message, intptr_t* result);
    // One line "<text> <hh:mm:ss> <ticks>" in the user data folder's "ScrError.txt": the first line of a run
    // replaces the file, later ones are appended. A file that cannot be written loses the line.
    virtual void LogScreensaverError(const std::string& text);

    // --- files, clipboard, web links, crash information ---
    // The whole file through the archives (then loose files); false when it cannot be opened or read whole.
    // bypassDemo: the answer is neither recorded nor replayed.
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypassDemo = false);
    bool FileExists(const std::string& path);
    // Narrow text is UTF-8, as is the clipboard's: ill-formed bytes are replaced on the way in and out.
    void CopyToClipboard(const std::string& text);
    std::string GetClipboardText();
    // Opens a web address in the browser. The same address again while its open is pending does nothing.
    // quitAfter: a successful open ends the program.
    virtual bool OpenUrl(const std::string& url, bool quitAfter);
    // The product version of the file: this build's version for the running program, empty for any other.
    virtual std::string ReadFileVersion(const std::string& path);
    // Product, version, time since start, screen mode and main thread, one "Name: value" line each (CR LF).
    // Any thread.
    virtual std::string GetCrashInfoText();
    // A file for a crash upload to send in place of a demo; none.
    virtual std::string GetCrashReportExtra() { return {}; }

    // --- demo recording and playback ---
    // Recording: the update delta of a command header (with fillers for long gaps); the caller writes the
    // form bit, the command number and the payload.
    void WriteDemoTiming();
    // Playback: decodes the next header when the last one was consumed; whether its command is due now.
    bool ReadDemoHeader();
    // Playback: performs the recorded input commands that are due.
    void ReplayDemoEvents();
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncByte(uint8_t& flag);
    void DemoSyncString(std::string& text);
    // Takes the display's refresh rate; a recording notes the screen mode.
    void RecordDisplayMode();
    void WriteDemoFile();
    bool LoadDemoFile(std::string& error);
    // One command-line option (-play, -record, -recnum, -playnum, -demofile, -screensaver, -changedir).
    virtual void HandleCommandLineOption(const std::string& option, const std::string& value);
    // The playback controls behind the characters typed during playback.
    void HandleDemoPlaybackChar(char16_t c);
    virtual int ShowMarkerListDialog();
    virtual int ShowJumpToTimeDialog();
    // Recording: a queued window message as demo input.
    void RecordDemoMessage(const QueuedMessage& q);
    // Recording: the header of a long-form command.
    void WriteDemoCommand(int command);
    // Playback: the header of the synchronised answer due now, consumed; false once the close was seen.
    bool ReadDemoSyncHeader();
    // Playback: true while a due command holds the next update back, or the recorded loading moment has not
    // been reached by the real loader.
    bool DemoHoldsUpdate();
    // Playback: one step of the fast run toward the jump target; false when none is under way.
    bool DemoFastRunStep();
    // A loading thread's finish, as the main thread sees it, is an answer of the outside world. `loading`: a
    // loader of this kind runs; `isDone`: it has finished and published its result. Recording: the update at
    // which the finish is first seen is noted in the demo. Playback: true at that recorded update only, never
    // earlier, and only once the thread is really done (waited for here, however slow it is); a recorded finish
    // met while no loader runs is dropped, since the run has already gone its own way. Main thread.
    bool DemoLoaderFinished(bool loading, const std::function<bool()>& isDone);
    // One event of play. Recording: kept in the demo as a marker at the current update. Playback: compared in
    // order with the recorded ones; the first that differs (text or update) is told on standard error once,
    // naming the first update where the runs part. Main thread.
    void DemoNoteEvent(const std::string& text);
    // Playback: the comparison so far, "" while every played event matches the recorded one; once the
    // recording's last update has passed, events it has that play never reached count as a difference too.
    std::string DemoCheckVerdict() const;
    // Playback: the one line of the verdict on standard output (at the end of the recording or of the run).
    void TellDemoVerdict();

    // --- developer tools ---
    // F2: starts the profiler, or stops it and shows its results.
    void ToggleProfiling();
    // The frame-rate overlay starts a new measurement.
    void RestartFpsOverlay();
    void TakeScreenshot();
    void DumpImageList();
    void DrawFpsOverlay();
    void DrawMousePosOverlay(int x, int y);
    void DrawDemoTimeOverlay();
    // The leak table's report into "mem_leaks.txt" in the folder; nothing while no table exists.
    void WriteLeakReport(const std::string& folder);
    // The draw step's overlays: refreshed while they are on, then drawn onto the screen image before a present.
    void RefreshDebugOverlays();
    void DrawDebugOverlays();
    DevOverlayState& DevOverlays();

    // Access for subclasses and tests.
    plat::Clock& GetClock() { return *mClock; }
    plat::Events* GetEvents() { return mEvents; }
    plat::Window* GetWindow() { return mWindow; }
    Display* GetDisplay() { return mDisplayInterface.get(); }
    // For programs that run the application without a window of its own (benchmarks, tools): the display,
    // already initialised, that its images are made for and its widgets draw into from now on.
    void UseDisplay(std::unique_ptr<Display> display);
    WidgetManager* GetWidgetManager() { return mWidgetManager.get(); }
    plat::Cursor* GetCursorService() { return mCursor; }
    plat::SettingsStore* GetSettingsStore() { return mSettings; }
    plat::WindowId MainWindowId() const;
    plat::WindowId InvisibleWindowId() const;
    // Whether this thread is the one that ran Init.
    bool OnMainThread() const;

    // ---------------------------------------------------------------------------------------------------
    // Fields (defaults from the constructor). Flags that other threads read or write are atomics; the
    // comment names their writer.
    std::string mCaptionPrefix;
    std::string mCompanyFolder;
    std::string mProductName = "Product";
    std::u16string mWindowTitle = u"PlixApp";
    std::string mRegistryKey;
    std::string mProgramDirectory;
    std::string mProductVersion;
    std::string mAppDataFolder;
    int mWidth = 1024;
    int mHeight = 768;
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mPlaybackMusicVolume = 0.0;
    double mPlaybackSfxVolume = 0.0;
    bool mSilentMusic = false;
    // The full music player over the sound library instead of the default one that loads anything.
    bool mUseFModMusic = false;
    bool mSkipCommandLine = false;
    bool mSingleInstance = true;
    uint32_t mInstanceMessage = 0;
    std::thread::id mMainThreadId;
    uint32_t mMainThreadSystemId = plat::currentThreadId();  // the system's number of the constructing thread
    // Set by the crash handler on the crashing thread (CrashReporter::OnCrashSignal); read everywhere.
    std::atomic<bool> mCrashed{false};
    std::atomic<bool> mShuttingDown{false};        // writer: Shutdown (main thread); read by the cursor thread
    bool mStopStepping = false;
    std::atomic<bool> mShutdownRequested{false};   // writers: RequestShutdown (any thread), Process (clears)
    // Set by WM_ENDSESSION before Shutdown runs: the session is ending and nobody will answer a question, so
    // an overriding Shutdown should save without asking.
    bool mSessionEnding = false;
    bool mDisplayModeChanged = false;
    bool mInitDone = false;
    uint32_t mConstructionTicks = 0;
    bool mScreenSaverMode = false;
    bool mAllowMonitorPowerOff = true;
    bool mInSystemPopup = false;
    int mPopupDepth = 0;
    bool mTabletPC = false;
    bool mWideCharInput = true;
    bool mSettingsLoaded = false;
    bool mPreviousRunClean = true;
    bool mUrlOpenPending = false;
    bool mQuitAfterUrlOpen = false;
    std::string mOpenedUrl;
    uint32_t mUrlOpenTime = 0;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mMuteWhenInactive = true;
    int mFrameTime = kDefaultFrameTimeMs;
    double mUpdateMultiplier = 1.0;
    int mRefreshRate = 100;
    bool mVSyncPaced = false;
    bool mVSyncBroken = false;
    bool mWaitForVSync = false;
    bool mSoftVSyncWindowed = true;
    std::map<std::string, std::u16string> mStringTable;
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    bool mDemoPaused = false;
    std::string mDemoFileName;
    std::string mDemoPrefix = "plixapp";
    Buffer mDemoBuffer;
    uint32_t mRandomSeed = 0;
    int mDemoLength = 0;
    std::atomic<int> mDemoMouseX{0};  // writer: main thread; read by the cursor thread
    std::atomic<int> mDemoMouseY{0};
    int mDemoNextUpdate = 0;
    bool mDemoNeedHeader = true;
    bool mDemoShortForm = false;
    int mDemoCommand = 0;
    bool mDemoLoadingDone = false;
    int mDemoLoaderDue = 0;           // playback: recorded loader finishes read but not yet taken
    size_t mDemoEventIndex = 0;       // playback: the next recorded event to compare
    std::string mDemoMismatch;        // playback: the first difference, "" while none
    bool mDemoVerdictTold = false;
    bool mDemoFastToEnd = false;      // playback: run ahead to the recording's end (-demofast)
    struct DemoMarker {
        std::string name;
        int update = 0;
    };
    std::vector<DemoMarker> mDemoMarkers;
    int mDemoJumpTarget = 0;
    bool mDemoRunFree = false;
    bool mDemoStep = false;
    bool mDemoMuted = false;
    uint32_t mDemoFastDrawTime = 0;
    bool mDemoDialogOpen = false;  // a playback dialog takes live input meanwhile
    bool mShowDebugOverlay = false;
    int mDebugOverlayMode = 0;
    // The overlays' images and fonts, made on first use; they go before the display they belong to.
    std::shared_ptr<DevOverlayState> mDevOverlays;

    // Registered dialogs, owned: by id, and in the order of registration.
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;

    // Main loop.
    double mBacklog = 0.0;
    uint32_t mLastBacklogTime = 0;
    bool mBacklogTimeSet = false;  // a time of 0 is a valid reading of the wrapping clock
    int mRelaxTimer = 0;
    double mPartialUpdates = 0.0;
    int mUpdatesSinceDraw = 0;
    bool mUpdatedSinceDraw = true;
    bool mNothingPresented = false;
    bool mInWidgetDraw = false;
    int mStepState = 0;
    int mStepDepth = 0;
    uint32_t mLastPresentTime = 0;
    std::atomic<uint32_t> mNextPresentTime{0};  // writer: main thread; read by the cursor thread
    bool mForceRedraw = false;
    int mUpdateCount = 0;
    std::atomic<int> mDrawCount{0};             // writer: main thread; read by the cursor thread
    int mSleepCount = 0;
    int mDrawTime = 0;
    int mScreenBltTime = 0;
    // The main thread's work per presented frame, told with developer output; the loop sleeps through SleepMs so
    // that it can tell work from rest.
    FrameProbe mFrameProbe;
    void SleepMs(uint32_t ms);
    void YieldToLoad(uint32_t ms);
    std::atomic<bool> mLoadHandedOver{false};
    int mVSyncCheckUpdates = 0;
    uint32_t mVSyncCheckTime = 0;
    int mVSyncStrikes = 0;
    bool mDisplayLost = false;
    uint32_t mLastRestoreAttempt = 0;
    std::vector<std::pair<int, Widget*>> mDeferredDeletions;
    bool mInMainLoop = false;

    // Window procedure.
    bool mWindowActive = true;
    bool mActive = false;
    bool mMinimized = false;
    bool mMinimizedBySize = false;
    bool mWindowDisabled = false;
    bool mMouseInWindow = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mDebugKeysOn = false;
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerResumeTime = 0;
    uint32_t mLastInputTime = 0;
    bool mCloseRequested = false;
    uint32_t mMonitorPowerTime = 0;  // when the system last asked to power the monitor off

    // Loading and cursor threads.
    std::atomic<bool> mLoadingThreadStarted{false};  // writer: StartLoadingThread (main thread)
    std::atomic<bool> mLoadingThreadRunning{false};  // writers: StartLoadingThread, DoUpdateFrames (main thread)
    // Writer: the start-up loading thread, as its last act. Release on set, acquire on read: the flag
    // publishes everything the loader built.
    std::atomic<bool> mLoadingThreadDone{false};
    std::atomic<bool> mBackgroundLoad{false};        // writers: Begin/EndBackgroundLoad (main thread)
    // Writers: BeginBackgroundLoad (main thread), BackgroundLoadWorkDone (the worker).
    std::atomic<bool> mBackgroundLoadWorking{false};
    std::atomic<bool> mLoadingFinished{false};       // writer: DoUpdateFrames (main thread)
    std::atomic<int> mLoadingTotal{0};               // writer: the loading hook
    std::atomic<int> mLoadingDone{0};                // writer: the loading hook
    std::atomic<bool> mCursorThreadRunning{false};   // writers: StartCursorThread, then the cursor thread at its end
    int mCursorId = 0;
    std::array<Image*, NumCursors> mCursorImages{};
    bool mCustomCursors = false;
    uint32_t mHandCursor = 0;
    uint32_t mDragCursor = 0;

    // Window and display.
    int mPreferredX = -1;
    int mPreferredY = -1;
    // Windowed by default; Init switches to full screen when the desktop cannot hold the window.
    bool mWindowed = true;
    bool mCurrentlyWindowed = true;
    bool mFullScreenForced = false;
    bool mFullScreenFailed = false;
    bool mDisplayCursorOption = true;
    bool mAlphaDisabled = false;
    bool mIs3DChanged = false;
    bool mAuto3DTest = true;
    bool mRequest3DTest = true;
    static constexpr int kDefaultMinVideoMemoryMB = 6;
    static constexpr int kDefaultRecVideoMemoryMB = 14;
    int mMinVideoMemoryMB = kDefaultMinVideoMemoryMB;
    int mRecVideoMemoryMB = kDefaultRecVideoMemoryMB;
    Rect mDisplayRect;
    bool mAllowMaximize = false;

protected:
    // The shutdown steps themselves (main thread), which a fatal condition uses without asking anybody.
    void ShutdownNow();
    // The window system is gone for good and the process ends as soon as this returns: the session's end is
    // carried out at once, without questions, and the settings are written as a close writes them.
    void EndSessionNow();
    // Writes settings values in one batch (the checks every registry write makes come first).
    bool WriteSettings(const std::vector<plat::SettingsWrite>& writes);
    void CreateCustomCursors();
    void ShowFatalPopup(const std::string& key, const std::u16string& defaultText, int result);

    AppServices mServices;
    plat::Clock* mClock = nullptr;
    plat::Video* mVideo = nullptr;
    plat::Events* mEvents = nullptr;
    plat::Window* mWindow = nullptr;
    plat::SettingsStore* mSettings = nullptr;
    plat::Instance* mInstance = nullptr;
    // The owner looks for a second start's notification at most this often (see StepApp).
    static constexpr uint32_t kInstancePollMs = 50;
    bool mInstancePolled = false;
    uint32_t mInstancePolledMs = 0;
    plat::System* mSystem = nullptr;
    plat::Cursor* mCursor = nullptr;
    std::unique_ptr<plat::Video> mOwnedVideo;
    std::unique_ptr<plat::Events> mOwnedEvents;
    std::unique_ptr<plat::Window> mOwnedWindow;
    std::unique_ptr<plat::CursorBackend> mOwnedCursorBackend;
    std::unique_ptr<plat::Cursor> mOwnedCursor;
    std::unique_ptr<plat::SettingsStore> mOwnedSettings;
    std::unique_ptr<plat::Instance> mOwnedInstance;
    std::unique_ptr<plat::System> mOwnedSystem;
    std::unique_ptr<plat::PseudoWindow> mInvisibleWindow;
    bool mWindowsAttached = false;
    // The injected services, or the window system's made on first use; null without either.
    plat::Clipboard* GetClipboard();
    plat::Shell* GetShell();
    // The injected box, or the window system's over the main window, or the process-wide one.
    plat::MessageBox& MessageBoxService();
    std::unique_ptr<plat::Clipboard> mOwnedClipboard;
    std::unique_ptr<plat::Shell> mOwnedShell;

    // Boxes asked for by other threads, waiting for the main thread (shared with the tasks posted to it).
    struct PopupQueue;
    static std::shared_ptr<PopupQueue> MakePopupQueue();
    std::shared_ptr<PopupQueue> mPopupQueue = MakePopupQueue();
    int RunPopupOnMainThread(std::function<int()> popup);
    // Answers the boxes still waiting with 0 and refuses further ones (the application is going away).
    void ClosePopupQueue();

    // The watch over the system's screen saver.
    struct ScreenSaverWatch {
        uint32_t lastCheck = 0;      // of the draw step's calls
        uint32_t lastQuery = 0;      // of the system's settings, every 10 s
        uint32_t timeoutMs = 60000;  // kept when the system cannot say
        bool enabled = true;
        bool running = false;
        int allowed = -1;            // what the system was last told about the saver: -1 nothing yet
    };
    ScreenSaverWatch mScreenSaverWatch;
    // The screen-saver mode's window filter.
    struct ScreenSaverFilter {
        bool busy = false;
        bool createSeen = false;
        plat::Point cursor;
        int moves = 0;
    };
    ScreenSaverFilter mScreenSaverFilter;
    bool mScreenSaverLogUsed = false;

    std::unique_ptr<WidgetManager> mWidgetManager;
    plat::RecursiveMutex mDisplayLock;
    // The attached workers; the lock is held while they are stopped, so that none goes meanwhile.
    std::mutex mWorkersMutex;
    std::vector<AppWorkers*> mWorkers;
    bool mWorkersStopped = false;
    std::set<Image*> mMemoryImageSet;  // every live software image; not owned
    std::unique_ptr<Display> mDisplayInterface;
    std::unique_ptr<MusicInterface> mMusic;
    std::deque<QueuedMessage> mQueuedMessages;

    plat::Thread mLoadingThread;
    plat::Thread mCursorThread;
    std::atomic<std::thread::id> mCursorThreadOwner{};

    // Last, so that it goes first: the images it deletes with the application unregister from the image set
    // under the display lock, which must both still exist then.
    SharedImageMap mSharedImageMap;

    friend intptr_t MainWindowProc(PlixAppBase* app, const plat::WinMsg& message);
};

// The application object of the process, or null.
extern PlixAppBase* gPlixApp;

// The length of one update step in milliseconds: the application's, or the default without one (tools and tests
// that run widgets on their own).
int FrameTimeMs();

}  // namespace Plix
