/*
 * Tests the event queue in both of its modes, a fixed list of timed arrivals and a generator that
 * draws arrivals from weighted templates per day stage. Each test builds a level document, sets
 * the mode, loads the queue from it, and then moves the clock or pops arrivals. For the generator
 * tests, a scripted random source is installed first, so every draw is known. The tests check when
 * arrivals fall due, the order of peeks and pops per kind, progress, day targets and loading from
 * malformed data.
 */
#include "board/level/kc_event_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level/client_visit.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "tests/engine/app/scripted_random.h"

namespace {

using enginetest::ScopedRandomSource;
using enginetest::ScriptedRandom;

constexpr int kTop = 32767;  // the generator's largest draw: RandomFloat gives the top of its range

// The document is a fixture member, so it lives as long as the queue that was loaded from its
// nodes.
class EventQueueTest : public ::testing::Test {
protected:
    // Loads <level>body</level> into a queue of that mode.
    void Load(int mode, const std::string& body)
    {
        // ASSERT_TRUE inside a helper returns only from the helper. On a parse failure the test
        // goes on with a queue that was never loaded.
        ASSERT_TRUE(XmlLoadBytes("<level>" + body + "</level>", document_));
        // The mode is set before Load, which is the order every test here follows.
        queue_.SetMode(mode);
        queue_.Load(XmlSelectNode(document_.Node(), "level"));
    }

    void Advance(float seconds) { queue_.AdvanceTime(seconds); }

    XmlDocument document_;
    KCEventQueue queue_;
};

TEST_F(EventQueueTest, FixedListIssuesEachKindInListOrderWhenDue)
{
    // The list order is ann, bob, rex, the family, never. Arrivals of one kind come out in list
    // order, not in time order.
    Load(KCEventQueue::kFixedList, R"(<events_queue>
        <time_point time="10" type="client" person1="ann" isVip="1"><param name="tea"/><param name="cake"/></time_point>
        <time_point time="5" type="client" person1="bob"/>
        <time_point time="3" type="dog" person1="rex"/>
        <time_point time="7" type="family" person1="cy" person2="di" isVip="0"/>
        <time_point time="1000000000000000000000000000000000000000000" type="client" person1="never"/>
      </events_queue>)");
    EXPECT_EQ(queue_.GetArrivalCount(KCEventQueue::kClient), 2u);  // the dog and the endless time stay out
    EXPECT_EQ(queue_.GetArrivalCount(KCEventQueue::kFamily), 1u);

    // At clock 5 bob's time has come, but ann, who is ahead of him in the list, is due only at 10.
    Advance(5);
    EXPECT_EQ(queue_.PeekDue(KCEventQueue::kClient), nullptr);  // bob waits for ann
    // At clock 7 the family's time has passed.
    Advance(2);
    ClientVisitPtr family = queue_.PeekDue(KCEventQueue::kFamily);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->persons[1], "di");
    EXPECT_FALSE(family->vip);
    queue_.Pop(KCEventQueue::kFamily);
    EXPECT_TRUE(queue_.IsKindDone(KCEventQueue::kFamily));

    // At clock 10 ann falls due.
    Advance(3);
    ClientVisitPtr ann = queue_.PeekDue(KCEventQueue::kClient);
    ASSERT_NE(ann, nullptr);
    EXPECT_TRUE(ann->vip);
    EXPECT_EQ(ann->products, (std::vector<std::string>{"tea", "cake"}));
    queue_.Pop(KCEventQueue::kClient);
    ClientVisitPtr bob = queue_.PeekDue(KCEventQueue::kClient);  // due at once: 5 s passed long ago
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->persons[0], "bob");
    queue_.Pop(KCEventQueue::kClient);
    // Every client and the one family have been popped. The dog never entered the queue.
    EXPECT_TRUE(queue_.IsEmpty());

    // A level restart issues the same list again from its start; the records a client still holds stay valid.
    queue_.Reset();
    // Reset sets the clock back to 0 and refills the list.
    EXPECT_EQ(queue_.GetClock(), 0);
    EXPECT_FALSE(queue_.IsEmpty());
    // ann was taken before the reset. Her record is still readable through the pointer the test
    // holds.
    EXPECT_EQ(ann->persons[0], "ann");
}

