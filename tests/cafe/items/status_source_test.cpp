/*
 * Tests how status indicators find, follow and react to their source item. Each indicator name is
 * a prefix followed by a source name, which FindStatusSource resolves against the fixture's name
 * maps. Scenes built from level markup check two things: an indicator without a source stays
 * hidden and unplaced, and a placed indicator tracks its source's position each step. The last
 * test checks that a value write wakes exactly those followers that read the value and whose
 * watched range no longer contains it.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/items/kc_status_bubble.h"
#include "cafe/items/kc_status_hp_client.h"
#include "cafe/items/kc_status_hp_worker.h"
#include "cafe/items/status_source.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

// Registers one fake worker and two fake clients so that their names resolve; any other name, such
// as worker03 or client09, has no source.
class StatusSourceTest : public cafetest::CafeItemTest {
protected:
    StatusSourceTest()
    {
        // The maps hold pointers to the fixture's own members, which live as long as the test
        // does.
        state.workersByName["worker02"] = &worker02;
        state.clientsByName["client03"] = &client03;
        state.clientsByName["client_sit01"] = &clientSit01;
    }

    cafetest::FakeWorker worker02{cafeWorld, "worker02"};
    cafetest::FakeClient client03{cafeWorld, "client03"};
    cafetest::FakeClient clientSit01{cafeWorld, "client_sit01"};
};

TEST_F(StatusSourceTest, TheRestOfTheNameAfterTheIndicatorsPrefixNamesTheSource)
{
    struct Case {
        const char* indicator;
        KCItem* source;
    };
    // The name must match a registered source exactly after the prefix. worker03 and worker_sit01
    // are not registered, and status_bubble02 has no source name after the prefix. A bare source
    // name or an empty string has no prefix at all.
    const Case cases[] = {
        {"status_bubble_worker02", &worker02},
        {"status_hp_worker02", &worker02},
        {"status_bubble_client03", &client03},
        {"status_hp_client03", &client03},
        {"status_bubble_client_sit01", &clientSit01},
        {"status_hp_client_sit01", &clientSit01},
        {"status_bubble_worker03", nullptr},
        {"status_hp_worker_sit01", nullptr},
        {"status_bubble02", nullptr},
        {"worker02", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Names the failing indicator in the test output.
        SCOPED_TRACE(c.indicator);
        EXPECT_EQ(FindStatusSource(state, c.indicator), c.source);
    }
}

// A level element whose client or worker does not exist: each indicator stays hidden and out of play, and a
// level that updates it anyway changes nothing.
TEST_F(StatusSourceTest, AnIndicatorWithoutItsSourceStaysHiddenAndUnplaced)
{
    CreateScene(R"(
        <object class="status_bubble" name="status_bubble_client09"><part name="status_bubble"/></object>
        <object class="status_hp_client" name="status_hp_client09"><part name="status_hp_client"/></object>
        <object class="status_hp_worker" name="status_hp_worker09"><part name="status_hp_worker"/></object>)");
    // Placement is asked for all three, one of them with an explicit position; none of them may
    // end up placed.
    PlaceAndActivate(R"(<object name="status_bubble_client09" pos_x="5"/><object name="status_hp_client09"/>
                        <object name="status_hp_worker09"/>)");
    for (const char* name : {"status_bubble_client09", "status_hp_client09", "status_hp_worker09"}) {
        SCOPED_TRACE(name);
        KCItem* indicator = FindItem(name);
        ASSERT_NE(indicator, nullptr);
        EXPECT_FALSE(indicator->IsPlaced());
        EXPECT_FALSE(indicator->IsVisible());
        // Forcing activation and then an update must still leave the indicator hidden.
        indicator->Activate(true);
        indicator->Update();
        EXPECT_FALSE(indicator->IsVisible());
    }
    // A few steps later the source is still null, so nothing resolves it late.
    Steps(3);
    EXPECT_EQ(Item<KCStatus_Bubble>("status_bubble_client09")->GetSource(), nullptr);
    EXPECT_EQ(Item<KCStatus_HP_Client>("status_hp_client09")->GetSource(), nullptr);
    EXPECT_EQ(Item<KCStatus_HP_Worker>("status_hp_worker09")->GetSource(), nullptr);
}

TEST_F(StatusSourceTest, IndicatorsFollowTheirSource)
{
    // offs_x is kept as a separate offset, while the position equals the source's. After the move
    // the position is 11,21 and the offset is still 7,0.
    CreateScene(R"(<object class="status_bubble" name="status_bubble_worker02" offs_x="7"/>
                   <object class="status_hp_client" name="status_hp_client03"/>)");
    // The sources are positioned before placement, so the first positions checked come from
    // placement alone, before any step.
    worker02.SetPosition({10, 20});
    client03.SetPosition({30, 40});
    PlaceAndActivate(R"(<object name="status_bubble_worker02"/><object name="status_hp_client03"/>)");
    KCItem* bubble = FindItem("status_bubble_worker02");
    KCItem* meter = FindItem("status_hp_client03");
    EXPECT_EQ(bubble->GetPosition(), (Plix::Point{10, 20}));
    EXPECT_EQ(meter->GetPosition(), (Plix::Point{30, 40}));
    worker02.SetPosition({11, 21});
    client03.SetPosition({31, 41});
    // One step is enough for both indicators to pick up the new source positions.
    Step();
    EXPECT_EQ(bubble->GetPosition(), (Plix::Point{11, 21}));
    EXPECT_EQ(bubble->GetOffset(), (Plix::Point{7, 0}));
    EXPECT_EQ(meter->GetPosition(), (Plix::Point{31, 41}));
}

// A write of the value wakes exactly the followers that read it and whose watched range it leaves: the source's
// test of all the ranges at once answers as each follower's own would.
TEST_F(StatusSourceTest, AWriteWakesTheValueReadersWhoseRangeItLeaves)
{
    CreateScene(R"(<object class="item" name="a"/><object class="item" name="b"/><object class="item" name="c"/>
                   <object class="item" name="d"/>)");
    PlaceAndActivate(R"(<object name="a"/><object name="b"/><object name="c"/><object name="d"/>)");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Watch {
        const char* name;
        unsigned reads;
        float low;
        float high;
    };
    struct Case {
        std::vector<Watch> watches;
        std::vector<float> writes;
    };
    // The values sit on and just inside the range limits: 29.999998 is below 30 and 19.999998 is
    // below 20. Also included are -0.0, 100, NaN and both infinities.
    const std::vector<float> writes = {50.0f, 30.0f, 29.999998f, 20.0f, 19.999998f, 10.0f, 0.0f, -0.0f, 100.0f,
                                       nan,   inf,   -inf};
    // Case d has its low limit above its high limit, so no value is within and every write wakes
    // it. Case c reads only hands, so its range never counts and it stays asleep.
    const Case cases[] = {
        // Overlapping ranges, a hands reader with a range that must not count, and a meter that watches nothing.
        {{{"a", KIStatSrc::kReadsValue, 20.0f, 30.0f},
          {"b", KIStatSrc::kReadsValue, 10.0f, 50.0f},
          {"c", KIStatSrc::kReadsHands, 29.0f, 29.5f},
          {"d", KIStatSrc::kReadsValue, 1.0f, 0.0f}},
         writes},
        {{{"a", KIStatSrc::kReadsValue, 20.0f, 30.0f}, {"b", KIStatSrc::kReadsValue, 0.0f, 100.0f}}, writes},
        // Ranges that do not meet, one with a limit that is not a number, one that takes every number.
        {{{"a", KIStatSrc::kReadsValue, 0.0f, 10.0f}, {"b", KIStatSrc::kReadsValue, 20.0f, 30.0f}}, writes},
        {{{"a", KIStatSrc::kReadsValue, nan, 30.0f}, {"b", KIStatSrc::kReadsValue, 0.0f, 100.0f}}, writes},
        {{{"a", KIStatSrc::kReadsValue, -inf, inf}}, writes},
        // Nothing reads the value.
        {{{"c", KIStatSrc::kReadsState, 1.0f, 0.0f}}, writes},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        // A fresh source for each case, so that followers and ranges do not carry over from the
        // case before.
        cafetest::FakeClient source(cafeWorld, "source");
        for (const Watch& watch : cases[n].watches) {
            source.AddFollower(FindItem(watch.name), watch.reads);
            source.WatchValue(FindItem(watch.name), watch.low, watch.high);
        }
        for (const float value : cases[n].writes) {
            SCOPED_TRACE(testing::Message() << "case " << n << " value " << value);
            // Stepping first lets woken followers fall asleep again, which the assertion checks
            // before each write.
            Step();
            for (const Watch& watch : cases[n].watches)
                ASSERT_TRUE(FindItem(watch.name)->IsAsleep()) << watch.name;
            source.ValueWritten(value);
            for (const Watch& watch : cases[n].watches) {
                const bool reads = (watch.reads & KIStatSrc::kReadsValue) != 0;
                // NaN fails both comparisons, so a NaN write wakes every value reader, even one
                // whose limits are -inf and inf. A NaN limit likewise puts every write outside the
                // range. For example, with a watching 20..30, 29.999998 leaves it asleep and
                // 19.999998 wakes it.
                const bool within = value >= watch.low && value <= watch.high;
                EXPECT_EQ(FindItem(watch.name)->IsAsleep(), !reads || within) << watch.name;
            }
        }
    }
}

}  // namespace
