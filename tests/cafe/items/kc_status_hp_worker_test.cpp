/*
 * Checks KCStatus_HP_Worker, the tidiness meter over a fake worker. Its points are the ceiling of
 * the tidiness in twelfths, from 0 to 12. Its colour takes the band above each limit (60 and 30),
 * and it blinks at or below 10. FreezableHpWorker swaps the board's freeze for a static flag the
 * tests set. The fixture only places the meter, so tests that need it running call ActivateItems;
 * the last two tests also check that it sleeps while a new tidiness would show the same.
 */
#include <ios>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/items/cafe_item_classes.h"
#include "cafe/items/kc_status_hp_worker.h"
#include "cafe/items/status_source.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

using cafetest::Messages;
using cafetest::TakeMessages;
using itemtest::Record;

// Lets a test turn the board's freeze on and off through one static flag, which the fixture
// resets.
class FreezableHpWorker : public KCStatus_HP_Worker {
public:
    using KCStatus_HP_Worker::KCStatus_HP_Worker;
    static inline bool frozen = false;

protected:
    bool IsBoardFrozen() const override { return frozen; }
};

// A tidiness meter over a worker with the limits g 60, y 30, r 10.
class HpWorkerTest : public cafetest::CafeItemTest {
protected:
    HpWorkerTest()
    {
        RegisterCafeItemClass<FreezableHpWorker>(cafeWorld, "test_hp_worker");
        FreezableHpWorker::frozen = false;
        // Green, yellow and red in that order, as the comment above the fixture names them.
        state.workerTuning = {60.0f, 30.0f, 10.0f};
        std::string points;
        // Thirteen records; %02d pads the number, so 7 gives status_hp_workerpoint07idle.
        for (int i = 0; i <= 12; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "status_hp_workerpoint%02didle", i);
            points += Record(name, "loop", 10, 1);
        }
        WriteAnm("status_hp_worker", points);
        // The back part has a single animation, which the first test expects to read as idle.
        WriteAnm("status_hp_worker_back", Record("status_hp_worker_backidle", "loop", 10, 1));

        state.workersByName["worker03"] = &worker;
        worker.SetPosition({120, 90});
        CreateScene(R"(<object class="test_hp_worker" name="status_hp_worker03" effect="probe">
                         <part name="status_hp_worker"/><part name="status_hp_worker_back"/></object>)");
        // Placed but not activated; the first test expects it to be visible already.
        Place(R"(<object name="status_hp_worker03"/>)");
        meter = Item<KCStatus_HP_Worker>("status_hp_worker03");
    }
    // Items are destroyed before the fake worker the meter points to.
    ~HpWorkerTest() override
    {
        World().DestroyItems();
    }

    void Read(float tidiness)
    {
        worker.value = tidiness;
        Step();
    }

    cafetest::FakeWorker worker{cafeWorld, "worker03"};
    KCStatus_HP_Worker* meter = nullptr;
};

TEST_F(HpWorkerTest, PlacementShowsItOverItsWorker)
{
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetSource(), &worker);
    EXPECT_EQ(meter->GetPosition(), (Plix::Point{120, 90}));
    EXPECT_TRUE(meter->IsVisible());
    World().ActivateItems();
    Read(100.0f);
    EXPECT_EQ(CurrentAnim(meter, "status_hp_worker_back"), "idle");
    EXPECT_EQ(CurrentAnim(meter, "status_hp_worker"), "point12idle");
}

