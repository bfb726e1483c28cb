#include "engine/anm/kc_anim_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/anm/kc_anim_owner.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_log.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_timer.h"
#include "framework/app/plix_app_base.h"
#include "framework/app/shared_image.h"
#include "platform/files/file_io.h"

namespace {

constexpr int kAnimTimer = 1;
// The controls' ids are also their places in the timer's list, by which a quiet advance reports them.
constexpr int kFrameControl = 0;
constexpr int kEndControl = 1;
constexpr int kGotoControl = 2;

TimerControl MakeControl(int kind, int id, float start, float end, KCControlFunc function, KCEffect* effect,
                         bool active)
{
    TimerControl control;
    control.kind = kind;
    control.id = id;
    control.starttime = start;
    control.endtime = end;
    control.function = function;
    control.effect = effect;
    control.active = active;
    return control;
}

} // namespace

KCAnimController::KCAnimController(KCAnimOwner* owner)
    : mOwner(owner), mEffect(std::make_unique<KCEffect>("KCAnimController"))
{
    // One stopped timer of no length and three inactive controls; Play and GotoFrame put the real ones in.
    EffectTimerRow timer;
    timer.id = kAnimTimer;
    timer.state.flags = TimerState::kFtime | TimerState::kDirection | TimerState::kType;
    timer.state.ftime = 0.0f;
    timer.state.direction = KCTimer::kForward;
    timer.state.type = KCTimer::kUsual;
    timer.state.running = false;
    const int controlCount = 3;
    const TimerControl controls[] = {
        MakeControl(TimerControl::kRange, kFrameControl, 0.0f, 1.0f, nullptr, nullptr, false),
        MakeControl(TimerControl::kPoint, kEndControl, 0.0f, 0.0f, nullptr, nullptr, false),
        MakeControl(TimerControl::kPoint, kGotoControl, 0.0f, 0.0f, nullptr, nullptr, false),
    };
    BuildEffectFromTable(*mEffect, 1, &timer, &controlCount, controls);
    mEffect->Bind(kBindAnimFrame, &mFrameIndex);
    mEffect->Bind(kBindAnimDone, &mDone);
    // The effect keeps its timers as long as it lives, and it lives as long as this controller.
    mTimer = mEffect->GetTimer(kAnimTimer);
}

KCAnimController::~KCAnimController() = default;

KCTimer* KCAnimController::GetTimer() const
{
    return mTimer;
}

bool KCAnimController::Load(std::string_view name)
{
    return Take(ReadForPlay(name));
}

std::shared_ptr<const AnmFile> KCAnimController::ReadForPlay(std::string_view name)
{
    auto file = std::make_shared<AnmFile>();
    if (!ReadAnmFile(name, *file))
        return nullptr;
    PrepareForPlay(*file);
    return file;
}

bool KCAnimController::LoadBytes(const std::uint8_t* data, std::size_t size, std::string_view what)
{
    auto file = std::make_shared<AnmFile>();
    std::string error;
    if (!ParseAnmFile(data, size, *file, &error)) {
        plat::logFileFailure(what, error);
        return false;
    }
    PrepareForPlay(*file);
    Adopt(std::move(file));
    return true;
}

bool KCAnimController::Take(std::shared_ptr<const AnmFile> file)
{
    if (!file)
        return false;
    Adopt(std::move(file));
    return true;
}

void KCAnimController::PrepareForPlay(AnmFile& file)
{
    // Parts look their records up by name at every change of animation.
    file.IndexNames();
    for (AnmFrameInfo& info : file.infos)
        if (info.frameCount <= 1)
            info.fps = 0;
}

void KCAnimController::Adopt(std::shared_ptr<const AnmFile> file)
{
    mFile = std::move(file);
    // The old records' pictures go with them.
    mImages.clear();
    mImages.resize(mFile->records.size());
    mLoadedKeys.clear();
    // Variant lists and the last record found hold indices into the file they were found in.
    mVariants.clear();
    mLastVariants = nullptr;
    mLastFound = -1;
    mNamedIndex = -1;
    CancelGoto();
    mFrameIndex = 0;
    mEffect->Bind(kBindAnimInfo, nullptr);
    if (NamesRecord(mCurrentIndex)) {
        Play(mCurrentIndex, false);
    } else if (mCurrentIndex >= 0) {
        // The new file has no record at the played index: nothing is left to show or run.
        mCurrentIndex = -1;
        mState = kIdle;
        GetTimer()->SetRunning(false);
    }
}

