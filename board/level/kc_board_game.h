#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/level/client_visit.h"
#include "board/level/kc_event_queue.h"
#include "board/level/kc_survival_stage.h"
#include "board/world/board_world.h"
#include "board/world/deadline.h"
#include "engine/app/level_load_target.h"
#include "engine/ui/kc_candy_widget.h"
#include "framework/draw/point.h"
#include "platform/system/threads.h"

class KCItem;
class KCPickItem;

// What the level loader thread is handed.
struct LevelLoadArgs {
    int32_t level = 0;
    bool survival = false;
    bool hard = false;
};

// The game board: one full-screen widget that owns a level while it is loaded and played. It loads a level on a
// worker thread behind the load screen, resets it and runs it step by step from its update, turns clicks on
// clickable items into a pick queue, keeps the money and the survival days, and ends the level two seconds of
// game time after its end test. The café fills the hooks; this class fixes when each is called. The board owns the
// world its level's items live in.
class KCBoard_Game : public KCCandyWidget, public LevelLoadTarget {
public:
    static constexpr float kFinishWait = 2.0f;

    // services: what the board asks of the engine (null: nothing is heard or shown; SetServices of the world
    // may hand them in later).
    explicit KCBoard_Game(BoardServices* services = nullptr);
    ~KCBoard_Game() override;

    // Reads cfg/cfg.xml and hands its root to LoadGameConfig (the start-up loading thread calls it). False when
    // the document or its root is missing: the hook then is not called.
    bool LoadConfig();
    // Stops and unloads the level in progress here on the calling (main) thread, then loads the level on the
    // loader thread behind the load screen.
    void StartLevel(int level, bool survival, bool hard);
    void StartNextLevel();
    void RestartLevel();
    // A click may start this level next (the career map's day, the survival picker's café, the debriefing's way
    // on, the pause menu's restart): the load screen it would show is made ready off the main thread, so that the
    // click shows it at once. LetGoPreparedStart: nothing may start one now (the main menu, play going on).
    void PrepareLevelStart(int level, bool survival);
    void LetGoPreparedStart();
    // The level is over and its scene stands still (its end's screens are about to come): the pictures of the
    // items it does not show go now, and those the game held ahead for its day, so that what the end makes comes
    // on top of what the scene shows alone. With shownToo (nothing of the scene is drawn any more: a cutscene
    // over it) the pictures of every item go.
    void ReleaseLevelPictures(bool shownToo);
    // A share of the pictures held ahead for the day goes, or what holds them once none is left (the rest with
    // ReleaseLevelPictures); false once nothing is held ahead.
    bool ReleaseLevelPicturesStep() { return ReleaseHeldLevelPicturesStep(); }
    // Once nothing is held ahead, ReleaseLevelPictures(false) a share a step: the unseen items' pictures a share at
    // a time, each share let go at once (freed at the end of its update); false when the last share has gone.
    bool ReleaseUnseenLevelPicturesStep();
    // The level is left for the menus: stopped and unloaded, its pictures let go at once (not kept for the
    // next level's load, which may be far off).
    void LeaveLevel();
    void StopLevel();
    void EndLevel();
    // Nested: only the outer pair pauses and resumes the game's sounds and calls OnPause / OnResume. A Resume
    // without its Pause does nothing.
    void Pause();
    void Resume();
    bool CanPlay() const;
    // The new money; never negative (survival ignores losses).
    int AddMoney(int amount);
    float GetLevelProgress() const;
    void UnloadLevel();
    void Shutdown();

    // The level on the calling thread, for tools and tests (StartLevel runs the same on the loader thread).
    // LoadLevel's result, then OnLevelLoaded as the main thread would run it.
    bool LoadLevelNow(int level, bool survival, bool hard);
    // Waits for the loader thread to finish (tests and shutdown).
    void WaitForLoader();
    // Tools and tests: the level's number and mode as though it were loaded, with nothing loaded.
    void AssumeLevel(int level, bool survival, bool hard = false);
    // Tools and tests: the money as it stands (no goal is checked).
    void AssumeMoney(int money) { mMoney = money; }
    // Tools and tests: the level as though it had just been played to its end with that money and finish cut
    // scene; the board counts as running until it is stopped.
    void AssumePlayed(int level, bool survival, bool hard, int money, const std::string& finishCutscene);
    // Tests: the level the board was last asked to start, once the loader is done (level 0: none since
    // ForgetStart). ForgetStart: none was asked, and none is loading.
    const LevelLoadArgs& LastStart();
    void ForgetStart();
    bool IsLoaderDone() const { return mLoaderDone.load(std::memory_order_acquire); }

    // Hover and picks. UpdateHover and PickAt take screen points; GamePickByName queues the named clickable item.
    void UpdateHover(int x, int y);
    void PickAt(Plix::Point point);
    void CancelPicks();
    void GamePickByName(const std::string& name);

    // LevelLoadTarget: polled by the engine each step.
    bool IsLevelLoading() const override { return mLoading; }
    bool IsLevelLoadDone() const override { return IsLoaderDone(); }
    void OnLevelLoaded() override;

