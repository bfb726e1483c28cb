/*
 * Tests the product code helpers on pairs of codes, then the rules that read café state: whether a
 * product is wanted, the hand rule for taking an offered product, and which worker or client owns
 * a place. ProductRulesTest builds the café in its constructor. Its Wants helper leaves a counter
 * client waiting for one product, so each case can read the state the rules see.
 */
#include "cafe/products/product_codes.h"

#include <gtest/gtest.h>

#include "cafe/items/kc_worker.h"
#include "tests/cafe/items/clients/client_test_support.h"

namespace {

using clienttest::ClientTest;
using clienttest::MakeVisit;

TEST(ProductCodes, OnlyTwoDifferentSinglesOfOneLengthJoin)
{
    struct Case {
        const char* a;
        const char* b;
        bool joins;
    };
    // The cases show that only codes ending in "00" join, and only with a different one of the
    // same length: "0103" is already a join, "010" differs in length, and "01" or "wash" never
    // join.
    const Case cases[] = {
        {"0100", "0100", false}, {"0100", "010", false}, {"0103", "0200", false}, {"0200", "0103", false},
        {"", "0100", false},     {"0100", "", false},    {"0500", "0200", true},  {"0100", "0300", true},
        {"01", "02", false},     {"wash", "0100", false},
    };
    // The streamed pair names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(CanJoinProducts(c.a, c.b), c.joins) << c.a << " + " << c.b;
}

TEST(ProductCodes, JoinsPutTheLowerPartFirst)
{
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // Worked example: "0500" and "0200" give "0205", the smaller part "02" then "05"; an empty
    // code gives back the other code unchanged.
    const Case cases[] = {
        {"0500", "0200", "0205"}, {"0200", "0500", "0205"}, {"0300", "0100", "0103"}, {"0100", "0300", "0103"},
        {"", "0200", "0200"},     {"0200", "", "0200"},     {"", "", ""},
        {"1200", "0900", "0912"},  // by number, not by text
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinProducts(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

class ProductRulesTest : public ClientTest {
protected:
    // The café is set up before any test body, so FindItem and the client helpers have a scene to
    // act on.
    ProductRulesTest() { SetUpCafe(); }

    // A counter client waits for the product (its patience does not fall).
    void Wants(const std::string& product)
    {
        // The spawn can fail, and ASSERT stops only this helper, so a failure here still lets the
        // calling case run on.
        ASSERT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {product}), 100.0f));
        client = state.activeClients.back();
        TakeOrder(client);
        // One second carries the client past thinking; before that its product is not yet wanted.
        Step(1.0f);
        ASSERT_EQ(client->product, product);
    }

    KCClient* client = nullptr;
};

TEST_F(ProductRulesTest, AProductIsWantedOnlyByAWaitingClient)
{
    EXPECT_FALSE(IsProductWanted(state, "super")) << "nobody in the café";
    ASSERT_TRUE(SpawnStandClient(state, MakeVisit("client", {"calm"}, {"0205"}), 100.0f));
    KCClient* client = Stand("client01");
    // Before an order, "super" matches any client who is waiting, yet an empty code never matches.
    EXPECT_TRUE(IsProductWanted(state, "super")) << "any waiting client, even before its order";
    EXPECT_FALSE(IsProductWanted(state, "0205")) << "not ordered yet";
    EXPECT_FALSE(IsProductWanted(state, "")) << "an empty hand is nothing";
    TakeOrder(client);
    EXPECT_FALSE(IsProductWanted(state, "0205")) << "thinking";
    EXPECT_FALSE(IsProductWanted(state, "super")) << "thinking";
    Step(1.0f);
    EXPECT_TRUE(IsProductWanted(state, "0205"));
    EXPECT_FALSE(IsProductWanted(state, "0200"));
    EXPECT_FALSE(IsProductWanted(state, Product::kBrush));
}

TEST_F(ProductRulesTest, TheHandRulePrefersAWantedJoinThenAFreeHandThenAnyJoin)
{
    struct Case {
        const char* name;
        const char* wanted;  // what client01 waits for; "" = nobody waits
        const char* primary;
        const char* secondary;
        const char* offered;
        bool taken;
        const char* primaryAfter;
        const char* secondaryAfter;
    };
    const Case cases[] = {
        {"wanted join first", "0103", "0100", "", "0300", true, "0103", ""},
        {"free hand next", "0500", "0100", "", "0300", true, "0100", "0300"},
        {"empty primary", "", "", "0200", "0300", true, "0300", "0200"},
        {"wanted join in the secondary", "0203", "0100", "0200", "0300", true, "0100", "0203"},
        {"last resort joins the primary", "", "0100", "0200", "0300", true, "0103", "0200"},
        {"last resort joins the secondary", "", "0104", "0200", "0300", true, "0104", "0203"},
        {"combinations take nothing", "", "0102", "0304", "0500", false, "0102", "0304"},
        {"the brush joins nothing", "", "wash", "0100", "0100", false, "wash", "0100"},
        {"an empty product fills a free hand", "", "0100", "", "", true, "0100", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases with "" for wanted spawn no client, so the rule sees nobody waiting.
        if (*c.wanted)
            Wants(c.wanted);
        std::string primary = c.primary;
        std::string secondary = c.secondary;
        // With false the rule only answers whether it would take the offer, and both hands must
        // stay as they were.
        EXPECT_EQ(TakeByHandRule(state, primary, secondary, c.offered, false), c.taken);
        EXPECT_EQ(primary, c.primary) << "a test changes nothing";
        EXPECT_EQ(secondary, c.secondary);
        // With true the same answer must come back, and the hands change as the case lists; for
        // example, "free hand next" wants "0500", so "0300" skips the join "0103" and fills the
        // empty secondary.
        EXPECT_EQ(TakeByHandRule(state, primary, secondary, c.offered, true), c.taken);
        EXPECT_EQ(primary, c.primaryAfter);
        EXPECT_EQ(secondary, c.secondaryAfter);
        // The waiting client is set free, so its wanted product does not steer the cases that
        // follow.
        if (*c.wanted)
            client->SetState(ClientState::Free);
    }
}

TEST_F(ProductRulesTest, PlacesBelongToTheirPlacedWorkerOrTheirClient)
{
    CreateScene(R"(<object class="pickable" name="table01"/><object class="pickable" name="table02"/>
                   <object class="pickable" name="table03"/><object class="worker" name="worker01"/>
                   <object class="worker" name="worker02"/><object class="pickable" name="client_sit_place02"/>
                   <object class="pickable" name="client_place09"/><object class="pickable" name="bench"/>)");
    // Only worker01 is placed, which is why table02 finds no owner below.
    Place(R"(<object name="worker01"/>)");
    // The worker map is filled by hand from the scene's items and is cleared again at the end of
    // the test.
    for (const char* name : {"worker01", "worker02"})
        state.workersByName[name] = dynamic_cast<KCWorker*>(FindItem(name));

    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("table01")), FindItem("worker01"));
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("table02")), nullptr) << "worker02 is not placed in the level";
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("table03")), nullptr) << "no worker03";
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client_place01")), FindItem("client01"));
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client_place02")), FindItem("client02"));
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client_sit_place01")), FindItem("client_sit01"));
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client_sit_place02")), nullptr)
        << "a table place is never taken for a counter place";
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client_place09")), nullptr);
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("bench")), nullptr);
    // A client itself is not a place, so it has no owner.
    EXPECT_EQ(FindCafePlaceOwner(state, FindItem("client01")), nullptr);
    EXPECT_EQ(FindCafePlaceOwner(state, nullptr), nullptr);
    state.workersByName.clear();
}

}  // namespace
