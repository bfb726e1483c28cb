// The skilled and the casual player: what they choose from a view of the café, and whole days played on the
// fixture, tutorial included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/cafe_harness.h"
#include "harness/player_cafe_bot.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

constexpr int kDaySteps = 60000;

SeenItem Client(const std::string& name, const std::string& text, float patience, int x = 600)
{
    SeenItem item;
    item.name = name;
    item.kind = "client";
    item.position = {x, 600};
    item.active = true;
    item.busy = text == "think";
    item.hasValue = true;
    item.value = patience;
    item.text = text;
    return item;
}

// state: "idle", "working" or "ready".
SeenItem Cook(const std::string& name, const std::string& product, const std::string& state, int x = 300)
{
    SeenItem item;
    item.name = name;
    item.kind = "worker";
    item.position = {x, 250};
    item.active = state != "idle";
    item.busy = state == "working";
    item.hasValue = true;
    item.value = 100.0f;
    item.text = state == "ready" ? product : state == "working" ? "working" : "";
    item.product = product;
    return item;
}

SeenItem VipSmile(const std::string& client)
{
    SeenItem item;
    item.name = "status_hp_" + client;
    item.kind = "indicator";
    item.icon = "vip_greenidle";
    return item;
}

// The first click the bot makes on the view, held steady until its reaction time has run (or none in 5 s).
std::vector<CafeClick> FirstClicks(PlayerCafeBot& bot, SeenCafe view)
{
    for (int step = 0; step < 500; ++step) {
        view.step = step;
        std::vector<CafeClick> clicks = bot.Decide(view);
        if (!clicks.empty())
            return clicks;
    }
    return {};
}

std::string FirstClick(const PlayerStyle& style, const SeenCafe& view)
{
    PlayerCafeBot bot(style, 7);
    const std::vector<CafeClick> clicks = FirstClicks(bot, view);
    return clicks.empty() ? "nothing" : clicks.front().Describe();
}

// What a player does in one moment of play, for both styles where they agree and where they differ.
TEST(PlayerCafeBotTest, ChoosesFromWhatTheScreenShows)
{
    struct Case {
        const char* what;
        SeenCafe view;
        const char* skilled;
        const char* casual;
    };
    std::vector<Case> cases;
    {
        // A combination: one half is in hand, the other lies ready (taken, it joins the half in hand).
        SeenCafe view;
        view.primary = "0200";
        view.items = {Client("client01", "0203", 80.0f), Cook("worker02", "0200", "idle"),
                      Cook("worker03", "0300", "ready", 500)};
        cases.push_back({"the missing half is fetched", view, "pick table03", "pick table03"});
    }
    {
        // Two clients served by what the hands hold: the VIP first, whatever the others' patience.
        SeenCafe view;
        view.primary = "0100";
        view.secondary = "0200";
        view.items = {Client("client01", "0100", 30.0f), Client("client02", "0200", 95.0f), VipSmile("client02")};
        cases.push_back({"the VIP is served first", view, "pick client_place02", "pick client_place02"});
    }
    {
        // The order is known and its cook is idle: the skilled player starts the cook before the next order.
        SeenCafe view;
        view.items = {Client("client01", "0300", 80.0f), Client("client02", "ready", 70.0f),
                      Cook("worker03", "0300", "idle")};
        cases.push_back({"cooks before orders", view, "pick table03", "pick client_place02"});
    }
    {
        // Hands full of what nobody wants: to the bin.
        SeenCafe view;
        view.primary = "0100";
        view.secondary = "0300";
        view.items = {Client("client01", "0200", 80.0f), Cook("worker02", "0200", "ready")};
        SeenItem bin;
        bin.name = "trash_bin";
        bin.kind = "trash";
        bin.clickable = true;
        view.items.push_back(bin);
        cases.push_back({"useless hands are emptied", view, "pick trash_bin", "pick trash_bin"});
    }
    {
        // The tutorial's text points at the left counter; its dialog with a button is pressed.
        SeenCafe view;
        view.items = {Client("client01", "0100", 100.0f), Cook("worker01", "0100", "idle")};
        view.dialogs = {{"tutorial2", false}, {"tutorial3", false}};
        cases.push_back({"a dialog's pointer is followed", view, "pick table01", "pick table01"});
        view.dialogs = {{"tutorial9", true}};
        cases.push_back({"a dialog's button is pressed", view, "press tutorial9", "press tutorial9"});
        view.dialogs = {{"tutorial21a", false}, {"tutorial22", false}};
        view.pieces = {{2, false}, {2, false}, {1, false}, {1, true}, {2, false}};
        cases.push_back({"the glowing piece is clicked", view, "piece 4", "piece 4"});
    }
    {
        // The heroine walks: board clicks wait, the row does not. A coin run beats a clean run for the skilled
        // player; the casual one takes the first run it sees.
        SeenCafe view;
        view.heroineBusy = true;
        view.items = {Client("client01", "ready", 50.0f)};
        view.pieces = {{2, true}, {2, true}, {4, true}, {2, true}, {0, true}, {0, true}, {3, true}, {0, true}};
        cases.push_back({"runs while she walks", view, "piece 7", "piece 3"});
        view.piecesMoving = true;
        cases.push_back({"no run while the row slides", view, "nothing", "nothing"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstClick(PlayerStyle::Skilled(), c.view), c.skilled);
        EXPECT_EQ(FirstClick(PlayerStyle::Casual(), c.view), c.casual);
    }
}

// A click the game refuses (nothing moves, nothing waits) is not made again at once: the place is left alone for
// a while and the next need is taken up.
TEST(PlayerCafeBotTest, LeavesARefusedPlaceAloneForAWhile)
{
    SeenCafe view;
    view.items = {Client("client01", "ready", 40.0f), Client("client02", "ready", 90.0f)};
    PlayerCafeBot bot(PlayerStyle::Skilled(), 3);
    std::vector<CafeClick> clicks = FirstClicks(bot, view);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Describe(), "pick client_place01");
    int step = 100;
    std::vector<std::string> later;
    for (; step < 250 && later.empty(); ++step) {
        view.step = step;
        for (const CafeClick& click : bot.Decide(view))
            later.push_back(click.Describe());
    }
    EXPECT_EQ(later, std::vector<std::string>{"pick client_place02"});
}

// Both players play the fixture's first day from its tutorial to its end; the same seed plays the same day, and
// the casual player, slower, takes longer over it.
TEST(PlayerCafeBotTest, BothPlayersFinishTheFirstDayTheSameWayForTheSameSeed)
{
    std::vector<int> steps;
    for (const PlayerStyle& style : {PlayerStyle::Skilled(), PlayerStyle::Casual()}) {
        SCOPED_TRACE(style.name);
        std::vector<std::string> traces;
        for (int run = 0; run < 2; ++run) {
            CafeFixture fixture;
            CafeHarness harness(fixture.Path(), 5);
            ASSERT_TRUE(harness.Load(1)) << harness.GetError();
            PlayerCafeBot bot(style, 5);
            ASSERT_TRUE(harness.RunBot(bot, kDaySteps)) << harness.TraceText();
            EXPECT_EQ(harness.Events("tutorial finished").size(), 1u);
            ASSERT_EQ(harness.Shell().results.size(), 1u);
            EXPECT_LE(static_cast<int>(harness.Shell().results[0].result), 1) << harness.TraceText();
            traces.push_back(harness.TraceText());
            if (run == 0)
                steps.push_back(harness.Steps());
        }
        EXPECT_EQ(traces[0], traces[1]);
    }
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_LT(steps[0], steps[1]);
}

}  // namespace
