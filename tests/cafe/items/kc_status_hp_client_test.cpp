/*
 * Checks KCStatus_HP_Client, the patience meter over a fake client. From the patience it shows
 * zero to six points, a green, yellow or red colour, a face for each band, and blink messages
 * below the red limit. FreezableHpClient replaces the board's freeze with a static flag, so a test
 * can turn it on and off between reads. The fixture sets the limits 70, 40 and 10 and writes every
 * point and face animation before building the scene. Each Read stores a patience in the client
 * and runs one Step.
 */
#include <ios>
#include <string>

#include <gtest/gtest.h>

#include "cafe/items/cafe_item_classes.h"
#include "cafe/items/kc_status_hp_client.h"
#include "cafe/items/status_source.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

using cafetest::Messages;
using cafetest::TakeMessages;
using itemtest::Record;

// The meter with the board's freeze in the test's hand.
class FreezableHpClient : public KCStatus_HP_Client {
public:
    using KCStatus_HP_Client::KCStatus_HP_Client;
    // Static, so every instance and every test share it; the fixture resets it so a flag left set
    // cannot reach the next test.
    static inline bool frozen = false;

protected:
    // The meter asks this hook, not the board, whether the freeze is on.
    bool IsBoardFrozen() const override { return frozen; }
};

// A patience meter over a client with the limits g 70, y 40, r 10.
class HpClientTest : public cafetest::CafeItemTest {
protected:
    HpClientTest()
    {
        // Registered under the class name the scene's object uses, so the scene builds this
        // subclass.
        RegisterCafeItemClass<FreezableHpClient>(cafeWorld, "test_hp_client");
        FreezableHpClient::frozen = false;
        state.clientTuning.greenLevel = 70.0f;
        state.clientTuning.yellowLevel = 40.0f;
        state.clientTuning.redLevel = 10.0f;
        std::string points;
        // Seven records, point00 to point06: i = 3 gives status_hp_clientpoint03idle, which
        // CurrentAnim reads back as point03idle.
        for (int i = 0; i <= 6; ++i)
            points += Record("status_hp_clientpoint0" + std::to_string(i) + "idle", "loop", 10, 1);
        WriteAnm("status_hp_client", points);
        std::string smiles;
        // Eight records, each band with and without the vip_ prefix, such as
        // status_hp_client_smilevip_freezeidle.
        for (const char* band : {"green", "yellow", "red", "freeze"})
            for (const char* vip : {"", "vip_"})
                smiles += Record(std::string("status_hp_client_smile") + vip + band + "idle", "loop", 10, 1);
        WriteAnm("status_hp_client_smile", smiles);

        // Keyed by the name the meter's own name ends with; the first test expects this client as
        // the meter's source and its position as the meter's position.
        state.clientsByName["client_sit02"] = &client;
        client.SetPosition({40, 50});
        CreateScene(R"(<object class="test_hp_client" name="status_hp_client_sit02" effect="probe">
                         <part name="status_hp_client"/><part name="status_hp_client_back"/>
                         <part name="status_hp_client_smile"/></object>)");
        PlaceAndActivate(R"(<object name="status_hp_client_sit02"/>)");
        meter = Item<KCStatus_HP_Client>("status_hp_client_sit02");
    }
    // Items are destroyed in the destructor body, before the fixture's members, so the meter never
    // outlives the client it points to.
    ~HpClientTest() override
    {
        World().DestroyItems();
    }

    void Read(float patience)
    {
        client.value = patience;
        Step();
    }

    cafetest::FakeClient client{cafeWorld, "client_sit02"};
    KCStatus_HP_Client* meter = nullptr;
};