int KCAnimController::FindIndex(std::string_view name) const
{
    if (!mFile)
        return -1;
    // Parts ask for the same record step after step: the last one found is looked at first. The records never
    // change once read, so it is still the first of its name.
    if (NamesRecord(mLastFound) && mFile->records[static_cast<std::size_t>(mLastFound)].name == name)
        return mLastFound;
    const int found = mFile->FindRecord(name);
    if (found >= 0)
        mLastFound = found;
    return found;
}

const std::vector<int>* KCAnimController::FindVariants(std::string_view name) const
{
    if (mLastVariants && mLastVariants->first == name)
        return &mLastVariants->second;
    const auto found = mVariants.find(name);
    if (found == mVariants.end())
        return nullptr;
    mLastVariants = &*found;
    return &found->second;
}

const std::vector<int>& KCAnimController::Variants(std::string_view name)
{
    if (const std::vector<int>* known = FindVariants(name))
        return *known;
    std::vector<int> list;
    std::string numbered(name);
    numbered += "00";
    for (char n = '1'; n <= '9'; ++n) {
        numbered.back() = n;
        const int variant = FindIndex(numbered);
        if (variant < 0)
            break;
        list.push_back(variant);
    }
    const auto added = mVariants.emplace(std::string(name), std::move(list)).first;
    mLastVariants = &*added;
    return added->second;
}

int KCAnimController::PickFrom(const std::vector<int>& list)
{
    if (list.empty())
        return -1;
    if (list.size() == 1)
        return list[0];
    return list[static_cast<std::size_t>(CosmeticRandom()) % list.size()];
}

int KCAnimController::PickVariant(std::string_view name) const
{
    const std::vector<int>* list = FindVariants(name);
    return list ? PickFrom(*list) : -1;
}

void KCAnimController::PlayVariant(std::string_view name)
{
    const int index = PickVariant(name);
    if (index >= 0) {
        mNamedIndex = -1;
        Play(index, true);
    }
}

bool KCAnimController::PlayByName(std::string_view name, bool keepPhase)
{
    if (!mFile || name.empty())
        return false;
    int index = FindIndex(name);
    if (index < 0) {
        index = PickFrom(Variants(name));
        if (index < 0)
            return false;
        mNamedIndex = -1;
    } else {
        mNamedIndex = index;
    }
    if (!keepPhase && IsStillReplay(index))
        return true;
    if (!keepPhase)
        Stop();
    Play(index, keepPhase);
    mState = kPlaying;
    return true;
}

bool KCAnimController::IsStillReplay(int index) const
{
    if (index != mCurrentIndex || mState != kPlaying || mPendingHold >= 0 || mFrameIndex != 0 || !NamesRecord(index))
        return false;
    // A record that never runs, standing at its start: a stop and a new play would put back what stands. The
    // meters play their look every step.
    const AnmRecord& record = mFile->records[static_cast<std::size_t>(index)];
    const AnmFrameInfo& info = mFile->infos[static_cast<std::size_t>(record.info)];
    const KCTimer* timer = GetTimer();
    return (info.fps == 0 || info.frameCount <= 1) && !timer->IsRunning() && !timer->IsFinished() &&
           timer->GetPosition() == 0.0;
}

