/*
 * Tests the counter client KCClientStand and the shared client rules in ClientTest's café. The
 * tests cover arrivals through SpawnStandClient and the board's MayPlace and SpawnClient, patience
 * bands and payment, free lists and resting places, the heroine's hands, the texts and icons that
 * indicators read, scandals, freezes, sounds and clamped patience. Most tests follow one pattern:
 * a visit arrives, its order is taken, game time is stepped, it is served, and the test compares
 * money, state, trace lines and list contents. The last test plays one script twice, with item
 * shortcuts on and off, and expects every step's record to match.
 */
#include "board/world/engine_board_services.h"
#include "cafe/items/cafe_item_classes.h"
#include "cafe/items/kc_client_stand.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "tests/cafe/items/clients/client_test_support.h"
#include "tests/engine/app/engine_on_fakes.h"

namespace {

using clienttest::ClientTest;
using clienttest::MakeVisit;
using Lines = std::vector<std::string>;

class StandClientTest : public ClientTest {
protected:
    StandClientTest() { SetUpCafe(); }

    // The counter client that took the visit.
    KCClient* Arrive(const std::string& skin, std::vector<std::string> products, float patience, bool vip = false)
    {
        EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {skin}, std::move(products), vip), patience));
        return state.activeClients.empty() ? nullptr : state.activeClients.back();
    }
    // Counts entries so that tests can check a client sits in a list exactly once.
    static int CountIn(const std::deque<KCClient*>& list, KCClient* client)
    {
        return static_cast<int>(std::ranges::count(list, client));
    }
};

// Skin a pays 30 above 70, 20 above 40 and 10 below. Each client arrives 10 above the patience it is served at:
// deciding takes 1 s, during which it does not wait, and the step that ends it waits (and loses) 10.
TEST_F(StandClientTest, TheBandAtTheMomentOfPaymentSetsTheAmount)
{
    struct Case {
        float patience;
        int money;
    };
    // 70 and 40 sit exactly on the limits and pay the lower band, so "above" is strict: 70 pays
    // yellow's 20 and 40 pays red's 10.
    const Case cases[] = {{80, 30}, {70, 20}, {50, 20}, {40, 10}, {20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patience);
        // For example, the case at 80 arrives at 90 and loses 10 in the step that ends deciding.
        KCClient* client = Arrive("a", {"0100"}, c.patience + 10.0f);
        ASSERT_NE(client, nullptr);
        TakeOrder(client);
        Step(1.0f);
        // ASSERT stops a case whose patience is off before its payment is judged.
        ASSERT_EQ(client->GetPatience(), c.patience);
        const int before = board.GetMoney();
        Serve(client, "0100");
        EXPECT_EQ(board.GetMoney() - before, c.money);
        EXPECT_EQ(client->GetState(), ClientState::Free);
        // The pay line is expected just before the leave line.
        EXPECT_EQ(trace[trace.size() - 2], "pay " + client->GetName() + " " + std::to_string(c.money));
    }
}

TEST_F(StandClientTest, PatienceAtExactlyZeroWaitsTheNextFallCostsTheLoss)
{
    board.AddMoney(5);
    // A VIP arriving at 15 loses 10 as its decision ends, leaving 5. The first half-second step
    // takes that to exactly 0.
    KCClient* client = Arrive("a", {"0100"}, 15.0f, true);
    TakeOrder(client);
    Step(1.0f);
    Step(0.5f);
    EXPECT_EQ(client->GetPatience(), 0.0f);
    EXPECT_TRUE(client->IsHappy());
    Step(0.5f);
    EXPECT_FALSE(client->IsHappy());
    EXPECT_EQ(client->GetState(), ClientState::Waiting) << "it leaves in the frame after";
    // The no-client-lost task still holds until the client has actually left.
    EXPECT_TRUE(state.tasks.noClientLost);
    Step(0.5f);
    EXPECT_EQ(client->GetState(), ClientState::Free);
    // The loss is taken in the frame it leaves, together with the VIP loss and the task failing.
    EXPECT_EQ(board.GetMoney(), 0) << "a loss of 10 floors the money at 0";
    EXPECT_FALSE(state.tasks.noClientLost);
    EXPECT_TRUE(board.Rules().IsVipLost());
    EXPECT_EQ(Lines(trace.end() - 2, trace.end()), (Lines{"lose client01 -10", "leave client01 unhappy"}));
    EXPECT_EQ(CountIn(state.freeStandClients, client), 1);
}

