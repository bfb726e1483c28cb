#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "harness/cafe_script.h"
#include "harness/harness_random.h"
#include "harness/place_aims.h"
#include "harness/recording_cafe_shell.h"
#include "harness/trace_columns.h"

namespace Plix {
class Widget;
}

class CafeBot;
class CafeLook;
class CafeScreen;
struct SeenCafe;
class EngineBoardServices;
class HarnessBoard;
class KCBoard_Game3;
class KCEngine;
class KCItem;
class SilentSoundBackend;
class XmlDocument;

// A café level played headless on the calling thread: the engine without a window, a sound device or art, the
// real café board over a content folder (cfg/cfg.xml, cfg/ui.xml, the level file and its scene), a fixed step of
// 10 ms, every random number of play from a seeded source, clicks at screen points (a place by name is clicked
// where a player aims at it), the blocking
// questions answered by script, and a trace of what happened, one line per event:
//   "  STEP    TIME event"
// with the update number, the level time in seconds and the event: the café's own events, and the harness's
// (clicks, sounds, money changes, the shell's records, the result splash and the level's end).
//
// A level the board starts itself (the debriefing's buttons go on to the next level or replay this one) loads on
// the board's loader thread; the next step takes it over as the game's main loop does, and the step count starts
// again from 0.
//
// One harness at a time: it makes the process's engine and café board, enters the content folder as the current
// directory while it lives and puts its random sources in place of the engine's (play's and the looks': with art,
// an animation's length decides when a client leaves its place, so the looks are seeded too).
class CafeHarness {
public:
    static constexpr float kStepSeconds = 0.01f;

    // services: what the engine runs on; none (the default) gives no window, no settings and no pictures, which
    // is all the rules need. A caller that draws the board hands in an image factory.
    CafeHarness(const std::string& contentDir, std::uint32_t seed, Plix::AppServices services = {});
    ~CafeHarness();
    CafeHarness(const CafeHarness&) = delete;
    CafeHarness& operator=(const CafeHarness&) = delete;

