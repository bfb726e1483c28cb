#include "graphics/software/run_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/run_lengths.h"

namespace {

// The table of random masks holds, for every pixel, the run of its class from there to where the class
// changes or the row ends, and no more runs than that; in rows wider than a segment a run also ends where its
// segment does.
TEST(RunTable, RandomMasksGiveTheRunsOfTheirClasses) {
    std::mt19937 random(0x7AB1);
    constexpr int kSegment = static_cast<int>(Plix::RunCursor::kSegment);
    for (int trial = 0; trial < 212; ++trial) {
        // The last trials are wider than two segments, some of them ending with one.
        const bool wide = trial >= 200;
        const int w = wide ? (trial % 3 == 0 ? 2 * kSegment : 2 * kSegment + 1 + static_cast<int>(random() % 3000))
                           : static_cast<int>(random() % 600);
        const int h = wide ? 1 + static_cast<int>(random() % 2) : static_cast<int>(random() % 5);
        std::vector<int> classes(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < classes.size();) {
            const int kind = static_cast<int>(random() % 3);
            const size_t longest = wide ? (random() % 4 == 0 ? 100000 : 2000) : (random() % 3 == 0 ? 400 : 6);
            for (size_t n = 1 + random() % longest; n > 0 && i < classes.size(); --n) classes[i++] = kind;
        }
        const auto table = Plix::RunTable::Build(w, h, [&](size_t i) { return classes[i]; });
        std::vector<uint32_t> want(classes.size());
        size_t runs = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = w - 1; x >= 0; --x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                const bool continues = x + 1 < w && (x + 1) % kSegment != 0 && classes[i + 1] == classes[i];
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
            // Read on from x in strides, across the segments' ends.
            Plix::RunCursor walk = table->Row(y, x);
            for (int k = x; k < w; k += 1 + static_cast<int>(random() % 5000)) {
                ASSERT_EQ(walk.Length(static_cast<size_t>(k - x)), want[i + static_cast<size_t>(k - x)]) << "trial " << trial;
            }
        }
    }
}

// Packed keeps the runs it is told to, row after row: every column of a kept run has the next word of the
// store, counted in reading order; a run left out has none. The stretches of any part of a row, found afresh or
// from the row before's, hand each kept column of the part once, in stretches that end only at a column left out
// or at the part's end.
TEST(RunTable, PackedStretchesCountTheKeptPixelsInReadingOrder) {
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
        const auto packed = table->Packed(
            [&](int y, uint32_t x, uint32_t) { return classes[static_cast<size_t>(y) * static_cast<size_t>(w) + x] != 0; },
            words);
        ASSERT_TRUE(packed && packed->HasStretches());
        EXPECT_EQ(testing_support::RunLengths(*packed), testing_support::RunLengths(*table));
        size_t next = 0;
        uint32_t hint = trial % 2 ? Plix::RunTable::kNoHint : 0;
        for (int y = 0; y < h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            std::vector<int64_t> want(static_cast<size_t>(w), -1);
            for (int x = 0; x < w; ++x) {
                if (classes[row + static_cast<size_t>(x)] != 0) want[static_cast<size_t>(x)] = static_cast<int64_t>(next++);
            }
            const uint32_t from = random() % static_cast<uint32_t>(w);
            const uint32_t n = 1 + random() % (static_cast<uint32_t>(w) - from);
            std::vector<int64_t> got(static_cast<size_t>(w), -1);
            uint32_t end = 0;
            packed->Stretches(y, from, n, hint, [&](uint32_t at, uint32_t word, uint32_t count, Plix::RunCursor runs) {
                ASSERT_GT(count, 0u);
                // The stretch's runs read from its first column as the row's do.
                EXPECT_EQ(runs.Length(0), table->Row(y, static_cast<int>(from + at)).Length(0));
                ASSERT_TRUE(at >= end && at + count <= n) << "trial " << trial << " row " << y;
                EXPECT_TRUE(at + count == n || classes[row + from + at + count] == 0) << "a stretch cut short";
                for (uint32_t i = 0; i < count; ++i) got[from + at + i] = static_cast<int64_t>(word + i);
                end = at + count;
            });
            std::fill(want.begin(), want.begin() + from, -1);
            std::fill(want.begin() + from + n, want.end(), -1);
            ASSERT_EQ(got, want) << "trial " << trial << " row " << y << " from " << from << " + " << n;
        }
        EXPECT_EQ(words, next);
    }
    // A row wider than a stretch counts is not packed.
    const auto wide = Plix::RunTable::Build(70000, 1, [](size_t i) { return i % 3 == 0; });
    size_t words = 0;
    EXPECT_EQ(wide->Packed([](int, uint32_t, uint32_t) { return true; }, words), nullptr);
}

}  // namespace
