#include "board/level/kc_board_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "board/depth/kc_z_order.h"
#include "board/items/kc_item.h"
#include "board/items/kc_item_part.h"
#include "board/items/kc_pick_item.h"
#include "board/level/career_layout.h"
#include "board/paths/kc_path_walker.h"
#include "board/world/board_services.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/xml/xml_access.h"
#include "platform/system/debug_output.h"
#include "platform/system/process_stats.h"
#include "rasterizer/triangle_fillers.h"

KCBoard_Game::KCBoard_Game(BoardServices* services) : KCCandyWidget(nullptr)
{
    InitTriangleFillers();
    mWorld.SetServices(services);
    mWorld.ItemClasses().Register<KCPickItem>("pickable");
    Resize(0, 0, Services().ScreenWidth(), Services().ScreenHeight());
}

KCBoard_Game::~KCBoard_Game()
{
    WaitForLoader();
    // A load nobody took up must not leave the main loop yielding to it.
    if (mLoading)
        Services().EndBackgroundLoad();
    // The widgets on the board and the level's items may hold deadlines of its world's clock: they go first.
    RemoveAllChildren(true, false);
    mWorld.DestroyItems();
}

int KCBoard_Game::ChapterOf(int level, bool survival)
{
    if (survival)
        return level;
    if (const int cafe = career::CafeOf(level))
        return cafe;
    // A level outside the career (a level of one's own to try) is numbered by its café in hundreds.
    if (level >= 100 && level <= 199)
        return 1;
    if (level >= 200 && level <= 299)
        return 2;
    if (level >= 300)
        return 3;
    LogMessage("WARNING: Cafe Detection FAILED for level %d", level);
    return level < 1 ? 1 : 3;
}

std::string KCBoard_Game::LevelFilePath(int level, bool survival)
{
    char path[32];
    std::snprintf(path, sizeof path, survival ? "cfg/e%03d.xml" : "cfg/l%03d.xml", level);
    return path;
}

bool KCBoard_Game::LoadConfig()
{
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(KCEngine::kCfgFile);
    XmlNode root = document ? XmlSelectNode(document->Node(), "root") : XmlNode();
    if (!root) {
        LogMessage("ERROR: %s missing or without its root element", KCEngine::kCfgFile);
        return false;
    }
    LoadGameConfig(root);
    return true;
}

// --- starting, loading, ending ---

void KCBoard_Game::StartLevel(int level, bool survival, bool hard)
{
    mLoadStartedAt = std::chrono::steady_clock::now();
    mLoadStartCpuNs = plat::processCpuNs();
    WaitForLoader();
    // The level in progress goes here, on the main thread, which also draws and updates it: the loader then
    // finds nothing to unload.
    StopLevel();
    UnloadLevel();
    // The board names the level coming from here on: what is made ready for it as the load screen shows (the
    // pictures its briefing opens with) reads it. The loader sets the same.
    AssumeLevel(level, survival, hard);
    mLoadArgs = {level, survival, hard};
    mLoading = true;
    mLoaderDone.store(false, std::memory_order_relaxed);
    Hide();
    Services().BeginBackgroundLoad();
    // Raised until the day's first frame is drawn: the threads started from here on (the loader, the first
    // picture workers) start below it, so that the frames drawn meanwhile get a processor before them.
    plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
    // The load screen first: it takes up its picture decoded ahead and lets its decoder's thread end, which would
    // otherwise wait for a processor behind the load's threads, with this frame waiting for it.
    Services().ShowLoadScreen(ChapterOf(level, survival), level);
    OnLevelLoadStarting();
    mLoaderThread = plat::Thread("level loader", [this] {
        plat::setCurrentThreadBatch(true);
        LevelLoaderThread();
    });
}

void KCBoard_Game::LevelLoaderThread()
{
    const bool loaded = LoadLevel(mLoadArgs.level, mLoadArgs.survival, mLoadArgs.hard);
    mLoadSucceeded.store(loaded, std::memory_order_relaxed);
    // The release publishes everything the loader built to the main thread, which reads these with acquire.
    mLoaderDone.store(true, std::memory_order_release);
    // The main loop, yielding the processor to this thread, takes the level up at once.
    Services().LoadWorkDone();
}

