/*
 * Moves a timer's position through runs of length ftime and decides which of its point and range
 * controls each covered interval touches. Load reads the timer and its controls from XML;
 * SetState, Rewind and SetRunning change it later and call the owner's MayRun when it may have
 * work again. Advance breaks a long step into whole runs of Step, and Step hands every interval
 * StepWith produces to RunControls, which queues the due calls, sorts them by key and runs them.
 * AdvanceQuiet reuses StepWith and the same decisions but records them in a TimerOutcome instead
 * of calling. Every method that changes the timer first forgets the coast limit, and loops that
 * call out keep a copy of mAlive to stop once a call has deleted the timer.
 */
#include "engine/effects/kc_timer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/engine_log.h"
#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_effect.h"
#include "engine/xml/xml_access.h"
#include "framework/text/string_convert.h"

namespace {

// More whole runs than this in one Advance repeat the same calls to no purpose (a tiny ftime against a long
// step): the rest of the step is folded onto one period, which leaves the timer where the full walk would.
constexpr int kMaxRunsPerAdvance = 1000;

// Any other word gives kNoType; StepWith then moves such a timer past its end without running any
// controls or finishing it.
int ReadTimerType(const std::string& word)
{
    if (word == "usual")
        return KCTimer::kUsual;
    if (word == "self_destructive")
        return KCTimer::kSelfDestructive;
    if (word == "cycle")
        return KCTimer::kCycle;
    if (word == "ping_pong")
        return KCTimer::kPingPong;
    return KCTimer::kNoType;
}

// StepWith ends both kinds the same way: it sets mFinished and runs up to the end.
bool IsUsual(int type)
{
    return type == KCTimer::kUsual || type == KCTimer::kSelfDestructive;
}

}  // namespace

KCTimer::KCTimer(KCEffect* owner) : mOwner(owner), mAlive(std::make_shared<bool>(true)) {}

KCTimer::~KCTimer()
{
    *mAlive = false;
}

// A direction word other than forward or backward leaves the direction and position unchanged. A
// timer left kStill is moved by neither branch of StepWith.
void KCTimer::Load(XmlNode timer)
{
    ForgetCoastLimit();
    std::string word;
    XmlReadString(timer, "type", word);
    mType = ReadTimerType(word);
    if (mType == kNoType)
        LogMessage("effect timer without a known type \"%s\": it will not finish, wrap or reflect", word.c_str());

    float ftime = 0.0f;
    // A missing attribute leaves ftime at 0.
    XmlReadFloat(timer, "ftime", ftime);
    // A negative length other than endless would make every run grow the step it is taken from.
    if (!std::isfinite(ftime) || (ftime < 0.0f && ftime != kEndless)) {
        LogMessage("effect timer length %g read as 0", static_cast<double>(ftime));
        ftime = 0.0f;
    }
    mFtime = ftime;

    word.clear();
    XmlReadString(timer, "direction", word);
    if (word == "forward") {
        mDirection = kForward;
        mPosition = 0.0;
    } else if (word == "backward") {
        mDirection = kBackward;
        mPosition = mFtime;
    }
    mPingPongForward = mDirection == kForward;

    for (XmlNode element : XmlSelectNodes(timer, "control")) {
        TimerControl control;
        XmlReadInt(element, "id", control.id);
        XmlReadFloat(element, "starttime", control.starttime);
        XmlReadFloat(element, "endtime", control.endtime);
        std::string function;
        if (XmlReadString(element, "function", function)) {
            // Params are read only when the named function was found in the table.
            control.function = FindControlFunction(function);
            if (control.function)
                control.params = LoadControlParams(element, function.c_str());
        }
        word.clear();
        XmlReadString(element, "type", word);
        // Any other word gives kind 0, which neither RunControls nor AdvanceQuiet evaluates.
        control.kind = word == "point" ? TimerControl::kPoint : word == "range" ? TimerControl::kRange : 0;
        XmlGetAttrBool(element, u"active", control.active);
        control.effect = mOwner;
        // The control is still appended; DecideRange skips it at every step.
        if (control.kind == TimerControl::kRange &&
            (!(control.endtime > control.starttime) || !std::isfinite(control.starttime) ||
             !std::isfinite(control.endtime)))
            LogMessage("effect range %g..%g of \"%s\" is empty or unbounded and never fires",
                       static_cast<double>(control.starttime), static_cast<double>(control.endtime), function.c_str());
        mControls.push_back(control);
    }
}

