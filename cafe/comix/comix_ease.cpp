/*
 * Maps names to easing rules, each taking the share of elapsed time to the share of the change.
 * Lerp, easeIn and easeOut run from 0 to 1. Roof returns to 0 at the end, sin swings around 0.5,
 * and damper overshoots twice. FindEaseRule returns the function pointer, so the rule holds no
 * state.
 */
#include "cafe/comix/comix_ease.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

float EaseLerp(float p) { return p; }

// Peaks at 1 at p 0.5: p 0.25 gives 0.5 and p 0.75 gives 0.5.
float EaseRoof(float p) { return p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p; }

float EaseCrazy(float p) { return (std::sin(6.0f * std::sin(kTwoPi * p)) + 1.0f) / 2.0f; }

// Starts and ends at 0.5, reaching 1 at p 0.25 and 0 at p 0.75.
float EaseSin(float p) { return (std::sin(kTwoPi * p) + 1.0f) / 2.0f; }

float EaseIn(float p) { return p * p; }

float EaseOut(float p) { return std::sqrt(p); }

// Rises to 1 by a third, dips to 0.65 and back by two thirds, dips to 0.8 and back by the end.
float EaseDamper(float p)
{
    // Any p outside 0..1 falls to the final return and gives 0.
    if (p >= 0.0f && p < kThird)
        return 3.0f * p;
    if (p >= kThird && p < kTwoThirds) {
        const float a = 3.0f * (p - kThird);
        return a < 0.5f ? 1.0f - 0.35f * (2.0f * a) : 1.0f - 0.35f * (1.0f - 2.0f * (a - 0.5f));
    }
    if (p >= kTwoThirds && p <= 1.0f) {
        const float a = 3.0f * (p - kTwoThirds);
        return a < 0.5f ? 1.0f - 0.2f * (2.0f * a) : 1.0f - 0.2f * (1.0f - 2.0f * (a - 0.5f));
    }
    return 0.0f;
}

struct NamedRule {
    std::string_view name;
    ComixEaseRule rule;
};

constexpr NamedRule kRules[] = {{"lerp", EaseLerp}, {"roof", EaseRoof},       {"crazy", EaseCrazy},
                                {"sin", EaseSin},   {"easeIn", EaseIn},       {"easeOut", EaseOut},
                                {"damper", EaseDamper}};

}  // namespace

ComixEaseRule FindEaseRule(std::string_view name)
{
    // An exact, case-sensitive match; any other name gives null.
    for (const NamedRule& entry : kRules) {
        if (entry.name == name)
            return entry.rule;
    }
    return nullptr;
}