void KCBoard_Game::WaitForLoader()
{
    if (mLoaderThread.joinable())
        mLoaderThread.join();
}

void KCBoard_Game::AssumeLevel(int level, bool survival, bool hard)
{
    mLevel = level;
    mSurvival = survival;
    mHard = hard;
}

void KCBoard_Game::AssumePlayed(int level, bool survival, bool hard, int money, const std::string& finishCutscene)
{
    AssumeLevel(level, survival, hard);
    mMoney = money;
    mFinishCutscene = finishCutscene;
    mRunning = true;
}

const LevelLoadArgs& KCBoard_Game::LastStart()
{
    WaitForLoader();
    return mLoadArgs;
}

void KCBoard_Game::ForgetStart()
{
    WaitForLoader();
    mLoadArgs = {};
    mLoading = false;
}

bool KCBoard_Game::LoadLevelNow(int level, bool survival, bool hard)
{
    WaitForLoader();
    StopLevel();
    UnloadLevel();
    mLoadArgs = {level, survival, hard};
    mLoading = true;
    LevelLoaderThread();
    const bool loaded = mLoadSucceeded.load(std::memory_order_relaxed);
    OnLevelLoaded();
    return loaded;
}

void KCBoard_Game::OnLevelLoaded()
{
    if (!mLoaderDone.load(std::memory_order_acquire))
        return;
    WaitForLoader();
    Services().EndBackgroundLoad();
    if (!mLoadSucceeded.load(std::memory_order_relaxed)) {
        // A level that did not load is not the board's (StartLevel named it as its load started).
        mLevel = 0;
        Services().HideLoadScreen();
        plat::setCurrentThreadPriority(plat::ThreadPriority::Normal);
        mLoading = false;
        LogMessage("ERROR: level %d could not be loaded", mLoadArgs.level);
        OnLevelLoadFailed();
        return;
    }
    // The day starts while the load screen still shows: what its start shows is first drawn behind it.
    ResetLevel();
    mLoading = false;
    Services().HideLoadScreen();
    // Back to normal once that frame is drawn: the day's later pictures are still decoded beside it.
    plat::setCurrentThreadPriority(plat::ThreadPriority::Normal);
    // The load's cost as the developer measures it: from the start to the day's first frame drawn behind the load
    // screen, the processor time of every thread of the process over the same span.
    if (plat::developerOutputWanted()) {
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mLoadStartedAt).count();
        char line[128];
        std::snprintf(line, sizeof line, "day load: %.0f ms, processor time %.0f ms (all threads)\n", wallMs,
                      double(plat::processCpuNs() - mLoadStartCpuNs) / 1e6);
        plat::developerOutput(line);
    }
}

void KCBoard_Game::ResetLevel()
{
    mWorld.Clock().SetStep(0.0f);
    mLevelTime = 0;
    mDay = 1;
    mFinished = false;
    mStageCursor = 0;
    mWorld.Clock().Reset();
    mWorld.ActivateItems();
    mPickQueue.clear();
    mEventQueue.Reset();
    Services().ResetParticles();
    mMoney = 0;
    mPreviousDayTarget = 0;
    mStagesRemain = true;
    AddMoney(0);
    OnLevelStart();
    mRunning = true;
}

void KCBoard_Game::StartNextLevel()
{
    StartLevel(mLevel + 1, mSurvival, mHard);
}

void KCBoard_Game::RestartLevel()
{
    StartLevel(mLevel, mSurvival, mHard);
}

void KCBoard_Game::PrepareLevelStart(int level, bool survival)
{
    Services().PrepareLoadScreen(ChapterOf(level, survival), level);
}

void KCBoard_Game::LetGoPreparedStart()
{
    Services().LetGoPreparedLoadScreen();
}

void KCBoard_Game::ReleaseLevelPictures(bool shownToo)
{
    ReleaseHeldLevelPictures();
    if (shownToo)
        mWorld.ReleaseItemImages();
    mWorld.ReleaseUnseenItemImages();
    mWorld.ReleaseQueuedImages();
}

bool KCBoard_Game::ReleaseUnseenLevelPicturesStep()
{
    // As many as a share of the pictures held ahead: a busy day's unseen items hold a few hundred.
    constexpr std::size_t kPicturesAStep = 24;
    ReleaseHeldLevelPictures();
    const bool more = mWorld.ReleaseUnseenItemImagesStep(kPicturesAStep);
    mWorld.ReleaseQueuedImages();
    return more;
}

