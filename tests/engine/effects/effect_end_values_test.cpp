#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/part_property_table.h"
#include "engine/ui/kc_text.h"
#include "tests/engine/app/scripted_random.h"

namespace {

// What the control functions change on a text widget, which owns its effect. The defaults are its state before
// each call.
struct WidgetEnd {
    float alpha = 0.25f;
    float scale = 3.0f;
    int offsetX = 7;
    int offsetY = 9;
    int pointX = 11;
    int pointY = 13;
    float angle = 5.0f;
    bool visible = true;
    int shown = -1;  // characters shown; -1 all

    bool operator==(const WidgetEnd&) const = default;
};

// What they change on one part of the table the same effect binds.
struct PartEnd {
    int offsetX = 7;
    int offsetY = 9;
    float scale = 3.0f;
    int pointX = 1;
    int pointY = 2;
    float alpha = 0.25f;
    bool visible = true;
    std::uint32_t text = 0x11223344;
    std::uint32_t outline = 0x55667788;

    bool operator==(const PartEnd&) const = default;
};

// Offsets and scale points are int[2] in a part: x and y side by side.
static_assert(offsetof(PartEnd, offsetY) == offsetof(PartEnd, offsetX) + sizeof(int));
static_assert(offsetof(PartEnd, pointY) == offsetof(PartEnd, pointX) + sizeof(int));

void PrintTo(const WidgetEnd& s, std::ostream* os)
{
    *os << std::setprecision(9) << "alpha " << s.alpha << " scale " << s.scale << " offset (" << s.offsetX << ","
        << s.offsetY << ") point (" << s.pointX << "," << s.pointY << ") angle " << s.angle << " visible "
        << s.visible << " shown " << s.shown;
}

void PrintTo(const PartEnd& s, std::ostream* os)
{
    *os << std::setprecision(9) << "offset (" << s.offsetX << "," << s.offsetY << ") scale " << s.scale
        << " point (" << s.pointX << "," << s.pointY << ") alpha " << s.alpha << " visible " << s.visible
        << std::hex << " text " << s.text << " outline " << s.outline;
}

// A text widget (201 x 81 at (100, 50)) whose effect also binds a table of two parts, so that every control
// function finds the target it works on.
class EffectEndTest : public testing::Test {
protected:
    EffectEndTest()
    {
        widget.Resize(100, 50, 201, 81);
        // The framework size is the whole screen: a sparkling star has nowhere to go but the corner.
        widget.width = KCCandyWidget::kScreenWidth;
        widget.height = KCCandyWidget::kScreenHeight;
        widget.SetEffect(std::make_unique<KCEffect>("end"));
        widget.SetText(u"abc");
        widget.SetVisible(true);
        widget.Update();
        for (int i = 0; i < 2; ++i) {
            PartEnd& p = parts[i];
            table.entries[i] = {&p.offsetX, &p.scale, &p.pointX, &p.alpha, &p.visible, &plain, &p.text, &p.outline};
        }
        table.count = 2;
        table.placed = &placed;
        widget.GetEffect()->Bind(kBindPartTable, &table);
    }

    void Reset()
    {
        const WidgetEnd start;
        widget.SetAlpha(start.alpha);
        widget.SetScale(start.scale);
        widget.SetOffsetX(start.offsetX);
        widget.SetOffsetY(start.offsetY);
        widget.SetScalePointX(start.pointX);
        widget.SetScalePointY(start.pointY);
        widget.mAngle = start.angle;
        widget.SetVisible(start.visible);
        widget.SetVisibleLength(start.shown);
        parts[0] = parts[1] = PartEnd();
    }

    WidgetEnd Read() const
    {
        return {widget.GetAlpha(),        widget.GetScale(),        widget.GetOffsetX(),
                widget.GetOffsetY(),      widget.GetScalePointX(), widget.GetScalePointY(),
                widget.mAngle,            widget.visible,           widget.GetVisibleLength()};
    }

