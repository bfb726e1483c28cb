/*
 * Tests pin down the clock contract: the fake clock moves only on advance, sleepMs or set, and
 * keeps a performance counter of its own, while the real clock starts at a chosen offset. Both
 * millisecond counters are 32-bit and wrap, so elapsed time is taken by unsigned subtraction.
 */
#include "platform/system/clock.h"
#include "tests/support/fakes/fake_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeClock, MovesOnlyWhenToldAndDifferencesSurviveTheWrap) {
    plat::FakeClock clock;
    const uint32_t start = clock.nowMs();
    EXPECT_EQ(start, plat::FakeClock::kDefaultStartMs);
    EXPECT_EQ(clock.nowMs(), start);

    // Reaching 0xFFFFFFFF after adding 0xFFFF means the default start is 0xFFFF0000.
    clock.advance(0xFFFFu);  // one short of the wrap
    EXPECT_EQ(clock.nowMs(), 0xFFFFFFFFu);
    clock.advance(10);
    EXPECT_EQ(clock.nowMs(), 9u);
    // 9 - 0xFFFF0000 in unsigned 32-bit arithmetic is 0x10009, the true elapsed time across the
    // wrap. The performance counter does not wrap and converts that same total at perfFrequency
    // ticks per second.
    EXPECT_EQ(static_cast<uint32_t>(clock.nowMs() - start), 0xFFFFu + 10u);
    EXPECT_EQ(clock.perfCounter(), (0xFFFFu + 10u) * clock.perfFrequency() / 1000u);
}

TEST(FakeClock, SleepAdvancesAndIsCounted) {
    plat::FakeClock clock(100);
    clock.sleepMs(40);
    clock.advance(5);
    clock.sleepMs(15);
    EXPECT_EQ(clock.nowMs(), 160u);
    // 100 + 40 + 5 + 15 gives 160, but only the two sleeps, 40 + 15, count as slept.
    EXPECT_EQ(clock.sleptMs(), 55u);
}

TEST(FakeClock, SetMovesTheCounterButNotThePerfCounter) {
    plat::FakeClock clock;
    clock.advance(500);
    const uint64_t perf = clock.perfCounter();
    clock.set(7);
    EXPECT_EQ(clock.nowMs(), 7u);
    // set rewrites only the millisecond value; advance moves both counters.
    EXPECT_EQ(clock.perfCounter(), perf);
    clock.advance(3);
    EXPECT_EQ(clock.nowMs(), 10u);
    EXPECT_GT(clock.perfCounter(), perf);
}

TEST(RealClock, StartsAtItsOffsetAndWrapsModulo2To32) {
    const uint32_t offset = 0xFFFFFFFFu - 20u;
    plat::RealClock clock(offset);
    const uint32_t start = clock.nowMs();
    EXPECT_LT(static_cast<uint32_t>(start - offset), 20u);

    const uint64_t perfBefore = clock.perfCounter();
    clock.sleepMs(60);
    const uint32_t now = clock.nowMs();
    const uint64_t perfAfter = clock.perfCounter();

    // The offset lies 20 ms before the wrap, so a 60 ms sleep leaves now numerically below start.
    // The 5000 ms bound only catches a runaway difference.
    EXPECT_LT(now, start) << "the counter should have wrapped";
    const uint32_t elapsed = now - start;
    EXPECT_GE(elapsed, 60u);
    EXPECT_LT(elapsed, 5000u);
    EXPECT_GE((perfAfter - perfBefore) * 1000u / clock.perfFrequency(), 60u);
}

}  // namespace