void KCAnimController::Play(int index, bool keepPhase)
{
    if (!NamesRecord(index))
        return;
    KCTimer* timer = GetTimer();
    double phase = 0.0;
    if (keepPhase)
        phase = timer->GetPosition();
    else
        mFrameIndex = 0;

    LoadImage(static_cast<std::size_t>(index));
    const AnmRecord& record = mFile->records[static_cast<std::size_t>(index)];
    const AnmFrameInfo& info = mFile->infos[static_cast<std::size_t>(record.info)];
    const float ftime =
        info.fps != 0 && info.frameCount > 1 ? static_cast<float>(info.frameCount) / static_cast<float>(info.fps) : 0.0f;
    if (keepPhase && phase > ftime)
        phase = 0.0;

    TimerState state;
    state.flags = TimerState::kFtime | TimerState::kDirection | TimerState::kType;
    state.ftime = ftime;
    state.type = info.mode == kAnmLoop ? KCTimer::kCycle : KCTimer::kUsual;
    state.direction = info.mode == kAnmOnceBackward ? KCTimer::kBackward : KCTimer::kForward;
    state.running = ftime > 0.0f;
    timer->SetState(state);
    // A one-shot that ran to its end is finished; the new run starts afresh (Rewind keeps the position SetState
    // gave: 0 forward, ftime backward).
    timer->Rewind();
    if (keepPhase)
        timer->SetPosition(phase);

    KCEffect* effect = mEffect.get();
    timer->ReplaceControl(MakeControl(TimerControl::kRange, kFrameControl, 0.0f, ftime, &AnimFrameCallback, effect,
                                      ftime > 0.0f));
    timer->ReplaceControl(MakeControl(TimerControl::kPoint, kEndControl,
                                      info.mode == kAnmOnceBackward ? 0.0f : ftime, 0.0f, &AnimEndCallback, effect,
                                      info.mode != kAnmLoop && info.frameCount > 1 && ftime > 0.0f));
    // The callbacks only read it (the file is shared).
    mEffect->Bind(kBindAnimInfo, const_cast<AnmFrameInfo*>(&info));
    mCurrentIndex = index;
}

bool KCAnimController::Stop()
{
    if (mState != kPlaying && mState != kHeld)
        return false;
    CancelGoto();
    KCTimer* timer = GetTimer();
    const bool wasRunning = timer->IsRunning();
    mState = kStopped;
    timer->EnableControl(kFrameControl, false);
    timer->EnableControl(kEndControl, false);
    timer->SetRunning(false);
    timer->Rewind();
    // Told last: the owner may start another animation on this controller.
    if (wasRunning && mOwner)
        mOwner->OnAnimEnd(mOwner->GetCurrentAnim());
    return true;
}

bool KCAnimController::Pause()
{
    if (mState != kPlaying)
        return false;
    mState = kHeld;
    GetTimer()->SetRunning(false);
    return true;
}

bool KCAnimController::Resume()
{
    if (mState != kHeld)
        return false;
    mState = kPlaying;
    // A record that never runs (one frame, rate 0) has a timer of no length, which stays halted.
    KCTimer* timer = GetTimer();
    timer->SetRunning(timer->GetFtime() > 0.0f);
    return true;
}

void KCAnimController::GotoFrame(int frame)
{
    const AnmFrameInfo* info = GetCurrentInfo();
    if (!info || frame < 0 || frame >= info->frameCount)
        return;
    const float at = info->fps != 0 ? static_cast<float>(frame) / static_cast<float>(info->fps) : 0.0f;
    GetTimer()->ReplaceControl(
        MakeControl(TimerControl::kPoint, kGotoControl, at, 0.0f, &AnimGotoCallback, mEffect.get(), true));
    mPendingHold = frame;
}

void KCAnimController::SetPositionFraction(float fraction)
{
    mPositionFraction = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;  // NaN reads as 0 too
}

void KCAnimController::CancelGoto()
{
    GetTimer()->EnableControl(kGotoControl, false);
    mPendingHold = -1;
}

void KCAnimController::Update(float dt, bool* done)
{
    if (mState != kPlaying)
        return;
    KCTimer* timer = GetTimer();
    // The private effect has the one timer: while it stands still its update walks the effect's timers for
    // nothing, for most parts of the board every step.
    bool coasted = false;
    if (timer->IsRunning() && !timer->IsFinished()) {
        float step = dt;
        if (mPositionDriven) {
            step = StepToPosition();
            // A position set every step mostly moves on a little within the range: a coasting step, of the
            // length the position asks for (the steps of the game's length coast before they get here).
            coasted = timer->Coast(step);
        }
        if (coasted)
            FollowPosition();
        else if (!AdvanceFrames(step))
            mEffect->Update(step);
    }
    if (mPendingHold >= 0 && mDone) {
        const AnmFrameInfo* info = GetCurrentInfo();
        if (info && info->fps != 0)
            timer->SetPosition(static_cast<double>(mPendingHold + 1) / info->fps);
        // The frame range runs after the hold point in the same step and would leave the frame its own
        // arithmetic gives (often the one before); a hold shows the frame it was asked for.
        mFrameIndex = mPendingHold;
        timer->EnableControl(kGotoControl, false);
        mPendingHold = -1;
        mState = kHeld;
        timer->SetRunning(false);
    }
    if (done)
        *done = mDone;
    mDone = false;
    // A coasting step leaves the limit standing.
    if (mState == kPlaying && !coasted) {
        bool wraps = false;
        const double limit = CoastLimit(wraps);
        timer->SetCoastLimit(limit, wraps);
    }
}