TEST_F(EventQueueTest, ProgressCountsIssuedArrivalsOfBothKinds)
{
    // The list holds six arrivals, four clients and two families, all due at time 1.
    Load(KCEventQueue::kFixedList, R"(<events_queue>
        <time_point time="1" type="client"/><time_point time="1" type="client"/>
        <time_point time="1" type="client"/><time_point time="1" type="client"/>
        <time_point time="1" type="family"/><time_point time="1" type="family"/>
      </events_queue>)");
    // Nothing has been issued yet. The clock never moves in this test, so Pop takes the head of a
    // kind even before it is due.
    EXPECT_EQ(queue_.GetProgress(), 0);
    for (int i = 0; i < 3; ++i)
        queue_.Pop(KCEventQueue::kClient);
    queue_.Pop(KCEventQueue::kFamily);
    // Three clients and one family have been issued out of six arrivals, so progress is 4 / 6.
    EXPECT_FLOAT_EQ(queue_.GetProgress(), 4.0f / 6.0f);
}

TEST_F(EventQueueTest, WithoutAnEventListTheQueueIsEmptyAtOnce)
{
    Load(KCEventQueue::kFixedList, "");
    EXPECT_TRUE(queue_.IsEmpty());
    EXPECT_EQ(queue_.GetProgress(), 0);
    EXPECT_EQ(queue_.PopEarliest(), nullptr);
}

TEST_F(EventQueueTest, PopEarliestTakesTheFamilyOnATieAndMovesTheClock)
{
    // A client and a family are both due at 30, and a second family is due at 40.
    Load(KCEventQueue::kFixedList, R"(<events_queue>
        <time_point time="30" type="client" person1="c"/><time_point time="30" type="family" person1="f"/>
        <time_point time="40" type="family" person1="g"/></events_queue>)");
    // On the tie at 30 the family is taken first, and the clock jumps to that arrival's time.
    ClientVisitPtr first = queue_.PopEarliest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->persons[0], "f");
    EXPECT_EQ(queue_.GetClock(), 30);
    EXPECT_EQ(queue_.PopEarliest()->persons[0], "c");
    EXPECT_EQ(queue_.PopEarliest()->persons[0], "g");
    EXPECT_EQ(queue_.GetClock(), 40);
    // Once both kinds are exhausted, PopEarliest returns null.
    EXPECT_EQ(queue_.PopEarliest(), nullptr);
}

TEST_F(EventQueueTest, PeekingTheEarliestChangesNothingAndAnEarlyPopNeverTurnsTheClockBack)
{
    // The client is due at 5 and the family at 30.
    Load(KCEventQueue::kFixedList, R"(<events_queue>
        <time_point time="5" type="client" person1="c"/><time_point time="30" type="family" person1="f"/></events_queue>)");
    // The clock is now at 10.
    Advance(10);  // the client is overdue
    int kind = -1;
    ASSERT_NE(queue_.PeekEarliest(kind), nullptr);
    EXPECT_EQ(kind, KCEventQueue::kClient);
    // The mask 1 << kFamily limits the peek to families, so the overdue client is passed over.
    EXPECT_EQ(queue_.PeekEarliest(kind, 1u << KCEventQueue::kFamily)->persons[0], "f");
    EXPECT_EQ(kind, KCEventQueue::kFamily);
    // Neither peek issued anything.
    EXPECT_EQ(queue_.GetIssuedCount(KCEventQueue::kClient), 0);
    const float clock = queue_.GetClock();
    // The client was due at 5 and the clock is already at 10, so popping it ahead leaves the clock
    // where it is.
    queue_.PopAhead(KCEventQueue::kClient);
    EXPECT_EQ(queue_.GetClock(), clock);
    // Popping the family ahead of its time moves the clock forward to its time of 30.
    queue_.PopAhead(KCEventQueue::kFamily);
    EXPECT_EQ(queue_.GetClock(), 30);
    EXPECT_TRUE(queue_.IsEmpty());
    EXPECT_EQ(queue_.PeekEarliest(kind), nullptr);
}

