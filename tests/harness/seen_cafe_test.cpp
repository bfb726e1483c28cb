// What the bots are shown of a café: the meters as the points they show, the bubbles as their pictures, and where
// each place is clicked, proven by clicking there through the screen.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "harness/cafe_bot.h"
#include "harness/cafe_harness.h"
#include "harness/place_aims.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

// The client waits the whole of day 2 for its order, its patience running down: the view follows its bubble and
// its meter, never the exact patience.
TEST(SeenCafeTest, AClientIsSeenByItsBubbleAndTheMeterPointsItShows)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    auto& world = harness.Board().World();
    auto* client = dynamic_cast<KIStatSrc*>(world.FindItem("client01"));
    const auto* bubble = dynamic_cast<const KCStatus_Bubble*>(world.FindItem("status_bubble_client01"));
    const auto* meter = dynamic_cast<const KCStatus_HP_Client*>(world.FindItem("status_hp_client01"));
    ASSERT_TRUE(client && bubble && meter);

    std::set<float> patience;
    std::set<int> points;
    std::set<std::string> texts;
    for (int i = 0; i < 6000 && !harness.LevelEnded(); ++i) {
        harness.Step();
        const SeenCafe view = harness.See();
        const SeenItem* seen = view.Find("client01");
        if (!seen)
            continue;
        float exact = 0.0f;
        if (client->GetValue(&exact))
            patience.insert(exact);
        EXPECT_EQ(seen->active, bubble->IsShown());
        const std::string shown = bubble->IsShaking() ? "scandal" : bubble->GetLastText();
        EXPECT_EQ(seen->text, bubble->IsShown() ? shown : std::string());
        if (meter->IsShown()) {
            EXPECT_EQ(seen->points, meter->GetLastPoints());
            EXPECT_EQ(seen->maxPoints, 6);
            EXPECT_EQ(seen->icon, meter->GetLastIcon());
            points.insert(seen->points);
        } else {
            EXPECT_FALSE(seen->HasMeter());
        }
        texts.insert(seen->text);
    }
    // The patience ran through many values; the player saw a few points of it, and the bubble's pictures.
    EXPECT_GT(patience.size(), 100u);
    EXPECT_GE(points.size(), 3u);
    EXPECT_LE(points.size(), 7u);
    EXPECT_EQ(texts, (std::set<std::string>{"ready", "scandal"}));
}

// Each place is clicked where the board's hover gives it to that place: around a place lying over its middle, and
// under a widget of the screen the click goes to the widget, not the place.
TEST(SeenCafeTest, APlaceIsAimedAtWhereAClickReachesIt)
{
    CafeFixture fixture;
    // The table reaches over the middle and the lower part of the counter place (and, first by name, takes the
    // clicks there); the trash bin lies where the mini-game's first piece rests.
    ASSERT_TRUE(fixture.Edit("cfg/scene_min.xml", R"(rgn="250 340 350 340 350 395 250 395")",
                             R"(rgn="250 340 520 340 520 395 250 395")"));
    ASSERT_TRUE(fixture.Edit("cfg/scene_min.xml", R"(rgn="270 520 330 520 330 595 270 595")",
                             R"(rgn="20 700 80 700 80 760 20 760")"));
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();

    const SeenCafe view = harness.See();
    const SeenItem* counter = view.Find("client_place01");
    ASSERT_TRUE(counter && counter->clickable);
    // The counter place's free band above the table, 40 px high: aimed at its middle, reached 20 px around.
    EXPECT_EQ(counter->aim.y, 320);
    EXPECT_GE(counter->reach, 17);
    EXPECT_LE(counter->reach, 20);
    for (const char* name : {"table01", "client_place01", "wash_stand", "trash_bin"}) {
        SCOPED_TRACE(name);
        const SeenItem* place = view.Find(name);
        ASSERT_TRUE(place && place->clickable);
        harness.Click(place->aim.x, place->aim.y);
        EXPECT_EQ(harness.Board().GetPickQueue().back()->GetName(), name);
        harness.Cancel();
    }

    // A piece at rest over the bin: the click meant for the bin takes the piece.
    KCMiniGame* row = harness.Screen().GetMiniGame();
    ASSERT_TRUE(row->AddPieceOfType(0, true, false));
    harness.RunUntil([] { return false; }, 400);
    ASSERT_TRUE(harness.Pick("trash_bin"));
    EXPECT_TRUE(harness.Board().GetPickQueue().empty());
    EXPECT_EQ(row->GetPieceCount(), 0);
    const std::vector<std::string> clicks = harness.Events("click");
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.back(), "click 50 730 on tray01");
}

// A look made over an earlier one shows what a fresh look shows, step after step and after the load of another
// level, whose items take the place of the last ones.
TEST(SeenCafeTest, ALookMadeOverAnEarlierOneShowsWhatAFreshOneShows)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    PlaceAims aims;
    SeenCafe over;
    const auto names = [](const SeenCafe& view) {
        std::vector<std::string> list;
        for (const SeenItem& item : view.items)
            list.push_back(item.name);
        return list;
    };
    for (int level : {2, 4, 2}) {
        ASSERT_TRUE(harness.Load(level)) << harness.GetError();
        for (int i = 0; i < 200 && !harness.LevelEnded(); ++i) {
            harness.Step();
            SeeCafe(harness.Board(), harness.Steps(), aims, over);
            const SeenCafe fresh = harness.See();
            ASSERT_EQ(names(over), names(fresh)) << "level " << level << ", step " << i;
            ASSERT_EQ(over.madeFrom.size(), over.items.size());
        }
    }
}

}  // namespace
