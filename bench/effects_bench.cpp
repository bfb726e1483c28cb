// Effects stepped per millisecond with 1,000 live effects, as a busy café frame has them: each effect runs a
// cycling 1 s timer with a fade range over the whole run and a point at its middle, and a second, paused timer,
// on a target that takes alpha and visibility. Rows:
//   Effects/ours    KCEffect::Update of every effect by one 16 ms frame (controls evaluated, calls sorted and
//                   made through the function table's functions)
//   Effects/floor   a plain loop doing the same arithmetic per effect (advance, wrap, the range's progress, the
//                   point test, two calls through function pointers): no evaluation table, no queue. There is no
//                   outside peer for this; the floor says how much the general machinery costs over the least
//                   work that gives the same result.
// Items are effects: items_per_second / 1000 is effects stepped per millisecond.
//
// A running animation's timer as the animation controller sets it up (a looping 0.8 s record, a range over the
// run that sets the frame), 1,000 of them stepped by the board's 10 ms:
//   AnimTimers/called   KCTimer::Advance: the range's calls decided, queued, sorted and made through the function
//   AnimTimers/quiet    KCTimer::AdvanceQuiet: the same decisions handed back, the frame set by the caller (the
//                       animation controller's way)

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/effects/kc_timer.h"

namespace {

constexpr int kLive = 1000;
constexpr float kFrame = 0.016f;

constexpr const char* kEffectXml = R"(<effects><effect name="pulse"><timers>
  <timer name="run" type="cycle" ftime="1" direction="forward">
    <control id="0" type="range" starttime="0" endtime="1" function="DlgFadeIn" active="1"/>
    <control id="1" type="point" starttime="0.5" function="DlgShow" active="1"/>
  </timer>
  <timer name="idle" type="usual" ftime="1" direction="forward"/>
</timers><messages><message name="onshow" timer_id="run" command="start"/></messages></effect></effects>)";

class Target final : public KCIEffect {
public:
    void SetAlpha(float value) override { alpha = value; }
    void SetScale(float) override {}
    void SetVisible(bool value) override { visible = value; }
    void SetScalePointX(int) override {}
    void SetScalePointY(int) override {}
    void SetOffsetX(int) override {}
    void SetOffsetY(int) override {}
    std::string GetName() const override { return "bench"; }
    float alpha = 1.0f;
    bool visible = false;
};

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kLive);
}

void Effects_ours(benchmark::State& state)
{
    LoadEffectBytes(kEffectXml);
    std::vector<Target> targets(kLive);
    std::vector<std::unique_ptr<KCEffect>> effects;
    for (int i = 0; i < kLive; ++i) {
        effects.push_back(CreateEffect("pulse"));
        effects.back()->SetOwner(&targets[i]);
        effects.back()->SendMessage("onshow");
        effects.back()->Update(kFrame * static_cast<float>(i % 60));  // spread over the run
    }
    for (auto _ : state) {
        for (const auto& effect : effects)
            effect->Update(kFrame);
        benchmark::DoNotOptimize(targets.data());
    }
    Report(state);
    UnloadEffectFile();
}
BENCHMARK(Effects_ours);

void SetAlphaOf(Target* target, float t) { target->SetAlpha(t); }
void ShowOf(Target* target, float) { target->SetVisible(true); }

void Effects_floor(benchmark::State& state)
{
    struct Plain {
        double position;
        Target* target;
    };
    std::vector<Target> targets(kLive);
    std::vector<Plain> effects;
    for (int i = 0; i < kLive; ++i)
        effects.push_back({kFrame * static_cast<double>(i % 60), &targets[i]});
    void (*volatile fade)(Target*, float) = SetAlphaOf;
    void (*volatile show)(Target*, float) = ShowOf;
    for (auto _ : state) {
        for (Plain& effect : effects) {
            const double from = effect.position;
            double to = from + kFrame;
            if (from <= 0.5 && 0.5 <= std::min(to, 1.0))
                show(effect.target, 0.5f);
            fade(effect.target, static_cast<float>(std::min(to, 1.0)));
            if (to >= 1.0)
                to -= 1.0;
            effect.position = to;
        }
        benchmark::DoNotOptimize(targets.data());
    }
    Report(state);
}
BENCHMARK(Effects_floor);

constexpr float kRecord = 0.8f;
constexpr double kBoardStep = 0.01;
constexpr int kRecordFrames = 8;

int FrameAt(float t)
{
    return static_cast<int>(std::trunc(static_cast<float>(kRecordFrames - 1) * t));
}

int gFrame = 0;
int SetFrame(CallBackArgs* args)
{
    gFrame = FrameAt(args->t);
    return 1;
}

std::vector<std::unique_ptr<KCTimer>> MakeAnimTimers()
{
    std::vector<std::unique_ptr<KCTimer>> timers;
    for (int i = 0; i < kLive; ++i) {
        auto timer = std::make_unique<KCTimer>(nullptr);
        timer->SetState({TimerState::kFtime | TimerState::kDirection | TimerState::kType, kRecord, KCTimer::kForward,
                         KCTimer::kCycle, true});
        TimerControl range;
        range.kind = TimerControl::kRange | TimerControl::kKeepFunction;
        range.endtime = kRecord;
        range.function = SetFrame;
        range.active = true;
        timer->AddControl(range);
        timer->Advance(kBoardStep * (i % 80));  // spread over the run
        timers.push_back(std::move(timer));
    }
    return timers;
}

void AnimTimers_called(benchmark::State& state)
{
    const auto timers = MakeAnimTimers();
    for (auto _ : state) {
        for (const auto& timer : timers)
            timer->Advance(kBoardStep);
        benchmark::DoNotOptimize(gFrame);
    }
    Report(state);
}
BENCHMARK(AnimTimers_called);

void AnimTimers_quiet(benchmark::State& state)
{
    const auto timers = MakeAnimTimers();
    for (auto _ : state) {
        for (const auto& timer : timers) {
            TimerOutcome outcome;
            if (timer->AdvanceQuiet(kBoardStep, outcome) && outcome.called[0])
                gFrame = FrameAt(outcome.t[0]);
        }
        benchmark::DoNotOptimize(gFrame);
    }
    Report(state);
}
BENCHMARK(AnimTimers_quiet);

}  // namespace

BENCHMARK_MAIN();