    KCText widget{nullptr};
    PartEnd parts[2];
    bool plain = false;
    bool placed = true;
    PartPropertyTable table;
};

// Every control function called as a range at its end, t = 1, leaves exactly its end value: a scale that ends at
// 1 is 1, not the float below it (a widget drawn at 0.99999988 of 201 pixels is 200 wide).
TEST_F(EffectEndTest, EveryControlFunctionEndsOnItsExactEndValue)
{
    struct Case {
        std::string_view name;
        WidgetEnd widget{};
        PartEnd first{};
        PartEnd second{};  // used when the function treats the parts apart
        bool both = true;
    };
    const PartEnd untouched;
    const std::vector<Case> cases = {
        // The owner: here the widget.
        {"DlgShow", {}},
        {"DlgHide", {.visible = false}},
        {"EffectItemShow", {}},
        {"EffectItemHide", {.visible = false}},
        {"DlgFadeIn", {.alpha = 1}},
        {"DlgFadeOut", {.alpha = 0}},
        {"DlgSetAlpha0", {.alpha = 0}},
        {"DlgSetAlpha1", {.alpha = 1}},
        {"DlgReset", {.alpha = 1, .scale = 1, .offsetX = 0, .offsetY = 0}},
        {"DlgScaleUpRecoil", {.scale = 1}},
        {"DlgScaleUpEaseOut", {.scale = 2}},
        {"DlgSmallScaleUpAccel", {.scale = 1}},
        {"DlgSmallScaleDownAccel", {.scale = 0.9f}},
        {"DlgBigScaleDownAccel", {.scale = 1}},
        {"DlgStampSplash", {.alpha = 1, .scale = 1}},
        {"DlgSetRandomScale", {.scale = 1}},
        {"DlgUpgradeBtnBlink", {.alpha = 1}},
        {"DlgTypeIn", {.alpha = 1, .shown = 3}},
        // The widget, its offset and its scale point.
        {"EffectUIScaleUp", {.scale = 2.5f}},
        {"EffectSlideUpUI", {.offsetY = -50}},
        {"DlgSetCenterScalePoint", {.pointX = 200, .pointY = 90}},
        {"DlgShiftDown", {.offsetY = 16}},
        {"DlgShiftDownAccel", {.offsetY = 16}},
        {"DlgShiftToRight", {.offsetX = 200}},
        {"DlgSlideDownAccel", {.offsetY = 81}},
        {"DlgSlideFromBottomAccel", {.offsetY = 0}},
        {"DlgSlideDownAccel485", {.offsetY = 0}},
        {"DlgSlideFromBottomAccel485", {.offsetY = -242}},
        {"DlgSlideUp20", {.offsetY = -20}},
        {"DlgSlideDown20", {.offsetY = 0}},
        {"DlgSlideRightAccel", {.offsetX = 201}},
        {"DlgSlideFromLeftAccel", {.offsetX = 0}},
        {"DlgSlideLeftAccel", {.offsetX = -201}},
        {"DlgSlideFromRightAccel", {.offsetX = 0}},
        {"DlgSlideRightAccelGirl", {.offsetX = 201}},
        {"DlgSlideFromRightAccelGirl", {.offsetX = 0}},
        {"DlgSlideFromLeftAccel400", {.offsetX = 400}},
        {"DlgSlideLeftAccel400", {.offsetX = 0}},
        {"DlgSlideFromLeftAccel400M", {.offsetX = 0}},
        {"DlgSlideLeftAccel400M", {.offsetX = -400}},
        {"DlgSetRandomRotation", {.angle = 1}},
        {"Rotate360", {.angle = 360}},
        {"SparklingStar", {.offsetX = 0, .offsetY = 0, .pointX = 512, .pointY = 384}},
        // The parts.
        {"EffectFadeIn", {}, {.alpha = 1}},
        {"EffectFadeOut", {}, {.alpha = 0}},
        {"EffectFadeOne", {}, {.alpha = 1}},
        {"EffectFadeZero", {}, {.alpha = 0}},
        {"EffectBlinkHP", {}, untouched, {.alpha = 0.5f}, false},
        {"EffectBlinkHPOff", {}, {.alpha = 1}},
        {"UpgradeEffectBlink", {}, {.alpha = 1}},
        {"WindowFadeOut", {}, {.alpha = 0, .visible = false}},
        {"WindowReset", {}, {.alpha = 1}},
        {"EffectScaleZero", {}, {.scale = 0}},
        {"EffectScaleDown", {}, {.scale = 0}},
        {"EffectScaleDownToOne", {}, {.scale = 1}},
        {"EffectScalePulse", {}, {.scale = 1}},
        {"EffectScaleUpRecoil", {}, {.scale = 1}},
        {"EffectJumpUp", {}, {.offsetY = 0}},
        {"EffectSlideUpAccel", {}, {.offsetY = -20}},
        {"EffectSlideFromBottomDecel", {}, {.offsetY = 0}},
        {"EffectShake", {}, {.offsetX = -2, .offsetY = 2}, {.offsetX = 2, .offsetY = 2}, false},
        {"EffectSetCashPenaltyOffset", {}, {.offsetY = 50}},
        {"EffectSetCheckmarkScalepoint", {}, {.pointX = 13, .pointY = 15}, untouched, false},
        {"EffectSetCashBonusColor", {}, {.alpha = 1, .text = 0x5AFF00FF, .outline = 0x000000FF}, untouched, false},
        {"EffectSetCashPenaltyColor", {}, {.alpha = 1, .text = 0xFF0000FF, .outline = 0xFFFFFFFF}, untouched,
         false},
        {"EffectSetChainColor", {}, {.alpha = 1, .text = 0xFFF7C2FF, .outline = 0x4C1900FF}, untouched, false},
        // Emitters and the screen: nothing of these without an engine.
        {"FuncOnGoalExpertPSEffect", {}},
        {"WidgetsLock", {}},
        {"WidgetsUnlock", {}},
    };

    for (const EffectFunctionEntry& entry : GetEffectFunctionTable()) {
        if (entry.form == EffectCallForm::kMessage)
            continue;
        SCOPED_TRACE(entry.name);
        const auto found =
            std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == entry.name; });
        ASSERT_NE(found, cases.end()) << "a control function without its end value here";
        Reset();
        // Random draws: 0 and then 32767 (the lowest and the highest).
        enginetest::ScriptedRandom draws({0, 32767});
        enginetest::ScopedCosmeticRandomSource source(&draws);
        enginetest::NoPlayDraws noPlay;
        CallBackArgs args{2, 0, widget.GetEffect(), 0, 1.0f, nullptr};
        EXPECT_EQ(entry.control(&args), 1);
        EXPECT_EQ(Read(), found->widget);
        EXPECT_EQ(parts[0], found->first);
        EXPECT_EQ(parts[1], found->both ? found->first : found->second);
    }
}

}  // namespace
