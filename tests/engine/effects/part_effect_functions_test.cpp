/*
 * Tests the part effect functions that FindControlFunction returns by name. A fixture binds a
 * two-part property table whose entries point into PartState fields, plus a visibility flag. Each
 * call passes a t and at most one float parameter, and the test compares both parts with expected
 * states. Further tests cover a parameter, WindowReset, a shake driven by scripted random draws, a
 * table cut to one part, and an effect bound without any table.
 */
#include "engine/effects/part_effect_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/part_property_table.h"
#include "tests/engine/app/scripted_random.h"

namespace {

// What the part functions change on one part. The defaults are its state before each call.
struct PartState {
    // The defaults are chosen away from 0 and 1, so any write by a function shows in the
    // comparison.
    int offsetX = 7;
    int offsetY = 9;
    float scale = 3.0f;
    int pointX = 1;
    int pointY = 2;
    float alpha = 0.25f;
    bool visible = true;
    std::uint32_t text = 0x11223344;
    std::uint32_t outline = 0x55667788;

    // The defaulted comparison lets a whole part be checked with one EXPECT_EQ.
    bool operator==(const PartState&) const = default;
};

// gtest uses this to print a PartState when a comparison fails, with the colours in hex.
void PrintTo(const PartState& s, std::ostream* os)
{
    *os << "offset (" << s.offsetX << "," << s.offsetY << ") scale " << s.scale << " point (" << s.pointX << ","
        << s.pointY << ") alpha " << s.alpha << " visible " << s.visible << std::hex << " text " << s.text
        << " outline " << s.outline;
}

// An item of two parts whose effect binds the table, as an item's effect does.
class PartEffectTest : public testing::Test {
protected:
    PartEffectTest()
    {
        for (int i = 0; i < 2; ++i) {
            PartState& p = parts[i];
            // Each entry points at offset x, scale, point x, alpha, visible, the shared plain
            // flag, text and outline. Offset and point pass only their x field, relying on the
            // layout asserted below.
            table.entries[i] = {&p.offsetX, &p.scale, &p.pointX, &p.alpha, &p.visible, &plain, &p.text, &p.outline};
        }
        table.count = 2;
        // placed and itemVisible live in the fixture, so they outlive the effect's bindings.
        table.placed = &placed;
        effect.Bind(kBindPartTable, &table);
        effect.Bind(kBindVisible, &itemVisible);
    }

    void Call(const std::string& name, float t, const char* param = nullptr, float value = 0)
    {
        // ASSERT_NE in a void helper returns only from the helper; the test goes on and fails
        // through later checks.
        const KCControlFunc function = FindControlFunction(name);
        ASSERT_NE(function, nullptr) << name;
        KCCallBackParams values;
        if (param)
            values.SetFloat(param, value);
        // The parameter object is passed only when a name was given; otherwise the function gets
        // none.
        CallBackArgs args{2, 0, &effect, 0, t, param ? &values : nullptr};
        // Every part function is expected to return 1.
        EXPECT_EQ(function(&args), 1);
    }