TEST_F(StandClientTest, AVisitOfThreeProductsPaysThreeTimesThenItsPlaceRests)
{
    // The place is to rest 2 s after the client leaves.
    state.bonus.clientPause = 2.0f;
    KCClient* client = Arrive("a", {"0100", "0200", "0300"}, 100.0f);
    ASSERT_EQ(client, Stand("client01"));
    TakeOrder(client);
    for (const char* product : {"0100", "0200", "0300"}) {
        Step(1.0f);
        // Each one-second step ends a decision and names the next product of the visit.
        ASSERT_EQ(client->product, product);
        Serve(client, product);
    }
    EXPECT_EQ(trace, (Lines{"arrive client01 a", "think client01", "order client01 0100", "serve client01 0100",
                            "pay client01 30", "think client01", "order client01 0200", "serve client01 0200",
                            "pay client01 30", "think client01", "order client01 0300", "serve client01 0300",
                            "pay client01 20", "leave client01 happy"}));
    // Patience falls 10 per decision, to 90, 80 and 70. The first two pay green's 30; 70 is not
    // above 70 and pays yellow's 20, for 80 in all.
    EXPECT_EQ(board.GetMoney(), 80);
    EXPECT_FALSE(client->IsVisible());
    EXPECT_TRUE(NoClientInCafe(state));
    EXPECT_TRUE(client->IsResting());
    EXPECT_FLOAT_EQ(client->GetRestRemaining(), 2.0f);
}

TEST_F(StandClientTest, TheFrontFreePlaceStillRestingBlocksEveryArrival)
{
    KCClient* first = Arrive("calm", {"0100"}, 100.0f);
    KCClient* second = Arrive("calm", {"0100"}, 100.0f);
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f)) << "no free place";
    // The pause in force when a client is freed sets its rest. first rests 5 s; second, freed with
    // no pause, does not rest.
    state.bonus.clientPause = 5.0f;
    first->SetState(ClientState::Free);
    state.bonus.clientPause = 0.0f;
    second->SetState(ClientState::Free);
    // The free list keeps the order in which the clients left.
    ASSERT_EQ(state.freeStandClients, (std::deque<KCClient*>{first, second}));
    EXPECT_FALSE(second->IsResting());

    // second is ready, but first at the front is still resting, so no arrival is taken.
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    Step(1.0f, 4);
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    Step(1.0f);
    // After 5 s first's rest has run out, and the front entry takes the visit before second does.
    EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    EXPECT_EQ(first->GetState(), ClientState::Waiting);
    EXPECT_EQ(second->GetState(), ClientState::Free);
}

// A due visit is not offered to the board while no client is free for it; wherever it is not offered, the spawn
// would have refused it and changed nothing. A client still serving a visit at the front of the list is offered,
// as the spawn takes it off the list for the places behind it.
TEST_F(StandClientTest, ADueVisitIsOfferedWhereverItsSpawnWouldDoSomething)
{
    // Copies the three lists, checks MayPlace and SpawnClient against what the case expects, and,
    // when the visit is not offered, checks that the spawn left every list as it was.
    const auto offer = [&](const char* type, bool offered, bool placed) {
        SCOPED_TRACE(type);
        const std::deque<KCClient*> stand = state.freeStandClients;
        const std::deque<KCClient*> sit = state.freeSitClients;
        const std::vector<KCClient*> active = state.activeClients;
        const ClientVisitPtr visit = MakeVisit(type, {"calm"}, {"0100"});
        const bool mayPlace = board.MayPlace(*visit);
        EXPECT_EQ(mayPlace, offered);
        EXPECT_EQ(board.SpawnClient(visit), placed);
        if (!mayPlace) {
            EXPECT_EQ(state.freeStandClients, stand);
            EXPECT_EQ(state.freeSitClients, sit);
            EXPECT_EQ(state.activeClients, active);
        }
    };
    // No place takes a visitor visit.
    offer("visitor", false, false);
    KCClient* first = Arrive("calm", {"0100"}, 100.0f);
    // first took client01, so this client visit goes to client02.
    offer("client", true, true);
    offer("client", false, false);  // both places taken
    // The first leaves while its place rests; the second is hidden while it still serves its visit.
    state.bonus.clientPause = 5.0f;
    first->SetState(ClientState::Free);
    state.bonus.clientPause = 0.0f;
    offer("client", false, false);
    KCClient* second = Stand("client02");
    // Hiding second while it still serves its visit puts it on the free list behind first.
    second->SetVisible(false);
    ASSERT_EQ(state.freeStandClients, (std::deque<KCClient*>{first, second}));
    Step(1.0f, 5);
    // first's rest is over, so first takes this visit.
    offer("client", true, true);
    ASSERT_EQ(state.freeStandClients, (std::deque<KCClient*>{second}));
    // second at the front is still serving, so the visit is offered but the spawn refuses it and
    // takes second off the list.
    offer("client", true, false);
    EXPECT_TRUE(state.freeStandClients.empty()) << "taken off until it leaves";
    offer("client", false, false);
    // The family's table.
    offer("family", true, true);
    offer("family", false, false);
}

