#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/ghost_trail.h"
#include "engine/anm/anm_file.h"

namespace {

// Each ghost its own alpha, faded one by one, the faded ones sifted out: what a lane of the trail, with its steps'
// alphas by age, stands in for.
struct PlainTrail {
    struct Ghost {
        float alpha;
        std::uint32_t tint;
        int x;
    };
    void Add(std::uint32_t tint, int x) { ghosts.push_back({GhostTrail::kStartAlpha, tint, x}); }
    void Fade(float amount) {
        for (Ghost& ghost : ghosts)
            ghost.alpha -= amount;
        std::erase_if(ghosts, [](const Ghost& ghost) { return !(ghost.alpha > 0.0f); });
    }
    std::vector<Ghost> ghosts;
};

const AnmRecord kRecord{};
const AnmFrame kFrame{};
const int kNoOffset[2] = {0, 0};

std::vector<TrailGhost> GhostsOf(const GhostTrail::Lane& lane)
{
    std::vector<TrailGhost> ghosts;
    lane.ForEach([&ghosts](const TrailGhost& ghost) { ghosts.push_back(ghost); });
    return ghosts;
}

// Played step by step beside a plain trail for each lane, with steps taken now and then, lanes that take a ghost
// in some steps only or are cleared, and amounts that change, brighten, stand still or are no number: each lane
// the same ghosts in the same order with the same alphas to the bit.
TEST(GhostTrailTest, EachLaneStandsAsItsGhostsFadedOnTheirOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int steps;
        std::function<float(int)> amount;  // the fade of step i
        int takeEvery;                     // a step before the fade of every this many steps
        int pauseFrom, pauseTo;            // no steps taken in [from, to)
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
    // Lane 0 takes a ghost in every step, lane 1 in every other and is cleared now and then, lane 2 in none but
    // a few, lane 3 in none.
    const std::function<bool(int)> takes[] = {[](int) { return true; }, [](int i) { return i % 2 == 0; },
                                              [](int i) { return i % 29 == 3; }, [](int) { return false; }};
    constexpr std::size_t kLanes = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostTrail trail(kLanes);
        PlainTrail plain[kLanes];
        for (int i = 0; i < c.steps; ++i) {
            if (i % c.takeEvery == 0 && !(i >= c.pauseFrom && i < c.pauseTo)) {
                const auto tint = static_cast<std::uint32_t>(i);
                trail.AddStep(tint, {i * 10, -i});
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    if (!takes[lane](i))
                        continue;
                    const int effectOffset[2] = {static_cast<int>(lane), 0};
                    trail.Take(lane, &kRecord, &kFrame, {}, effectOffset);
                    plain[lane].Add(tint, i * 10 + static_cast<int>(lane));
                }
            }
            if (i % 41 == 40) {
                trail.ClearLane(1);
                plain[1].ghosts.clear();
            }
            trail.Fade(c.amount(i));
            bool anyStep = false;
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                plain[lane].Fade(c.amount(i));
                anyStep = anyStep || !plain[lane].ghosts.empty();
                const std::vector<TrailGhost> ghosts = GhostsOf(trail.GetLane(lane));
                const GhostTrail::Lane view = trail.GetLane(lane);
                ASSERT_EQ(ghosts.size(), plain[lane].ghosts.size()) << "step " << i << " lane " << lane;
                ASSERT_EQ(view.size(), ghosts.size()) << "step " << i << " lane " << lane;
                ASSERT_EQ(view.empty(), ghosts.empty()) << "step " << i << " lane " << lane;
                for (std::size_t g = 0; g < ghosts.size(); ++g) {
                    const PlainTrail::Ghost& want = plain[lane].ghosts[g];
                    ASSERT_EQ(ghosts[g].tint, want.tint) << "step " << i << " lane " << lane << " ghost " << g;
                    ASSERT_EQ(ghosts[g].position.x, want.x) << "step " << i << " lane " << lane << " ghost " << g;
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(ghosts[g].alpha), std::bit_cast<std::uint32_t>(want.alpha))
                        << "step " << i << " lane " << lane << " ghost " << g;
                }
                if (!ghosts.empty()) {
                    EXPECT_EQ(view.front().position.x, ghosts.front().position.x);
                    EXPECT_EQ(view.back().position.x, ghosts.back().position.x);
                }
            }
            // A step stands while a ghost of it stands; the steps without ghosts may outlast them.
            if (anyStep) {
                ASSERT_FALSE(trail.empty()) << "step " << i;
            }
        }
    }
}

TEST(GhostTrailTest, AClearedTrailStartsAfresh) {
    GhostTrail trail(2);
    for (int i = 0; i < 20; ++i) {
        trail.AddStep(1, {});
        trail.Take(0, &kRecord, &kFrame, {}, kNoOffset);
        trail.Fade(4.0f);
    }
    ASSERT_EQ(trail.GetLane(0).size(), 17u) << "70 - 18 x 4 is gone";
    EXPECT_TRUE(trail.GetLane(1).empty());
    trail.LastLookUp(1).index = 5;
    trail.clear();
    EXPECT_TRUE(trail.empty());
    EXPECT_EQ(trail.LastLookUp(1).index, 0);
    trail.AddStep(2, {});
    trail.Take(1, &kRecord, &kFrame, {}, kNoOffset);
    EXPECT_TRUE(trail.GetLane(0).empty());
    EXPECT_EQ(trail.GetLane(1).front().alpha, GhostTrail::kStartAlpha);
    trail.Fade(4.0f);
    EXPECT_EQ(trail.GetLane(1).back().alpha, 66.0f);
    EXPECT_EQ(trail.GetLane(1).back().tint, 2u);
}

}  // namespace