    PartState parts[2];
    bool plain = false;
    bool placed = true;
    bool itemVisible = false;
    PartPropertyTable table;
    KCEffect effect{"test"};
};

// The struct's layout keeps offset x and y side by side, like a part's int[2].
static_assert(offsetof(PartState, offsetY) == offsetof(PartState, offsetX) + sizeof(int));
static_assert(offsetof(PartState, pointY) == offsetof(PartState, pointX) + sizeof(int));

TEST_F(PartEffectTest, EachFunctionSetsWhatItsFormulaGivesAtT)
{
    struct Case {
        const char* name;
        float t;
        PartState first;   // expected
        PartState second;  // expected; same as first unless the function treats the parts apart
        // When false, the second part is compared with second instead of first.
        bool both = true;
    };
    // Builds an expected state from the defaults with only the changed fields set.
    auto with = [](auto change) {
        PartState s;
        change(s);
        return s;
    };
    const PartState untouched;
    const std::vector<Case> cases = {
        {"EffectFadeIn", 0.4f, with([](PartState& s) { s.alpha = 0.4f; }), {}},
        {"EffectFadeOut", 0.4f, with([](PartState& s) { s.alpha = 0.6f; }), {}},
        {"EffectFadeOne", 0.4f, with([](PartState& s) { s.alpha = 1; }), {}},
        {"EffectFadeZero", 0.4f, with([](PartState& s) { s.alpha = 0; }), {}},
        {"EffectBlinkHP", 0.5f, untouched, with([](PartState& s) { s.alpha = 1; }), false},
        {"EffectBlinkHPOff", 0.5f, with([](PartState& s) { s.alpha = 1; }), {}},
        {"UpgradeEffectBlink", 0.25f, with([](PartState& s) { s.alpha = 0.55f; }), {}},
        {"UpgradeEffectBlink", 0.92f, with([](PartState& s) { s.alpha = 0.92f; }), {}},
        {"WindowFadeOut", 0.5f, with([](PartState& s) { s.alpha = 0.5f; }), {}},
        {"WindowFadeOut", 1.0f, with([](PartState& s) { s.alpha = 0, s.visible = false; }), {}},
        {"EffectScaleZero", 0.5f, with([](PartState& s) { s.scale = 0; }), {}},
        {"EffectScaleDown", 0.25f, with([](PartState& s) { s.scale = 0.75f; }), {}},
        {"EffectScaleDownToOne", 0.0f, with([](PartState& s) { s.scale = 2.5f; }), {}},
        {"EffectScalePulse", 0.5f, with([](PartState& s) { s.scale = 1.2f; }), {}},
        {"EffectScaleUpRecoil", 0.9f, with([](PartState& s) { s.scale = 1.1f; }), {}},
        {"EffectScaleUpRecoil", 1.0f, with([](PartState& s) { s.scale = 1; }), {}},
        {"EffectJumpUp", 0.5f, with([](PartState& s) { s.offsetY = -5; }), {}},
        {"EffectSlideUpAccel", 0.5f, with([](PartState& s) { s.offsetY = -5; }), {}},
        {"EffectSlideFromBottomDecel", 0.5f, with([](PartState& s) { s.offsetY = 5; }), {}},
        {"EffectSetCashPenaltyOffset", 0.5f, with([](PartState& s) { s.offsetY = 50; }), {}},
        {"EffectSetCheckmarkScalepoint", 0.5f, with([](PartState& s) { s.pointX = 13, s.pointY = 15; }), untouched,
         false},
        {"EffectSetCashBonusColor", 0.5f,
         with([](PartState& s) { s.text = 0x5AFF00FF, s.outline = 0x000000FF, s.alpha = 1; }), untouched, false},
        {"EffectSetCashPenaltyColor", 0.5f,
         with([](PartState& s) { s.text = 0xFF0000FF, s.outline = 0xFFFFFFFF, s.alpha = 1; }), untouched, false},
        {"EffectSetChainColor", 0.5f,
         with([](PartState& s) { s.text = 0xFFF7C2FF, s.outline = 0x4C1900FF, s.alpha = 1; }), untouched, false},
        // A t far out of range gives NaN in no formula here, but an infinite one is held, not wrapped.
        {"EffectSlideUpAccel", 1e30f, with([](PartState& s) { s.offsetY = -(1 << 28); }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        // Both parts go back to the defaults before each case, so no result carries over.
        parts[0] = parts[1] = PartState();
        Call(c.name, c.t);
        // Alpha and scale within 1e-5 of the expected value are snapped to it; every other field
        // must match exactly.
        auto near = [](const PartState& got, const PartState& want) {
            PartState rounded = got;
            if (std::abs(got.alpha - want.alpha) < 1e-5f)
                rounded.alpha = want.alpha;
            if (std::abs(got.scale - want.scale) < 1e-5f)
                rounded.scale = want.scale;
            return rounded;
        };
        EXPECT_EQ(near(parts[0], c.first), c.first);
        const PartState& second = c.both ? c.first : c.second;
        EXPECT_EQ(near(parts[1], second), second);
    }
}

TEST_F(PartEffectTest, ParametersResetsShakesAndShortTables)
{
    // With jumpheight set, the offset differs from the default call, which gives -5 at the same t
    // (see the previous test).
    Call("EffectJumpUp", 0.5f, "jumpheight", 12.9f);
    EXPECT_EQ(parts[0].offsetY, -12);

    parts[0].visible = parts[1].visible = false;
    // Besides the two parts' visible flags and the second part's alpha, the reset sets the bound
    // item visibility flag.
    Call("WindowReset", 0.3f);
    EXPECT_TRUE(itemVisible);
    EXPECT_TRUE(parts[0].visible && parts[1].visible);
    EXPECT_EQ(parts[1].alpha, 1.0f);

    // Draws 0 and 32767 give -2 and +2 for x and y of the first part, then x and y of the second.
    enginetest::ScriptedRandom random({0, 32767, 32767, 16383});
    enginetest::ScopedCosmeticRandomSource scoped(&random);
    enginetest::NoPlayDraws noPlay;
    Call("EffectShake", 0.5f);
    EXPECT_EQ(parts[0].offsetX, -2);
    EXPECT_EQ(parts[0].offsetY, 2);
    EXPECT_EQ(parts[1].offsetX, 2);
    EXPECT_EQ(parts[1].offsetY, 0);

    // A table of one part: the second-part blink changes nothing.
    table.count = 1;
    // Back to the defaults before the blink; the first part keeps its alpha of 0.25 whether or not
    // the table was cut.
    parts[0] = parts[1] = PartState();
    Call("EffectBlinkHP", 0.5f);
    EXPECT_EQ(parts[0].alpha, 0.25f);
    EXPECT_EQ(parts[1], PartState());
}

// The effect binds a widget offset but no part table. Every listed function must still return 1
// and leave the offset as it was.
TEST(PartEffects, WithoutATableNothingChanges)
{
    KCEffect effect("test");
    int offset[2] = {3, 4};
    effect.Bind(kBindWidgetOffset, offset);
    for (const char* name : {"EffectFadeIn", "EffectJumpUp", "EffectShake", "WindowReset", "EffectSetChainColor"}) {
        CallBackArgs args{2, 0, &effect, 0, 0.5f, nullptr};
        EXPECT_EQ(FindControlFunction(name)(&args), 1) << name;
    }
    EXPECT_EQ(offset[1], 4);
}

}  // namespace
