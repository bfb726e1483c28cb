/*
 * Tests the named effect functions that animate a widget or another effect target. Each function
 * is looked up by name in the function table and called directly with a time t and optional float
 * parameters, or run by the timers of an effect loaded from XML. The widget tests start from a
 * fixed State, call one function, then compare the whole State, so both the changed fields and the
 * untouched ones are checked. Random draws are scripted or seeded so results repeat. The particle
 * tests need a running engine, whose particle systems own the emitters that the functions bind
 * into the effect's slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/effects/particle_effect_functions.h"
#include "engine/particles/kc_particle_system.h"
#include "engine/particles/particle_system_set.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/ui/kc_text.h"
#include "framework/draw/graphics.h"
#include "framework/math/mersenne_twister.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/app/scripted_random.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kLimit = 1 << 28;  // where offsets are held

// What the effect functions change on a widget. The defaults are the widget's state before each call.
struct State {
    // Each start value differs from every value a widget case expects for that field, so a field
    // that a function fails to set shows up as a mismatch.
    float alpha = 0.25f;
    float scale = 3.0f;
    int offsetX = 7;
    int offsetY = 9;
    int pointX = 11;
    int pointY = 13;
    float angle = 5.0f;
};

// One named float that CallControl stores with SetFloat in the parameter set handed to the
// function.
struct Param {
    const char* name;
    float value;
};

// Calls the control function of that name as a range control at t would, with the parameters given (none: no
// parameter set at all, as for a control without parameter attributes).
int CallControl(const std::string& name, KCEffect* effect, float t, const std::vector<Param>& params = {})
{
    const KCControlFunc function = FindControlFunction(name);
    // EXPECT_NE records a failure but goes on, so the early return keeps a missing function from
    // being called through null. The 0 it returns also fails the caller's check for 1.
    EXPECT_NE(function, nullptr) << name;
    if (!function)
        return 0;
    KCCallBackParams values;
    for (const Param& p : params)
        values.SetFloat(p.name, p.value);
    // With no params, the function gets a null parameter set rather than an empty one, so both
    // paths through a function's parameter lookup are reached by different cases.
    CallBackArgs args{2, 0, effect, 0, t, params.empty() ? nullptr : &values};
    return function(&args);
}

// A widget at (100, 50), 201 x 81 (odd, so halves show their rounding), with an effect that binds it.
class WidgetEffectTest : public testing::Test {
protected:
    WidgetEffectTest()
    {
        widget.Resize(100, 50, 201, 81);
        // The functions reach their target through the effect they are given, so the widget must
        // carry an effect; CallControl is always passed widget.GetEffect().
        widget.SetEffect(std::make_unique<KCEffect>("test"));
        // Puts the widget into the State defaults so the first case starts from the same values as
        // the rest.
        Reset();
    }

    // Called before every table row, so no row sees the changes of the one before it.
    void Reset()
    {
        const State start;
        widget.SetAlpha(start.alpha);
        widget.SetScale(start.scale);
        widget.SetOffsetX(start.offsetX);
        widget.SetOffsetY(start.offsetY);
        widget.SetScalePointX(start.pointX);
        widget.SetScalePointY(start.pointY);
        // The angle is written and read through the public mAngle field, matching Read.
        widget.mAngle = start.angle;
    }

    // The values are listed in State's field order, since the braces fill the aggregate by
    // position.
    State Read() const
    {
        return {widget.GetAlpha(), widget.GetScale(), widget.GetOffsetX(), widget.GetOffsetY(),
                widget.GetScalePointX(), widget.GetScalePointY(), widget.mAngle};
    }

    KCCandyWidget widget{nullptr};
};

// Offsets and scale points are ints and must match exactly; alpha and scale are compared within
// 1e-5 and the angle within 1e-4.
void ExpectState(const State& got, const State& want)
{
    EXPECT_NEAR(got.alpha, want.alpha, 1e-5);
    EXPECT_NEAR(got.scale, want.scale, 1e-5);
    EXPECT_EQ(got.offsetX, want.offsetX);
    EXPECT_EQ(got.offsetY, want.offsetY);
    EXPECT_EQ(got.pointX, want.pointX);
    EXPECT_EQ(got.pointY, want.pointY);
    EXPECT_NEAR(got.angle, want.angle, 1e-4);
}

TEST_F(WidgetEffectTest, EachFunctionSetsWhatItsFormulaGivesAtT)
{
    // A row without a draw still gets a scripted generator whose next value is 0, so a draw nobody
    // expects is still repeatable.
    constexpr int kNoDraw = -1;
    // Each row names a control function, the t to call it at, its parameters, the scripted draw
    // and the pointer state, and gives the whole State wanted afterwards. For example,
    // DlgSetCenterScalePoint on the widget at (100, 50), 201 x 81 gives 100 + 201/2 = 200 and 50 +
    // 81/2 = 90: both halves are rounded down.
    const struct {
        const char* name;
        float t;
        // Parameters move the result. DlgShiftToRight from startvalue 0 to endvalue 100 at t =
        // 0.25 gives 25. DlgSlideFromLeftAccel400 gives 100 at 0.5 by default but 300 at t = 1
        // with dlgslideoffset 300. With that offset at 0.5, DlgSlideLeftAccel400 gives 225, and
        // the M forms give -225 and -75.
        std::vector<Param> params;
        // DlgSetRandomScale with from 2 and to 4 gives 2 for a draw of 0 and 4 for a draw of
        // 32767, so the draws 0 to 32767 span the from..to range.
        int draw;  // the engine generator's next value, or kNoDraw
        // DlgUpgradeBtnBlink takes alpha to 0.5 at t 0.1 and 0.4 and to 1.0 at 0.25, but holds 1.0
        // at 0.1 while the pointer is over the widget.
        bool over;  // the pointer is over the widget
        // Fields a row leaves unnamed keep their State defaults, so each row also asserts that the
        // function left them alone. An empty want, as in the NaN and +inf rows, means nothing may
        // change.
        State want;
    } cases[] = {
        {"DlgScaleUpRecoil", 0.0f, {}, kNoDraw, false, {.scale = 0.0f}},
        {"DlgScaleUpRecoil", 0.85f, {}, kNoDraw, false, {.scale = 1.05f}},
        {"DlgScaleUpRecoil", 1.0f, {}, kNoDraw, false, {.scale = 1.0f}},
        {"DlgScaleUpEaseOut", 0.5f, {}, kNoDraw, false, {.scale = 1.8f}},
        {"DlgScaleUpEaseOut", 1.0f, {}, kNoDraw, false, {.scale = 2.0f}},
        {"DlgSmallScaleUpAccel", 0.5f, {}, kNoDraw, false, {.scale = 1.075f}},
        {"DlgSmallScaleDownAccel", 0.5f, {}, kNoDraw, false, {.scale = 0.975f}},
        {"DlgBigScaleDownAccel", 0.5f, {}, kNoDraw, false, {.scale = 3.25f}},
        {"DlgStampSplash", 0.0f, {}, kNoDraw, false, {.alpha = 0.0f, .scale = 4.0f}},
        {"DlgStampSplash", 0.6f, {}, kNoDraw, false, {.alpha = 0.412f, .scale = 1.48f}},
        {"DlgStampSplash", 1.0f, {}, kNoDraw, false, {.alpha = 1.0f, .scale = 1.0f}},
        {"DlgSetRandomScale", 0.0f, {}, 16384, false, {.scale = 1.0f}},
        {"DlgSetRandomScale", 0.0f, {{"from", 2}, {"to", 4}}, 0, false, {.scale = 2.0f}},
        {"DlgSetRandomScale", 0.0f, {{"from", 2}, {"to", 4}}, 32767, false, {.scale = 4.0f}},
        {"DlgUpgradeBtnBlink", 0.1f, {}, kNoDraw, false, {.alpha = 0.5f}},
        {"DlgUpgradeBtnBlink", 0.25f, {}, kNoDraw, false, {.alpha = 1.0f}},
        {"DlgUpgradeBtnBlink", 0.4f, {}, kNoDraw, false, {.alpha = 0.5f}},
        {"DlgUpgradeBtnBlink", 0.1f, {}, kNoDraw, true, {.alpha = 1.0f}},
        {"EffectUIScaleUp", 0.5f, {}, kNoDraw, false, {.scale = 1.75f}},
        {"EffectSlideUpUI", 0.5f, {}, kNoDraw, false, {.offsetY = -25}},
        {"DlgSetCenterScalePoint", 0.0f, {}, kNoDraw, false, {.pointX = 200, .pointY = 90}},
        {"DlgShiftDown", 0.5f, {}, kNoDraw, false, {.offsetY = 8}},
        {"DlgShiftDownAccel", 0.5f, {}, kNoDraw, false, {.offsetY = 4}},
        {"DlgShiftDownAccel", 0.5f, {{"maxdistfactor", 1}}, kNoDraw, false, {.offsetY = 20}},
        {"DlgShiftToRight", 0.5f, {}, kNoDraw, false, {.offsetX = 0}},
        {"DlgShiftToRight", 0.25f, {{"startvalue", 0}, {"endvalue", 100}}, kNoDraw, false, {.offsetX = 25}},
        {"DlgSlideDownAccel", 0.5f, {}, kNoDraw, false, {.offsetY = 20}},
        {"DlgSlideFromBottomAccel", 0.25f, {}, kNoDraw, false, {.offsetY = 45}},
        {"DlgSlideDownAccel485", 0.0f, {}, kNoDraw, false, {.offsetY = -242}},
        {"DlgSlideFromBottomAccel485", 0.0f, {}, kNoDraw, false, {.offsetY = 0}},
        {"DlgSlideFromBottomAccel485", 1.0f, {}, kNoDraw, false, {.offsetY = -242}},
        {"DlgSlideUp20", 0.5f, {}, kNoDraw, false, {.offsetY = -10}},
        {"DlgSlideDown20", 0.25f, {}, kNoDraw, false, {.offsetY = -15}},
        {"DlgSlideRightAccel", 0.5f, {}, kNoDraw, false, {.offsetX = 50}},
        {"DlgSlideFromLeftAccel", 0.5f, {}, kNoDraw, false, {.offsetX = -151}},
        {"DlgSlideLeftAccel", 0.5f, {}, kNoDraw, false, {.offsetX = -50}},
        {"DlgSlideFromRightAccel", 0.5f, {}, kNoDraw, false, {.offsetX = 50}},
        {"DlgSlideFromLeftAccel400", 0.5f, {}, kNoDraw, false, {.offsetX = 100}},
        {"DlgSlideFromLeftAccel400", 1.0f, {{"dlgslideoffset", 300}}, kNoDraw, false, {.offsetX = 300}},
        {"DlgSlideLeftAccel400", 0.5f, {{"dlgslideoffset", 300}}, kNoDraw, false, {.offsetX = 225}},
        {"DlgSlideFromLeftAccel400M", 0.5f, {{"dlgslideoffset", 300}}, kNoDraw, false, {.offsetX = -225}},
        {"DlgSlideLeftAccel400M", 0.5f, {{"dlgslideoffset", 300}}, kNoDraw, false, {.offsetX = -75}},
        {"DlgSetRandomRotation", 0.0f, {}, 32767, false, {.angle = 1.0f}},
        {"DlgSetRandomRotation", 0.0f, {{"from", 10}, {"to", 20}}, 0, false, {.angle = 10.0f}},
        {"Rotate360", 0.25f, {}, kNoDraw, false, {.angle = 90.0f}},
        // Formulas that run out of range are held at the limit or, when they give no number, change nothing.
        {"DlgSlideRightAccel", -kInf, {}, kNoDraw, false, {.offsetX = kLimit}},
        {"DlgSlideLeftAccel400", -kInf, {}, kNoDraw, false, {.offsetX = -kLimit}},
        {"DlgSlideFromLeftAccel400", 1.0f, {{"dlgslideoffset", 1e30f}}, kNoDraw, false, {.offsetX = kLimit}},
        {"DlgShiftToRight", kNaN, {}, kNoDraw, false, {}},
        {"DlgSlideDownAccel485", kInf, {}, kNoDraw, false, {}},
    };
    // Each row runs alone: fresh start state, its own pointer flag and its own scripted generator,
    // all scoped to one pass of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at t=" << c.t);
        Reset();
        // Only the blink row sets this to true; every other row runs with the pointer away.
        widget.isOver = c.over;
        enginetest::ScriptedRandom draws({c.draw < 0 ? 0 : c.draw});
        enginetest::ScopedCosmeticRandomSource source(&draws);
        enginetest::NoPlayDraws noPlay;
        // Every control function here returns 1, whatever t or parameters it gets, including the
        // out-of-range rows.
        EXPECT_EQ(CallControl(c.name, widget.GetEffect(), c.t, c.params), 1);
        ExpectState(Read(), c.want);
    }
}

TEST_F(WidgetEffectTest, TheGirlStaysWhereSheStandsWhileTheDialogSlides)
{
    // The child is built with the dialog as its parent and added under the name "girl_front",
    // which is the name the Girl forms of the slide functions act on.
    auto* girl = new KCCandyWidget(&widget);
    widget.AddChild("girl_front", girl);
    // Starting the child at alpha 0 shows that the Girl function makes it fully opaque.
    girl->SetAlpha(0.0f);
    // At t = 0.5 the dialog moves 50 to the right and the child is given -50, so she keeps her
    // place on screen while the dialog moves.
    EXPECT_EQ(CallControl("DlgSlideRightAccelGirl", widget.GetEffect(), 0.5f), 1);
    EXPECT_EQ(widget.GetOffsetX(), 50);
    EXPECT_EQ(girl->GetOffsetX(), -50);
    EXPECT_EQ(girl->GetAlpha(), 1.0f);
    EXPECT_EQ(CallControl("DlgSlideFromRightAccelGirl", widget.GetEffect(), 0.25f), 1);
    EXPECT_EQ(widget.GetOffsetX(), 113);  // 0.5625 x 201
    EXPECT_EQ(girl->GetOffsetX(), -113);
}

TEST_F(WidgetEffectTest, SparklingStarLandsAnywhereOnTheScreenByItsFrameworkSize)
{
    // The framework size is what must fit the screen; the base rectangle plays no part.
    widget.width = 24;
    // The width and height are set as plain fields, without Resize, so only these sizes feed the
    // scale point.
    widget.height = 16;
    // Seeding the shared generator and a second twister with the same seed gives, in order, the x
    // and then the y draw that SparklingStar makes. This works only if the function draws x first.
    Plix::SeedRand(1234);
    Plix::MersenneTwister same(1234);
    const int x = static_cast<int>(same.NextFloat(1000.0f));
    const int y = static_cast<int>(same.NextFloat(752.0f));
    EXPECT_EQ(CallControl("SparklingStar", widget.GetEffect(), 0.3f), 1);
    EXPECT_EQ(widget.GetOffsetX(), x);
    EXPECT_EQ(widget.GetOffsetY(), y);
    // The scale point is the offset plus half the 24 x 16 size: 12 and 8.
    EXPECT_EQ(widget.GetScalePointX(), 12 + x);
    EXPECT_EQ(widget.GetScalePointY(), 8 + y);
}

TEST(TypeInEffect, ShowsTheShareOfTheTextThatTHasReachedAndNeverHalfACharacter)
{
    KCText text(nullptr);
    text.SetEffect(std::make_unique<KCEffect>("typing"));
    // UTF-16 text of five characters and six units. Units 2 and 3 are the two halves of the emoji.
    text.SetText(u"ab\U0001F600cd");  // the third character takes two units
    text.SetVisible(true);
    // The length check below ensures that the shares are taken of six units.
    text.Update();
    ASSERT_EQ(text.GetExpandedText().size(), 6u);
    const struct {
        float t;
        int shown;
    } cases[] = {{0.0f, 0}, {0.3f, 2}, {0.5f, 4}, {0.51f, 4}, {1.0f, 6}, {-kInf, 0}, {kInf, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        // Alpha 0 and length -1 are set before each call, so what the check sees is only what this
        // call set.
        text.SetAlpha(0.0f);
        text.SetVisibleLength(-1);
        CallControl("DlgTypeIn", text.GetEffect(), c.t);
        EXPECT_EQ(text.GetVisibleLength(), c.shown);
        EXPECT_EQ(text.GetAlpha(), 1.0f);
    }

    // Another widget is left alone, alpha included.
    KCCandyWidget plain(nullptr);
    plain.SetEffect(std::make_unique<KCEffect>("typing"));
    plain.SetAlpha(0.5f);
    EXPECT_EQ(CallControl("DlgTypeIn", plain.GetEffect(), 0.5f), 1);
    EXPECT_EQ(plain.GetAlpha(), 0.5f);
}

// A target that is no widget, as an item is.
class ItemTarget final : public KCIEffect {
public:
    void SetAlpha(float value) override { alpha = value; }
    void SetScale(float value) override { scale = value; }
    void SetVisible(bool) override {}
    void SetScalePointX(int) override { ++touched; }
    void SetScalePointY(int) override { ++touched; }
    void SetOffsetX(int) override { ++touched; }
    void SetOffsetY(int) override { ++touched; }
    std::string GetName() const override { return "item"; }

    float alpha = 0.5f;
    float scale = 2.0f;
    int touched = 0;
};

TEST(EffectFunctions, WidgetFunctionsLeaveATargetThatIsNoWidgetAlone)
{
    // An animation's effect binds its done flag where a widget's binds the offset pair.
    KCEffect effect("item");
    ItemTarget item;
    effect.SetOwner(&item);
    // done starts true, and it is checked again after all the calls below. A function that took
    // the done flag for a widget's offset pair and wrote through it would change it.
    bool done = true;
    effect.Bind(kBindAnimDone, &done);
    // Every function in this list that needs a widget must return 1 and leave the item and the
    // bound flag unchanged.
    for (const char* name :
         {"EffectUIScaleUp", "EffectSlideUpUI", "DlgSetCenterScalePoint", "DlgShiftDown", "DlgShiftDownAccel",
          "DlgShiftToRight", "DlgSlideDownAccel", "DlgSlideFromBottomAccel", "DlgSlideDownAccel485",
          "DlgSlideFromBottomAccel485", "DlgSlideUp20", "DlgSlideDown20", "DlgSlideRightAccel",
          "DlgSlideFromLeftAccel", "DlgSlideLeftAccel", "DlgSlideFromRightAccel", "DlgSlideRightAccelGirl",
          "DlgSlideFromRightAccelGirl", "DlgSlideFromLeftAccel400", "DlgSlideLeftAccel400",
          "DlgSlideFromLeftAccel400M", "DlgSlideLeftAccel400M", "DlgSetRandomRotation", "Rotate360",
          "SparklingStar", "DlgTypeIn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CallControl(name, &effect, 0.5f), 1);
    }
    EXPECT_EQ(item.alpha, 0.5f);
    EXPECT_EQ(item.scale, 2.0f);
    EXPECT_EQ(item.touched, 0);
    EXPECT_TRUE(done);

    // The owner functions work on any target; without a widget the button blink just blinks.
    CallControl("DlgUpgradeBtnBlink", &effect, 0.15f);
    EXPECT_NEAR(item.alpha, 0.25f, 1e-6);
    // At t = 0, DlgStampSplash sets scale 4 on the item, as it does on the widget in the table.
    CallControl("DlgStampSplash", &effect, 0.0f);
    EXPECT_EQ(item.scale, 4.0f);
}

TEST(EffectFunctions, EveryNameResolvesInItsOwnCallingFormOnly)
{
    // Names callable only as range or point controls. Each must resolve as a control and fail as a
    // message function.
    const char* controls[] = {
        "DlgShow", "DlgHide", "EffectItemShow", "EffectItemHide", "DlgFadeIn", "DlgFadeOut", "DlgSetAlpha0",
        "DlgSetAlpha1", "DlgReset", "DlgScaleUpRecoil", "DlgScaleUpEaseOut", "DlgSmallScaleUpAccel",
        "DlgSmallScaleDownAccel", "DlgBigScaleDownAccel", "DlgStampSplash", "DlgSetRandomScale",
        "DlgUpgradeBtnBlink", "DlgTypeIn", "EffectUIScaleUp", "EffectSlideUpUI", "DlgSetCenterScalePoint",
        "DlgShiftDown", "DlgShiftDownAccel", "DlgShiftToRight", "DlgSlideDownAccel", "DlgSlideFromBottomAccel",
        "DlgSlideDownAccel485", "DlgSlideFromBottomAccel485", "DlgSlideUp20", "DlgSlideDown20",
        "DlgSlideRightAccel", "DlgSlideFromLeftAccel", "DlgSlideLeftAccel", "DlgSlideFromRightAccel",
        "DlgSlideRightAccelGirl", "DlgSlideFromRightAccelGirl", "DlgSlideFromLeftAccel400",
        "DlgSlideLeftAccel400", "DlgSlideFromLeftAccel400M", "DlgSlideLeftAccel400M", "DlgSetRandomRotation",
        "Rotate360", "SparklingStar", "FuncOnGoalExpertPSEffect", "EffectFadeIn", "EffectFadeOut", "EffectFadeOne",
        "EffectFadeZero", "EffectBlinkHP", "EffectBlinkHPOff", "UpgradeEffectBlink", "WindowFadeOut", "WindowReset",
        "EffectScaleZero", "EffectScaleDown", "EffectScaleDownToOne", "EffectScalePulse", "EffectScaleUpRecoil",
        "EffectJumpUp", "EffectSlideUpAccel", "EffectSlideFromBottomDecel", "EffectShake",
        "EffectSetCashPenaltyOffset", "EffectSetCheckmarkScalepoint", "EffectSetCashBonusColor",
        "EffectSetCashPenaltyColor", "EffectSetChainColor",
    };
    // Names callable only by a message's "call" command, with the effect as their argument.
    const char* messages[] = {"FuncOnWorkerWorkingPSEffect", "RenderPSFunc", "StopPSFunc"};
    // Names that resolve in both calling forms.
    const char* either[] = {"WidgetsLock", "WidgetsUnlock"};
    for (const char* name : controls) {
        EXPECT_NE(FindControlFunction(name), nullptr) << name;
        EXPECT_EQ(FindMessageFunction(name), nullptr) << name << " is no message function";
    }
    for (const char* name : messages) {
        EXPECT_NE(FindMessageFunction(name), nullptr) << name;
        EXPECT_EQ(FindControlFunction(name), nullptr) << name << " is no control function";
    }
    for (const char* name : either) {
        EXPECT_NE(FindControlFunction(name), nullptr) << name;
        EXPECT_NE(FindMessageFunction(name), nullptr) << name;
    }
    // The three lists together must cover the whole table, so a new table entry must also be added
    // to one of them.
    EXPECT_EQ(std::size(controls) + std::size(messages) + std::size(either), GetEffectFunctionTable().size());
    // Lookup is exact: a case change, a trailing space, the empty name or any other name resolves
    // to nothing.
    for (const char* name : {"NoSuchFunction", "dlgshow", "DlgShow ", "", "AnimFrameCallback"}) {
        EXPECT_EQ(FindEffectFunction(name), nullptr) << '"' << name << '"';
    }
}

// The effects of the timer-driven tests.
constexpr const char* kEffects = R"(<?xml version="1.0"?>
<effects>
  <callback_params>
    <function name="DlgSlideFromLeftAccel400"><param name="dlgslideoffset" type="float"/></function>
  </callback_params>
  <effect name="fade">
    <timers>
      <timer name="in" type="usual" ftime="0.5" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.5" function="DlgFadeIn" active="1"/>
      </timer>
    </timers>
    <messages><message name="go" timer_id="in" command="start"/></messages>
  </effect>
  <effect name="slide">
    <timers>
      <timer name="out" type="usual" ftime="1" direction="forward">
        <control id="0" type="range" starttime="0" endtime="1" function="DlgSlideFromLeftAccel400" active="1"
                 dlgslideoffset="120"/>
      </timer>
    </timers>
    <messages><message name="go" timer_id="out" command="start"/></messages>
  </effect>
  <effect name="stars">
    <timers>
      <timer name="burst" type="usual" ftime="1" direction="forward">
        <control id="0" type="range" starttime="0" endtime="1" function="FuncOnGoalExpertPSEffect" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="go" timer_id="burst" command="start"/>
      <message name="render_ps" timer_id="RenderPSFunc" command="call"/>
    </messages>
  </effect>
</effects>)";

class TimedEffectTest : public testing::Test {
protected:
    // The callback parameter declarations are read from the loaded file's effects node, so the
    // file must be loaded first.
    TimedEffectTest()
    {
        ResetEffectConstants();
        LoadEffectBytes(kEffects);
        // This is where the file declares dlgslideoffset as a float for DlgSlideFromLeftAccel400,
        // which lets the attribute on the slide control reach the function.
        LoadCallbackParams(GetEffectsNode());
    }
    ~TimedEffectTest() override
    {
        // Teardown runs in reverse order: parameters, file, constants. The next test then starts
        // with none of this file loaded.
        ClearCallbackParams();
        UnloadEffectFile();
        ResetEffectConstants();
    }
};

TEST_F(TimedEffectTest, AFadeInOverHalfASecondSteppedByATenth)
{
    KCCandyWidget widget(nullptr);
    widget.SetEffect(CreateEffect("fade"));
    ASSERT_NE(widget.GetEffect(), nullptr);
    widget.SetAlpha(0.5f);
    // The start message runs the range's t = 0 step at once, taking alpha from 0.5 to 0.
    widget.SendEffectMessage("go");
    EXPECT_EQ(widget.GetAlpha(), 0.0f) << "entered at once";
    for (const float want : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) {
        // Each 0.1 s step is a fifth of the 0.5 s range, so alpha rises by 0.2.
        widget.GetEffect()->Update(0.1f);
        EXPECT_NEAR(widget.GetAlpha(), want, 1e-5);
    }
}

TEST_F(TimedEffectTest, AParameterDeclaredInTheFileReachesTheFunction)
{
    KCCandyWidget widget(nullptr);
    widget.SetEffect(CreateEffect("slide"));
    ASSERT_NE(widget.GetEffect(), nullptr);
    widget.SendEffectMessage("go");
    // Half of the 1 s timer.
    widget.GetEffect()->Update(0.5f);
    EXPECT_EQ(widget.GetOffsetX(), 30);  // 0.25 x 120, not 0.25 x 400
    widget.GetEffect()->Update(0.5f);
    // At t = 1 the whole declared offset of 120 is reached.
    EXPECT_EQ(widget.GetOffsetX(), 120);
}

TEST(ParticleEffects, WithoutAnEngineNoEmitterIsMadeAndNothingIsDrawn)
{
    KCEffect effect("orphan");
    // t = 0 is the range's start, where the goal-star function would make and start its emitters.
    CallBackArgs args{2, 0, &effect, 0, 0.0f, nullptr};
    EXPECT_EQ(FuncOnGoalExpertPSEffect(&args), 1);
    EXPECT_EQ(FuncOnWorkerWorkingPSEffect(&effect), 1);
    EXPECT_EQ(effect.GetBinding(kBindEmitterFirst), nullptr) << "nobody would own it";
    // Rendering and stopping return 0 without emitters, and also with a null effect; the worker
    // function still returns 1 on null.
    EXPECT_EQ(RenderPSFunc(&effect), 0);
    EXPECT_EQ(StopPSFunc(&effect), 0);
    EXPECT_EQ(RenderPSFunc(nullptr), 0);
    EXPECT_EQ(StopPSFunc(nullptr), 0);
    EXPECT_EQ(FuncOnWorkerWorkingPSEffect(nullptr), 1);
}

// A running engine, whose particle systems own the emitters the functions make.
class ParticleEffectTest : public TimedEffectTest {
protected:
    ParticleEffectTest()
    {
        // The engine runs on fakes rooted in the temp directory and owns the particle systems that
        // hold the emitters made in these tests.
        engine = fakes.MakeEngine(dir.path());
        enginetest::WritePicture(dir, "star.png", 4, 4, 0xFFFFFFFF);
        // The two star images the goal-star function asks for, both mapped to the same 4 x 4 white
        // picture.
        engine->GetTextureRegistry()->Register("fx_goal_star_small", "star.png");
        engine->GetTextureRegistry()->Register("fx_goal_star_big", "star.png");
    }

    KCParticleSystem* Emitter(const KCEffect& effect, int id)
    {
        // Emitters are kept in the effect's binding slots starting at kBindEmitterFirst, and the
        // cast assumes that the slot holds a particle system.
        return static_cast<KCParticleSystem*>(effect.GetBinding(id));
    }

    // Members are built in declaration order: the temp directory exists before CurrentDir moves
    // into it, and the engine, declared last, is destroyed first.
    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
};

TEST_F(ParticleEffectTest, GoalStarsAreMadeOnceStartedAtTheRangesStartAndStoppedAtItsEnd)
{
    KCEffect effect("goal");
    CallBackArgs args{2, 0, &effect, 0, 0.0f, nullptr};
    EXPECT_EQ(FuncOnGoalExpertPSEffect(&args), 1);
    // The two emitters take two neighbouring slots: the small stars first, then the big ones.
    KCParticleSystem* small = Emitter(effect, kBindEmitterFirst);
    KCParticleSystem* big = Emitter(effect, kBindEmitterFirst + 1);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    // The engine counts two systems for this effect, matching the two slots.
    EXPECT_EQ(engine->GetParticleSystems()->Count(&effect), 2u);
    EXPECT_EQ(small->GetDesc().GetImage(), "fx_goal_star_small");
    EXPECT_EQ(small->GetDesc().speed, 400.0f);
    EXPECT_EQ(small->GetDesc().life, 1.0f);
    EXPECT_EQ(small->GetDesc().driftY, 20.0);
    EXPECT_EQ(big->GetDesc().GetImage(), "fx_goal_star_big");
    EXPECT_EQ(big->GetDesc().speed, 300.0f);
    EXPECT_EQ(big->GetDesc().life, 0.8f);
    EXPECT_EQ(big->GetDesc().driftY, 50.0);
    EXPECT_EQ(big->GetDesc().randomFlags, 15);
    EXPECT_EQ(big->GetLimit(), 24) << "a pool for 30 a second over 0.8 s: the colour keys passed";
    EXPECT_TRUE(small->IsEmitting());
    EXPECT_TRUE(big->IsEmitting());

    // At t = 1, the end of the range, both emitters stop.
    args.t = 1.0f;
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_FALSE(small->IsEmitting());
    EXPECT_FALSE(big->IsEmitting());
    // A t inside the range neither starts nor stops anything.
    args.t = 0.5f;
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_FALSE(small->IsEmitting()) << "only the ends act";

    // Back at t = 0, the same two emitters are started again, with no new ones made and the engine
    // count still 2.
    args.t = 0.0f;
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_EQ(Emitter(effect, kBindEmitterFirst), small) << "made once, started again";
    EXPECT_EQ(engine->GetParticleSystems()->Count(&effect), 2u);
    EXPECT_TRUE(small->IsEmitting());
    EXPECT_TRUE(big->IsEmitting());
}

TEST_F(ParticleEffectTest, WorkSmokeRisesFromTheCornerThePartFaces)
{
    const struct {
        const char* orient;  // null: no orient bound
        bool mirrored;
        float x, y, direction;
    } cases[] = {
        {"tr", false, 125, 195, 228}, {"br", false, 124, 202, -60}, {"tr", true, 75, 195, 139},
        {"br", true, 76, 202, 20},    {"l", false, 100, 200, 0},    {nullptr, true, 100, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orient ? c.orient : "no orient") << (c.mirrored ? " mirrored" : ""));
        KCEffect effect("part");
        // The string must outlive the calls, because the effect holds only its address.
        std::string orient = c.orient ? c.orient : "";
        bool mirrored = c.mirrored;
        if (c.orient)
            effect.Bind(kBindPartOrient, &orient);
        effect.Bind(kBindPartMirror, &mirrored);
        effect.BindInt(kBindPartX, 100);
        effect.BindInt(kBindPartY, 200);
        EXPECT_EQ(FuncOnWorkerWorkingPSEffect(&effect), 1);
        KCParticleSystem* smoke = Emitter(effect, kBindEmitterFirst);
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->GetDesc().GetImage(), "fx_work_smoke");
        EXPECT_EQ(smoke->GetDesc().emitterX, c.x);
        EXPECT_EQ(smoke->GetDesc().emitterY, c.y);
        EXPECT_EQ(smoke->GetDesc().direction, c.direction);
        EXPECT_EQ(smoke->GetDesc().colorKeyCount, 4);
        EXPECT_TRUE(smoke->IsEmitting());

        // The part moved and the smoke stopped: the next call restarts the same smoke where it was.
        smoke->Stop();
        effect.BindInt(kBindPartX, 300);
        FuncOnWorkerWorkingPSEffect(&effect);
        EXPECT_EQ(Emitter(effect, kBindEmitterFirst), smoke);
        EXPECT_EQ(smoke->GetDesc().emitterX, c.x);
        EXPECT_TRUE(smoke->IsEmitting());
    }
}

TEST_F(ParticleEffectTest, AWidgetDrawsItsParticlesThroughAContextBoundForTheDrawOnly)
{
    // Each draw made during the particle updates returns 16384.
    enginetest::ScriptedRandom draws({16384});
    enginetest::ScopedCosmeticRandomSource source(&draws);
    enginetest::NoPlayDraws noPlay;
    KCCandyWidget widget(nullptr);
    widget.Resize(0, 0, KCCandyWidget::kScreenWidth, KCCandyWidget::kScreenHeight);
    widget.SetEffect(CreateEffect("stars"));
    KCEffect* effect = widget.GetEffect();
    ASSERT_NE(effect, nullptr);
    // Before any draw there is no bound context, so both stop and render return 0.
    EXPECT_EQ(StopPSFunc(effect), 0) << "never drawn yet";
    EXPECT_EQ(RenderPSFunc(effect), 0) << "no context";

    // The start message runs the burst range at t = 0, which makes and starts the goal-star
    // emitters.
    widget.SendEffectMessage("go");
    KCParticleSystem* small = Emitter(*effect, kBindEmitterFirst);
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(small->IsEmitting());
    // Born in one update, grown and moved in the next.
    engine->GetParticleSystems()->Update(effect, 0.2f);
    engine->GetParticleSystems()->Update(effect, 0.1f);
    ASSERT_GT(small->GetLiveCount(), 0);

    // A screen-sized image cleared to black, so any lit pixel comes from the draw.
    Plix::MemoryImage screen(engine.get());
    screen.Create(KCCandyWidget::kScreenWidth, KCCandyWidget::kScreenHeight);
    screen.Clear();
    Plix::Graphics g(&screen);
    widget.Draw(g);
    int lit = 0;
    const uint32_t* bits = screen.GetBits();
    // Only the colour bytes are tested, so a pixel with alpha alone does not count as lit.
    for (int i = 0; i < KCCandyWidget::kScreenWidth * KCCandyWidget::kScreenHeight; ++i)
        lit += (bits[i] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0) << "the stars were drawn on top of the widget";

    EXPECT_EQ(effect->GetBinding(kBindGraphics), nullptr) << "the context is gone with its draw";
    EXPECT_EQ(RenderPSFunc(effect), 0);
    EXPECT_EQ(StopPSFunc(effect), 1) << "drawn once: stopping works from now on";
    // The stop reached both emitters.
    EXPECT_FALSE(small->IsEmitting());
    EXPECT_FALSE(Emitter(*effect, kBindEmitterFirst + 1)->IsEmitting());
}

}  // namespace