TEST_F(EventQueueTest, DayTargetsFollowTheStagesThenGoOnLinearly)
{
    ScriptedRandom random({0});
    ScopedRandomSource scoped(&random);
    // The stage points are 100, 250 and 450. No templates are given, so only the targets matter
    // here.
    Load(KCEventQueue::kGenerator, R"(<events_queue><templates/><stages>
        <stage points="100"/><stage points="250"/><stage points="450"/></stages></events_queue>)");
    std::vector<std::pair<int, int>> targets{{queue_.GetPreviousTarget(), queue_.GetDayTarget()}};
    for (int day = 0; day < 4; ++day) {
        queue_.NextDay();
        targets.emplace_back(queue_.GetPreviousTarget(), queue_.GetDayTarget());
    }
    // Once the stages run out, each further day adds the last stage's step of 450 − 250 = 200,
    // giving 650 and then 850. The stage index stays at the last stage.
    EXPECT_EQ(targets, (std::vector<std::pair<int, int>>{{0, 100}, {100, 250}, {250, 450}, {450, 650}, {650, 850}}));
    EXPECT_EQ(queue_.GetStageIndex(), 2u);
}

TEST_F(EventQueueTest, HugeTargetsSaturateInsteadOfOverflowing)
{
    ScriptedRandom random({0});
    ScopedRandomSource scoped(&random);
    // A single stage of 2e9 points. Two more days would take the target past the largest int.
    Load(KCEventQueue::kGenerator, R"(<events_queue><stages><stage points="2000000000"/></stages></events_queue>)");
    queue_.NextDay();
    queue_.NextDay();
    // The target is held at the largest int instead.
    EXPECT_EQ(queue_.GetDayTarget(), 2147483647);
}

// The first stage has two client templates due 2 to 4 s after their draw, and a heavier template
// naming an order template that does not exist. The second stage has only a family template, due
// exactly 1 s after its draw.
constexpr const char* kGeneratorLevel = R"(<events_queue>
    <templates>
      <order_template name="snack"><stand prob="1"><order_list prob="1"><order name="tea" prob="1"/></order_list></stand></order_template>
    </templates>
    <stages>
      <stage points="100">
        <time_point_template prob="1" type="client" person1="x" time_min="2" time_max="4" order_template="snack"/>
        <time_point_template prob="1" type="client" person1="y" time_min="2" time_max="4" order_template="snack"/>
        <time_point_template prob="5" type="client" person1="ghost" order_template="nowhere"/>
      </stage>
      <stage points="200">
        <time_point_template prob="1" type="family" person1="fam" time_min="1" time_max="1" order_template="snack"/>
      </stage>
    </stages></events_queue>)";

TEST_F(EventQueueTest, GeneratorDrawAtTheTopOfTheRangeTakesTheLastTemplate)
{
    // Every draw at the top: the stage total itself selects no kind, so the family counts as drawn (this stage
    // has none: no arrival and no fault), then the client kind is drawn at exactly its sum.
    ScriptedRandom random({kTop});
    ScopedRandomSource scoped(&random);
    Load(KCEventQueue::kGenerator, kGeneratorLevel);
    EXPECT_TRUE(queue_.IsKindDone(KCEventQueue::kFamily));
    ASSERT_FALSE(queue_.IsKindDone(KCEventQueue::kClient));
    // The clock is at 3.9 s, just short of the drawn time_max of 4.
    Advance(3.9f);
    EXPECT_EQ(queue_.PeekDue(KCEventQueue::kClient), nullptr);
    Advance(0.1f);
    ClientVisitPtr visit = queue_.PeekDue(KCEventQueue::kClient);
    ASSERT_NE(visit, nullptr);  // due at time_max after the clock of its draw
    EXPECT_EQ(visit->persons[0], "y");  // the template naming an unknown order was dropped, not drawn
    EXPECT_EQ(visit->products, std::vector<std::string>{"tea"});

    // The next stage brings the first families, drawn from the clock of that day.
    queue_.NextDay();
    EXPECT_EQ(queue_.PeekDue(KCEventQueue::kFamily), nullptr);
    Advance(1);
    ClientVisitPtr family = queue_.PeekDue(KCEventQueue::kFamily);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->persons[0], "fam");
    // NextDay came at clock 4, and the family's time range is 1..1, so it is due at 4 + 1 = 5.
    EXPECT_EQ(family->time, 5);
}