TEST_F(HpClientTest, PointsColoursAndFacesFollowTheBandsWithTheirLowerLimitsIncluded)
{
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetSource(), &client);
    EXPECT_EQ(meter->GetPosition(), (Plix::Point{40, 50}));
    struct Case {
        float patience;
        int points;
        std::uint32_t colour;
        const char* face;
    };
    // Point limits: g + (100 - g) * k / 3 = 80 and 90; y + (g - y) / 2 = 55; r = 10.
    const Case cases[] = {
        {100.0f, 6, StatusColor::kGreen, "greenidle"},   {90.0f, 6, StatusColor::kGreen, "greenidle"},
        {89.99f, 5, StatusColor::kGreen, "greenidle"},   {80.0f, 5, StatusColor::kGreen, "greenidle"},
        {79.99f, 4, StatusColor::kGreen, "greenidle"},   {70.0f, 4, StatusColor::kGreen, "greenidle"},
        {69.99f, 3, StatusColor::kYellow, "yellowidle"}, {55.0f, 3, StatusColor::kYellow, "yellowidle"},
        {54.99f, 2, StatusColor::kYellow, "yellowidle"}, {40.0f, 2, StatusColor::kYellow, "yellowidle"},
        {39.99f, 1, StatusColor::kRed, "redidle"},       {10.0f, 1, StatusColor::kRed, "redidle"},
        {9.99f, 0, StatusColor::kRed, "redidle"},        {0.0f, 0, StatusColor::kRed, "redidle"},
        {-3.0f, 0, StatusColor::kRed, "redidle"},
    };
    // Each lower limit is inclusive: 90 gives six points and 89.99 five, 70 is still green, and a
    // patience below zero shows zero points.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "patience " << c.patience);
        Read(c.patience);
        EXPECT_EQ(meter->GetLastPoints(), c.points);
        EXPECT_EQ(meter->GetMeterColor(), c.colour);
        EXPECT_EQ(meter->GetLastIcon(), c.face);
        EXPECT_EQ(CurrentAnim(meter, "status_hp_client"), "point0" + std::to_string(c.points) + "idle");
        EXPECT_EQ(CurrentAnim(meter, "status_hp_client_smile"), c.face);
    }
}

