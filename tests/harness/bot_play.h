#pragma once

// A day of a pack played by the player bot, one step at a time: for the tests that play a day twice, once with a
// shortcut and once without, and compare what every step left.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/cafe_harness.h"
#include "harness/player_cafe_bot.h"

namespace cafetest {

struct BotPlay {
    int day;
    bool survival;
    const char* player;
    std::uint32_t seed;
};

// The day played to its end (at most maxSteps): after each step (counted from 0), the line describe makes of it.
inline std::vector<std::string> PlayByBot(const std::string& pack, const BotPlay& play, int maxSteps,
                                          const std::function<std::string(CafeHarness&, int)>& describe)
{
    std::vector<std::string> steps;
    CafeHarness harness(pack, play.seed);
    EXPECT_TRUE(harness.Load(play.day, play.survival)) << harness.GetError();
    PlayerStyle style;
    EXPECT_TRUE(PlayerStyle::ByName(play.player, style));
    PlayerCafeBot bot(style, play.seed);
    for (int i = 0; i < maxSteps && !harness.LevelEnded(); ++i) {
        harness.RunBot(bot, 1);
        steps.push_back(describe(harness, i));
    }
    return steps;
}

}  // namespace cafetest