// Leaving hides a client, and its effect may hide it once more.
TEST_F(StandClientTest, HidingTwiceLeavesOneFreeListEntry)
{
    KCClient* client = Arrive("calm", {"0100"}, 100.0f);
    KCClient* other = Stand("client02");
    // Freeing already hides the client, so the SetVisible call after it is a second hide.
    client->SetState(ClientState::Free);
    client->SetVisible(false);
    other->SetVisible(false);
    other->SetVisible(false);
    EXPECT_EQ(CountIn(state.freeStandClients, client), 1);
    EXPECT_EQ(CountIn(state.freeStandClients, other), 1);
    EXPECT_TRUE(NoClientInCafe(state));
    // Two places, two visits: neither client is handed a second one.
    EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0100"}), 100.0f));
    EXPECT_TRUE(state.freeStandClients.empty());
}

// Hiding moves a serving client onto the free list without ending its visit.
TEST_F(StandClientTest, AClientHiddenWhileServingIsNotHandedASecondVisit)
{
    KCClient* client = Arrive("calm", {"0100"}, 100.0f);
    client->SetVisible(false);
    // client02 was already free, so the hidden client is queued behind it.
    ASSERT_EQ(state.freeStandClients, (std::deque<KCClient*>{Stand("client02"), client}));
    EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0200"}), 100.0f));
    EXPECT_EQ(Stand("client02")->GetState(), ClientState::Waiting);
    // The serving client is now at the front. The first refusal takes it off the list, and the
    // second finds the list empty.
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0300"}), 100.0f));
    EXPECT_FALSE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0300"}), 100.0f));
    EXPECT_EQ(client->GetVisit()->products.front(), "0100") << "its own visit stays";
    client->SetState(ClientState::Free);
    EXPECT_EQ(state.freeStandClients, (std::deque<KCClient*>{client})) << "back when it leaves";
}