TEST_F(HpWorkerTest, PointsAreTheCeilingOfTwelfthsOfTheTidiness)
{
    World().ActivateItems();
    struct Case {
        float tidiness;
        int points;
    };
    // A twelfth of 100 is about 8.33: 91.7 is just over eleven twelfths and rounds up to 12, while
    // 91.6 gives 11. 8.34 is just over one twelfth and gives 2, 8.0 gives 1, any value above 0
    // gives at least 1, and values outside 0 to 100 are clamped.
    const Case cases[] = {{100.0f, 12}, {91.7f, 12}, {91.6f, 11}, {50.0f, 6}, {8.34f, 2}, {8.0f, 1},
                          {0.01f, 1},   {0.0f, 0},    {-4.0f, 0},  {250.0f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tidiness " << c.tidiness);
        // PointsFor is static, so the rule is checked on its own and then through the meter.
        EXPECT_EQ(KCStatus_HP_Worker::PointsFor(c.tidiness), c.points);
        Read(c.tidiness);
        EXPECT_EQ(meter->GetLastPoints(), c.points);
        char anim[32];
        std::snprintf(anim, sizeof anim, "point%02didle", c.points);
        EXPECT_EQ(CurrentAnim(meter, "status_hp_worker"), anim);
    }
}

TEST_F(HpWorkerTest, ColoursTakeTheBandAboveEachLimitAndTheFreezeTakesAll)
{
    World().ActivateItems();
    struct Case {
        float tidiness;
        bool frozen;
        std::uint32_t colour;
    };
    // Each limit belongs to the band below it: 60.0 is yellow, 60.01 green, 30.0 red, and the
    // freeze colour covers every tidiness.
    const Case cases[] = {
        {100.0f, false, StatusColor::kGreen}, {60.01f, false, StatusColor::kGreen},
        {60.0f, false, StatusColor::kYellow}, {30.01f, false, StatusColor::kYellow},
        {30.0f, false, StatusColor::kRed},    {0.0f, false, StatusColor::kRed},
        {100.0f, true, StatusColor::kFrozen}, {5.0f, true, StatusColor::kFrozen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tidiness " << c.tidiness << (c.frozen ? " frozen" : ""));
        FreezableHpWorker::frozen = c.frozen;
        Read(c.tidiness);
        EXPECT_EQ(meter->GetMeterColor(), c.colour);
    }
}

TEST_F(HpWorkerTest, ItBlinksWhileTheTidinessIsAtOrBelowTheRedLimit)
{
    // Set before activation, so the meter starts from 40, outside the blinking.
    worker.value = 40.0f;
    World().ActivateItems();
    struct Case {
        float tidiness;
        Messages sent;
    };
    // The red limit itself blinks: on_blink_hp when the tidiness falls to 10 or below,
    // off_blink_hp when it rises above 10, and nothing in between.
    const Case cases[] = {
        {20.0f, {}},
        {10.0f, {"on_blink_hp"}},  // exactly at the limit, from above
        {4.0f, {}},
        {10.0f, {}},
        {15.0f, {"off_blink_hp"}},
        {3.0f, {"on_blink_hp"}},
        {60.0f, {"off_blink_hp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tidiness " << c.tidiness);
        Read(c.tidiness);
        EXPECT_EQ(TakeMessages(meter), c.sent);
    }
}

// Out of the walk while what it shows stands: a write of the tidiness within the values that show the same leaves
// it asleep, one beyond them or a freeze's start wakes it, and a freeze (which ends on the clock) keeps it awake.
TEST_F(HpWorkerTest, SleepsWhileItsTidinessShowsTheSameAndWakesWhenItWouldNot)
{
    // From 50 the meter shows, and one more step with nothing changed puts it to sleep.
    Read(50.0f);
    TakeMessages(meter);
    Step();
    ASSERT_TRUE(meter->IsAsleep());
    struct Case {
        float tidiness;
        bool wakes;
        int points;
        std::uint32_t colour;
    };
    // From 50: six points, yellow, not blinking.
    const Case cases[] = {
        {45.0f, false, 6, StatusColor::kYellow}, {42.0f, false, 6, StatusColor::kYellow},
        {41.0f, true, 5, StatusColor::kYellow},  {35.0f, false, 5, StatusColor::kYellow},
        {30.0f, true, 4, StatusColor::kRed},     {29.0f, false, 4, StatusColor::kRed},
        {10.0f, true, 2, StatusColor::kRed},     {9.0f, false, 2, StatusColor::kRed},
        {60.0f, true, 8, StatusColor::kYellow},  {100.0f, true, 12, StatusColor::kGreen},
        {95.0f, false, 12, StatusColor::kGreen},
    };
    // A write wakes it only when points, colour or blinking would change. 42 is 5.04 twelfths and
    // still shows six, while 41 is 4.92 and shows five. 30 turns red, 10 starts the blinking with
    // two points, and 9 keeps all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tidiness " << c.tidiness);
        // Checked right after the write, before any Step.
        worker.value = c.tidiness;
        EXPECT_EQ(meter->IsAsleep(), !c.wakes);
        Step();
        EXPECT_EQ(meter->GetLastPoints(), c.points);
        EXPECT_EQ(meter->GetMeterColor(), c.colour);
        // Once its blinking's messages are taken, the probe effect stands still too.
        TakeMessages(meter);
        Step();
        // Each row ends asleep, so the next write starts from a sleeping meter.
        EXPECT_TRUE(meter->IsAsleep());
    }

    FreezableHpWorker::frozen = true;
    // With the freeze raised and the followers woken, two steps show kFrozen and the meter stays
    // awake.
    WakeStatusFollowers(state);
    Steps(2);
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kFrozen);
    EXPECT_FALSE(meter->IsAsleep());
    FreezableHpWorker::frozen = false;
    // One step after the freeze ends it shows 95 as green and sleeps again.
    Step();
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kGreen);
    EXPECT_TRUE(meter->IsAsleep());
}