    // False when the configuration could not be read (the message says why); nothing else then works.
    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }

    // Loads the level on this thread, starts it and dismisses its briefing so that play begins. False with a
    // message when the level could not be loaded.
    bool Load(int level, bool survival = false, bool hard = false);
    // The same through the board's level-loader thread, as the game loads a level behind its load screen: this
    // thread waits for the loader and takes the level over as the game's main loop does.
    bool LoadOnLoaderThread(int level, bool survival = false, bool hard = false);
    // Hides the briefing when it shows (and lifts its pause).
    void DismissBriefing();

    // --- cutscenes ---
    // A level's start cutscene is ended as it loads, as a player skips it (by the button of the cutscene's
    // dialog), so that play begins; all but the cutscene named here, which stays on screen for RunCutscene.
    void WatchCutscene(const std::string& name) { mWatchedCutscene = name; }
    // Steps while the cutscene on screen plays, until its last episode has ended (at most maxSteps); whether it
    // did. Each episode's start goes into the trace.
    bool RunCutscene(int maxSteps);
    // Releases the button of the cutscene's dialog, as the player ends a cutscene; whether it ended.
    bool EndCutscene();

    // --- running ---
    // One update step of the application: the board and its dialogs.
    void Step();
    // Steps until done() answers true (asked before every step) or maxSteps steps ran; whether it answered true.
    bool RunUntil(const std::function<bool()>& done, int maxSteps);
    // Steps until the level has ended, at most maxSteps; whether it ended.
    bool RunToEnd(int maxSteps);
    // Plays the script until the level ends (at most maxSteps): its answers go to the shell, its clicks are made
    // before the update of their step. Whether the level ended.
    bool RunScript(const CafeScript& script, int maxSteps);
    // Lets the bot click until the level ends (at most maxSteps): before each step it sees the screen and makes
    // at most one click. Whether the level ended.
    bool RunBot(CafeBot& bot, int maxSteps);
    // What a player sees of the board now.
    SeenCafe See();

    // --- the player's clicks ---
    // A left click at the screen point through the application's widgets, as the mouse makes it: a button of the
    // dialogs over the board (the HUD's, the mini-game's, the debriefing's) takes it where it shows, a disabled
    // one swallows it, and the board gets it where nothing covers it, for the place its hover gives the point.
    // The trace says what took it: "click X Y on NAME" with the place or widget, "board" where the board has no
    // place there, "?" for a widget without a name, "-" for nothing.
    void Click(int x, int y);
    // Clicks the place NAME at the point a player aims at (the middle of what of it takes clicks). False, with a
    // note in the trace, when there is no such clickable place or no point of it takes a click.
    bool Pick(const std::string& name);
    void Cancel();
    void Apply(const CafeClick& click);
    // Clicks the middle of the button NAME on screen, or of the first button on screen inside the dialog NAME on
    // screen (a tutorial dialog's). False, with a note in the trace, when nothing of the name shows.
    bool Press(const std::string& name);
    // Clicks the middle of the n-th piece of the mini-game's row from the left (from 1). False, with a note, when
    // the row is shorter.
    bool ClickPiece(int n);

    // --- what can be asserted ---
    KCBoard_Game3& Board();
    HarnessBoard& GetHarnessBoard() { return *mBoard; }
    // The board's screen: its dialogs over the level.
    CafeScreen& Screen() { return *mScreen; }
    RecordingCafeShell& Shell() { return mShell; }
    KCEngine& Engine() { return *mEngine; }
    // The update count since the level started.
    int Steps() const { return mSteps; }
    int PlayableSteps() const;
    bool LevelEnded() const;
    int Money() const;
    float LevelTime() const;
    // The first item of the name, or null.
    KCItem* Item(const std::string& name) const;
    template <class T>
    T* ItemAs(const std::string& name) const
    {
        return dynamic_cast<T*>(Item(name));
    }
    // A text variable of the engine as UTF-8 ("money").
    std::string TextVar(const std::string& name) const;
    // The names of the sounds played, in order; the looping channels made, in order.
    const std::vector<std::string>& Sounds() const { return mSounds; }
    const std::vector<std::string>& Channels() const { return mChannels; }
    const std::vector<std::string>& Trace() const { return mTrace; }
    std::string TraceText() const;
    // The trace lines whose event (after the step and time) starts with the prefix, events only.
    std::vector<std::string> Events(const std::string& prefix = {}) const;
    // Each trace line is also handed here as it is made (cafe_sim prints them).
    void SetTraceEcho(std::function<void(const std::string& line)> echo) { mEcho = std::move(echo); }
    // Whether trace lines are made at all (they are by default). A caller that neither reads the trace nor has it
    // echoed (a quiet run, a benchmark) turns them off: the café's events are then not even formatted, and the
    // trace stays empty.
    void KeepTrace(bool keep);
    bool KeepsTrace() const { return mKeepTrace; }
    // A line of the caller's own in the trace.
    void Note(const std::string& event);
    HarnessRandom& Random() { return mRandom; }
    // The source of the looks (animation variants, idle pauses, particles), seeded from the same seed.
    HarnessRandom& CosmeticRandom() { return mCosmeticRandom; }

private:
    void InstallListeners();
    bool FinishLoad(bool loaded, int level, bool survival, bool hard);
    // A level the board started loading on its own: waited for and taken over.
    void TakeOverLevelLoad();
    // Clicks the middle of the widget (which shows on screen); what was clicked goes into the trace.
    void ClickWidget(Plix::Widget& widget, const std::string& what);
    void ApplyDue(const CafeScript& script, std::size_t& next);

    std::string mPreviousDir;
    std::string mContentDir;
    HarnessRandom mRandom;
    HarnessRandom mCosmeticRandom;
    RecordingCafeShell mShell;
    std::unique_ptr<SilentSoundBackend> mSound;
    std::unique_ptr<KCEngine> mEngine;
    std::unique_ptr<EngineBoardServices> mServices;
    std::shared_ptr<const XmlDocument> mUi;
    std::unique_ptr<HarnessBoard> mBoard;
    CafeScreen* mScreen = nullptr;
    bool mReady = false;
    std::string mError;
    int mSteps = 0;
    int mLastMoney = 0;
    std::vector<std::string> mSounds;
    std::vector<std::string> mChannels;
    std::vector<std::string> mTrace;
    std::function<void(const std::string&)> mEcho;
    bool mKeepTrace = true;
    TraceColumns mColumns;
    std::string mWatchedCutscene;
    PlaceAims mAims;
    // The bot's look: each step's is made over the last.
    std::unique_ptr<CafeLook> mLook;
};