// A param set is made lazily, only when the element has at least one attribute the function
// defines. Otherwise null is returned. The set lives in mParamSets, so the pointer stays valid for
// the timer's lifetime. Each attribute is read once as text to test whether it is present, then
// again as its type.
KCCallBackParams* KCTimer::LoadControlParams(XmlNode control, const char* function)
{
    KCCallBackParams* params = nullptr;
    for (const CallbackParamDef& def : GetCallbackParamDefs(function)) {
        std::string text;
        if (!XmlReadString(control, def.name, text))
            continue;
        if (!params) {
            mParamSets.push_back(std::make_unique<KCCallBackParams>());
            params = mParamSets.back().get();
        }
        if (def.type == CallbackParamDef::kInt) {
            int value = 0;
            XmlReadInt(control, def.name, value);
            params->SetInt(def.name, value);
        } else if (def.type == CallbackParamDef::kBool) {
            bool value = false;
            // The bool reader takes a wide attribute name.
            XmlGetAttrBool(control, Plix::StringToWString(def.name), value);
            params->SetBool(def.name, value);
        } else {
            float value = 0.0f;
            XmlReadFloat(control, def.name, value);
            params->SetFloat(def.name, value);
        }
    }
    return params;
}

// A new length moves the position back to 0 and sets mAbort, so an Advance or Step in progress
// (called from a control function) stops after the current interval.
void KCTimer::SetState(const TimerState& state)
{
    ForgetCoastLimit();
    if (state.flags & TimerState::kFtime) {
        mFtime = state.ftime;
        mPosition = 0.0;
        mAbort = true;
    }
    if (state.flags & TimerState::kType)
        mType = state.type;
    if (state.flags & TimerState::kDirection) {
        mDirection = state.direction;
        mPingPongForward = state.direction == kForward;
    }
    // A timer is set running only when its length is above 0.
    mRunning = state.running && mFtime > 0.0f;
    // Whichever flags were given, a backward timer is placed at its end.
    if (mDirection == kBackward)
        mPosition = mFtime;
    if (mRunning && mOwner)
        mOwner->MayRun();
}

// Only the fields flagged in state are filled in; running is always filled.
void KCTimer::GetState(TimerState& state) const
{
    if (state.flags & TimerState::kFtime)
        state.ftime = mFtime;
    if (state.flags & TimerState::kDirection)
        state.direction = mDirection;
    if (state.flags & TimerState::kType)
        state.type = mType;
    state.running = mRunning;
}

void KCTimer::Rewind()
{
    ForgetCoastLimit();
    mPosition = mDirection == kBackward ? mFtime : 0.0;
    mFinished = false;
    if (mRunning && mOwner)
        mOwner->MayRun();
}

// A finished timer has nothing to advance, so the owner is told only when the timer is unfinished.
void KCTimer::SetRunning(bool running)
{
    ForgetCoastLimit();
    mRunning = running;
    if (running && !mFinished && mOwner)
        mOwner->MayRun();
}

void KCTimer::AddControl(const TimerControl& control)
{
    ForgetCoastLimit();
    TimerControl copy = control;
    // kKeepFunction is stripped so that kind compares equal to kPoint or kRange afterwards.
    if (copy.kind & TimerControl::kKeepFunction)
        copy.kind &= ~TimerControl::kKeepFunction;
    else
        copy.function = nullptr;
    // Rows of a built-in table cannot know their effect: they act on this timer's.
    if (!copy.effect)
        copy.effect = mOwner;
    copy.inside = false;
    mControls.push_back(copy);
}

// Only the first control with that id is replaced. Unlike AddControl, this copies the function and
// effect as given.
bool KCTimer::ReplaceControl(const TimerControl& control)
{
    ForgetCoastLimit();
    for (TimerControl& existing : mControls) {
        if (existing.id == control.id) {
            existing = control;
            existing.inside = false;
            return true;
        }
    }
    return false;
}

bool KCTimer::EnableControl(int id, bool active)
{
    ForgetCoastLimit();
    for (TimerControl& existing : mControls) {
        if (existing.id == id) {
            existing.active = active;
            return true;
        }
    }
    return false;
}

const TimerControl* KCTimer::GetControl(int id) const
{
    for (const TimerControl& existing : mControls) {
        if (existing.id == id)
            return &existing;
    }
    return nullptr;
}

