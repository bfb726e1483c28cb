#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "engine/effects/timer_control.h"
#include "engine/xml/xml_node.h"

class KCEffect;

// What an advance decided, taken without calling anything: for each control (by its place in the timer's list),
// whether a call of its function was due and the argument t of the last one.
struct TimerOutcome {
    static constexpr std::size_t kMaxControls = 4;
    bool called[kMaxControls] = {};
    float t[kMaxControls] = {};
};

// One clock of an effect. It runs a position from 0 to ftime (or back), then ends, wraps or reflects by its
// type, and on every step decides which controls the covered interval touched. The calls of one evaluation are
// decided first and then run in time order; a function may change the timer, send messages to the effect or
// delete the effect's owner (and so the timer): what it changed counts from the next evaluation, and nothing of
// a deleted timer is touched again.
class KCTimer {
public:
    static constexpr float kEndless = -1.0f;

    enum Direction : int { kStill = 0, kForward = 1, kBackward = 2 };
    enum Type : int { kNoType = 0, kUsual = 1, kSelfDestructive = 2, kCycle = 3, kPingPong = 4 };

    explicit KCTimer(KCEffect* owner);
    virtual ~KCTimer();
    KCTimer(const KCTimer&) = delete;
    KCTimer& operator=(const KCTimer&) = delete;

    // Reads the timer element: type, ftime, direction and its controls. A loaded timer is not running.
    void Load(XmlNode timer);

    void SetState(const TimerState& state);
    void GetState(TimerState& state) const;
    // Back to the start of the run (ftime when backward) and not finished.
    void Rewind();
    void SetRunning(bool running);
    bool IsRunning() const { return mRunning; }
    bool IsFinished() const { return mFinished; }

    // Appends a copy; the copy keeps the function only when kind carries TimerControl::kKeepFunction, and takes
    // this timer's effect when it names none.
    void AddControl(const TimerControl& control);
    // Overwrites the control with the same id, function included; false when there is none.
    bool ReplaceControl(const TimerControl& control);
    bool EnableControl(int id, bool active);
    const TimerControl* GetControl(int id) const;

    // Moves the timer on by dt, in whole runs when dt is longer than one. A dt that is NaN or infinite is ignored.
    void Advance(double dt);
    // The same decisions as Advance, handed to the caller in place of the calls, for an owner whose functions only
    // record their argument and apply it itself. False, with nothing changed, when the step spans more than one
    // run or the timer has more controls than an outcome holds: Advance then.
    bool AdvanceQuiet(double dt, TimerOutcome& outcome);
    void Step(double dt);
    // A step that ends below the limit its owner set moves the position and nothing else: the owner found that
    // none of the calls such a step would make changes what their functions write (a frame already shown, no
    // point ahead). With wraps allowed (a forward cycle whose only control is a range over the whole run, entered,
    // and the limit its end), a step no longer than the run that reaches the end comes round as a full step would,
    // the run's length taken off, as long as it lands past the start. Every other change of the timer forgets the
    // limit; false, with nothing changed, when the step cannot coast (Advance or AdvanceQuiet then).
    void SetCoastLimit(double limit, bool wraps = false)
    {
        mCoastLimit = limit;
        mCoastWraps = wraps && mType == kCycle && mDirection == kForward && limit == mFtime;
    }
    bool Coast(double dt)
    {
        double to = mPosition + dt;
        if (!(dt >= 0.0) || (!(to < mCoastLimit) && !CoastsRound(dt, to)))
            return false;
        mPosition = to;
        return true;
    }
    // How many steps of dt in a row, up to most, Coast would take from here (the same sums in the same order),
    // counted up to the first that comes round a wrap: a count seldom lasts longer before its owner is woken, and
    // counting on would be wasted.
    int CoastSteps(double dt, int most) const
    {
        if (!(dt >= 0.0) || most <= 0)
            return 0;
        if (!AddsExactly(mPosition, dt, most))
            return CoastStepsOneByOne(dt, most);
        // The sums are position + i * dt, rising with i: the steps below the limit are counted at once (a guess
        // from the quotient, put right by the sums themselves).
        const auto to = [&](int i) { return mPosition + static_cast<double>(i) * dt; };
        int below = most;
        if (dt > 0.0 && to(most) >= mCoastLimit) {
            const double guess = std::floor((mCoastLimit - mPosition) / dt);
            below = guess > 0.0 ? static_cast<int>(std::min(guess, static_cast<double>(most))) : 0;
            while (below > 0 && !(to(below) < mCoastLimit))
                --below;
            while (below < most && to(below + 1) < mCoastLimit)
                ++below;
        } else if (!(to(1) < mCoastLimit)) {
            below = 0;
        }
        if (below == most)
            return most;
        double next = to(below + 1);
        return CoastsRound(dt, next) ? below + 1 : below;
    }
    // Takes steps of Coast that CoastSteps counted (the same sums), without asking again. Only the last of them
    // can have come round.
    void CoastCounted(double dt, int steps)
    {
        if (steps <= 0)
            return;
        double to = mPosition;
        if (AddsExactly(to, dt, steps)) {
            to += static_cast<double>(steps) * dt;
        } else {
            for (int i = 0; i < steps; ++i)
                to += dt;
        }
        if (!(to < mCoastLimit))
            to -= mFtime;
        mPosition = to;
    }
    // Evaluates the active controls over the interval and runs the calls it touched.
    void RunControls(double from, double to);