TEST_F(EventQueueTest, SpawnRandomOffersOneKindByWeight)
{
    ScriptedRandom random({0});
    ScopedRandomSource scoped(&random);
    // Every draw returns 0.
    Load(KCEventQueue::kGenerator, kGeneratorLevel);
    std::vector<int> offered;
    // With a count of 1, the callback is handed one kind, the client kind, which is the first to
    // carry weight in this stage.
    queue_.SpawnRandom(1, [&offered](int kind) { offered.push_back(kind); });
    EXPECT_EQ(offered, std::vector<int>{KCEventQueue::kClient});
}

TEST_F(EventQueueTest, OrderListsUsedFollowOneDraw)
{
    XmlDocument document;
    // The first order list weighs 100 and the second 50. In the first list, tea weighs 1 and
    // coffee 3.
    ASSERT_TRUE(XmlLoadBytes(R"(<order_template name="menu"><stand prob="1">
        <order_list prob="100"><order name="tea" prob="1"/><order name="coffee" prob="3"/></order_list>
        <order_list prob="50"><order name="cake" prob="1"/></order_list>
      </stand></order_template>)", document));
    // The order template is loaded on its own, outside any queue.
    KCOrderTemplate order;
    order.Load(XmlSelectNode(document.Node(), "order_template"));
    struct Case {
        int listDraw;  // over the lists' weights 0..150
        int pick;      // over the first list's orders 0..4
        std::vector<std::string> products;
    };
    // The first two list draws straddle the first list's weight of 100 when scaled onto 0..150.
    const Case cases[] = {
        {21844, 0, {"tea"}},              // 99.99: one list
        {21846, 0, {"tea", "cake"}},      // 100.005: both lists
        {kTop, kTop, {"coffee", "cake"}},  // a pick at the top of the range takes the last order, not none
        {0, 0, {"tea"}},                  // a draw of 0 still uses the first list
    };
    for (const Case& c : cases) {
        ScriptedRandom random({0, c.listDraw, c.pick, c.pick});  // standing/sitting, lists, picks
        ScopedRandomSource scoped(&random);
        ClientVisit visit;
        // Each case starts from an empty visit, so the products come from that case's draws alone.
        order.AddProducts(visit);
        EXPECT_EQ(visit.products, c.products) << c.listDraw;
    }
}

TEST_F(EventQueueTest, HostileGeneratorDataLoadsWithoutFault)
{
    // The scripted draws are one at the top of the range, one at 0 and one in between.
    ScriptedRandom random({kTop, 0, 17000});
    ScopedRandomSource scoped(&random);
    // The data holds negative, nan, inf and too large weights, a non-numeric point count, an
    // infinite time_min and a time_min above its time_max.
    Load(KCEventQueue::kGenerator, R"(<events_queue><templates>
        <order_template name="empty"/>
        <order_template name="odd"><stand prob="-3"><order_list prob="nan"><order prob="inf"/></order_list></stand>
          <sit prob="1e39"/></order_template></templates>
      <stages><stage points="x">
        <time_point_template prob="-1" type="client" person1="a" order_template="empty"/>
        <time_point_template prob="1" type="family" order_template="odd" time_min="inf"/>
        <time_point_template prob="1" type="family" order_template="odd" time_min="9" time_max="3"/>
        <time_point_template prob="1" type="client" person1="b" order_template="empty"/>
      </stage></stages></events_queue>)");
    // Fifty days of spawning and day changes on this data.
    for (int i = 0; i < 50; ++i) {
        queue_.SpawnRandom(1);
        queue_.NextDay();
    }
    // Whether any arrival exists is not checked. If one does, its time must not be negative.
    if (ClientVisitPtr visit = queue_.PopEarliest()) {
        EXPECT_TRUE(visit->time >= 0);
    }
}

}  // namespace
