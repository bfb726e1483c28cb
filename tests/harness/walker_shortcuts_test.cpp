// Days of the game's own pack played twice by the same player on the same seed: once with the walkers' shortcuts
// (the heroine's hands checked against counted changes of her pose and orientation, handed to the depth sorter
// once for each of its rebuilds; her parts' ghosts in one trail, a lane each) and once with every step doing all
// of it (each part with a trail of its own). After every step the heroine must stand as in the other play: her
// place, pose, orientation and hands, each part's look and animation, its trail's count of ghosts, newest ghost and
// oldest fade; and the draw list the sorter rebuilds every so many steps must be the same, her hands in it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/depth/kc_z_order.h"
#include "board/items/kc_item_part.h"
#include "board/paths/kc_move_item.h"
#include "board/world/board_world.h"
#include "cafe/items/kc_boss.h"
#include "engine/anm/kc_anim_controller.h"
#include "harness/cafe_harness.h"
#include "harness/staged_pack.h"
#include "tests/harness/bot_play.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace walkertest {

// What the heroine shows after a step, in one line.
std::string DescribeHeroine(const KCBoss& boss)
{
    std::ostringstream out;
    out << boss.GetPosition().x << ',' << boss.GetPosition().y << ' ' << boss.GetOrientation() << ' '
        << boss.GetCurrentAnim() << " [" << boss.GetPrimary() << '|' << boss.GetSecondary() << ']' << boss.IsMoving();
    for (const auto& part : boss.GetParts()) {
        out << " | " << part->GetPartName() << ' ' << part->IsVisible() << ' ' << part->GetSkin() << ' '
            << part->GetOrientation() << part->IsMirrored() << ' ' << part->GetCurrentAnim() << " g"
            << part->GetGhosts().size();
        if (const KCAnimController* anim = part->GetAnimation())
            out << " rec" << anim->GetCurrentIndex() << " f" << anim->GetFrameIndex() << " s" << anim->GetState();
        const GhostTrail::Lane ghosts = part->GetGhosts();
        if (!ghosts.empty()) {
            // The newest ghost as taken; the oldest's fade (all fade by the same rule).
            const TrailGhost newest = ghosts.back();
            out << " ghost " << newest.record->name << ' ' << newest.frame->x << ',' << newest.frame->y << " at "
                << newest.position.x << ',' << newest.position.y << " tint " << newest.tint << " oldest alpha "
                << std::bit_cast<std::uint32_t>(ghosts.front().alpha);
        }
    }
    return out.str();
}

std::string DescribeDrawList(const std::vector<KCDepthPart*>& drawList)
{
    std::string names;
    for (const KCDepthPart* part : drawList)
        names += part->GetItemName() + ':' + part->GetPartName() + ' ';
    return names;
}

// The day played to its end: after each step the heroine's line; every drawEvery steps the draw list as well.
std::vector<std::string> PlayHeroine(const std::string& pack, const cafetest::BotPlay& play, bool shortcuts,
                                     int drawEvery)
{
    return cafetest::PlayByBot(pack, play, 40000, [drawEvery](CafeHarness& harness, int i) {
        BoardWorld& world = harness.Board().World();
        const KCBoss* boss = GetHeroine(world);
        EXPECT_NE(boss, nullptr);
        std::string line = boss ? DescribeHeroine(*boss) : std::string();
        if (i % drawEvery == 0)
            line += '\n' + DescribeDrawList(world.ZOrder().GetDrawList(world.TakeDrawOrderDirty()));
        return line;
    }, [shortcuts](WorldSettings& settings) { settings.walkerShortcuts = shortcuts; });
}

TEST(WalkerShortcuts, TheHeroineStandsAsWhenEveryStepDoesAllOfIt)
{
    testing_support::TempDir scratch;
    const std::string pack =
        LinkStagedPack(std::filesystem::path(testing_support::toolsDir()).parent_path(), scratch.path());
    if (pack.empty())
        GTEST_SKIP() << "the content was not built in this tree";
    // A day of each café (day 59 with her red trail), a survival day; drawn at odd intervals.
    const cafetest::BotPlay plays[] = {{5, false, "skilled", 3}, {15, false, "casual", 1}, {59, false, "skilled", 3},
                          {2, true, "casual", 2}};
    int drawEvery = 7;
    for (const cafetest::BotPlay& play : plays) {
        SCOPED_TRACE(testing::Message() << "day " << play.day << (play.survival ? " survival " : " ") << play.player
                                        << " seed " << play.seed);
        const std::vector<std::string> quick = PlayHeroine(pack, play, true, drawEvery);
        const std::vector<std::string> full = PlayHeroine(pack, play, false, drawEvery);
        ASSERT_EQ(quick.size(), full.size());
        ASSERT_GT(quick.size(), 1000u);
        for (std::size_t i = 0; i < quick.size(); ++i)
            ASSERT_EQ(quick[i], full[i]) << "after step " << i;
        drawEvery += 6;
    }
}

}  // namespace walkertest
