/*
 * Runs KCTimer through a table of scenarios and a handful of direct tests. Each scenario builds a
 * running timer with recording controls and advances it by the listed steps. It then compares the
 * "id:t" words that RecordCall leaves in the shared CallLog, the final position and the finished
 * flag with the case. A second pass over the same cases checks that AdvanceQuiet predicts, per
 * control, the same calls and the same arguments as Advance. The remaining tests cover SetState
 * and GetState, control replacement, degenerate lengths, steps that are no number, loading from
 * effect XML, callback parameters, and counted coasting against Coast.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/effect_file.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_timer.h"
#include "engine/xml/xml_access.h"
#include "tests/engine/effects/call_log.h"

namespace {

// One control of a scenario: kind is P, R or any other int to test an unknown kind. e is read only
// by a range, so a point row can leave it out.
struct ControlRow {
    int kind;
    int id;
    float s;
    float e = 0.0f;
};

// calls is the expected CallLog text after all steps: space-separated "id:t" words in call order,
// empty when nothing fires.
struct TimerCase {
    const char* name;
    int type;
    int direction;
    float ftime;
    double start;
    std::vector<ControlRow> controls;
    std::vector<double> steps;  // each an Advance
    const char* calls;
    double endPosition;
    bool finished;
};

// Builds the timer for a case at c.start, with every control writing into CallLog through
// RecordCall.
std::unique_ptr<KCTimer> MakeTimer(const TimerCase& c)
{
    auto made = std::make_unique<KCTimer>(nullptr);
    KCTimer& timer = *made;
    // The mask picks which fields SetState applies; the trailing true is the running flag.
    timer.SetState({TimerState::kFtime | TimerState::kDirection | TimerState::kType, c.ftime, c.direction, c.type,
                    true});
    timer.SetRunning(true);  // also an endless timer, which SetState keeps stopped
    // Set after SetState, because SetState places a backward timer at its end, which would
    // override the case's start.
    timer.SetPosition(c.start);
    for (const ControlRow& row : c.controls) {
        TimerControl control;
        // Without kKeepFunction, AddControl drops the function (see AddReplaceAndEnableControls),
        // and nothing would be logged.
        control.kind = row.kind | TimerControl::kKeepFunction;
        control.id = row.id;
        control.starttime = row.s;
        control.endtime = row.e;
        control.function = RecordCall;
        control.active = true;
        timer.AddControl(control);
    }
    return made;
}

// One-letter aliases keep each case of the table on one or two lines.
constexpr int P = TimerControl::kPoint;
constexpr int R = TimerControl::kRange;
constexpr int F = KCTimer::kForward;
constexpr int B = KCTimer::kBackward;

// A range reports t mapped to 0..1 over the range and a point reports its own time. For example, a
// range 0..0.5 entered and left in one step logs "1:0 1:1". In the first case, steps of 0.25 over
// a 0..1 range log entry 1:0, then inside 0.25, 0.5 and 0.75, then exit 1:1, and the timer
// finishes at 1.
const TimerCase kCases[] = {
    {"range stepped through: entry+inside, inside, inside, exit", KCTimer::kUsual, F, 1.0f, 0.0, {{R, 1, 0, 1}},
     {0.25, 0.25, 0.25, 0.25}, "1:0 1:0.25 1:0.5 1:0.75 1:1", 1.0, true},
    {"range covered by one step: entry and exit only", KCTimer::kUsual, F, 1.0f, 0.0, {{R, 1, 0, 1}}, {1.0},
     "1:0 1:1", 1.0, true},
    {"cycle wraps: the point at the end, then the point at 0", KCTimer::kCycle, F, 1.0f, 0.9, {{P, 1, 0}, {P, 2, 1}},
     {0.2}, "2:1 1:0", 0.1, false},
    {"ping-pong reflects and evaluates the way back", KCTimer::kPingPong, F, 1.0f, 0.9,
     {{P, 1, 0.95f}, {P, 2, 0.85f}}, {0.3, 0.3}, "1:0.95 2:0.85 1:0.95", 0.5, false},
    {"usual timer reaches its end once, the rest of a long step is dropped", KCTimer::kUsual, F, 1.0f, 0.0,
     {{R, 1, 0, 1}, {P, 2, 0.5f}}, {2.5}, "2:0.5 1:0 1:1", 1.0, true},
    {"cycle takes a long step in whole runs", KCTimer::kCycle, F, 1.0f, 0.0, {{P, 1, 0}, {P, 2, 0.5f}}, {2.5},
     "1:0 2:0.5 1:0 2:0.5 1:0 2:0.5", 0.5, false},
    {"endless timer moves in one step and never finishes", KCTimer::kUsual, F, KCTimer::kEndless, 0.0, {{P, 1, 3}},
     {5.0}, "1:3", 5.0, false},
    {"a point on the boundary of two steps fires in both", KCTimer::kUsual, F, 1.0f, 0.0, {{P, 1, 0.5f}},
     {0.25, 0.25, 0.25}, "1:0.5 1:0.5", 0.75, false},
    {"backward range: entry at 1, inside, exit at 0", KCTimer::kUsual, B, 1.0f, 1.0, {{R, 1, 0, 1}}, {0.6, 0.6},
     "1:1 1:0.4 1:0", -0.2, true},
    {"backward end step below 0 gives a negative t", KCTimer::kUsual, B, 1.0f, 0.3, {{R, 1, -0.1f, 0.5f}}, {0.6},
     "1:-0.33", -0.3, true},
    {"forward: points before ranges, a point at the end keeps control order", KCTimer::kUsual, F, 2.0f, 0.0,
     {{R, 1, 0, 0.5f}, {P, 2, 0.5f}, {P, 3, 0.25f}}, {0.5}, "3:0.25 1:0 1:1 2:0.5", 0.5, false},
    {"backward: ranges before points", KCTimer::kUsual, B, 2.0f, 1.0, {{R, 1, 0.5f, 1}, {P, 2, 0.75f}}, {0.5},
     "1:1 1:0 2:0.75", 0.5, false},
    {"an empty range and an unknown kind never fire", KCTimer::kUsual, F, 1.0f, 0.0, {{R, 1, 0.5f, 0.5f}, {3, 2, 0.5f}},
     {1.0}, "", 1.0, true},
    {"a timer without a type runs on past its end without finishing", KCTimer::kNoType, F, 1.0f, 0.0, {{P, 1, 0.5f}},
     {0.75, 0.75}, "1:0.5", 1.5, false},
};

// Runs each kCases entry under both tests below.
class TimerScenario : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerScenario, CallsAndEndState)
{
    const TimerCase& c = GetParam();
    const std::unique_ptr<KCTimer> timer = MakeTimer(c);
    // Cleared after building, so only the calls made by the steps are compared.
    CallLog().clear();
    for (double dt : c.steps)
        timer->Advance(dt);
    EXPECT_EQ(CallLog(), c.calls) << c.name;
    // Compared within 1e-9 because wrapping sums such as 0.9 + 0.2 in a cycle need not land
    // exactly on 0.1.
    EXPECT_NEAR(timer->GetPosition(), c.endPosition, 1e-9) << c.name;
    EXPECT_EQ(timer->IsFinished(), c.finished) << c.name;
}

// The quiet advance decides what the calls would have been: for each control, whether it was called in the step
// and the argument of its last call; the position and the end come out the same. A step longer than a run is
// refused (and then taken by Advance).
TEST_P(TimerScenario, QuietAdvanceDecidesAsTheCalls)
{
    // Two identical timers, one advanced with calls and one quietly, so their state can be
    // compared after every step.
    const TimerCase& c = GetParam();
    const std::unique_ptr<KCTimer> called = MakeTimer(c);
    const std::unique_ptr<KCTimer> quiet = MakeTimer(c);
    for (double dt : c.steps) {
        // Cleared per step, so calls holds only this step's words for the comparison with outcome.
        CallLog().clear();
        called->Advance(dt);
        const std::string calls = CallLog();
        TimerOutcome outcome;
        if (!quiet->AdvanceQuiet(dt, outcome)) {
            // Only a step longer than the timer's length may be refused. Advancing with calls
            // keeps the quiet timer level with the other, and the step is not compared.
            EXPECT_GT(dt, quiet->GetFtime()) << c.name;
            quiet->Advance(dt);
            continue;
        }
        // outcome.called and outcome.t are indexed in the order the controls were added, which is
        // the order of c.controls.
        for (std::size_t i = 0; i < c.controls.size(); ++i) {
            // The last "id:t" word of the control's id in the step's calls.
            std::string last;
            const std::string id = std::to_string(c.controls[i].id) + ":";
            // A match counts only at the start of the text or after a space, so id 1 is not found
            // inside "21:". When no space follows, find gives npos and substr takes the rest of
            // the text.
            for (std::size_t at = 0; (at = calls.find(id, at)) != std::string::npos; at += id.size())
                if (at == 0 || calls[at - 1] == ' ')
                    last = calls.substr(at + id.size(), calls.find(' ', at) - at - id.size());
            EXPECT_EQ(outcome.called[i], !last.empty()) << c.name << ", control " << i;
            if (!last.empty()) {
                CallLog().clear();
                CallBackArgs args;
                args.id = c.controls[i].id;
                args.t = outcome.t[i];
                // Rather than parse the logged number, outcome.t is written through the same
                // RecordCall formatting and the two texts are compared.
                RecordCall(&args);
                EXPECT_EQ(CallLog(), id + last) << c.name << ", control " << i;
            }
        }
        // Exact equality: the quiet path must land on the same position bits as the calling path.
        EXPECT_EQ(quiet->GetPosition(), called->GetPosition()) << c.name;
        EXPECT_EQ(quiet->IsFinished(), called->IsFinished()) << c.name;
    }
}

// Cases are named by index, because their descriptions contain spaces, which gtest parameter names
// do not allow.
INSTANTIATE_TEST_SUITE_P(Timer, TimerScenario, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TimerCase>& info) { return "case" + std::to_string(info.index); });

TEST(KCTimer, SetStateKeepsAZeroLengthTimerStoppedAndStartsBackwardAtTheEnd)
{
    KCTimer timer(nullptr);
    // With zero length and the usual type, SetState leaves the timer stopped even though running
    // is passed as true.
    timer.SetState({TimerState::kFtime | TimerState::kType, 0.0f, 0, KCTimer::kUsual, true});
    EXPECT_FALSE(timer.IsRunning());

    // The mask leaves out kType, so the type stays kUsual. Going backward with length 2, the timer
    // starts at position 2.
    timer.SetState({TimerState::kFtime | TimerState::kDirection, 2.0f, KCTimer::kBackward, 0, true});
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetPosition(), 2.0);
    EXPECT_FALSE(timer.IsPingPongForward());

    // Preset to zeros and running false, so the checks below show which fields GetState writes. It
    // fills only the masked fields, plus running.
    TimerState state{TimerState::kFtime | TimerState::kType, 0, 0, 0, false};
    timer.GetState(state);
    EXPECT_EQ(state.ftime, 2.0f);
    EXPECT_EQ(state.type, KCTimer::kUsual);
    EXPECT_EQ(state.direction, 0);  // not asked for
    EXPECT_TRUE(state.running);
}

TEST(KCTimer, AddReplaceAndEnableControls)
{
    KCTimer timer(nullptr);
    timer.SetState({TimerState::kFtime | TimerState::kDirection | TimerState::kType, 1.0f, KCTimer::kForward,
                    KCTimer::kUsual, true});
    // Both trailing flags are true, yet after AddControl the function is gone and inside reads
    // false.
    TimerControl dropped{TimerControl::kPoint, 1, 0.5f, 0, RecordCall, nullptr, nullptr, 0, true, true};
    timer.AddControl(dropped);  // without the keep bit the function is not taken
    ASSERT_NE(timer.GetControl(1), nullptr);
    EXPECT_EQ(timer.GetControl(1)->function, nullptr);
    EXPECT_EQ(timer.GetControl(1)->kind, TimerControl::kPoint);
    EXPECT_FALSE(timer.GetControl(1)->inside);

    TimerControl replacement{TimerControl::kPoint, 1, 0.25f, 0, RecordCall, nullptr, nullptr, 0, false, true};
    // ReplaceControl takes the replacement's function even without kKeepFunction, as the later
    // "1:0.25" shows. An unknown id returns false from both calls.
    EXPECT_TRUE(timer.ReplaceControl(replacement));
    EXPECT_FALSE(timer.ReplaceControl({TimerControl::kPoint, 9}));
    EXPECT_FALSE(timer.EnableControl(9, true));
    CallLog().clear();
    // The step passes the point at 0.25, but the replacement came in inactive.
    timer.Advance(0.5);
    EXPECT_EQ(CallLog(), "");  // replaced as inactive
    EXPECT_TRUE(timer.EnableControl(1, true));
    // Rewind moves the timer back so that the point is crossed again once enabled.
    timer.Rewind();
    timer.Advance(0.5);
    EXPECT_EQ(CallLog(), "1:0.25");
}

TEST(KCTimer, LoopsOverWholeRunsEnd)
{
    // A negative length from a built-in table, a start that skips SetState's check, and runs too short to walk.
    KCTimer negative(nullptr);
    // The trailing false leaves the timer stopped, so SetRunning starts it to reach Advance with a
    // negative length.
    negative.SetState({TimerState::kFtime | TimerState::kType | TimerState::kDirection, -0.5f, KCTimer::kForward,
                       KCTimer::kCycle, false});
    negative.SetRunning(true);
    negative.Advance(1.0);

    KCTimer tiny(nullptr);
    // A step of 1e6 over a length of 1e-7 spans about 1e13 runs. Finishing within a second shows
    // the runs are not walked one at a time, and the position must still lie in 0..length.
    tiny.SetState({TimerState::kFtime | TimerState::kType | TimerState::kDirection, 1e-7f, KCTimer::kForward,
                   KCTimer::kPingPong, true});
    const auto began = std::chrono::steady_clock::now();
    tiny.Advance(1e6);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    EXPECT_GE(tiny.GetPosition(), 0.0);
    EXPECT_LE(tiny.GetPosition(), tiny.GetFtime());
}

TEST(KCTimer, StepsThatAreNoNumberAreIgnoredByEveryKind)
{
    const struct {
        int type;
        int direction;
        float ftime;
    } kinds[] = {
        {KCTimer::kUsual, F, 1.0f},          {KCTimer::kSelfDestructive, F, 1.0f}, {KCTimer::kCycle, F, 1.0f},
        {KCTimer::kCycle, B, 1.0f},          {KCTimer::kPingPong, F, 1.0f},        {KCTimer::kPingPong, B, 1.0f},
        {KCTimer::kNoType, F, 1.0f},         {KCTimer::kUsual, F, KCTimer::kEndless},
    };
    for (const auto& kind : kinds) {
        // NaN and both infinities, for each type, direction and endless length in kinds.
        for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(testing::Message() << "type " << kind.type << " direction " << kind.direction << " ftime "
                                            << kind.ftime << " step " << bad);
            // The range covers the whole run, so every ordinary step inside it makes at least one
            // call.
            const TimerCase c{"", kind.type, kind.direction, kind.ftime, 0.5, {{R, 1, 0, 1}}, {}, "", 0, false};
            const std::unique_ptr<KCTimer> timer = MakeTimer(c);
            // One ordinary step first, so the bad step hits a timer already in motion.
            timer->Advance(0.25);
            const double before = timer->GetPosition();
            CallLog().clear();
            timer->Advance(bad);
            EXPECT_EQ(CallLog(), "");
            EXPECT_EQ(timer->GetPosition(), before);
            EXPECT_FALSE(timer->IsFinished());
            // And the timer goes on from where it was.
            timer->Advance(0.125);
            EXPECT_NE(CallLog(), "");
            // Measured as a distance, since backward and ping-pong timers move down.
            EXPECT_DOUBLE_EQ(std::abs(timer->GetPosition() - before), 0.125);
        }
    }
}

TEST(KCTimer, LoadsTimerControlsAndDeclaredParameters)
{
    // Timer a has a negative length. Control 4 has an endtime and a speed too large for 32 bits.
    // Control 5 names a function with no declaration, and control 6 has no active attribute. The
    // declaration list ends with a param without a name.
    LoadEffectBytes(R"(<effects>
        <callback_params>
          <function name="DlgFadeIn"><param name="speed" type="float"/><param name="count" type="int"/>
            <param name="flag" type="bool"/><param type="int"/></function>
        </callback_params>
        <effect name="e"><timers>
          <timer name="a" type="cycle" ftime="-0.5" direction="forward"/>
          <timer name="b" type="ping_pong" ftime="2.5" direction="backward">
            <control id="4" type="range" starttime="0.5" endtime="99999999999.5" function="DlgFadeIn" active="1"
                     speed="12345678901.5" count="7" flag="true"/>
            <control id="5" type="point" starttime="1" function="NoSuchFunction" active="true" speed="3"/>
            <control id="6" type="point" starttime="1" function="DlgFadeIn"/>
          </timer>
        </timers></effect>
      </effects>)");
    // Needed before any timer is loaded, since a control's params are built from the declarations
    // of its function.
    LoadCallbackParams();
    const XmlNode effects = GetEffectsNode();
    ASSERT_TRUE(effects);
    const std::vector<XmlNode> timers = XmlSelectNodes(effects, "effect/timers/timer");
    ASSERT_EQ(timers.size(), 2u);

    KCTimer negative(nullptr);
    negative.Load(timers[0]);
    EXPECT_EQ(negative.GetFtime(), 0.0f);  // a negative length other than endless reads 0
    EXPECT_EQ(negative.GetType(), KCTimer::kCycle);
    EXPECT_FALSE(negative.IsRunning());
    negative.SetRunning(true);
    // Running a zero-length cycle must still return.
    negative.Advance(1.0);  // and it terminates

    KCTimer timer(nullptr);
    timer.Load(timers[1]);
    EXPECT_EQ(timer.GetFtime(), 2.5f);
    EXPECT_EQ(timer.GetDirection(), KCTimer::kBackward);
    // A backward timer starts at its length, as with SetState.
    EXPECT_EQ(timer.GetPosition(), 2.5);
    EXPECT_FALSE(timer.IsPingPongForward());

    const TimerControl* range = timer.GetControl(4);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->kind, TimerControl::kRange);
    EXPECT_TRUE(range->active);
    EXPECT_NE(range->function, nullptr);
    EXPECT_FLOAT_EQ(range->endtime, 99999999999.5f);  // read as written, not wrapped at 32 bits
    ASSERT_NE(range->params, nullptr);
    float speed = 0;
    EXPECT_TRUE(range->params->GetFloat("speed", &speed, 1.0f));
    EXPECT_FLOAT_EQ(speed, 12345678901.5f);
    int count = 0;
    EXPECT_TRUE(range->params->GetInt("count", &count, 0));
    EXPECT_EQ(count, 7);
    bool flag = false;
    EXPECT_TRUE(range->params->GetBool("flag", &flag, false));
    EXPECT_TRUE(flag);
    float missing = 0;
    // A missing name returns false and writes the given default.
    EXPECT_FALSE(range->params->GetFloat("other", &missing, 0.75f));
    EXPECT_EQ(missing, 0.75f);

    const TimerControl* unknown = timer.GetControl(5);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->function, nullptr);
    EXPECT_EQ(unknown->params, nullptr);  // no declarations for an unknown name
    EXPECT_FALSE(timer.GetControl(6)->active);  // no active attribute: never fires
    // Unloaded and cleared so later tests do not see this file or its declarations.
    UnloadEffectFile();
    ClearCallbackParams();
}

TEST(KCCallBackParams, ValuesReplaceAndConvert)
{
    KCCallBackParams params;
    params.SetFloat("x", 2.5f);
    // The same name keeps one value; the later set wins whatever its type.
    params.SetInt("x", 3);  // replaces the float
    float asFloat = 0;
    EXPECT_TRUE(params.GetFloat("x", &asFloat, 0));
    EXPECT_EQ(asFloat, 3.0f);
    params.SetBool("b", true);
    // GetFloat converts: an int 3 reads 3.0 and a bool true reads 1.0.
    EXPECT_TRUE(params.GetFloat("b", &asFloat, 0));
    EXPECT_EQ(asFloat, 1.0f);
    EXPECT_TRUE(params.Has("b"));
    EXPECT_FALSE(params.Has("c"));
}

}  // namespace

namespace {

// Steps counted ahead (CoastSteps) and taken at once (CoastCounted) come out as Coast's steps taken one at a time:
// the same count and the same position to the bit, for positions and steps whose sums add exactly (a game's float
// steps from the start of a run) and for those that round (a phase kept from elsewhere, steps that are no float),
// with limits met inside the count, at its last step and beyond it, and loops that come round their end (a count
// stops at the first step that comes round).
TEST(KCTimer, StepsCountedAheadAreCoastsStepByStep)
{
    const struct {
        double start;
        double dt;
        double limit;  // -1: the run's end, coming round it
        int most;
    } cases[] = {
        {0.0, 0.01f, 0.5, 1000},           {0.0, 0.01f, 0.5, 50},          {0.0, 0.01f, 0.5, 49},
        {0.25, 0.016f, 0.9, 1000},         {0.0, 1.0f / 60.0f, 2.75, 1000}, {0.1, 0.01f, 0.5, 1000},
        {1.0 / 3.0, 0.01f, 0.6, 1000},     {0.0, 0.1, 0.7, 1000},           {0.2, 0.0f, 0.5, 1000},
        {0.2, 0.0f, 0.1, 1000},            {0.6, 0.01f, 0.5, 1000},         {0.0, 0.01f, 0.01f, 1000},
        {0.0, 0.125f, 1.0, 1000},          {0.5, 0.125f, -1.0, 1000},       {0.03, 0.01f, -1.0, 1000},
        {0.0, 0.07f, -1.0, 1000},          {0.0, 1e-300, 0.5, 1000},        {0.0, 0.01f, 1e30, 1000},
        {0.0, 0.01f, -HUGE_VAL, 1000},     {0.0, 3.0f, -1.0, 1000},         {1e17, 0.01f, 2e17, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.dt << " * n < " << c.limit << " up to " << c.most);
        // A cycle of length 1 with no controls, so only positions matter.
        const TimerCase setup{"", KCTimer::kCycle, F, 1.0f, 0.0, {}, {}, "", 0, false};
        const std::unique_ptr<KCTimer> counted = MakeTimer(setup);
        const std::unique_ptr<KCTimer> stepped = MakeTimer(setup);
        for (KCTimer* timer : {counted.get(), stepped.get()}) {
            timer->SetPosition(c.start);
            // Negative limits other than -HUGE_VAL mean the run's end, coming round. -HUGE_VAL is
            // passed on as a limit of its own.
            if (c.limit < 0.0 && c.limit != -HUGE_VAL)
                timer->SetCoastLimit(timer->GetFtime(), true);
            else
                timer->SetCoastLimit(c.limit);
        }
        // A count ends with the first step that comes round.
        int steps = 0;
        // before holds the position ahead of each step, so a position that drops marks a step that
        // came round; that step is counted and ends the count.
        for (double before = c.start; steps < c.most && stepped->Coast(c.dt); before = stepped->GetPosition()) {
            ++steps;
            if (stepped->GetPosition() < before)
                break;
        }
        // The count must match the walk, including a cap at most and a stop at the first step that
        // comes round.
        EXPECT_EQ(counted->CoastSteps(c.dt, c.most), steps);
        // Taking the counted steps at once must reach the walked position exactly, not merely
        // close to it.
        counted->CoastCounted(c.dt, steps);
        EXPECT_EQ(counted->GetPosition(), stepped->GetPosition());
    }
}

}  // namespace