void KCBoard_Game::LeaveLevel()
{
    // A level on its way in is taken over by its load, not left.
    if (mLoading)
        return;
    StopLevel();
    UnloadLevel();
    mWorld.ReleaseQueuedImages();
    Services().ReturnLevelMemory();
}

void KCBoard_Game::StopLevel()
{
    if (!mRunning)
        return;
    mRunning = false;
    mHovered = nullptr;
    mWorld.DeactivateItems();
    OnLevelStopped();
}

void KCBoard_Game::EndLevel()
{
    StopLevel();
    OnLevelEnd();
}

void KCBoard_Game::UnloadLevel()
{
    if (mLevel > 0)
        mLevel = 0;
    StopLevel();
    mStages.clear();
    mStageCursor = 0;
    for (const auto& [name, walker] : mWorld.Walkers())
        walker->Unload();
    mWorld.ZOrder().Clear();
    mHovered = nullptr;
    mPickQueue.clear();
    mWorld.ReleaseItemImages();
    mWorld.DestroyItems();
    mEventQueue.Clear();
    UnloadLevelData();
}

void KCBoard_Game::Shutdown()
{
    WaitForLoader();
    UnloadLevel();
    mWorld.ReleaseQueuedImages();
    UnloadGameConfig();
}

// --- pause ---

void KCBoard_Game::Pause()
{
    if (++mPauseCount != 1)
        return;
    Services().PauseSoundGroup(names::sound_group::kGame);
    OnPause();
}

void KCBoard_Game::Resume()
{
    if (mPauseCount <= 0) {
        // A dialog hidden twice: a count below zero would make the next pause pause nothing.
        LogMessage("WARNING: board resumed without a pause");
        mPauseCount = 0;
        return;
    }
    if (--mPauseCount != 0)
        return;
    Services().ResumeSoundGroup(names::sound_group::kGame);
    OnResume();
}

bool KCBoard_Game::CanPlay() const
{
    if (!mRunning || mPauseCount > 0 || !visible)
        return false;
    if (!Services().IsActive() || Services().IsQuestionOpen())
        return false;
    return true;
}

// --- the step ---

void KCBoard_Game::Update()
{
    KCCandyWidget::Update();
    UpdateLevel();
}

void KCBoard_Game::UpdateLevel()
{
    UpdateLevelTime();
    if (!CanPlay())
        return;
    // The arrivals stand still while the tutorial locks every action; the clock holds only its pausable deadlines.
    if (mWorld.IsActionAllowed(BoardWorld::kEveryAction))
        mEventQueue.AdvanceTime(mWorld.Clock().Step());
    mWorld.Clock().Advance();
    UpdateEvents();
    mWorld.UpdateItems();
    UpdateLevelRules();
    while (!mPickQueue.empty()) {
        LogMessage("OnPick");
        KCPickItem* item = mPickQueue.front();
        mPickQueue.pop_front();
        OnPick(item);
    }
    if (mFinished) {
        if (!mFinishDeadline.IsPending())
            EndLevel();
        return;
    }
    if (IsLevelOver()) {
        mFinished = true;
        mFinishDeadline.Start(kFinishWait);
        ShowLevelResult();
    }
}

void KCBoard_Game::UpdateEvents()
{
    if (mSurvival) {
        mEventQueue.SpawnRandom(1, [this](int kind) { SpawnDueEvent(kind); });
        return;
    }
    SpawnDueEvent(KCEventQueue::kClient);
    SpawnDueEvent(KCEventQueue::kFamily);
}

void KCBoard_Game::SpawnDueEvent(int kind)
{
    const ClientVisitPtr* due = mEventQueue.DueFront(kind);
    if (!due || !MayPlace(**due))
        return;
    // Held while it spawns: what the spawn sets off may change the queue.
    const ClientVisitPtr visit = *due;
    if (SpawnClient(visit))
        mEventQueue.Pop(kind);
}

// --- money and days ---

