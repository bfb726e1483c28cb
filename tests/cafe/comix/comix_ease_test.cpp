/*
 * Looks up each easing rule by name with FindEaseRule and checks its value at points that tell it
 * apart from the others, then checks that a name differing by case, a prefix or a trailing space
 * finds no rule.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cafe/comix/comix_ease.h"

namespace comix_ease_test {

namespace {

TEST(ComixEase, EveryRuleAtItsTellingPoints)
{
    // Only builds the expected value of crazy at 0.1, where the inner sine of twoPi times p is not
    // a round number.
    const float twoPi = 6.2831855f;
    const struct {
        const char* rule;
        float p;
        float value;
    } cases[] = {
        {"lerp", 0.0f, 0.0f},
        {"lerp", 0.3f, 0.3f},
        {"roof", 0.25f, 0.5f},
        {"roof", 0.5f, 1.0f},
        {"roof", 0.75f, 0.5f},
        {"sin", 0.0f, 0.5f},
        {"sin", 0.25f, 1.0f},
        {"sin", 0.75f, 0.0f},
        {"crazy", 0.0f, 0.5f},
        {"crazy", 0.25f, (std::sin(6.0f) + 1.0f) / 2.0f},
        {"crazy", 0.1f, (std::sin(6.0f * std::sin(twoPi * 0.1f)) + 1.0f) / 2.0f},
        {"easeIn", 0.5f, 0.25f},
        {"easeOut", 0.25f, 0.5f},
        {"easeOut", 0.0f, 0.0f},
        {"damper", 0.0f, 0.0f},
        {"damper", 1.0f / 6.0f, 0.5f},
        {"damper", 0.33333334f, 1.0f},
        {"damper", 0.5f, 0.65f},
        {"damper", 0.6666667f, 1.0f},
        {"damper", 5.0f / 6.0f, 0.8f},
        {"damper", 1.0f, 1.0f},
        {"damper", 1.5f, 0.0f},
    };
    for (const auto& c : cases) {
        const ComixEaseRule rule = FindEaseRule(c.rule);
        // ASSERT stops the test at the first name that finds no rule, so rule is never called
        // through null.
        ASSERT_NE(rule, nullptr) << c.rule;
        EXPECT_NEAR(rule(c.p), c.value, 1e-5f) << c.rule << " at " << c.p;
    }
}

TEST(ComixEase, NamesAreExact)
{
    // An empty name and near misses all return null, so lookup matches whole names exactly and
    // case counts.
    for (const char* name : {"", "Lerp", "easein", "ease", "damper "})
        EXPECT_EQ(FindEaseRule(name), nullptr) << name;
}

}  // namespace

}  // namespace comix_ease_test
