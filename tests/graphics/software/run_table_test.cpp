#include "graphics/software/run_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/run_lengths.h"

namespace {

// The table of random masks holds, for every pixel, the run of its class from there to where the class
// changes or the row ends, and no more runs than that.
TEST(RunTable, RandomMasksGiveTheRunsOfTheirClasses) {
    std::mt19937 random(0x7AB1);
    for (int trial = 0; trial < 200; ++trial) {
        const int w = static_cast<int>(random() % 600), h = static_cast<int>(random() % 5);
        std::vector<int> classes(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < classes.size();) {
            const int kind = static_cast<int>(random() % 3);
            for (size_t n = 1 + random() % (random() % 3 == 0 ? 400 : 6); n > 0 && i < classes.size(); --n) classes[i++] = kind;
        }
        const auto table = Plix::RunTable::Build(w, h, [&](size_t i) { return classes[i]; });
        std::vector<uint32_t> want(classes.size());
        size_t runs = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = w - 1; x >= 0; --x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                const bool continues = x + 1 < w && classes[i + 1] == classes[i];
                want[i] = continues ? want[i + 1] + 1 : 1;
                runs += continues ? 0 : 1;
            }
        }
        ASSERT_EQ(testing_support::RunLengths(*table), want) << "trial " << trial;
        EXPECT_EQ(table->RunCount(), runs);
        // A cursor made at any column reads on from there, found afresh or from the row before's run.
        if (w == 0) continue;
        const int column = static_cast<int>(random() % static_cast<uint32_t>(w));
        uint32_t hint = Plix::RunTable::kNoHint;
        for (int y = 0; y < h; ++y) {
            const int x = static_cast<int>(random() % static_cast<uint32_t>(w));
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            EXPECT_EQ(table->Row(y, x).Length(0), want[i]);
            const size_t c = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(column);
            Plix::RunCursor hinted = table->Row(y, column, hint);
            EXPECT_EQ(hinted.Length(0), want[c]);
            EXPECT_EQ(hinted.From(w - 1 - column).Length(0), 1u);
        }
    }
}

// Placed keeps the runs it is told to, row after row: every column of a kept run has the next word of the
// store, counted in reading order; a run left out has no place; a stretch of kept runs ends at the next run left
// out, or at the end of what is drawn.
TEST(RunTable, PlacesCountTheKeptPixelsInReadingOrder) {
    std::mt19937 random(0x91ACE);
    for (int trial = 0; trial < 200; ++trial) {
        const int w = 1 + static_cast<int>(random() % 300), h = 1 + static_cast<int>(random() % 4);
        std::vector<int> classes(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < classes.size();) {
            const int kind = static_cast<int>(random() % 3);
            for (size_t n = 1 + random() % (random() % 3 == 0 ? 100 : 4); n > 0 && i < classes.size(); --n) classes[i++] = kind;
        }
        const auto table = Plix::RunTable::Build(w, h, [&](size_t i) { return classes[i]; });
        size_t words = 0;
        const auto placed = table->Placed(
            [&](int y, uint32_t x, uint32_t) { return classes[static_cast<size_t>(y) * static_cast<size_t>(w) + x] != 0; },
            words);
        ASSERT_TRUE(placed->HasPlaces());
        EXPECT_EQ(testing_support::RunLengths(*placed), testing_support::RunLengths(*table));
        size_t next = 0;
        for (int y = 0; y < h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            const int from = static_cast<int>(random() % static_cast<uint32_t>(w));
            const size_t n = static_cast<size_t>(w - from);
            Plix::RunCursor cursor = placed->Row(y, from);
            for (int x = 0; x < w; ++x) {
                const bool kept = classes[row + static_cast<size_t>(x)] != 0;
                if (x >= from) {
                    const size_t at = static_cast<size_t>(x - from);
                    const int32_t place = Plix::RunCursor(cursor).Place(at);
                    ASSERT_EQ(place == Plix::RunTable::kNotStored, !kept) << "trial " << trial << " at " << x << ", " << y;
                    if (kept) {
                        EXPECT_EQ(static_cast<size_t>(place + x), next);
                        size_t stretch = 0;
                        while (at + stretch < n && classes[row + static_cast<size_t>(x) + stretch] != 0) ++stretch;
                        EXPECT_EQ(Plix::RunCursor(cursor).StoredLength(at, n), stretch);
                    }
                }
                next += kept ? 1 : 0;
            }
        }
        EXPECT_EQ(words, next);
    }
}

}  // namespace
