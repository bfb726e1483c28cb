/*
 * Checks the global draw-guard depth: the test expects it to start at zero, it never drops below
 * zero, it counts nested entries, and ScopedDrawGuard raises it for its scope and lowers it again
 * when an exception unwinds.
 */
#include "framework/draw/draw_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DrawGuard, CountsPassesAndNeverGoesBelowZero) {
    ASSERT_EQ(Plix::DrawGuardDepth(), 0);
    Plix::LeaveDrawGuard();
    EXPECT_EQ(Plix::DrawGuardDepth(), 0);

    Plix::AdjustDrawGuard(false);
    Plix::AdjustDrawGuard(false);
    EXPECT_EQ(Plix::DrawGuardDepth(), 2);
    Plix::AdjustDrawGuard(true);
    Plix::LeaveDrawGuard();
    Plix::LeaveDrawGuard();
    EXPECT_EQ(Plix::DrawGuardDepth(), 0);

    try {
        Plix::ScopedDrawGuard pass;
        EXPECT_EQ(Plix::DrawGuardDepth(), 1);
        throw std::runtime_error("draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Plix::DrawGuardDepth(), 0);
}

}  // namespace
