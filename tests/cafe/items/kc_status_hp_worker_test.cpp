#include <string>

#include <gtest/gtest.h>

#include "cafe/items/cafe_item_classes.h"
#include "cafe/items/kc_status_hp_worker.h"
#include "cafe/items/status_source.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

using cafetest::Messages;
using cafetest::TakeMessages;
using itemtest::Record;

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
        state.workerTuning = {60.0f, 30.0f, 10.0f};
        std::string points;
        for (int i = 0; i <= 12; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "status_hp_workerpoint%02didle", i);
            points += Record(name, "loop", 10, 1);
        }
        WriteAnm("status_hp_worker", points);
        WriteAnm("status_hp_worker_back", Record("status_hp_worker_backidle", "loop", 10, 1));

        state.workersByName["worker03"] = &worker;
        worker.SetPosition({120, 90});
        CreateScene(R"(<object class="test_hp_worker" name="status_hp_worker03" effect="probe">
                         <part name="status_hp_worker"/><part name="status_hp_worker_back"/></object>)");
        Place(R"(<object name="status_hp_worker03"/>)");
        meter = Item<KCStatus_HP_Worker>("status_hp_worker03");
    }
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
    const Case cases[] = {{100.0f, 12}, {91.7f, 12}, {91.6f, 11}, {50.0f, 6}, {8.34f, 2}, {8.0f, 1},
                          {0.01f, 1},   {0.0f, 0},    {-4.0f, 0},  {250.0f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tidiness " << c.tidiness);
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
    worker.value = 40.0f;
    World().ActivateItems();
    struct Case {
        float tidiness;
        Messages sent;
    };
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

// Out of the walk while nothing it reads changes; the worker's tidiness and a freeze's start wake it, and a
// tidiness that moved or a freeze (which ends on the clock) keep it awake.
TEST_F(HpWorkerTest, SleepsWhileItsTidinessStandsAndWakesWhenItChanges)
{
    Read(50.0f);
    TakeMessages(meter);
    Step();
    EXPECT_TRUE(meter->IsAsleep());
    worker.value = 45.0f;
    EXPECT_FALSE(meter->IsAsleep());
    Step();
    EXPECT_EQ(meter->GetLastPoints(), 6);
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kYellow);
    EXPECT_FALSE(meter->IsAsleep());
    Step();
    EXPECT_TRUE(meter->IsAsleep());

    FreezableHpWorker::frozen = true;
    WakeStatusFollowers(state);
    Steps(2);
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kFrozen);
    EXPECT_FALSE(meter->IsAsleep());
    FreezableHpWorker::frozen = false;
    Step();
    EXPECT_EQ(meter->GetMeterColor(), StatusColor::kYellow);
    EXPECT_TRUE(meter->IsAsleep());
}

}  // namespace
