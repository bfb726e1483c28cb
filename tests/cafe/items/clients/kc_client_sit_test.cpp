/*
 * Tests the table client KCClientSit in ClientTest's café scene. A family visit is seated with
 * SpawnSitClient and stepped through game time. Each test then reads the table's money, state,
 * trace lines, free list, seat skins and shadow parts. Money paid or lost is expected to be the
 * largest of the members' amounts, while the waiting speed and the thinking and eating times
 * follow the first member's skin.
 */
#include "cafe/items/kc_client_sit.h"

#include <gtest/gtest.h>

#include "board/items/kc_item_part.h"
#include "tests/cafe/items/clients/client_test_support.h"

namespace {

using clienttest::ClientTest;
using clienttest::MakeVisit;
using Lines = std::vector<std::string>;

class TableClientTest : public ClientTest {
protected:
    TableClientTest() { SetUpCafe(); }

    // Seats a family on the scene's only table and returns that table. The spawn result is only
    // checked with EXPECT, so the table comes back either way.
    KCClientSit* Seat(std::vector<std::string> persons, std::vector<std::string> products, float patience)
    {
        EXPECT_TRUE(SpawnSitClient(state, MakeVisit("family", std::move(persons), std::move(products)), patience));
        return Table();
    }
    std::vector<bool> ShadowsShown()
    {
        // A null shadow slot counts as hidden, so the vector keeps one entry per slot.
        std::vector<bool> shown;
        for (KCItemPart* shadow : Table()->GetShadows())
            shown.push_back(shadow && shadow->IsVisible());
        return shown;
    }
};

// Losses a 10, b 30, c 20: the family costs the largest. It waits with the first member's patience speed.
TEST_F(TableClientTest, AFamilyLeftWaitingCostsItsLargestLoss)
{
    board.AddMoney(100);
    // a's speed of 10 takes a patience of 5 to exactly 0 in the first half second. At 0 the family
    // is still happy.
    KCClientSit* table = Seat({"a", "b", "c"}, {"0100"}, 5.0f);
    Step(0.5f);
    EXPECT_TRUE(table->IsHappy());
    // Two more half-second steps: the fall below zero makes it unhappy, and the step after frees
    // the table and takes the 30.
    Step(0.5f, 2);
    EXPECT_EQ(table->GetState(), ClientState::Free);
    EXPECT_EQ(board.GetMoney(), 70);
    EXPECT_EQ(Lines(trace.end() - 2, trace.end()), (Lines{"lose client_sit01 -30", "leave client_sit01 unhappy"}));
    // The freed table goes back to the list of free tables.
    EXPECT_EQ(state.freeSitClients, (std::deque<KCClient*>{table}));
}

// Green pays a 30 and b 50: the family pays the larger, after eating for a's 2 s.
TEST_F(TableClientTest, AFamilyEatsThenPaysItsLargestBandAmount)
{
    // Patience 100 falls 10 in the step that ends the one second of thinking. The 90 left is
    // green, and b's green amount of 50 beats a's 30.
    KCClientSit* table = Seat({"a", "b"}, {"0100"}, 100.0f);
    TakeOrder(table);
    Step(1.0f);
    Serve(table, "0100");
    EXPECT_EQ(table->GetState(), ClientState::Eating);
    EXPECT_EQ(Heroine()->GetPrimary(), "");
    std::string text;
    EXPECT_FALSE(table->GetText(&text)) << "nothing to show while eating";
    Step(1.0f);
    EXPECT_EQ(board.GetMoney(), 0);
    EXPECT_EQ(table->GetPatience(), 90.0f) << "no patience lost while eating";
    Step(1.0f);
    EXPECT_EQ(board.GetMoney(), 50);
    EXPECT_EQ(table->GetState(), ClientState::Free);
    EXPECT_EQ(Lines(trace.end() - 3, trace.end()),
              (Lines{"serve client_sit01 0100", "pay client_sit01 50", "leave client_sit01 happy"}));
}

TEST_F(TableClientTest, WithoutDecisionTimeATableGoesFromEatingStraightToWaiting)
{
    // quick thinks for no time and never loses patience. Its eating time of 2 s and green amount
    // of 50 carry over from a and b.
    KCClientSit* table = Seat({"quick"}, {"0100", "0200"}, 100.0f);
    TakeOrder(table);
    Step(0.0f);
    Serve(table, "0100");
    trace.clear();
    Step(2.0f);
    EXPECT_EQ(table->GetState(), ClientState::Waiting);
    EXPECT_EQ(table->product, "0200");
    // With no thinking time, the next product is ordered in the same step that pays for the first.
    EXPECT_EQ(trace, (Lines{"pay client_sit01 50", "order client_sit01 0200"}));
}

TEST_F(TableClientTest, MembersDressTheSeatsThatExistAndShowTheirShadows)
{
    // The table has two upper bodies and one head; no lower bodies.
    KCClientSit* table = Seat({"a", "b", "c", "calm"}, {"0100"}, 100.0f);
    EXPECT_EQ(table->GetMembers(), (Lines{"a", "b", "c", "calm"}));
    EXPECT_EQ(table->FindPart("client_sitting_up", 0)->GetSkin(), "a");
    EXPECT_EQ(table->FindPart("client_sitting_up", 1)->GetSkin(), "b");
    EXPECT_EQ(table->FindPart("client_sitting_head", 0)->GetSkin(), "a");
    EXPECT_EQ(ShadowsShown(), (std::vector<bool>{true, true, true, true}));
    table->SetState(ClientState::Free);
    EXPECT_EQ(ShadowsShown(), (std::vector<bool>{false, false, false, false}));

    // The same table is seated again after it was freed. The empty name is dropped, leaving two
    // members, so only two shadows show and the second upper body has no member to dress.
    Seat({"b", "", "ghost"}, {"0100"}, 0.0f);
    EXPECT_EQ(table->GetMembers(), (Lines{"b", "ghost"}));
    EXPECT_EQ(table->FindPart("client_sitting_up", 1)->GetSkin(), "empty");
    EXPECT_EQ(ShadowsShown(), (std::vector<bool>{true, true, false, false}));
    // Between a's 10 and b's 30 the larger loss is 30. GetLossMoney reports it as a negative
    // amount.
    EXPECT_EQ(table->GetLossMoney(), -30) << "ghost plays with a's tuning";
}

}  // namespace