TEST_F(StandClientTest, PlacedClientsWaitInvisibleInTheirFreeLists)
{
    KCClientStand* first = Stand("client01");
    KCClientStand* second = Stand("client02");
    EXPECT_EQ(state.freeStandClients, (std::deque<KCClient*>{first, second}));
    EXPECT_EQ(state.freeSitClients, (std::deque<KCClient*>{Table()}));
    // Placed but not arrived clients count as no client in the café.
    EXPECT_TRUE(NoClientInCafe(state));
    EXPECT_EQ(FindClientByName(state, "client02"), second);
    EXPECT_EQ(FindClientByName(state, "client03"), nullptr);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetPlace(), FindItem("client_place01"));
    ASSERT_NE(first->GetBarPart(), nullptr);
    ASSERT_NE(first->GetShadowPart(), nullptr);
    EXPECT_FALSE(first->GetBarPart()->IsVisible());
    // client_place02 in the scene has only a bar part, so it gives no shadow.
    EXPECT_EQ(second->GetShadowPart(), nullptr) << "its place has no shadow";

    KCClient* arrived = Arrive("calm", {"0100"}, 100.0f);
    ASSERT_TRUE(SpawnSitClient(state, MakeVisit("family", {"calm"}, {"0100"}), 100.0f));
    Arrive("calm", {"0100"}, 100.0f);
    // The table arrived between the two counter clients, and activeClients keeps arrival order.
    EXPECT_EQ(state.activeClients, (std::vector<KCClient*>{first, Table(), second})) << "in order of arrival";
    EXPECT_EQ(arrived, first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(first->GetBarPart()->IsVisible());
    EXPECT_TRUE(first->GetShadowPart()->IsVisible());
    EXPECT_EQ(first->GetIdleRows().size(), 3u);

    first->SetState(ClientState::Free);
    EXPECT_FALSE(first->GetBarPart()->IsVisible());
    EXPECT_FALSE(first->GetShadowPart()->IsVisible());
    EXPECT_EQ(first->GetVisit(), nullptr);

    // Deactivating every item empties both free lists and drops the visits still held.
    World().DeactivateItems();
    EXPECT_TRUE(NoClientInCafe(state));
    EXPECT_TRUE(state.freeStandClients.empty());
    EXPECT_TRUE(state.freeSitClients.empty());
    EXPECT_EQ(second->GetVisit(), nullptr);
}

TEST_F(StandClientTest, TheClientTakesThePrimaryOrTheSecondaryHandAndLeavesTheRestInThePrimary)
{
    struct Case {
        const char* primary;
        const char* secondary;
        bool served;
        const char* primaryAfter;
        const char* secondaryAfter;
    };
    // A "super" in either hand is expected to serve the 0100 order. A product left in the
    // secondary hand moves into the primary.
    const Case cases[] = {
        {"0100", "", true, "", ""},          {"0300", "0100", true, "0300", ""},
        {"0100", "0300", true, "0300", ""},  {"super", "0100", true, "0100", ""},
        {"wash", "super", true, "wash", ""}, {"0300", "0200", false, "0300", "0200"},
        {"", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primary << " / " << c.secondary);
        // quick thinks for no time, so the Step(0.0f) below already gives it its order.
        KCClient* client = Arrive("quick", {"0100"}, 100.0f);
        TakeOrder(client);
        Step(0.0f);
        ASSERT_EQ(client->product, "0100");
        // Picks whichever of the two counter clients is not this one, so the interaction comes
        // from something other than the heroine.
        EXPECT_FALSE(client->Interact(FindItem("client02") == client ? FindItem("client01") : FindItem("client02"),
                                      true))
            << "only the heroine serves";
        Heroine()->SetHands(c.primary, c.secondary);
        EXPECT_EQ(client->Interact(World().Heroine(), true), c.served);
        // The hands do not change on the true call; they change on the false call that follows.
        EXPECT_EQ(Heroine()->GetPrimary(), c.primary) << "the test hands nothing over";
        EXPECT_FALSE(client->Interact(World().Heroine(), false));
        EXPECT_EQ(Heroine()->GetPrimary(), c.primaryAfter);
        EXPECT_EQ(Heroine()->GetSecondary(), c.secondaryAfter);
        EXPECT_EQ(client->GetState(), c.served ? ClientState::Free : ClientState::Waiting);
        // An unserved client is freed by hand so that the next case finds a place.
        if (!c.served)
            client->SetState(ClientState::Free);
    }
}