    double GetPosition() const { return mPosition; }
    void SetPosition(double position)
    {
        mPosition = position;
        ForgetCoastLimit();
    }
    float GetFtime() const { return mFtime; }
    int GetDirection() const { return mDirection; }
    int GetType() const { return mType; }
    bool IsPingPongForward() const { return mPingPongForward; }
    KCEffect* GetOwner() const { return mOwner; }

private:
    void ForgetCoastLimit()
    {
        mCoastLimit = -std::numeric_limits<double>::infinity();
        mCoastWraps = false;
    }
    // Whether from + dt + dt + ... (up to `steps` of dt, dt >= 0) adds without rounding, so that the sum of i steps
    // is from + i * dt: both whole multiples of dt's lowest bit, and every sum short of 2^52 of them. The game's
    // steps are floats and its positions sums of them from 0, well inside that.
    static bool AddsExactly(double from, double dt, int steps)
    {
        if (dt == 0.0)
            return true;
        const int low = LowestBit(dt);
        if (low == kNoLowestBit || !(from >= 0.0) || (from != 0.0 && LowestBit(from) < low) || low > 900)
            return false;
        // 2^(52 + low), made from its bits; a sum below half of 2^(53 + low) keeps its last bit.
        const double room = std::bit_cast<double>(static_cast<std::uint64_t>(52 + low + 1023) << 52);
        return from + (static_cast<double>(steps) + 1.0) * dt < room;
    }
    // The exponent of the lowest set bit of a positive normal double (kNoLowestBit for anything else).
    static constexpr int kNoLowestBit = -100000;
    static int LowestBit(double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
        if (exponent == 0 || exponent == 0x7FF || (bits >> 63) != 0)
            return kNoLowestBit;
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        return exponent - 1075 + std::countr_zero(mantissa);
    }
    // CoastSteps by the sums one at a time, for steps that may round.
    int CoastStepsOneByOne(double dt, int most) const
    {
        double to = mPosition;
        int steps = 0;
        while (steps < most) {
            if (!((to += dt) < mCoastLimit))
                return CoastsRound(dt, to) ? steps + 1 : steps;
            ++steps;
        }
        return steps;
    }
    // Whether a step of dt that reached the limit (at `to`) comes round the run's end as Coast may take it; `to`
    // is then where it lands.
    bool CoastsRound(double dt, double& to) const
    {
        if (!mCoastWraps || !(dt <= mFtime))
            return false;
        to -= mFtime;
        // Landing on the start, the full step leaves the range's last call, for its end, standing.
        return to > 0.0 && to < mCoastLimit;
    }

    // One queued call of an evaluation.
    struct PendingCall {
        double key;
        KCControlFunc function;
        CallBackArgs args;
    };

    // One step of the position; each interval it covers goes to run(from, to), which answers whether the step may
    // go on (false once a call deleted the timer or replaced its length).
    template <class Run>
    void StepWith(double dt, Run&& run);
    static bool TouchesPoint(const TimerControl& control, double from, double to);
    // The calls a range control makes over the interval, in order, each handed to queue(t).
    template <class Queue>
    void DecideRange(TimerControl& control, double from, double to, Queue&& queue) const;
    void EvaluatePoint(const TimerControl& control, double from, double to, std::vector<PendingCall>& calls) const;
    void EvaluateRange(TimerControl& control, double from, double to, std::vector<PendingCall>& calls) const;
    KCCallBackParams* LoadControlParams(XmlNode control, const char* function);

    KCEffect* mOwner;
    float mFtime = 0.0f;
    int mDirection = kStill;
    int mType = kNoType;
    bool mRunning = false;
    double mPosition = 0.0;
    bool mFinished = false;
    bool mPingPongForward = false;
    bool mAbort = false;
    // See Coast: below it, a forward step changes only the position.
    double mCoastLimit = -std::numeric_limits<double>::infinity();
    bool mCoastWraps = false;
    std::list<TimerControl> mControls;
    std::vector<std::unique_ptr<KCCallBackParams>> mParamSets;
    std::vector<PendingCall> mSpareCalls;
    // Cleared by the destructor; a running evaluation holds a copy to learn that a call deleted the timer.
    std::shared_ptr<bool> mAlive;
};
