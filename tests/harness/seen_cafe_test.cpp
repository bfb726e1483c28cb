// What the bots are shown of a café: the meters as the points they show, the bubbles as their pictures, and where
// each place is clicked, proven by clicking there through the screen.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/items/kc_item.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "harness/cafe_bot.h"
#include "harness/cafe_harness.h"
#include "harness/place_aims.h"
#include "harness/player_cafe_bot.h"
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

// The bot's look, made over the last and its items and row only when read, shows at every step what a whole fresh
// look shows, through the loads of other levels whose items take the place of the last ones (day 2's client waits
// into a scandal); equal numbers stand for equal items and bubbles, and a copy taken before they were read holds
// those of its own step.
TEST(SeenCafeTest, ALookMadeAsItIsReadShowsWhatAWholeLookShows)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    PlaceAims aims;
    CafeLook look(harness.Board(), aims);
    const auto bubbles = [](const std::vector<SeenItem>& items) {
        std::vector<std::string> list;
        for (const SeenItem& item : items) {
            if (item.kind == "client")
                list.push_back(item.name + (item.active ? " on " : " off ") + item.text);
        }
        return list;
    };
    // What each number stood for when first seen.
    std::map<std::uint64_t, std::vector<SeenItem>> byVersion;
    std::map<std::uint64_t, std::vector<std::string>> byBubbles;
    int read = 0;
    for (int level : {1, 3, 2, 1}) {
        ASSERT_TRUE(harness.Load(level)) << harness.GetError();
        std::optional<SeenCafe> early;
        std::vector<SeenItem> earlyItems;
        std::vector<SeenPiece> earlyPieces;
        for (int i = 0; i < (level == 2 ? 6000 : 1500) && !harness.LevelEnded(); ++i) {
            harness.Step();
            const SeenCafe& lazy = look.See(harness.Steps());
            // Aims worked out afresh: nothing kept from step to step.
            PlaceAims freshAims;
            const SeenCafe whole = SeeCafe(harness.Board(), harness.Steps(), freshAims);
            SCOPED_TRACE("level " + std::to_string(level) + ", step " + std::to_string(i));
            ASSERT_EQ(lazy.primary, whole.primary);
            ASSERT_EQ(lazy.heroineAt, whole.heroineAt);
            ASSERT_EQ(lazy.piecesMoving, whole.piecesMoving);
            ASSERT_EQ(lazy.dialogs, whole.dialogs);
            const std::vector<std::string> shown = bubbles(whole.Items());
            const auto bubblesSeen = byBubbles.emplace(lazy.BubblesVersion(), shown).first;
            ASSERT_EQ(bubblesSeen->second, shown);
            if (i == 100) {
                // Copied unread; read after the board has moved on.
                early = lazy;
                earlyItems = whole.Items();
                earlyPieces = whole.Pieces();
                continue;
            }
            if (i == 150) {
                ASSERT_EQ(early->Items(), earlyItems);
                ASSERT_EQ(early->Pieces(), earlyPieces);
            }
            // Read at irregular steps: now every step, now in long strides.
            if (i % 50 > 20 && i % 7 != 0)
                continue;
            ++read;
            ASSERT_EQ(lazy.Pieces(), whole.Pieces());
            ASSERT_EQ(lazy.Items(), whole.Items());
            const auto itemsSeen = byVersion.emplace(lazy.ItemsVersion(), lazy.Items()).first;
            ASSERT_EQ(itemsSeen->second, lazy.Items());
        }
    }
    // The items stood still over some reads and changed over others.
    EXPECT_LT(byVersion.size(), static_cast<std::size_t>(read));
    EXPECT_GT(byVersion.size(), 3u);
    EXPECT_GT(byBubbles.size(), 3u);
}