    // KCCandyWidget / Plix::Widget.
    void Update() override;
    void Draw(Plix::Graphics& g) override;
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int, int) override {}
    // Takes the keys (the widget manager's focus).
    void OnShow() override;
    void OnHide() override;
    // The keys come to the board.
    void TakeKeys();
    void Activate() override {}
    void Deactivate() override {}

    int GetLevel() const { return mLevel; }
    bool IsSurvival() const { return mSurvival; }
    bool IsHardMode() const { return mHard; }
    void SetHardMode(bool hard) { mHard = hard; }
    bool IsPlaying() const { return mRunning; }
    bool IsFinished() const { return mFinished; }
    int GetDay() const { return mDay; }
    int GetMoney() const { return mMoney; }
    int GetPauseCount() const { return mPauseCount; }
    float GetLevelTime() const { return mLevelTime; }
    const std::string& GetStartCutscene() const { return mStartCutscene; }
    const std::string& GetFinishCutscene() const { return mFinishCutscene; }
    KCPickItem* GetHoveredItem() const { return mHovered; }
    const std::deque<KCPickItem*>& GetPickQueue() const { return mPickQueue; }
    KCEventQueue& GetEventQueue() { return mEventQueue; }
    BoardWorld& World() { return mWorld; }
    BoardServices& Services() const { return mWorld.Services(); }
    const std::vector<KCSurvivalStage>& GetStages() const { return mStages; }
    bool StagesRemain() const { return mStagesRemain; }

    // The café of a level, which the load screen shows and the café plays in: survival passes the level itself; a
    // career level's café comes from the career's layout; a level of one's own is numbered by its café in hundreds
    // (1xx, 2xx, 3xx and above). Any other number logs a warning and gives café 1 below the career, 3 above.
    static int ChapterOf(int level, bool survival);
    // "cfg/l007.xml" for career level 7, "cfg/e002.xml" for survival café 2.
    static std::string LevelFilePath(int level, bool survival);

protected:
    // --- hooks, in the order of their slots ---
    virtual bool IsSceneHidden() { return false; }
    // Queues the pick; the café may refuse one first.
    virtual void GamePick(KCPickItem* item);
    // Reads the level file and its scene (loader thread). False, with the board left without a level, when the
    // level file, its level element, its doc attribute, the scene document or its root is missing.
    virtual bool LoadLevel(int level, bool survival, bool hard);
    virtual bool IsLevelOver() { return mEventQueue.IsEmpty(); }
    virtual void ShowLevelResult() {}
    virtual void OnLevelStart() = 0;
    virtual void OnLevelEnd() = 0;
    virtual void OnLevelStopped() = 0;
    // Main thread, as the load screen shows and before the loader thread starts: what the level's start will
    // need of the widgets can be taken here.
    virtual void OnLevelLoadStarting() {}
    // Called before the level's items are made: the pictures the day will draw can start decoding on threads of
    // their own while the items are made and the level read.
    virtual void BeginLevelPictures(XmlNode /*sceneRoot*/, XmlNode /*level*/) {}
    // The pictures the game holds for the level beside its items are to go (ReleaseLevelPictures).
    virtual void ReleaseHeldLevelPictures() {}
    // A share of them goes, or what holds them; false once nothing is held.
    virtual bool ReleaseHeldLevelPicturesStep() { return false; }
    virtual void LoadLevelData(XmlNode sceneRoot, XmlNode level) = 0;
    virtual void UnloadLevelData() = 0;
    virtual void OnPick(KCPickItem* item) = 0;
    virtual void OnPicksCancelled() = 0;
    // Sets the clock's step (0 while the level cannot be played) and advances the level time.
    virtual void UpdateLevelTime() = 0;
    virtual void UpdateLevelRules() = 0;
    virtual void LoadGameConfig(XmlNode root) = 0;
    virtual void UnloadGameConfig() = 0;
    virtual void CheckGoals() = 0;
    virtual void OnSurvivalDayDone() = 0;
    // True when the client was placed: only then is its arrival taken off the queue.
    virtual bool SpawnClient(const ClientVisitPtr& visit) = 0;
    // False only where SpawnClient would refuse the visit now and change nothing: a due visit may wait many
    // steps for a place, and is then not offered at each.
    virtual bool MayPlace(const ClientVisit& /*visit*/) const { return true; }
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    // Spawns the due arrivals: one kind offered by weight in survival; in career at most one of each kind.
    virtual void UpdateEvents();
    // The level could not be loaded: the board stays without a level and the load screen is gone. The shell
    // returns to the menu from here.
    virtual void OnLevelLoadFailed() {}

    void ResetLevel();
    void UpdateLevel();
    void SpawnDueEvent(int kind);
    void AdvanceSurvivalDay();
    void DrawItems(Plix::Graphics& g);

    // Declared first: everything below may hold parts of it (deadlines, items).
    BoardWorld mWorld;
    std::string mStartCutscene;
    std::string mFinishCutscene;
    bool mRunning = false;
    int32_t mPauseCount = 0;
    int32_t mLevel = 0;
    bool mFinished = false;
    Deadline mFinishDeadline{mWorld.Clock(), true};
    LevelLoadArgs mLoadArgs;
    float mLevelTime = 0;
    std::vector<KCSurvivalStage> mStages;
    bool mSurvival = false;
    bool mHard = false;
    int32_t mDay = 0;
    std::size_t mStageCursor = 0;
    bool mStagesRemain = false;
    KCPickItem* mHovered = nullptr;
    std::deque<KCPickItem*> mPickQueue;
    bool mLoading = false;
    int32_t mMoney = 0;
    int32_t mPreviousDayTarget = 0;
    KCEventQueue mEventQueue;

private:
    void LevelLoaderThread();
    void LoadStages(XmlNode level);
    void LoadWalkers(XmlNode sceneRoot, XmlNode level);

    plat::Thread mLoaderThread;
    // Written by the loader thread as its last act (release); read on the main thread (acquire).
    std::atomic<bool> mLoaderDone{false};
    std::atomic<bool> mLoadSucceeded{false};
    // For the developer's figures: when the load started, on the steady clock and in the process's processor time.
    std::chrono::steady_clock::time_point mLoadStartedAt;
    uint64_t mLoadStartCpuNs = 0;
};
