#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/ghost_trail.h"

namespace {

// Each ghost its own alpha, faded one by one, the faded ones sifted out: what the trail's alphas by age stand in
// for.
struct PlainTrail {
    struct Ghost {
        float alpha;
        std::uint32_t tint;
    };
    void Add(std::uint32_t tint) { ghosts.push_back({GhostTrail::kStartAlpha, tint}); }
    void Fade(float amount) {
        for (Ghost& ghost : ghosts)
            ghost.alpha -= amount;
        std::erase_if(ghosts, [](const Ghost& ghost) { return !(ghost.alpha > 0.0f); });
    }
    std::vector<Ghost> ghosts;
};

// Played step by step beside the plain trail, with ghosts taken now and then and amounts that change, brighten,
// stand still or are no number: the same ghosts in the same order with the same alphas to the bit.
TEST(GhostTrailTest, AlphasByAgeStandAsEachGhostFadedOnItsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int steps;
        std::function<float(int)> amount;  // the fade of step i
        int takeEvery;                     // a ghost before the fade of every this many steps
        int pauseFrom, pauseTo;            // no ghosts taken in [from, to)
    };
    const Case cases[] = {
        {"a walker's trail", 300, [](int) { return 5.0f; }, 1, -1, -1},
        {"a bonus that comes and goes", 400, [](int i) { return (i / 37) % 2 ? 4.0f : 5.0f; }, 1, 150, 190},
        {"every few steps, an odd amount", 300, [](int i) { return i % 50 == 7 ? 0.3f : 1.7f; }, 3, -1, -1},
        {"brightened, then faded", 200, [](int i) { return i < 20 ? -3.0f : i < 25 ? 0.0f : 9.0f; }, 2, 30, 40},
        {"no fade, then a negative zero", 60, [](int i) { return i < 30 ? 0.0f : i < 40 ? -0.0f : 30.0f; }, 1, -1, -1},
        {"a fade that is no number", 40, [nan](int i) { return i == 12 || i == 13 ? nan : 6.0f; }, 1, -1, -1},
        {"the same NaN every step", 20, [nan](int) { return nan; }, 1, -1, -1},
        {"infinite fades", 30, [](int i) { return i % 10 == 5 ? std::numeric_limits<float>::infinity() : -2.0f; }, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostTrail trail;
        PlainTrail plain;
        for (int i = 0; i < c.steps; ++i) {
            if (i % c.takeEvery == 0 && !(i >= c.pauseFrom && i < c.pauseTo)) {
                const auto tint = static_cast<std::uint32_t>(i);
                trail.Add({nullptr, nullptr, {i, -i}, 0.0f, tint});
                plain.Add(tint);
            }
            trail.Fade(c.amount(i));
            plain.Fade(c.amount(i));
            ASSERT_EQ(trail.size(), plain.ghosts.size()) << "step " << i;
            for (std::size_t g = 0; g < trail.size(); ++g) {
                const TrailGhost ghost = trail[g];
                ASSERT_EQ(ghost.tint, plain.ghosts[g].tint) << "step " << i << " ghost " << g;
                ASSERT_EQ(ghost.position.x, static_cast<int>(ghost.tint)) << "step " << i << " ghost " << g;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(ghost.alpha), std::bit_cast<std::uint32_t>(plain.ghosts[g].alpha))
                    << "step " << i << " ghost " << g;
            }
        }
    }
}

TEST(GhostTrailTest, AClearedTrailStartsAfresh) {
    GhostTrail trail;
    for (int i = 0; i < 20; ++i) {
        trail.Add({nullptr, nullptr, {}, 0.0f, 1});
        trail.Fade(4.0f);
    }
    ASSERT_EQ(trail.size(), 17u) << "70 - 18 x 4 is gone";
    trail.clear();
    EXPECT_TRUE(trail.empty());
    trail.Add({nullptr, nullptr, {}, 0.0f, 2});
    EXPECT_EQ(trail.front().alpha, GhostTrail::kStartAlpha);
    trail.Fade(4.0f);
    EXPECT_EQ(trail.back().alpha, 66.0f);
    EXPECT_EQ(trail.back().tint, 2u);
}

}  // namespace