TEST_F(StandClientTest, TheIndicatorsReadTheStateTheOrderAndTheScandal)
{
    KCClient* client = Stand("client01");
    std::string text;
    float value = 0.0f;
    // A placed client that has not arrived reports no activity, text or value, yet still gives its
    // base icon.
    EXPECT_FALSE(client->IsActive());
    EXPECT_FALSE(client->GetText(&text));
    EXPECT_FALSE(client->GetValue(&value));
    ASSERT_TRUE(client->GetIcon(&text));
    EXPECT_EQ(text, "client");

    // The visit takes client01, the front free place, which is the client read here.
    Arrive("quick", {"0100", "0200"}, 100.0f);
    ASSERT_TRUE(client->GetText(&text));
    EXPECT_EQ(text, "ready");
    ASSERT_TRUE(client->GetValue(&value));
    EXPECT_EQ(value, 100.0f);
    TakeOrder(client);
    EXPECT_TRUE(client->IsBusy());
    ASSERT_TRUE(client->GetText(&text));
    EXPECT_EQ(text, "think");
    Step(0.0f);
    ASSERT_TRUE(client->GetText(&text));
    EXPECT_EQ(text, "0100");
    client->GetIcon(&text);
    // The icon marks that more products follow the current one.
    EXPECT_EQ(text, "multi_client");
    Serve(client, "0100");
    Step(0.0f);
    client->GetText(&text);
    EXPECT_EQ(text, "0200");
    client->GetIcon(&text);
    // With 0200 as the last product of the visit, the icon falls back to the base one.
    EXPECT_EQ(text, "client") << "the last product";
    EXPECT_FALSE(client->GetProduct(&text));
}

TEST_F(StandClientTest, RestartingTheOrdersTakesTheFirstOrderAgain)
{
    KCClient* client = Arrive("quick", {"0100", "0200"}, 100.0f);
    TakeOrder(client);
    Step(0.0f);
    Serve(client, "0100");
    Step(0.0f);
    ASSERT_EQ(client->product, "0200");
    // RestartOrders clears the current product but keeps the visit's list, so the next decision
    // names the first product again.
    client->RestartOrders();
    EXPECT_EQ(client->product, "");
    EXPECT_TRUE(client->HasFurtherProduct());
    TakeOrder(client);
    Step(0.0f);
    EXPECT_EQ(client->product, "0100");
}

// rowdy makes a scandal whenever its pause of 1 s allows; calm beside it loses 5 each time.
TEST_F(StandClientTest, AScandalCostsTheOthersOncePerPause)
{
    KCClient* rowdy = Arrive("rowdy", {"0100"}, 100.0f);
    KCClient* calm = Arrive("calm", {"0100"}, 100.0f);
    std::string text;
    // Three quarter-second steps give 0.75 s, short of rowdy's 1 s pause, so calm is still
    // untouched.
    Step(0.25f, 3);
    EXPECT_EQ(calm->GetPatience(), 100.0f) << "the pause runs from the arrival";
    Step(0.25f);
    EXPECT_EQ(calm->GetPatience(), 95.0f);
    rowdy->GetText(&text);
    EXPECT_EQ(text, "scandal");
    rowdy->GetIcon(&text);
    EXPECT_EQ(text, "aggro");
    EXPECT_EQ(rowdy->GetCurrentAnim(), "scandal");
    // Two more quarter steps give the 0.5 s that the bubble shows the scandal for.
    Step(0.25f, 2);
    rowdy->GetText(&text);
    EXPECT_EQ(text, "ready") << "the bubble shows it for 0.5 s";
    // Six more steps bring the time to 3 s. Scandals at 2 s and 3 s take calm from 95 to 85, while
    // rowdy's own speed of 0 keeps it at 100.
    Step(0.25f, 6);
    EXPECT_EQ(calm->GetPatience(), 85.0f);
    EXPECT_EQ(rowdy->GetPatience(), 100.0f);
    EXPECT_EQ(std::ranges::count(trace, std::string("scandal client01")), 3);
}

// Makes patience changes see a freeze the test switches.
class FreezableClient : public KCClientStand {
public:
    using KCClientStand::KCClientStand;
    // A static flag, so every FreezableClient sees the same freeze. The tests set it back to false
    // when they are done.
    static inline bool frozen = false;

protected:
    bool IsBoardFrozen() const override { return frozen; }
};