// A place hidden, shown, unplaced and placed again between two looks of one step, nothing else changing: the look
// sees it at once, and the places' aims with it (the table, widened, lies over the counter place).
TEST(SeenCafeTest, ALookSeesAPlaceHiddenOrUnplacedAlone)
{
    CafeFixture fixture;
    ASSERT_TRUE(fixture.Edit("cfg/scene_min.xml", R"(rgn="250 340 350 340 350 395 250 395")",
                             R"(rgn="250 340 520 340 520 395 250 395")"));
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    for (int i = 0; i < 200; ++i)
        harness.Step();
    KCItem* table = harness.Item("table01");
    ASSERT_TRUE(table && table->IsPlaced() && table->IsVisible());
    PlaceAims aims;
    CafeLook look(harness.Board(), aims);
    const auto same = [&] {
        const SeenCafe& lazy = look.See(harness.Steps());
        PlaceAims freshAims;
        const SeenCafe whole = SeeCafe(harness.Board(), harness.Steps(), freshAims);
        EXPECT_EQ(lazy.Items(), whole.Items());
        return lazy.Find("table01") != nullptr;
    };
    EXPECT_TRUE(same());
    table->SetVisible(false);
    EXPECT_FALSE(same());
    table->SetVisible(true);
    EXPECT_TRUE(same());
    table->SetPlaced(false);
    EXPECT_FALSE(same());
    table->SetPlaced(true);
    EXPECT_TRUE(same());
}

// A piece slides from the right end to rest: at the last step it may move less than a pixel, its button standing
// (its place is cut to whole pixels). The look keeps whether the row slides while neither the widgets nor the row
// changed: the row counts every move of a piece, and the look sees the piece rest when a whole look does, at speeds
// whose last steps fall short of a pixel or not.
TEST(SeenCafeTest, ALookSeesTheRowComeToRest)
{
    for (const char* speed : {"300", "330"}) {
        SCOPED_TRACE(std::string("speed ") + speed);
        CafeFixture fixture;
        ASSERT_TRUE(fixture.Edit("cfg/l002.xml", R"(speed="300")", std::string("speed=\"") + speed + "\""));
        CafeHarness harness(fixture.Path(), 1);
        ASSERT_TRUE(harness.Load(2)) << harness.GetError();
        const KCMiniGame* row = harness.Screen().GetMiniGame();
        ASSERT_TRUE(harness.Screen().GetMiniGame()->AddPieceOfType(0, true, false));
        PlaceAims aims;
        CafeLook look(harness.Board(), aims);
        bool slid = false;
        bool rested = false;
        for (int i = 0; i < 2000 && !rested && !harness.LevelEnded(); ++i) {
            const float x = row->GetPieceX(0);
            const std::uint64_t changes = row->RowChanges();
            harness.Step();
            ASSERT_EQ(row->RowChanges() != changes, row->GetPieceX(0) != x) << "step " << i;
            const SeenCafe& lazy = look.See(harness.Steps());
            PlaceAims freshAims;
            const SeenCafe whole = SeeCafe(harness.Board(), harness.Steps(), freshAims);
            ASSERT_EQ(lazy.piecesMoving, whole.piecesMoving) << "step " << i;
            slid = slid || whole.piecesMoving;
            rested = slid && !whole.piecesMoving;
        }
        EXPECT_TRUE(rested);
    }
}

// The bot shown the look made as it reads plays a day as when shown a whole fresh look every step, which carries
// new numbers each time and so keeps nothing from step to step: the tutorial's day (its dialogs and the
// mini-game's row) and a day of plain service.
TEST(SeenCafeTest, TheBotPlaysTheSameOverTheLookMadeAsItIsRead)
{
    const struct {
        int day;
        PlayerStyle style;
    } cases[] = {{1, PlayerStyle::Skilled()}, {1, PlayerStyle::Casual()}, {3, PlayerStyle::Skilled()}};
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + ", " + c.style.name);
        std::vector<std::string> traces;
        for (const bool whole : {false, true}) {
            CafeFixture fixture;
            CafeHarness harness(fixture.Path(), 4);
            ASSERT_TRUE(harness.Load(c.day)) << harness.GetError();
            PlayerCafeBot bot(c.style, 4);
            if (whole) {
                for (int i = 0; i < 60000 && !harness.LevelEnded(); ++i) {
                    if (const std::optional<CafeClick> click = bot.Decide(harness.See()))
                        harness.Apply(*click);
                    harness.Step();
                }
            } else {
                harness.RunBot(bot, 60000);
            }
            ASSERT_TRUE(harness.LevelEnded());
            EXPECT_GT(harness.Events("click").size(), 5u);
            traces.push_back(harness.TraceText());
        }
        EXPECT_EQ(traces[0], traces[1]);
    }
}

}  // namespace