// Example: a cycle with ftime 1 and dt 2.5 takes Step(1) and Step(1), leaving dt 0.5, then
// Step(0.5). A usual timer stops after its first Step, since that Step finishes it.
void KCTimer::Advance(double dt)
{
    ForgetCoastLimit();
    // A step that is no number (or an infinite one) has no place to move to: taken, it would leave the position
    // NaN for good, or finish or wrap the timer at random.
    if (!mRunning || !std::isfinite(dt))
        return;
    // The copy is held because a control function may delete this timer during a Step.
    const std::shared_ptr<bool> alive = mAlive;
    mAbort = false;
    if (mFtime != kEndless && dt > mFtime) {
        int runs = 0;
        do {
            if (runs == kMaxRunsPerAdvance) {
                // Nothing new happens in the skipped runs: wrap the rest onto one period (two for ping-pong, so
                // the sense comes out right).
                const double period = mType == kPingPong ? 2.0 * mFtime : mFtime;
                // Example: ftime 0.5 (cycle) with 1.7 left gives fmod 0.2 + 0.5 = 0.7, so there is
                // one more whole run and then a Step of 0.2.
                dt = std::fmod(dt, period) + period;
            }
            Step(mFtime);
            // A call that replaced the length ends this advance; a length of 0 or below has no whole runs.
            if (!*alive || mFinished || mAbort)
                return;
            // With a length of 0 the loop would never shrink dt, so what remains goes to the
            // single Step below.
            if (mFtime <= 0.0f)
                break;
            dt -= mFtime;
            ++runs;
        } while (dt > mFtime);
    }
    if (!mAbort && !mFinished)
        Step(dt);
}

// This returns true with nothing recorded when the timer is not running, dt is NaN or infinite, or
// the timer is finished. Both refusals come before mAbort or the position is touched.
bool KCTimer::AdvanceQuiet(double dt, TimerOutcome& outcome)
{
    ForgetCoastLimit();
    if (!mRunning || !std::isfinite(dt))
        return true;
    if ((mFtime != kEndless && dt > mFtime) || mControls.size() > TimerOutcome::kMaxControls)
        return false;
    mAbort = false;
    if (mFinished)
        return true;
    // No queue or sort is used: a control that comes due twice in one interval keeps only its last
    // t, so a range crossed whole records 1.
    StepWith(dt, [&](double from, double to) {
        std::size_t i = 0;
        for (TimerControl& control : mControls) {
            const std::size_t place = i++;
            if (!control.active)
                continue;
            // A control without a function is still evaluated: a range keeps whether it was entered.
            const auto record = [&](float t) {
                if (control.function) {
                    outcome.called[place] = true;
                    outcome.t[place] = t;
                }
            };
            if (control.kind == TimerControl::kPoint) {
                if (TouchesPoint(control, from, to))
                    record(control.starttime);
            } else if (control.kind == TimerControl::kRange) {
                DecideRange(control, from, to, record);
            }
        }
        return true;
    });
    return true;
}

// The run callback answers false once the timer is deleted or its length replaced, so StepWith
// skips the second interval of a wrap or reflection.
void KCTimer::Step(double dt)
{
    ForgetCoastLimit();
    const std::shared_ptr<bool> alive = mAlive;
    StepWith(dt, [&](double from, double to) {
        RunControls(from, to);
        return *alive && !mAbort;
    });
}

// Example: a cycle with ftime 1 at 0.8, stepped by 0.5, runs (0.8, 1), then (0, 0.3), and ends at
// 0.3. A ping-pong timer instead runs (1, 0.7) and turns backward. A usual timer runs (0.8, 1) and
// is left at 1.3, finished.
template <class Run>
void KCTimer::StepWith(double dt, Run&& run)
{
    const bool forward = (mDirection == kForward && mType != kPingPong) || (mType == kPingPong && mPingPongForward);
    const bool backward =
        (mDirection == kBackward && mType != kPingPong) || (mType == kPingPong && !mPingPongForward);
    // old and ftime are copied because a call made by run may change mPosition or mFtime.
    const double old = mPosition;
    const double ftime = mFtime;
    if (forward) {
        mPosition = old + dt;
        if (mFtime == kEndless || mPosition < ftime) {
            run(old, mPosition);
            return;
        }
        if (IsUsual(mType)) {
            mFinished = true;
            run(old, ftime);
            return;
        }
        if (mType != kCycle && mType != kPingPong)
            return;
        if (!run(old, ftime))
            return;
        if (mType == kPingPong) {
            mPosition = ftime - (mPosition - ftime);
            mPingPongForward = false;
            if (mPosition != ftime)
                run(ftime, mPosition);
        } else {
            mPosition -= ftime;
            // Landing exactly on the start gives no second interval, which would touch a point
            // there again.
            if (mPosition != 0.0)
                run(0.0, mPosition);
        }
    } else if (backward) {
        mPosition = old - dt;
        if (mFtime == kEndless || mPosition > 0.0) {
            run(old, mPosition);
            return;
        }
        if (IsUsual(mType)) {
            mFinished = true;
            run(old, 0.0);
            return;
        }
        if (mType != kCycle && mType != kPingPong)
            return;
        if (!run(old, 0.0))
            return;
        if (mType == kPingPong) {
            mPosition = -mPosition;
            mPingPongForward = true;
            if (mPosition != 0.0)
                run(0.0, mPosition);
        } else {
            mPosition += ftime;
            if (mPosition != ftime)
                run(ftime, mPosition);
        }
    }
}