int KCBoard_Game::AddMoney(int amount)
{
    if (mSurvival && amount < 0)
        amount = 0;
    const int64_t money = int64_t{mMoney} + amount;
    mMoney = static_cast<int32_t>(std::clamp<int64_t>(money, 0, INT32_MAX));
    if (mSurvival && mMoney >= mEventQueue.GetDayTarget())
        AdvanceSurvivalDay();
    CheckGoals();
    Services().SetTextInt(names::text_variable::kMoney, mMoney);
    return mMoney;
}

void KCBoard_Game::AdvanceSurvivalDay()
{
    mPreviousDayTarget = mEventQueue.GetDayTarget();
    ++mDay;
    if (mStageCursor < mStages.size() && mStages[mStageCursor].num == mDay) {
        for (KCItem* item : mStages[mStageCursor].items) {
            item->SetPlaced(true);
            item->Activate(true);
            item->SendMessage("on_add");
        }
        ++mStageCursor;
    } else {
        mStagesRemain = false;
    }
    mEventQueue.NextDay();
    Services().SetTextInt(names::text_variable::kNormal, mEventQueue.GetDayTarget());
    OnSurvivalDayDone();
}

float KCBoard_Game::GetLevelProgress() const
{
    if (!mSurvival)
        return mEventQueue.GetProgress();
    const int target = mEventQueue.GetDayTarget();
    if (!mStagesRemain || target <= mPreviousDayTarget || mMoney <= mPreviousDayTarget)
        return 0;
    return static_cast<float>(mMoney - mPreviousDayTarget) / static_cast<float>(target - mPreviousDayTarget);
}

// --- hover and picks ---

void KCBoard_Game::OnMouseMove(int x, int y)
{
    UpdateHover(x, y);
}

void KCBoard_Game::OnMouseButtonDown(int x, int y, int button, int /*clickCount*/)
{
    if (!CanPlay())
        return;
    if (button == 0)
        PickAt({x, y});
    else if (button == 1)
        CancelPicks();
}

void KCBoard_Game::UpdateHover(int x, int y)
{
    if (!CanPlay())
        return;
    const Plix::Point point{x, y};
    KCPickItem* taken = nullptr;
    const auto& items = mWorld.PickItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        KCPickItem* item = it->second;
        const bool hit = !taken && item->HitTest(point);
        if (item->IsVisible())
            item->SetHover(point, hit);
        if (!taken && item->IsPickable(hit))
            taken = item;
    }
    mHovered = taken;
    Services().SetCursor(taken ? names::cursor::kActive : names::cursor::kNormal);
}

void KCBoard_Game::PickAt(Plix::Point point)
{
    if (!CanPlay() || !mHovered)
        return;
    if (mHovered->IsVisible() && mHovered->IsPlaced() && mHovered->HitTest(point))
        GamePick(mHovered);
}

void KCBoard_Game::GamePick(KCPickItem* item)
{
    LogMessage("GamePick");
    item->AddPickCount();
    Services().PlaySound(names::sound::kClick);
    mPickQueue.push_back(item);
    LogMessage("KCBoard_Game::GamePick %d", static_cast<int>(mPickQueue.size()));
}

void KCBoard_Game::CancelPicks()
{
    if (!CanPlay())
        return;
    mPickQueue.clear();
    OnPicksCancelled();
}

void KCBoard_Game::GamePickByName(const std::string& name)
{
    if (KCPickItem* item = mWorld.FindPickItem(name))
        GamePick(item);
}

// --- drawing and focus ---

void KCBoard_Game::Draw(Plix::Graphics& g)
{
    if (!IsSceneHidden())
        DrawItems(g);
}

void KCBoard_Game::DrawItems(Plix::Graphics& g)
{
    const std::vector<KCDepthPart*>& parts = mWorld.ZOrder().GetDrawList(mWorld.TakeDrawOrderDirty());
    for (KCDepthPart* depthPart : parts) {
        // Only item parts are ever registered with the sorter.
        auto* part = static_cast<KCItemPart*>(depthPart);
        if (part->GetOwner()->IsVisible() && part->IsShown())
            part->Draw(g);
    }
}

void KCBoard_Game::OnShow()
{
    TakeKeys();
}

void KCBoard_Game::TakeKeys()
{
    Services().TakeFocus(this);
}

void KCBoard_Game::OnHide()
{
    Services().DropFocus(this);
}