double KCAnimController::CoastLimit(bool& wraps)
{
    wraps = false;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    const KCTimer& timer = *mTimer;
    if (!timer.IsRunning() || timer.IsFinished() || timer.GetDirection() != KCTimer::kForward ||
        (timer.GetType() != KCTimer::kUsual && timer.GetType() != KCTimer::kCycle))
        return kNone;
    const TimerControl* range = timer.GetControl(kFrameControl);
    const auto* info = static_cast<const AnmFrameInfo*>(mEffect->GetBinding(kBindAnimInfo));
    if (!range || range->kind != TimerControl::kRange || !range->active || !info || info->frameCount <= 1)
        return kNone;
    const double s = range->starttime;
    const double e = range->endtime;
    const double position = timer.GetPosition();
    if (!(e > s) || !std::isfinite(s) || !std::isfinite(e) || !(position > s))
        return kNone;
    // Inside the range, past its start and short of its end, a step's only call is the range's, with the
    // progress at the step's end: it sets the frame that progress shows (FollowPosition). The frame shown now is
    // that of the position, as the last step left it; the range's end is the end of the run (or its wrap), where
    // its last call is made.
    mCoastInfo = info;
    mCoastStart = s;
    mCoastSpan = e - s;
    const int shown = mFrameIndex;
    FollowPosition();
    if (mFrameIndex != shown) {
        mFrameIndex = shown;
        return kNone;
    }
    const double ftime = timer.GetFtime();
    double limit = std::min(e, ftime);
    // A point ahead is called when a step reaches it; one behind is not met again before the run ends.
    bool points = false;
    for (const int id : {kEndControl, kGotoControl}) {
        const TimerControl* point = timer.GetControl(id);
        if (point && point->active) {
            points = true;
            if (point->starttime >= position)
                limit = std::min(limit, static_cast<double>(point->starttime));
        }
    }
    // A loop's step round its end calls the range for its end, then (entered again) for the progress it lands
    // at, which shows the frame of that progress as a coasting step does; the range stays entered. A point would
    // be met again on the next round.
    wraps = timer.GetType() == KCTimer::kCycle && !points && range->inside && s == 0.0 && e == ftime;
    return limit;
}

const AnmFrameInfo* KCAnimController::GetCurrentInfo() const
{
    if (!NamesRecord(mCurrentIndex))
        return nullptr;
    return &mFile->infos[static_cast<std::size_t>(mFile->records[static_cast<std::size_t>(mCurrentIndex)].info)];
}

const AnmFrame* KCAnimController::GetCurrentFrame() const
{
    const AnmRecord* record = GetCurrentRecord();
    return record ? GetFrameOf(*record) : nullptr;
}

float KCAnimController::GetDuration() const
{
    const AnmFrameInfo* info = GetCurrentInfo();
    if (!info || info->fps == 0)
        return 0.0f;
    return static_cast<float>(info->frameCount) / static_cast<float>(info->fps);
}

bool KCAnimController::AdvanceFrames(float dt)
{
    // Most running animations of a board step their frame and nothing else: the timer decides as it would, and
    // what the three controls' functions would write is written here, without the queue of calls.
    TimerOutcome outcome;
    if (!mTimer->AdvanceQuiet(dt, outcome))
        return false;
    if (outcome.called[kFrameControl]) {
        if (auto* info = static_cast<const AnmFrameInfo*>(mEffect->GetBinding(kBindAnimInfo)))
            SetFrameAt(*info, outcome.t[kFrameControl], mFrameIndex);
    }
    // The hold point's own frame does not count: a reached hold shows the frame it was asked for (Update).
    if (outcome.called[kEndControl] || outcome.called[kGotoControl])
        mDone = true;
    return true;
}