TEST_F(StandClientTest, AFreezeHoldsPatienceAndTheScandalPause)
{
    RegisterCafeItemClass<FreezableClient>(cafeWorld, "client_freezable");
    CreateScene(R"(<object class="pickable" name="client_place03"/>
                   <object class="client_freezable" name="client03"/>)");
    Place(R"(<object name="client_place03"/><object name="client03"/>)");
    KCClient* client = FindClientByName(state, "client03");
    client->Activate(true);
    // Overwrites the free list so that the next arrival goes to client03 rather than the scene's
    // two places.
    state.freeStandClients = {client};

    Arrive("a", {"0100"}, 100.0f);
    TakeOrder(client);
    Step(1.0f);
    ASSERT_EQ(client->GetPatience(), 90.0f);
    // a's scandal pause of 3 s runs from the arrival, so 2 s remain after one second.
    ASSERT_FLOAT_EQ(client->GetScandalPauseRemaining(), 2.0f);
    FreezableClient::frozen = true;
    Step(0.25f, 4);
    EXPECT_EQ(client->GetPatience(), 90.0f);
    EXPECT_FLOAT_EQ(client->GetScandalPauseRemaining(), 2.0f);
    FreezableClient::frozen = false;
    Step(0.25f);
    // One unfrozen quarter second at speed 10 takes 2.5 off the patience and 0.25 off the pause.
    EXPECT_EQ(client->GetPatience(), 87.5f);
    EXPECT_FLOAT_EQ(client->GetScandalPauseRemaining(), 1.75f);
    FreezableClient::frozen = true;
    // Mode 1 adds 5 even while frozen, taking 87.5 to 92.5.
    ChangeAllClientsPatience(state, 1, 5.0f, nullptr);
    EXPECT_EQ(client->GetPatience(), 92.5f) << "gains still count";
    FreezableClient::frozen = false;
}

TEST_F(StandClientTest, PatienceStaysWithinItsRangeWhateverItIsGiven)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN patience on arrival is expected to start at the full 100.
    KCClient* client = Arrive("calm", {"0100"}, nan);
    EXPECT_EQ(client->GetPatience(), 100.0f);
    EXPECT_EQ(client->ChangePatience(-30.0f), 70.0f);
    // A NaN change leaves the patience as it was, and any gain is capped at 100.
    EXPECT_EQ(client->ChangePatience(nan), 70.0f);
    EXPECT_EQ(client->ChangePatience(1e30f), 100.0f);
    EXPECT_EQ(client->ChangePatience(inf), 100.0f);
    ChangeAllClientsPatience(state, 2, nan, nullptr);
    EXPECT_EQ(client->GetPatience(), 100.0f);
    EXPECT_TRUE(client->IsHappy());
    EXPECT_EQ(client->ChangePatience(-inf), 0.0f);
    EXPECT_FALSE(client->IsHappy());

    EXPECT_EQ(Arrive("calm", {"0100"}, 250.0f)->GetPatience(), 100.0f);
    // Frees client02, taken by the 250 arrival, so the third arrival has a place.
    Stand("client02")->SetState(ClientState::Free);
    EXPECT_EQ(Arrive("calm", {"0100"}, -3.0f)->GetPatience(), 0.0f);
}

TEST_F(StandClientTest, AVisitWithNothingToOrderLeavesAfterThinking)
{
    // With no products, the decision ends with nothing to order, and the client leaves happy
    // without paying.
    KCClient* client = Arrive("a", {}, 100.0f);
    TakeOrder(client);
    Step(1.0f);
    EXPECT_EQ(client->GetState(), ClientState::Free);
    EXPECT_EQ(board.GetMoney(), 0);
    EXPECT_EQ(trace.back(), "leave client01 happy");
    EXPECT_EQ(CountIn(state.freeStandClients, client), 1);
}

TEST_F(StandClientTest, ASkinWithoutTuningPlaysWithTheFirstSkinElseWithNeutralValues)
{
    KCClient* client = Arrive("ghost", {"0100"}, 100.0f);
    EXPECT_EQ(client->GetSkinConfig(), &state.clientSkins.at("a")) << "the first skin by name";
    client->SetState(ClientState::Free);

    // A config without skins leaves a neutral config, which keeps patience still and pays nothing.
    LoadConfig("<cfg/>");
    client = Arrive("ghost", {"0100"}, 100.0f);
    ASSERT_NE(client->GetSkinConfig(), nullptr);
    TakeOrder(client);
    Step(1.0f, 3);
    EXPECT_EQ(client->GetPatience(), 100.0f) << "a neutral patience never falls";
    Serve(client, "0100");
    EXPECT_EQ(board.GetMoney(), 0);
    EXPECT_EQ(client->GetState(), ClientState::Free);
}

