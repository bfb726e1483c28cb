#pragma once

// A day of a pack played by the player bot, one step at a time: for the tests that play a day twice, once with a
// shortcut and once without, and compare what every step left.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "harness/cafe_harness.h"
#include "harness/player_cafe_bot.h"
#include "harness/staged_pack.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace cafetest {

struct BotPlay {
    int day;
    bool survival;
    const char* player;
    std::uint32_t seed;
};

// The day played to its end (at most maxSteps): after each step (counted from 0), the line describe makes of it.
// settle changes the harness's world settings before the day loads.
inline std::vector<std::string> PlayByBot(const std::string& pack, const BotPlay& play, int maxSteps,
                                          const std::function<std::string(CafeHarness&, int)>& describe,
                                          const std::function<void(WorldSettings&)>& settle = {})
{
    std::vector<std::string> steps;
    CafeHarness harness(pack, play.seed);
    if (settle) {
        BoardWorld& world = harness.Board().World();
        WorldSettings settings = world.Settings();
        settle(settings);
        world.SetSettings(settings);
    }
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

// The days of the game's pack the both-ways tests play: the tutorial's day, a day of each café, a survival day;
// scandals, freezes, VIPs, families, broken and washed cooks among them.
inline constexpr BotPlay kBothWaysPlays[] = {{1, false, "skilled", 3}, {5, false, "casual", 1},
                                             {15, false, "skilled", 2}, {35, false, "casual", 3},
                                             {59, false, "skilled", 3}, {2, true, "casual", 2}};

// Each of those days played by play(pack, day, shortcuts) with a shortcut and without it: the lines it gives after
// every step must be the same.
inline void ExpectSameBothWays(
    const std::function<std::vector<std::string>(const std::string&, const BotPlay&, bool)>& play)
{
    testing_support::TempDir scratch;
    const std::string pack =
        LinkStagedPack(std::filesystem::path(testing_support::toolsDir()).parent_path(), scratch.path());
    if (pack.empty())
        GTEST_SKIP() << "the content was not built in this tree";
    for (const BotPlay& day : kBothWaysPlays) {
        SCOPED_TRACE(testing::Message() << "day " << day.day << (day.survival ? " survival " : " ") << day.player
                                        << " seed " << day.seed);
        const std::vector<std::string> quick = play(pack, day, true);
        const std::vector<std::string> full = play(pack, day, false);
        ASSERT_EQ(quick.size(), full.size());
        ASSERT_GT(quick.size(), 1000u);
        for (std::size_t i = 0; i < quick.size(); ++i)
            ASSERT_EQ(quick[i], full[i]) << "after step " << i;
    }
}

}  // namespace cafetest