TEST_F(HpClientTest, TheFreezeTintsItAndShowsTheFrozenFaceKeepingThePoints)
{
    struct Case {
        bool vip;
        float patience;
        int points;
        const char* face;
    };
    // Under the freeze the colour and face change, but the points still come from the patience: 60
    // lies between 55 and 70 and keeps three.
    const Case cases[] = {
        {false, 95.0f, 6, "freezeidle"},
        {true, 60.0f, 3, "vip_freezeidle"},
        {true, 45.0f, 2, "vip_freezeidle"},
        {false, 5.0f, 0, "freezeidle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "patience " << c.patience << (c.vip ? " VIP" : ""));
        client.SetVip(c.vip);
        // Set before the read so the meter sees the freeze on this step.
        FreezableHpClient::frozen = true;
        Read(c.patience);
        EXPECT_EQ(meter->GetMeterColor(), StatusColor::kFrozen);
        EXPECT_EQ(meter->GetLastPoints(), c.points);
        EXPECT_EQ(meter->GetLastIcon(), c.face);
        EXPECT_EQ(CurrentAnim(meter, "status_hp_client_smile"), c.face);
        // With the freeze off the colour leaves kFrozen, and the face keeps the vip_ prefix only
        // for a VIP client.
        FreezableHpClient::frozen = false;
        Read(c.patience);
        EXPECT_NE(meter->GetMeterColor(), StatusColor::kFrozen);
        EXPECT_EQ(meter->GetLastIcon().starts_with("vip_"), c.vip);
    }
}

TEST_F(HpClientTest, ItBlinksWhileThePatienceIsBelowTheRedLimit)
{
    struct Case {
        float patience;
        Messages sent;
    };
    // The limit itself does not blink: on_blink_hp is sent when patience drops below 10,
    // off_blink_hp when it returns to 10 or more, and nothing while it stays on one side.
    const Case cases[] = {
        {20.0f, {}},
        {10.0f, {}},  // exactly at the limit: no blinking yet
        {5.0f, {"on_blink_hp"}},
        {2.0f, {}},
        {10.0f, {"off_blink_hp"}},
        {15.0f, {}},
        {9.0f, {"on_blink_hp"}},
        {12.0f, {"off_blink_hp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "patience " << c.patience);
        Read(c.patience);
        EXPECT_EQ(TakeMessages(meter), c.sent);
    }
}

TEST_F(HpClientTest, ItIsShownOnlyWhileItsClientIsActive)
{
    EXPECT_TRUE(meter->IsShown());
    EXPECT_TRUE(meter->IsVisible());
    client.active = false;
    // An inactive client hides the meter on the next read.
    Read(50.0f);
    EXPECT_FALSE(meter->IsShown());
    EXPECT_FALSE(meter->IsVisible());

    // The next level start finds the client free: hidden from the start.
    World().ActivateItems();
    EXPECT_FALSE(meter->IsVisible());
    client.active = true;
    Read(50.0f);
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_EQ(meter->GetLastPoints(), 2);
}

// A waiting client's patience falls every step: the meter sleeps while it stays within its band and shows every
// patience as the rules say, one float at a time across each limit, falling and rising; a freeze keeps it awake.
TEST_F(HpClientTest, AsleepWithinItsBandItShowsEachPatienceAsIfItHadReadIt)
{
    // pointsOf and faceOf repeat the limits 90, 80, 70, 55, 40 and 10, each lower limit included.
    const auto pointsOf = [](float p) {
        return p >= 90.0f ? 6 : p >= 80.0f ? 5 : p >= 70.0f ? 4 : p >= 55.0f ? 3 : p >= 40.0f ? 2 : p >= 10.0f ? 1 : 0;
    };
    const auto faceOf = [](float p) { return p >= 70.0f ? "greenidle" : p >= 40.0f ? "yellowidle" : "redidle"; };
    int asleep = 0;
    int writes = 0;
    for (const float limit : {90.0f, 80.0f, 70.0f, 55.0f, 40.0f, 10.0f}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        // Starts one above each limit and drains that move's messages, so only the crossing is
        // compared.
        Read(limit + 1.0f);
        TakeMessages(meter);
        float last = limit + 1.0f;
        for (const float p : cafetest::ValuesAcross(limit)) {
            SCOPED_TRACE(testing::Message() << "patience " << std::hexfloat << p);
            client.value = p;
            // Counted before the Step: a sleeping meter must still show the new value after that
            // step.
            asleep += meter->IsAsleep() ? 1 : 0;
            ++writes;
            Step();
            EXPECT_EQ(meter->GetLastPoints(), pointsOf(p));
            EXPECT_EQ(meter->GetLastIcon(), faceOf(p));
            Messages blink;
            // Blink messages are expected only when the value crosses 10 between the last write
            // and this one.
            if (last >= 10.0f && p < 10.0f)
                blink.push_back("on_blink_hp");
            if (last < 10.0f && p >= 10.0f)
                blink.push_back("off_blink_hp");
            EXPECT_EQ(TakeMessages(meter), blink);
            last = p;
        }
    }
    // More than half of the writes must find the meter asleep, so the sleep is tested as well as
    // the values.
    EXPECT_GT(asleep * 2, writes) << "most writes stay within the band";

    FreezableHpClient::frozen = true;
    // The followers are woken after the flag is raised, and the next read shows the freeze colour.
    WakeStatusFollowers(state);
    Read(50.0f);
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kFrozen);
    Step();
    // While frozen, the meter stays awake through a step with no new patience.
    EXPECT_FALSE(meter->IsAsleep()) << "a freeze ends on the clock";
    FreezableHpClient::frozen = false;
    // One step after the freeze ends, 50 shows yellow again and the meter sleeps.
    Step();
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kYellow);
    EXPECT_TRUE(meter->IsAsleep());
}

}  // namespace