TEST_F(StandClientTest, TheLookFollowsTheBandAndTheHover)
{
    KCClient* client = Arrive("a", {"0100"}, 70.0f);
    // An arrival shows the direct look first.
    EXPECT_EQ(client->GetCurrentAnim(), "direct_green");
    TakeOrder(client);
    EXPECT_EQ(client->GetCurrentAnim(), "idle_thinking");
    Step(1.0f);
    EXPECT_EQ(client->GetPatience(), 60.0f);
    EXPECT_EQ(client->GetCurrentAnim(), "idle_yellow");
    // Mode 1 adds 15, taking 60 to 75, above green's 70.
    ChangeAllClientsPatience(state, 1, 15.0f, nullptr);
    EXPECT_EQ(client->GetCurrentAnim(), "idle_green") << "the happy bonus lifts it into green";

    client->SetHover({}, true);
    EXPECT_EQ(client->GetCurrentAnim(), "direct_green");
    client->SetHover({}, false);
    // Mode 2 with 45 takes 75 to 30, below yellow's 40, while the client is not hovered.
    ChangeAllClientsPatience(state, 2, 45.0f, nullptr);
    client->SetHover({}, true);
    EXPECT_EQ(client->GetCurrentAnim(), "direct_green") << "already looking: not restarted";
    // 0.4 s outlasts the 0.3 s one-shot of the hover look, which then gives way to the red band's
    // look.
    Step(0.1f, 4);
    EXPECT_EQ(client->GetCurrentAnim(), "discontent") << "the look ends back in its band";
}

TEST_F(StandClientTest, AVisitSoundsItsArrivalDecisionPaymentAndScandal)
{
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine = fakes.MakeEngine(dir.path());
    // Starts the sound system on the fake engine so that sounds can be played and recorded.
    InitSquall();
    ASSERT_TRUE(IsSoundAvailable());
    fakes.sound.SetFileReader(nullptr);
    const char* const names[] = {"client_spawn", "client_ready", "client_positiv", "client_negativ",
                                 "client_scandal"};
    std::string sounds = "<cfg><sounds>";
    for (const char* name : names)
        sounds += std::string("<sound name=\"") + name + "\" path=\"" + name + ".wav\"/>";
    config = enginetest::ParseXml(sounds + "</sounds></cfg>");
    // Loads the five samples named above, each from a file named after it.
    engine->GetSoundManager()->Load(XmlSelectNode(config->Node(), "cfg"), {});
    EngineBoardServices services(*engine);
    // Hands the board the engine's services, through which the clients' sounds are played.
    board.SetServices(&services);
    std::map<int, std::string> byHandle;
    for (const char* name : names)
        byHandle[engine->GetSoundManager()->FindSample(name)->Handle()] = name;
    const auto played = [&] {
        Lines result;
        // "PlaySample(" is 11 characters, so the sample handle starts right after it, and the map
        // turns it back into a name.
        for (const std::string& call : fakes.sound.CallsStartingWith("PlaySample("))
            result.push_back(byHandle[std::stoi(call.substr(11))]);
        fakes.sound.calls.clear();
        return result;
    };
    // Discards any calls recorded before the visit.
    played();

    KCClient* client = Arrive("a", {"0100"}, 100.0f);
    TakeOrder(client);
    Step(1.0f);
    Serve(client, "0100");
    EXPECT_EQ(played(), (Lines{"client_spawn", "client_ready", "client_positiv"}));
    // rowdy arrives at 0 with a scandal level of 100, so the next step brings a scandal. The fall
    // below zero then makes it leave unhappy.
    KCClient* rowdy = Arrive("rowdy", {"0100"}, 0.0f);
    Step(1.0f);
    rowdy->ChangePatience(-1.0f);
    Step(0.0f);
    EXPECT_EQ(played(), (Lines{"client_spawn", "client_scandal", "client_negativ"}));
    // The items' images go back to the engine before it goes.
    World().DestroyItems();
    World().ReleaseQueuedImages();
    // The board drops the services before the engine behind them is destroyed.
    board.SetServices(nullptr);
    engine.reset();
}