// Asleep between its writes, it shows every tidiness as the rules say, one float at a time across each limit of
// the points, the colours and the blinking, falling and rising.
TEST_F(HpWorkerTest, AcrossEveryLimitItShowsEachTidinessAsIfItHadReadIt)
{
    World().ActivateItems();
    // The band limits, 0, and every point boundary k times kValuePerPoint for k from 1 to
    // kMaxPoints - 1.
    std::vector<float> limits = {60.0f, 30.0f, 10.0f, 0.0f};
    for (int k = 1; k < KCStatus_HP_Worker::kMaxPoints; ++k)
        limits.push_back(static_cast<float>(k) * KCStatus_HP_Worker::kValuePerPoint);
    // Strict comparisons, so a limit belongs to the band below it.
    const auto colourOf = [](float t) {
        return t > 60.0f ? StatusColor::kGreen : t > 30.0f ? StatusColor::kYellow : StatusColor::kRed;
    };
    int asleep = 0;
    int writes = 0;
    for (const float limit : limits) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        // Starts one above each limit and drains the messages, so only changes near the limit are
        // compared.
        Read(limit + 1.0f);
        TakeMessages(meter);
        float last = limit + 1.0f;
        for (const float t : cafetest::ValuesAcross(limit)) {
            SCOPED_TRACE(testing::Message() << "tidiness " << std::hexfloat << t);
            worker.value = t;
            asleep += meter->IsAsleep() ? 1 : 0;
            ++writes;
            Step();
            EXPECT_EQ(meter->GetLastPoints(), KCStatus_HP_Worker::PointsFor(t));
            EXPECT_EQ(meter->GetMeterColor(), colourOf(t));
            Messages blink;
            // Tidiness at or below 10 blinks, so entering that range sends on_blink_hp and leaving
            // it sends off_blink_hp.
            if (last > 10.0f && t <= 10.0f)
                blink.push_back("on_blink_hp");
            if (last <= 10.0f && t > 10.0f)
                blink.push_back("off_blink_hp");
            EXPECT_EQ(TakeMessages(meter), blink);
            last = t;
        }
    }
    // Most writes must find the meter asleep, and each must still show as the rules say.
    EXPECT_GT(asleep * 2, writes) << "most writes stay within what it shows";
}

}  // namespace
