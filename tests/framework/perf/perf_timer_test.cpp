/*
 * Drives the global profiler (PerfStart, PerfStop, scope marks and PerfScope) and Stopwatch from a
 * fake clock. The profiler's clock, records and on/off state are global, so the fixture installs
 * the fake clock before each test, and afterwards stops profiling if it is still on and restores
 * the default clock. Records are keyed by scope name regardless of case.
 */
#include "framework/perf/perf_timer.h"
#include "framework/perf/stopwatch.h"

#include "tests/support/fakes/fake_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace Plix;

// The fake clock's counter runs at 1 MHz, one millisecond being 1000 ticks.
class PerfTimerTest : public ::testing::Test {
protected:
    void SetUp() override { PerfSetClock(&clock); }
    // Stopping here keeps a failed test from leaving profiling on for the next one; the null clock
    // puts back the default counter, which PerfRate relies on.
    void TearDown() override {
        if (PerfIsEnabled()) {
            PerfStop();
        }
        PerfSetClock(nullptr);
    }
    plat::FakeClock clock;
};

TEST_F(PerfTimerTest, NestedScopesOfOneNameCountCallsAndTimeTheOutermost) {
    PerfStart();
    clock.advance(1);
    PerfBeginScope("Frame");
    clock.advance(2);
    PerfBeginScope("frame");  // the same record, whatever the case
    clock.advance(3);
    PerfEndScope("FRAME");
    clock.advance(4);
    PerfEndScope("Frame");
    clock.advance(5);
    PerfStop();

    ASSERT_EQ(PerfGetRecords().size(), 1u);
    const PerfRecord& record = PerfGetRecords().begin()->second;
    EXPECT_EQ(record.calls, 2);
    EXPECT_EQ(record.depth, 0);
    // Only the outer scope is timed: it spans 2 + 3 + 4 = 9 ms, while the total from start to stop
    // adds the 1 and 5 outside it, 15 ms.
    EXPECT_DOUBLE_EQ(record.totalMs, 9.0);
    EXPECT_DOUBLE_EQ(record.longest, 9.0);
    EXPECT_DOUBLE_EQ(PerfGetTotalTime(), 15.0);  // folding costs no fake time
}

TEST_F(PerfTimerTest, ResultsTableForScriptedTicks) {
    PerfStart();
    for (int ms : {10, 30}) {
        PerfScope update("Update");
        clock.advance(5);
        {
            PerfScope draw("Draw");
            clock.advance(static_cast<uint32_t>(ms));
        }
    }
    {
        PerfScope early("Ai");
        clock.advance(20);
        early.End();
        clock.advance(10);  // after the early end: not counted
    }
    PerfStop();
    // Update spans 5 + 10 and 5 + 30, 50 ms; Draw 10 + 30, 40 ms; Ai 20; the total is 15 + 35 + 30
    // = 80. Percentages are of that total, so the nested Draw and Update together pass 100, and
    // the rows here come out sorted by name.
    EXPECT_EQ(PerfGetResults(),
              "Total Time: 80.00\n"
              "Ai (1 calls, %25.00 time): 20.00 (20.00 avg, 20.00 longest)\n"
              "Draw (2 calls, %50.00 time): 40.00 (20.00 avg, 30.00 longest)\n"
              "Update (2 calls, %62.50 time): 50.00 (25.00 avg, 35.00 longest)\n");
}

TEST_F(PerfTimerTest, MarksLeaveNoTraceWhileOffAndStrayEndsAreIgnored) {
    PerfBeginScope("Off");
    PerfEndScope("Off");
    EXPECT_FALSE(PerfIsEnabled());

    PerfStart();
    EXPECT_TRUE(PerfGetRecords().empty());
    PerfEndScope("Stray");  // no scope open: must not keep later scopes from folding
    PerfBeginScope("A");
    clock.advance(7);
    PerfEndScope("A");
    // Folded at the outermost end, before the stop.
    ASSERT_EQ(PerfGetRecords().count("A"), 1u);
    EXPECT_EQ(PerfGetRecords().at("A").calls, 1);
    PerfBeginScope("Open");
    PerfStop();
    EXPECT_EQ(PerfGetRecords().at("Open").depth, 1);  // still open at the stop: no interval
    EXPECT_DOUBLE_EQ(PerfGetRecords().at("Open").totalMs, 0.0);
    EXPECT_DOUBLE_EQ(PerfGetRecords().at("A").totalMs, 7.0);
}

// A counter that reports no frequency.
class NoRateClock : public plat::Clock {
public:
    uint32_t nowMs() const override { return 0; }
    void sleepMs(uint32_t) override {}
    uint64_t perfCounter() const override { return 0; }
    uint64_t perfFrequency() const override { return 0; }
};

TEST(PerfRate, AMeasuredRateOfZeroCountsAsOne) {
    NoRateClock clock;
    PerfSetClock(&clock);
    EXPECT_EQ(GetCpuSpeed(), 1);
    PerfSetClock(nullptr);
    EXPECT_GT(GetCpuSpeed(), 1);
}

TEST(StopwatchTest, RunningReadsTheTimeSinceStartStoppedKeepsItsValue) {
    plat::FakeClock clock;
    Stopwatch watch(&clock);
    // Before Start the duration is 0; after Stop it stays at 12 + 3 = 15 however far the clock
    // moves, and reading it again does not change it.
    EXPECT_DOUBLE_EQ(watch.GetDuration(), 0.0);
    watch.Start();
    clock.advance(12);
    EXPECT_DOUBLE_EQ(watch.GetDuration(), 12.0);
    clock.advance(3);
    watch.Stop();
    clock.advance(100);
    EXPECT_DOUBLE_EQ(watch.GetDuration(), 15.0);
    EXPECT_DOUBLE_EQ(watch.GetDuration(), 15.0);
}

}  // namespace