// A scandal level between the bands (the game's own has it at the red limit), a second client that a scandal
// costs patience, rises and falls from outside, a freeze: played with a waiting client's quiet falls and with the
// whole of the rules every step, the clients hold and show the same after every step.
class QuietFallPlay : public StandClientTest {
public:
    // TestBody is pure in testing::Test, so this empty body lets the fixture be built directly as
    // a plain object.
    void TestBody() override {}

    std::vector<std::string> Play(bool shortcuts)
    {
        WorldSettings settings;
        // itemShortcuts is the only difference between the two runs.
        settings.itemShortcuts = shortcuts;
        board.World().SetSettings(settings);
        RegisterCafeItemClass<FreezableClient>(cafeWorld, "client_freezable");
        // rowdy's scandal level of 55 lies between yellow's 40 and green's 70, and its speed of
        // 7.3 does not divide the band limits evenly.
        LoadConfig(R"(<cfg><clients patience_g_level="70" patience_y_level="40" patience_r_level="10"
            scandal_effect="7" client_scandal_bubble_present="0.5">
          <client name="a" client_patience_speed="10" client_decision_timeout="1" client_eating_time="2"
            client_money01_g="30" client_money01_y="20" client_money01_r="10" client_losses_money="10"
            client_scandal_level="-1" client_scandal_timeout="3" client_bonus_time_effect="0"/>
          <client name="rowdy" client_patience_speed="7.3" client_scandal_level="55" client_scandal_timeout="2"/>
        </clients></cfg>)");
        CreateScene(R"(<object class="pickable" name="client_place03"/>
                       <object class="client_freezable" name="client03"><part name="client_stand_up"/></object>)");
        Place(R"(<object name="client_place03"/><object name="client03"/>)");
        KCClient* other = Arrive("a", {"0100"}, 90.0f);
        KCClient* rowdy = FindClientByName(state, "client03");
        rowdy->Activate(true);
        // Only client03 is free, so the next spawn seats rowdy there.
        state.freeStandClients = {rowdy};
        EXPECT_TRUE(SpawnStandClient(state, MakeVisit("client", {"rowdy"}, {"0100"}), 100.0f));
        std::vector<std::string> lines;
        // 400 steps of 0.1 s: a gain of 12 at step 30, a mode-2 change of 3 at step 45, and a
        // freeze over steps 60 to 69.
        for (int i = 0; i < 400; ++i) {
            if (i == 30)
                ChangeAllClientsPatience(state, 1, 12.0f, nullptr);
            if (i == 45)
                ChangeAllClientsPatience(state, 2, 3.0f, other);
            FreezableClient::frozen = i >= 60 && i < 70;
            Step(0.1f);
            std::string line = std::to_string(i) + " " + std::to_string(board.GetMoney());
            for (KCClient* client : {rowdy, other}) {
                std::string text;
                client->GetText(&text);
                line += " | " + std::to_string(static_cast<int>(client->GetState())) +
                        std::to_string(client->IsHappy()) + ' ' + std::to_string(std::bit_cast<std::uint32_t>(
                                                                      client->GetPatience())) +
                        ' ' + client->GetCurrentAnim() + ' ' + text;
            }
            lines.push_back(line + " | " + (trace.empty() ? "" : trace.back()));
        }
        FreezableClient::frozen = false;
        return lines;
    }
};

TEST(QuietFalls, AWaitingClientStandsAsWithTheWholeRulesEveryStep)
{
    // Each run uses a fresh fixture object. The only state the two share is the static freeze
    // flag, which Play resets at its end.
    const std::vector<std::string> quick = QuietFallPlay().Play(true);
    const std::vector<std::string> full = QuietFallPlay().Play(false);
    ASSERT_EQ(quick.size(), full.size());
    // ASSERT stops at the first step whose record differs.
    for (std::size_t i = 0; i < quick.size(); ++i)
        ASSERT_EQ(quick[i], full[i]);
    // The script met what it was written for.
    const std::string all = [&] {
        std::string joined;
        for (const std::string& line : full)
            joined += line + '\n';
        return joined;
    }();
    EXPECT_NE(all.find("scandal client03"), std::string::npos);
    EXPECT_NE(all.find("leave client03 unhappy"), std::string::npos);
}

}  // namespace
