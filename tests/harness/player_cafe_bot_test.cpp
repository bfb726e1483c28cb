// The skilled and the casual player: what they choose from a view of the café, and whole days played on the
// fixture, tutorial included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "harness/player_cafe_bot.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

constexpr int kDaySteps = 60000;

// points: what its patience meter shows, of six. Clients stand 100 px apart by their number.
SeenItem Client(const std::string& name, const std::string& text, int points)
{
    SeenItem item;
    item.name = name;
    item.kind = "client";
    item.position = {500 + 100 * std::atoi(name.c_str() + name.size() - 2), 600};
    item.active = true;
    item.busy = text == "think";
    item.points = points;
    item.maxPoints = 6;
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
    item.points = 12;
    item.maxPoints = 12;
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

// A clickable place at the point, clicked there exactly (nothing of it around the point).
SeenItem Place(const std::string& name, Plix::Point at, const char* kind = "place")
{
    SeenItem item;
    item.name = name;
    item.kind = kind;
    item.position = at;
    item.clickable = true;
    item.aim = at;
    return item;
}

// A machine that hands out its product, ready to take or not.
SeenItem Machine(const std::string& name, const std::string& product, bool ready, Plix::Point at)
{
    SeenItem item = Place(name, at, "supply");
    item.product = product;
    item.active = ready;
    return item;
}

// The view with the places of its clients and cooks, each where its owner stands.
SeenCafe WithPlaces(SeenCafe view)
{
    const std::vector<SeenItem> items = view.Items();
    for (const SeenItem& item : items) {
        const std::string place = GreedyCafeBot::PlaceOf(item.name);
        if (!place.empty())
            view.Items().push_back(Place(place, item.position));
    }
    return view;
}

// What a click at a point of the view hits: "pick PLACE", "piece N", "press DIALOG" or "click X Y" when nothing.
std::string Hit(const SeenCafe& view, const CafeClick& click)
{
    const Plix::Point at{click.x, click.y};
    for (const SeenItem& item : view.Items()) {
        if (item.clickable && item.aim == at)
            return "pick " + item.name;
    }
    for (std::size_t i = 0; i < view.Pieces().size(); ++i) {
        if (view.Pieces()[i].at == at)
            return "piece " + std::to_string(i + 1);
    }
    for (const SeenDialog& dialog : view.dialogs) {
        if (dialog.hasButton && dialog.button == at)
            return "press " + dialog.name;
    }
    return click.Describe();
}

// The first click the bot makes on the view, held steady until its reaction time has run (or none in 5 s).
std::optional<CafeClick> FirstClickOf(PlayerCafeBot& bot, SeenCafe& view)
{
    for (int step = 0; step < 500; ++step) {
        view.step = step;
        if (std::optional<CafeClick> click = bot.Decide(view))
            return click;
    }
    return std::nullopt;
}

// A row of pieces, 40 px apart, each clicked at its middle.
std::vector<SeenPiece> Row(const std::vector<std::pair<int, bool>>& pieces)
{
    std::vector<SeenPiece> row;
    for (const auto& [type, clickable] : pieces)
        row.push_back({type, clickable, {40 + 40 * static_cast<int>(row.size()), 740}});
    return row;
}

std::string FirstClick(const PlayerStyle& style, SeenCafe view)
{
    PlayerCafeBot bot(style, 7);
    const std::optional<CafeClick> click = FirstClickOf(bot, view);
    EXPECT_TRUE(!click || click->kind == CafeClick::Kind::Point);
    return click ? Hit(view, *click) : "nothing";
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
        view.Items() = {Client("client01", "0203", 5), Cook("worker02", "0200", "idle"),
                      Cook("worker03", "0300", "ready", 500)};
        cases.push_back({"the missing half is fetched", view, "pick table03", "pick table03"});
    }
    {
        // Two clients served by what the hands hold: the VIP first, whatever the others' patience.
        SeenCafe view;
        view.primary = "0100";
        view.secondary = "0200";
        view.Items() = {Client("client01", "0100", 2), Client("client02", "0200", 6), VipSmile("client02")};
        cases.push_back({"the VIP is served first", view, "pick client_place02", "pick client_place02"});
    }
    {
        // The order is known and its cook is idle: the skilled player starts the cook before the next order.
        SeenCafe view;
        view.Items() = {Client("client01", "0300", 5), Client("client02", "ready", 4),
                      Cook("worker03", "0300", "idle")};
        cases.push_back({"cooks before orders", view, "pick table03", "pick client_place02"});
    }
    {
        // Hands full of what nobody wants: to the bin.
        SeenCafe view;
        view.primary = "0100";
        view.secondary = "0300";
        view.Items() = {Client("client01", "0200", 5), Cook("worker02", "0200", "ready"),
                      Place("trash_bin", {900, 500}, "trash")};
        cases.push_back({"useless hands are emptied", view, "pick trash_bin", "pick trash_bin"});
    }
    {
        // A half in hand joins only what is taken from a cook, so a combination with a machine's half starts
        // from the machine: a cook's half taken first would lie in hand for nothing.
        SeenCafe view;
        view.Items() = {Client("client01", "1213", 5), Cook("worker12", "1200", "ready", 250),
                      Machine("material13", "1300", true, {900, 300})};
        cases.push_back({"the machine's half comes first", view, "pick material13", "pick material13"});
        // The machine's half is in hand beside a cook's: the cook is started, and what it makes will join the
        // machine's half. Neither is thrown away (the bin would take the machine's half, to be fetched anew).
        view.primary = "1200";
        view.secondary = "1300";
        view.Items() = {Client("client01", "1213", 5), Cook("worker12", "1200", "idle"),
                      Machine("material13", "1300", true, {900, 300}), Place("trash_bin", {100, 500}, "trash")};
        cases.push_back({"the half a cook's joins is kept", view, "pick table12", "pick table12"});
    }
    {
        // Full hands: a product nobody wants first, a cook's half whose partner only a machine hands out second.
        // Nothing joins that half, and the machine needs a free hand: the bin frees one.
        SeenCafe view;
        view.primary = "1200";
        view.secondary = "0200";
        view.Items() = {Client("client01", "0214", 5), Cook("worker02", "0200", "working"),
                      Cook("worker03", "0300", "ready", 500), Client("client02", "0300", 4),
                      Machine("material14", "1400", true, {900, 300}), Place("trash_bin", {100, 500}, "trash")};
        cases.push_back({"a half nothing joins is thrown away", view, "pick trash_bin", "pick trash_bin"});
        // Full hands with a half its cook's partner would join, but that cook has broken down and the brush
        // wants a free hand: the bin frees one.
        view.primary = "0100";
        view.secondary = "0200";
        SeenItem broken = Cook("worker03", "0300", "working", 500);
        broken.text = "broken";
        view.Items() = {Client("client01", "0203", 5), broken, Place("trash_bin", {100, 500}, "trash"),
                      Machine("wash_stand", "wash", true, {800, 300})};
        cases.push_back({"full hands free one for the brush", view, "pick trash_bin", "pick trash_bin"});
        // While that cook works, the partner is on its way: nothing is lost, the player waits.
        view.Items()[1] = Cook("worker03", "0300", "working", 500);
        cases.push_back({"full hands wait for a working cook", view, "nothing", "nothing"});
    }
    {
        // The tutorial's text points at the left counter; its dialog with a button is pressed.
        SeenCafe view;
        view.Items() = {Client("client01", "0100", 6), Cook("worker01", "0100", "idle")};
        view.dialogs = {{"tutorial2", false, {}}, {"tutorial3", false, {}}};
        cases.push_back({"a dialog's pointer is followed", view, "pick table01", "pick table01"});
        view.dialogs = {{"tutorial9", true, {512, 400}}};
        cases.push_back({"a dialog's button is pressed", view, "press tutorial9", "press tutorial9"});
        view.dialogs = {{"tutorial21a", false, {}}, {"tutorial22", false, {}}};
        view.Pieces() = Row({{2, false}, {2, false}, {1, false}, {1, true}, {2, false}});
        cases.push_back({"the glowing piece is clicked", view, "piece 4", "piece 4"});
    }
    {
        // The heroine walks: board clicks wait, the row does not. A coin run beats a clean run for the skilled
        // player; the casual one takes the first run it sees.
        SeenCafe view;
        view.heroineBusy = true;
        view.Items() = {Client("client01", "ready", 3)};
        view.Pieces() = Row({{2, true}, {2, true}, {4, true}, {2, true}, {0, true}, {0, true}, {3, true}, {0, true}});
        cases.push_back({"runs while she walks", view, "piece 7", "piece 3"});
        view.piecesMoving = true;
        cases.push_back({"no run while the row slides", view, "nothing", "nothing"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SeenCafe view = WithPlaces(c.view);
        EXPECT_EQ(FirstClick(PlayerStyle::Skilled(), view), c.skilled);
        EXPECT_EQ(FirstClick(PlayerStyle::Casual(), view), c.casual);
    }
}

// A click the game refuses (nothing moves, nothing waits) is not made again at once: the place is left alone for
// a while and the next need is taken up.
TEST(PlayerCafeBotTest, LeavesARefusedPlaceAloneForAWhile)
{
    SeenCafe view;
    view.Items() = {Client("client01", "ready", 2), Client("client02", "ready", 5)};
    view = WithPlaces(view);
    PlayerCafeBot bot(PlayerStyle::Skilled(), 3);
    const std::optional<CafeClick> click = FirstClickOf(bot, view);
    ASSERT_TRUE(click);
    EXPECT_EQ(Hit(view, *click), "pick client_place01");
    int step = 100;
    std::vector<std::string> later;
    for (; step < 250 && later.empty(); ++step) {
        view.step = step;
        if (const std::optional<CafeClick> next = bot.Decide(view))
            later.push_back(Hit(view, *next));
    }
    EXPECT_EQ(later, std::vector<std::string>{"pick client_place02"});
    // The board still stands as it was: once the first refusal has run out, the first client comes back.
    for (; step < 600 && later.size() < 2; ++step) {
        view.step = step;
        if (const std::optional<CafeClick> next = bot.Decide(view))
            later.push_back(Hit(view, *next));
    }
    EXPECT_EQ(later, (std::vector<std::string>{"pick client_place02", "pick client_place01"}));
}

// A client's bubble shows the scandal for a while in place of the order: the player remembers the order, serves it
// and throws away nothing it needs.
TEST(PlayerCafeBotTest, RemembersAnOrderWhileTheScandalShows)
{
    for (const PlayerStyle& style : {PlayerStyle::Skilled(), PlayerStyle::Casual()}) {
        SCOPED_TRACE(style.name);
        SeenCafe view;
        view.primary = "1213";
        view.secondary = "1400";
        view.heroineBusy = true;
        view.Items() = {Client("client01", "1400", 1), Place("trash_bin", {100, 500}, "trash")};
        view = WithPlaces(view);
        PlayerCafeBot bot(style, 3);
        for (int step = 0; step < 20; ++step) {
            view.step = step;
            EXPECT_FALSE(bot.Decide(view));
        }
        view.heroineBusy = false;
        view.Items()[0].text = "scandal";
        std::vector<std::string> clicks;
        for (int step = 20; step < 400 && clicks.empty(); ++step) {
            view.step = step;
            if (const std::optional<CafeClick> click = bot.Decide(view))
                clicks.push_back(Hit(view, *click));
        }
        EXPECT_EQ(clicks, std::vector<std::string>{"pick client_place01"});
    }
}

// A click lands around the middle of the place meant, a little apart from time to time and never beyond the
// place's reach; with the row and the board both due, one click goes per step and the other follows.
TEST(PlayerCafeBotTest, ClicksLandInThePlaceMeantOneAStep)
{
    for (const PlayerStyle& style : {PlayerStyle::Skilled(), PlayerStyle::Casual()}) {
        SCOPED_TRACE(style.name);
        for (const int reach : {0, 3, 40}) {
            SeenCafe view;
            view.Items() = {Client("client01", "ready", 3)};
            view = WithPlaces(view);
            view.Items().back().reach = reach;
            const Plix::Point middle = view.Items().back().aim;
            std::vector<Plix::Point> points;
            for (std::uint32_t seed = 1; seed <= 20; ++seed) {
                PlayerCafeBot bot(style, seed);
                const std::optional<CafeClick> click = FirstClickOf(bot, view);
                ASSERT_TRUE(click);
                EXPECT_LE(std::hypot(click->x - middle.x, click->y - middle.y),
                          std::min(static_cast<float>(reach), style.aimSpread) + 0.71f);
                points.push_back({click->x, click->y});
            }
            const bool spread = std::count(points.begin(), points.end(), points.front()) < 20;
            EXPECT_EQ(spread, reach > 0) << reach;
        }
    }

    SeenCafe view;
    view.Items() = {Client("client01", "ready", 3)};
    view = WithPlaces(view);
    view.Pieces() = Row({{0, true}, {0, true}, {1, true}, {0, true}});
    // Over seeds, the two reactions run out in the same step now and then: neither click is lost.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SeenCafe seen = view;
        PlayerCafeBot bot(PlayerStyle::Skilled(), seed);
        std::vector<std::string> clicks;
        for (int step = 0; step < 200 && clicks.size() < 2; ++step) {
            seen.step = step;
            if (const std::optional<CafeClick> click = bot.Decide(seen)) {
                const std::string hit = Hit(seen, *click);
                clicks.push_back(hit);
                // The piece clicked, the row rests without a run.
                if (hit == "piece 3")
                    seen.Pieces() = Row({{0, true}, {0, true}, {0, true}});
            }
        }
        std::sort(clicks.begin(), clicks.end());
        EXPECT_EQ(clicks, (std::vector<std::string>{"pick client_place01", "piece 3"})) << seed;
    }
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
