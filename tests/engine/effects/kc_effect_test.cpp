/*
 * Tests KCEffect on a target without a widget, using effects made by name from the shared effect
 * XML, which each test loads and unloads. Messages start, stop, pause or restart an effect's
 * timers; each Update advances them and runs the controls the new position reaches. Those controls
 * call functions that set the owner's alpha, scale, visibility and offsets. The tests check the
 * timing of those calls, what happens when an owner is destroyed or an effect is messaged from
 * inside a call, when the owner is told the effect may run, and how effects are built from tables
 * and functions found by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"
#include "tests/engine/effects/call_log.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using enginetest::kEffectXml;

// A target without a widget: it records what the effect does to it, and may be told to drop its effect when
// hidden, as an item does that unloads at the end of its animation.
class TestTarget final : public KCIEffect {
public:
    void SetAlpha(float value) override { alpha = value; }
    void SetScale(float value) override { scale = value; }
    // With dropEffectWhenHidden set, hiding destroys the effect from inside that effect's own
    // call, which the ending test relies on.
    void SetVisible(bool value) override
    {
        visible = value;
        if (!value && dropEffectWhenHidden)
            effect.reset();
    }
    void SetScalePointX(int) override {}
    void SetScalePointY(int) override {}
    void SetOffsetX(int x) override { offsetX = x; }
    void SetOffsetY(int y) override { offsetY = y; }
    std::string GetName() const override { return "target"; }
    // Counts each time the effect reports that it may have work again, for the quiet-effect test.
    void EffectMayRun() override { ++mayRun; }

    // Makes the named effect and targets itself with it.
    KCEffect& Use(const char* name)
    {
        effect = CreateEffect(name);
        // An unknown name gives null, and throwing ends the test at once instead of dereferencing
        // it.
        if (!effect)
            throw std::runtime_error("no effect");
        // The functions act on whatever the effect's owner is, so the target must own its effect
        // before any message is sent.
        effect->SetOwner(this);
        return *effect;
    }

    std::unique_ptr<KCEffect> effect;
    float alpha = 1.0f;
    float scale = 1.0f;
    bool visible = false;
    int offsetX = 0;
    int offsetY = 0;
    bool dropEffectWhenHidden = false;
    int mayRun = 0;
};

class EffectTest : public testing::Test {
protected:
    // Constants are reset before the file is loaded, because the file can change them: Match3PosX
    // reads 600 with it and 512 without.
    void SetUp() override
    {
        ResetEffectConstants();
        LoadEffectBytes(kEffectXml);
    }
    void TearDown() override
    {
        UnloadEffectFile();
        ResetEffectConstants();
    }
    TestTarget target;
};

TEST_F(EffectTest, FadesInAndOutAndHidesAWidgetlessTarget)
{
    KCEffect& effect = target.Use("dialog");
    // True means the message exists. The controls at position 0 act before it returns.
    ASSERT_TRUE(effect.SendMessage("onshow"));
    // The position-0 controls acted before the message returned.
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(target.alpha, 0.0f);
    // Four steps of 0.1 s give 0.8 of the 0.5 s fade.
    for (int i = 0; i < 4; ++i)
        effect.Update(0.1f);
    EXPECT_NEAR(target.alpha, 0.8f, 1e-5);
    effect.Update(0.1f);
    EXPECT_EQ(target.alpha, 1.0f);
    EXPECT_TRUE(effect.GetTimer(0)->IsFinished());

    // The fade-out starts from the full alpha that the fade-in left.
    ASSERT_TRUE(effect.SendMessage("onhide"));
    EXPECT_EQ(target.alpha, 1.0f);
    effect.Update(0.25f);
    EXPECT_NEAR(target.alpha, 0.5f, 1e-6);
    // The target stays visible until the fade-out reaches its end, and only then is hidden.
    EXPECT_TRUE(target.visible);
    effect.Update(0.25f);
    EXPECT_EQ(target.alpha, 0.0f);
    EXPECT_FALSE(target.visible);
}

TEST_F(EffectTest, PauseResumeAndRestart)
{
    KCEffect& effect = target.Use("dialog");
    effect.SendMessage("onshow");
    effect.Update(0.1f);
    // While held, the update does not move the timer, so alpha stays at 0.2.
    effect.SendMessage("hold");
    effect.Update(0.1f);
    EXPECT_NEAR(target.alpha, 0.2f, 1e-6);
    effect.SendMessage("go_on");
    effect.Update(0.1f);
    EXPECT_NEAR(target.alpha, 0.4f, 1e-6);  // continued where it stood

    effect.SendMessage("onshow");  // stop, then start: from the beginning
    EXPECT_EQ(effect.GetTimer(0)->GetPosition(), 0.0);
    EXPECT_EQ(target.alpha, 0.0f);

    TestTarget other;
    // back runs its timer backward, so after restart and 0.4 s it stands at 0.6 of a 1 s span.
    KCEffect& back = other.Use("back");
    back.SendMessage("restart");
    back.Update(0.4f);
    EXPECT_NEAR(back.GetTimer(0)->GetPosition(), 0.6, 1e-6);
    back.SendMessage("restart");
    EXPECT_EQ(back.GetTimer(0)->GetPosition(), 1.0);  // a backward timer starts again at its end
}

TEST_F(EffectTest, MessagesThatDoNothing)
{
    KCEffect& effect = target.Use("dialog");
    // An unknown name gives false from all three queries.
    EXPECT_FALSE(effect.HasMessage("nothing"));
    EXPECT_FALSE(effect.SendMessage("nothing"));
    EXPECT_FALSE(effect.AreMessagesEnabled("nothing"));

    // A missing timer, an unknown command, a control function named by a call and an unknown function: the
    // messages exist, and none acts.
    EXPECT_TRUE(effect.SendMessage("odd"));
    EXPECT_FALSE(target.visible);
    EXPECT_FALSE(effect.GetTimer(0)->IsRunning());

    // With messages disabled, the send still returns true, because the message exists, but nothing
    // acts.
    effect.EnableMessages("onshow", false);
    EXPECT_FALSE(effect.AreMessagesEnabled("onshow"));
    EXPECT_TRUE(effect.SendMessage("onshow"));
    EXPECT_FALSE(target.visible);
    EXPECT_EQ(target.alpha, 1.0f);
    effect.EnableMessages("onshow", true);
    EXPECT_TRUE(effect.AreMessagesEnabled("onshow"));
}

TEST_F(EffectTest, CreationTimersAndConstants)
{
    EXPECT_EQ(CreateEffect("missing"), nullptr);
    EXPECT_EQ(CreateEffect("dialog\"] | //effect[@name=\"back"), nullptr);  // names are not query text

    KCEffect& effect = target.Use("dialog");
    EXPECT_EQ(effect.GetName(), "dialog");
    KCTimer* first = effect.GetTimer(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(effect.GetTimer(1), nullptr);
    // An id already in use is refused and keeps its existing timer; a new id is added.
    EXPECT_FALSE(effect.AddTimer(0));
    EXPECT_EQ(effect.GetTimer(0), first);
    EXPECT_TRUE(effect.AddTimer(7));
    EXPECT_NE(effect.GetTimer(7), nullptr);

    // Bind stores a pointer and BindInt an int, in the same numbered slots; a slot never bound
    // reads null.
    int pair[2] = {};
    effect.Bind(kBindWidgetOffset, pair);
    effect.BindInt(kBindPartX, -42);
    EXPECT_EQ(effect.GetBinding(kBindWidgetOffset), pair);
    EXPECT_EQ(effect.GetBindingInt(kBindPartX), -42);
    EXPECT_EQ(effect.GetBinding(kBindGraphics), nullptr);

    EXPECT_EQ(GetEffectConstants().Match3PosX, 600.0f);
    EXPECT_EQ(GetEffectConstants().CareerAchievX, 60.0f);  // a const without val changes nothing
    EXPECT_EQ(GetEffectConstants().CareerAchievW, 66.0f);

    UnloadEffectFile();
    ResetEffectConstants();
    LoadEffectFile();  // no effect file here
    EXPECT_EQ(CreateEffect("dialog"), nullptr);
    // Without the file, the constants are back at their defaults.
    EXPECT_EQ(GetEffectConstants().Match3PosX, 512.0f);
}

TEST_F(EffectTest, OwnerDeletedByACallEndsTheEffectAtOnce)
{
    target.dropEffectWhenHidden = true;
    KCEffect& effect = target.Use("ending");
    // Both timers of this effect queue calls behind DlgHide, which drops the effect partway
    // through this update.
    effect.SendMessage("go");
    effect.Update(0.5f);
    // DlgHide dropped the effect; the alpha calls queued behind it in both timers never ran.
    EXPECT_EQ(target.effect, nullptr);
    EXPECT_FALSE(target.visible);
    EXPECT_EQ(target.alpha, 1.0f);
}

// A control function that logs its call and then sends onshow to the very effect running it, from
// inside Update.
int SendShowToOwnEffect(CallBackArgs* args)
{
    RecordCall(args);
    args->effect->SendMessage("onshow");
    return 1;
}

TEST_F(EffectTest, AControlMayMessageItsOwnEffect)
{
    KCEffect& effect = target.Use("dialog");
    TimerControl restart{TimerControl::kPoint | TimerControl::kKeepFunction, 9, 0.2f, 0, SendShowToOwnEffect};
    // A control that is not active is skipped, so it must be set active to run.
    restart.active = true;
    effect.GetTimer(0)->AddControl(restart);
    // The shared log is emptied so that only this test's calls appear in it.
    CallLog().clear();
    effect.SendMessage("onshow");
    effect.Update(0.25f);
    // Logged as id:position: control 9 ran once, at its point 0.2.
    EXPECT_EQ(CallLog(), "9:0.2");
    // The restart took effect; the calls already decided ran after it.
    EXPECT_EQ(effect.GetTimer(0)->GetPosition(), 0.0);
    EXPECT_NEAR(target.alpha, 0.5f, 1e-6);
    effect.Update(0.1f);
    // From the restarted position 0, one 0.1 s step gives alpha 0.2.
    EXPECT_NEAR(target.alpha, 0.2f, 1e-6);
}

// An owner may leave a quiet effect unvisited: everything that can give the effect work again tells it so.
TEST_F(EffectTest, AQuietEffectTellsItsOwnerOfWhatMayGiveItWork)
{
    KCEffect& effect = target.Use("back");
    KCTimer& timer = *effect.GetTimer(0);
    // A new effect whose timer has not started is quiet.
    EXPECT_TRUE(effect.IsQuiet());
    // Each step acts on the effect or its timer, then checks whether the owner was told
    // (EffectMayRun raised mayRun) and whether the effect is quiet afterwards. Only a change that
    // can give the effect work tells the owner; finishing, stopping, or starting a finished timer
    // does not.
    const struct {
        const char* name;
        std::function<void()> act;
        bool told;
        bool quiet;
    } steps[] = {
        {"a message that starts the timer", [&] { effect.SendMessage("restart"); }, true, false},
        {"the run to its end", [&] { effect.Update(2.0f); }, false, true},
        {"set running while finished", [&] { timer.SetRunning(true); }, false, true},
        {"rewound while running", [&] { timer.Rewind(); }, true, false},
        {"stopped", [&] { timer.SetRunning(false); }, false, true},
        {"rewound while stopped", [&] { timer.Rewind(); }, false, true},
        {"set running", [&] { timer.SetRunning(true); }, true, false},
        {"a state set stopped", [&] { timer.SetState(TimerState{}); }, false, true},
        {"a state set running",
         [&] {
             TimerState state;
             state.running = true;
             timer.SetState(state);
         },
         true, false},
        {"stopped again", [&] { timer.SetRunning(false); }, false, true},
        {"a message that finds its timer idle", [&] { effect.SendMessage("restart"); }, true, false},
        {"stopped once more", [&] { timer.SetRunning(false); }, false, true},
        {"particles of its own", [&] { effect.ParticlesAdded(); }, true, false},
    };
    // The steps run in order, each starting from the state the last one left.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = target.mayRun;
        step.act();
        EXPECT_EQ(target.mayRun > before, step.told);
        EXPECT_EQ(effect.IsQuiet(), step.quiet);
    }
}

TEST(EffectFromTable, AddsTimersWithTheirControls)
{
    KCEffect effect("built");
    // Each row is an id and a timer state. The second row repeats id 1, so it is refused, and the
    // control it would take is skipped with it.
    const EffectTimerRow timers[] = {
        {1, {TimerState::kFtime | TimerState::kDirection | TimerState::kType, 1.0f, KCTimer::kForward,
             KCTimer::kUsual, true}},
        {1, {}},  // taken: its control is skipped too
        {2, {TimerState::kFtime, 2.0f, 0, 0, false}},
    };
    // The rows take controls in turn: the first takes controls 0 and 1, the repeated row would
    // take control 5, and the last takes none.
    const int counts[] = {2, 1, 0};
    const TimerControl controls[] = {
        {TimerControl::kPoint | TimerControl::kKeepFunction, 0, 0.5f, 0, RecordCall, nullptr, nullptr, 0, true},
        {TimerControl::kRange, 1, 0, 1, RecordCall, nullptr, nullptr, 0, true},
        {TimerControl::kPoint | TimerControl::kKeepFunction, 5, 0.25f, 0, RecordCall, nullptr, nullptr, 0, true},
    };
    BuildEffectFromTable(effect, 3, timers, counts, controls);
    KCTimer* timer = effect.GetTimer(1);
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(effect.GetTimer(2), nullptr);
    EXPECT_EQ(effect.GetTimer(2)->GetFtime(), 2.0f);
    EXPECT_EQ(timer->GetControl(5), nullptr);
    ASSERT_NE(timer->GetControl(1), nullptr);
    // The range control, the one entry without kKeepFunction, is built with no function, so it
    // logs nothing.
    EXPECT_EQ(timer->GetControl(1)->function, nullptr);
    // Each built control is given the effect it belongs to.
    EXPECT_EQ(timer->GetControl(0)->effect, &effect);

    CallLog().clear();
    // 0.6 s passes the point at 0.5, so only control 0 logs.
    effect.Update(0.6f);
    EXPECT_EQ(CallLog(), "0:0.5");
}

TEST(EffectFunctionTable, FindsByNameAndForm)
{
    EXPECT_NE(FindControlFunction("DlgHide"), nullptr);
    EXPECT_EQ(FindMessageFunction("DlgHide"), nullptr);  // refused: wrong calling form
    EXPECT_NE(FindControlFunction("WidgetsLock"), nullptr);
    EXPECT_NE(FindMessageFunction("WidgetsLock"), nullptr);
    EXPECT_EQ(FindControlFunction("DlgHid"), nullptr);
    EXPECT_EQ(FindControlFunction("DlgHideX"), nullptr);
    EXPECT_EQ(FindControlFunction(""), nullptr);
    // Every entry is found at its own address by its own name, so no earlier entry shadows a later
    // one with the same name.
    for (const EffectFunctionEntry& entry : GetEffectFunctionTable())
        EXPECT_EQ(FindEffectFunction(entry.name), &entry);
}

}  // namespace