// Both ends count, in either direction, so a point that one step ends on exactly is touched by
// that step and again by the next one starting there.
bool KCTimer::TouchesPoint(const TimerControl& control, double from, double to)
{
    const double s = control.starttime;
    return from <= to ? (from <= s && s <= to) : (to <= s && s <= from);
}

void KCTimer::EvaluatePoint(const TimerControl& control, double from, double to,
                            std::vector<PendingCall>& calls) const
{
    if (TouchesPoint(control, from, to))
        calls.push_back({control.starttime, control.function,
                         {control.kind, control.id, control.effect, control.reserved, control.starttime,
                          control.params}});
}

// Forward cases: crossing the whole range queues 0 then 1; entering queues 0 (unless already
// inside) and then the progress; leaving queues 1 if the control was inside; staying within queues
// the progress, plus 1 on landing exactly on e. The backward cases mirror these with 0 and 1
// swapped.
template <class Queue>
void KCTimer::DecideRange(TimerControl& control, double from, double to, Queue&& queue) const
{
    const double s = control.starttime;
    const double e = control.endtime;
    // An empty range has no progress to report (its t would divide by zero), nor has an unbounded one: neither
    // fires.
    if (!(e > s) || !std::isfinite(s) || !std::isfinite(e))
        return;
    const double a = from;
    const double b = to;
    // Progress uses the current position, not b, capped at 1. Example: s 0.2, e 0.6 and position
    // 0.4 give 0.5. Past the end of a run, the position is beyond ftime and the cap holds t at 1.
    const auto inside = [&] { queue(static_cast<float>(std::min((mPosition - s) / (e - s), 1.0))); };

    if (a <= b) {
        if (a <= s && e <= b) {
            queue(0.0f);
            queue(1.0f);
        } else if (a <= s && s <= b && b <= e) {
            if (!control.inside)
                queue(0.0f);
            inside();
            control.inside = true;
        } else if (s < a && a < e && e <= b) {
            if (control.inside)
                queue(1.0f);
            control.inside = false;
        } else if (s < a && b <= e) {
            inside();
            if (b == e)
                queue(1.0f);
        }
    } else {
        if (b <= s && e <= a) {
            queue(1.0f);
            queue(0.0f);
        } else if (s <= b && b <= e && e <= a) {
            if (!control.inside)
                queue(1.0f);
            inside();
            control.inside = true;
        } else if (b <= s && s < a && a < e) {
            if (control.inside)
                queue(0.0f);
            control.inside = false;
        } else if (s <= b && a < e) {
            inside();
            if (b == s)
                queue(0.0f);
        }
    }
}

void KCTimer::EvaluateRange(TimerControl& control, double from, double to, std::vector<PendingCall>& calls) const
{
    DecideRange(control, from, to, [&](float t) {
        // Every call of a range is keyed at the interval's end, so it sorts after any point within
        // the interval.
        calls.push_back({to, control.function,
                         {control.kind, control.id, control.effect, control.reserved, t, control.params}});
    });
}

void KCTimer::RunControls(double from, double to)
{
    ForgetCoastLimit();
    // Every decision of the evaluation is taken before any function runs; the queue is local, so a function that
    // steps this timer again or messages its effect starts an evaluation of its own.
    std::vector<PendingCall> calls = std::move(mSpareCalls);  // reuses the last evaluation's storage
    calls.clear();
    for (TimerControl& control : mControls) {
        if (!control.active)
            continue;
        if (control.kind == TimerControl::kPoint)
            EvaluatePoint(control, from, to, calls);
        else if (control.kind == TimerControl::kRange)
            EvaluateRange(control, from, to, calls);
    }
    // Key order, equal keys in the order queued: an insertion sort, as an evaluation queues only a few calls.
    for (std::size_t i = 1; i < calls.size(); ++i) {
        for (std::size_t j = i; j > 0 && calls[j].key < calls[j - 1].key; --j)
            std::swap(calls[j], calls[j - 1]);
    }
    const std::shared_ptr<bool> alive = mAlive;
    for (PendingCall& call : calls) {
        // Controls without a function were still evaluated, which updated their range state, but
        // nothing is called for them.
        if (!call.function)
            continue;
        call.function(&call.args);
        // Once the timer is gone, the vector is dropped instead of being stored back into the
        // deleted timer.
        if (!*alive)
            return;
    }
    mSpareCalls = std::move(calls);
}