void KCAnimController::SetFrameAt(const AnmFrameInfo& info, float t, int& frame)
{
    if (info.frameCount <= 0)
        return;
    const float index = std::trunc(static_cast<float>(info.frameCount - 1) * t);
    // t runs 0..1 over the record; a backward run may step just below 0.
    frame = index > 0.0f ? static_cast<int>(std::min(index, static_cast<float>(info.frameCount - 1))) : 0;
}

int KCAnimController::AnimFrameCallback(CallBackArgs* args)
{
    auto* info = static_cast<const AnmFrameInfo*>(args->effect->GetBinding(kBindAnimInfo));
    auto* frame = static_cast<int*>(args->effect->GetBinding(kBindAnimFrame));
    if (info && frame)
        SetFrameAt(*info, args->t, *frame);
    return 1;
}

int KCAnimController::AnimEndCallback(CallBackArgs* args)
{
    if (auto* done = static_cast<bool*>(args->effect->GetBinding(kBindAnimDone)))
        *done = true;
    return 1;
}

int KCAnimController::AnimGotoCallback(CallBackArgs* args)
{
    auto* info = static_cast<const AnmFrameInfo*>(args->effect->GetBinding(kBindAnimInfo));
    auto* frame = static_cast<int*>(args->effect->GetBinding(kBindAnimFrame));
    if (auto* done = static_cast<bool*>(args->effect->GetBinding(kBindAnimDone)))
        *done = true;
    // The point lies at frame / fps in float; fps * t in float lands just below a whole frame for some pairs
    // (13 frames at 11 fps gives 12.999999), so the product is taken in double and rounded within a tolerance.
    if (info && frame && info->frameCount > 0) {
        const double exact = std::floor(static_cast<double>(info->fps) * static_cast<double>(args->t) + 1e-4);
        *frame = exact > 0.0 ? static_cast<int>(std::min(exact, static_cast<double>(info->frameCount - 1))) : 0;
    }
    return 1;
}

void KCAnimController::LoadImage(std::size_t record)
{
    if (record >= mImages.size() || mImages[record])
        return;
    mImages[record] = std::make_unique<Plix::SharedImageHandle>();
    const std::string& image = mFile->records[record].image;
    if (Plix::gPlixApp && Plix::gPlixApp->LoadsDisplayImages() && !image.empty())
        Plix::gPlixApp->GetSharedImage(*mImages[record], image, "");
}

void KCAnimController::LoadImagesContaining(std::string_view key)
{
    // An application that makes no pictures (the headless rules) has none to load ahead.
    if (!mFile || (Plix::gPlixApp && !Plix::gPlixApp->LoadsDisplayImages()))
        return;
    // A part asks at every turn, through the same few skins and orientations, and a file holds hundreds of
    // records: a key already walked has nothing left to load until a picture is released.
    if (std::find(mLoadedKeys.begin(), mLoadedKeys.end(), key) != mLoadedKeys.end())
        return;
    for (std::size_t i = 0; i < mFile->records.size(); ++i)
        if (!mImages[i] && mFile->records[i].name.find(key) != std::string::npos)
            LoadImage(i);
    mLoadedKeys.emplace_back(key);
}

std::unique_ptr<Plix::SharedImageHandle> KCAnimController::ReleaseImage(std::size_t record)
{
    mLoadedKeys.clear();
    return record < mImages.size() ? std::move(mImages[record]) : nullptr;
}

const Plix::SharedImageHandle* KCAnimController::GetImageSlot(std::size_t record) const
{
    return record < mImages.size() ? mImages[record].get() : nullptr;
}

Plix::Image* KCAnimController::GetImage(const AnmRecord* record) const
{
    if (!mFile || !record || mFile->records.empty())
        return nullptr;
    const AnmRecord* first = mFile->records.data();
    const std::less<const AnmRecord*> before;
    if (before(record, first) || !before(record, first + mFile->records.size()))
        return nullptr;
    const Plix::SharedImageHandle* slot = mImages[static_cast<std::size_t>(record - first)].get();
    return slot ? slot->GetImage() : nullptr;
}
