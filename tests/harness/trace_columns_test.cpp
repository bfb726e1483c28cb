// The trace's step and time columns, written without printf: the same text as printf's "%6d %8.2f " in the
// trace's buffer, over the times a day's steps reach and the numbers where the two could part.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "harness/cafe_harness.h"
#include "harness/trace_columns.h"

namespace {

std::string ByPrintf(int step, double time)
{
    char text[TraceColumns::kCapacity];
    std::snprintf(text, sizeof text, "%6d %8.2f ", step, time);
    return text;
}

TEST(TraceColumnsTest, WritesWhatPrintfWrites)
{
    TraceColumns columns;
    // Halves of a hundredth held exactly (ties, which printf rounds to even) and not (which it rounds by the
    // value's side), carries into a longer number, widths reached and passed, signs, and numbers past the buffer.
    const double times[] = {0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 0.625, 0.875, 1.005, 2.675, 9.995, 99.995,
                            0.994999, 0.995, 999.995, 99999.99, 99999.995, 100000.0, 1234567.891, 1e15, 1e20,
                            1e300, -0.001, -0.005, -1.5, -99999.99, std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    const int steps[] = {0, 1, -1, 99999, 999999, 1000000, -99999, INT_MAX, INT_MIN};
    for (const int step : steps) {
        for (const double time : times) {
            SCOPED_TRACE(std::to_string(step) + " " + std::to_string(time));
            EXPECT_EQ(std::string(columns.Format(step, time)), ByPrintf(step, time));
        }
    }
    // Every time of an hour of play, as the level's clock adds its steps of a hundredth in single precision.
    float clock = 0.0f;
    for (int step = 0; step < 360000; ++step) {
        const double time = static_cast<double>(clock);
        ASSERT_EQ(std::string(columns.Format(step, time)), ByPrintf(step, time)) << step;
        clock += CafeHarness::kStepSeconds;
    }
}

}  // namespace
