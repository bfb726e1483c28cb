#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/software/simd/stretch_kernels.h"
#include "graphics/software/simd/stretch_math.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;

using testing_support::VectorLevels;

// Both ways of writing a pixel: composited over the destination, and straight.
constexpr simd::StretchWrite kWrites[] = {simd::StretchWrite::Over, simd::StretchWrite::Straight};
const char* WriteName(simd::StretchWrite write) { return write == simd::StretchWrite::Over ? "over" : "straight"; }

// An entry whose upper half is v, with low bits that must not matter.
uint32_t Entry(uint32_t v, uint32_t low) { return v << 16 | (low & 0xFFFF); }

// Every alpha a against every channel q and destination channel e (green sees 255 - q and 255 - e, blue q
// and e again next to other neighbours), destination alphas varied; then upper halves past 255, which are
// held to 255, and the interpolation at a spread of weights. Both writes.
TEST(StretchKernels, EmittingMatchesTheScalarArithmeticOnEveryInput) {
    const std::vector<Level> levels = VectorLevels();
    const testing_support::LevelRestore restoreLevel;
    // The rows are made once and refilled: a new row each time is new pages each time under the address
    // sanitizer, dearer than the kernels.
    std::vector<uint32_t> acc(65536 * 4), dest(65536), want, got;
    for (uint32_t a = 0; a < 256 + 4; ++a) {
        const uint32_t alpha = a < 256 ? a : 255 + (a - 255) * 97;  // past 255 now and then
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t q = i >> 8, e = i & 0xFF;
            acc[i * 4 + 0] = Entry(q, i * 7);
            acc[i * 4 + 1] = Entry(a >= 256 ? 255 + i : 255 - q, i * 13);
            acc[i * 4 + 2] = Entry(q, i);
            acc[i * 4 + 3] = Entry(alpha, i * 31);
            dest[i] = (i * 37u & 0xFF) << 24 | e << 16 | (255 - e) << 8 | e;
        }
        for (const simd::StretchWrite write : kWrites) {
            want = dest;
            simd::scalar::StretchEmit(want.data(), acc.data(), want.size(), write);
            for (Level level : levels) {
                got = dest;
                simd::ForceLevel(level);
                simd::StretchEmit(got.data(), acc.data(), got.size(), write);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", alpha entry " << alpha << ", "
                                     << WriteName(write);
            }
        }
    }
    // The interpolation: entries as a horizontal pass makes them (up to 255 x 257) and now and then any word.
    std::mt19937 random(11);
    std::vector<uint32_t> upper(4096), lower(4096), pixels(1024);
    for (uint32_t w = 0; w <= 256; ++w) {
        for (size_t i = 0; i < upper.size(); ++i) {
            const bool wide = i % 64 == 5;
            upper[i] = wide ? static_cast<uint32_t>(random()) : random() % (255 * 257 + 1);
            lower[i] = wide ? static_cast<uint32_t>(random()) : random() % (255 * 257 + 1);
        }
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
        for (const simd::StretchWrite write : kWrites) {
            std::vector<uint32_t> want = pixels;
            simd::scalar::StretchBlendEmit(want.data(), upper.data(), lower.data(), w, want.size(), write);
            for (Level level : levels) {
                std::vector<uint32_t> got = pixels;
                simd::ForceLevel(level);
                simd::StretchBlendEmit(got.data(), upper.data(), lower.data(), w, got.size(), write);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", weight " << w << ", " << WriteName(write);
            }
        }
    }
}

// Random rows, taps and weights (0..257, the largest sums included), one to five pairs, column counts 0..67
// and entries at every alignment, through the entry points; nothing written past the row.
TEST(StretchKernels, TapsAccumulationAndRowsOfAnyLengthGiveTheScalarEntries) {
    std::mt19937 random(5);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const testing_support::LevelRestore restoreLevel;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (size_t columns = 0; columns <= 67; ++columns) {
            const size_t pairs = 1 + columns % 5;
            const size_t width = 1 + below(90);
            std::vector<uint32_t> row(width);
            for (uint32_t& p : row) p = columns % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
            std::vector<int32_t> first(columns * pairs), second(columns * pairs);
            std::vector<uint32_t> weights(columns * pairs);
            for (size_t i = 0; i < first.size(); ++i) {
                first[i] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
                second[i] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
                weights[i] = (i % 4 == 0 ? 257 : below(258)) | (i % 4 == 0 ? 257 : below(258)) << 16;
            }
            for (size_t offset = 0; offset < 8; ++offset) {
                const size_t entries = columns * 4;
                std::vector<uint32_t> want(entries + 16), got;
                for (uint32_t& e : want) e = static_cast<uint32_t>(random());
                got = want;
                simd::ForceLevel(Level::Scalar);
                simd::StretchTaps(want.data() + offset, row.data(), first.data(), second.data(), weights.data(),
                                  columns, pairs);
                simd::ForceLevel(level);
                simd::StretchTaps(got.data() + offset, row.data(), first.data(), second.data(), weights.data(),
                                  columns, pairs);
                ASSERT_EQ(got, want) << columns << " columns of " << pairs << " pairs at offset " << offset;

                // Accumulating that row (entries wrap as the scalar sums do) and emitting it.
                const uint32_t w = offset == 0 ? 256 : below(257);
                std::vector<uint32_t> sumWant = want, sumGot = want;
                for (uint32_t& e : sumWant) e = e % 3 == 0 ? e : e & 0x00FFFFFFu;
                sumGot = sumWant;
                simd::ForceLevel(Level::Scalar);
                simd::StretchAccumulate(sumWant.data() + offset, want.data() + offset, entries, w);
                simd::ForceLevel(level);
                simd::StretchAccumulate(sumGot.data() + offset, want.data() + offset, entries, w);
                ASSERT_EQ(sumGot, sumWant) << entries << " entries times " << w << " at offset " << offset;

                const simd::StretchWrite write = kWrites[offset % 2];
                std::vector<uint32_t> pixelsWant(columns + 8), pixelsGot;
                for (uint32_t& p : pixelsWant) p = static_cast<uint32_t>(random());
                pixelsGot = pixelsWant;
                simd::ForceLevel(Level::Scalar);
                simd::StretchEmit(pixelsWant.data() + offset % 4, sumWant.data() + offset, columns, write);
                simd::ForceLevel(level);
                simd::StretchEmit(pixelsGot.data() + offset % 4, sumWant.data() + offset, columns, write);
                ASSERT_EQ(pixelsGot, pixelsWant) << columns << " pixels at offset " << offset << ", "
                                                 << WriteName(write);
            }
        }
    }
}

// The enlarging pass in 16-bit entries: the entries of the 32-bit pass with one pair per column, at every level,
// for column counts 0..67 at every 16-bit alignment, the heaviest sums (255 x 257) included; nothing written
// past the row.
TEST(StretchKernels, SixteenBitPairsHoldTheThirtyTwoBitEntries) {
    std::mt19937 random(23);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const testing_support::LevelRestore restoreLevel;
    for (size_t columns = 0; columns <= 67; ++columns) {
        const size_t width = 1 + below(90);
        std::vector<uint32_t> row(width);
        for (uint32_t& p : row) p = columns % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
        std::vector<int32_t> left(columns), right(columns);
        std::vector<uint32_t> packed(columns);
        std::vector<uint16_t> lanes(columns * 4);
        for (size_t j = 0; j < columns; ++j) {
            left[j] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
            right[j] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
            const uint32_t w = j % 5 == 0 ? 257 : j % 5 == 1 ? 0 : below(258);
            packed[j] = w | (257 - w) << 16;
            std::fill_n(lanes.begin() + static_cast<std::ptrdiff_t>(j * 4), 4, static_cast<uint16_t>(w));
        }
        std::vector<uint32_t> wide(columns * 4);
        simd::scalar::StretchTaps(wide.data(), row.data(), left.data(), right.data(), packed.data(), columns, 1);
        for (size_t offset = 0; offset < 8; ++offset) {
            std::vector<uint16_t> want(columns * 4 + 16, 0xABCD);
            for (size_t i = 0; i < wide.size(); ++i) want[offset + i] = static_cast<uint16_t>(wide[i]);
            for (uint32_t e : wide) ASSERT_LE(e, 65535u);
            for (Level level : testing_support::CpuLevels()) {
                std::vector<uint16_t> got(columns * 4 + 16, 0xABCD);
                simd::ForceLevel(level);
                simd::StretchPairs16(got.data() + offset, row.data(), left.data(), right.data(), lanes.data(), columns);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", " << columns << " columns at offset " << offset;
            }
        }
    }
}

// The interpolation of 16-bit entries gives the pixels of the 32-bit one: at every weight, every upper entry
// against random lower ones (the carry between the products' low halves hit both ways), over groups that are
// wholly opaque, wholly transparent, mixed and random, onto random pixels; both writes.
TEST(StretchKernels, SixteenBitInterpolationEmitsTheThirtyTwoBitPixels) {
    std::mt19937 random(31);
    const testing_support::LevelRestore restoreLevel;
    constexpr size_t kPixels = 65536 / 4 + 3;  // each upper entry value about once; a tail after the groups
    std::vector<uint16_t> upper(kPixels * 4), lower(kPixels * 4);
    std::vector<uint32_t> upper32(kPixels * 4), lower32(kPixels * 4), pixels(kPixels);
    for (uint32_t w = 0; w <= 256; ++w) {
        for (size_t i = 0; i < upper.size(); ++i) {
            upper[i] = static_cast<uint16_t>(i * 40503u + w);  // an odd step: every value once per weight
            lower[i] = static_cast<uint16_t>(random());
            if (i % 4 == 3) {
                const size_t group = i / 4 / 8 % 4;  // eight pixels alike: a whole group at either width
                if (group == 0) upper[i] = lower[i] = 65535;
                if (group == 1) upper[i] = lower[i] = 0;
                if (group == 2) upper[i] = lower[i] = i / 4 % 2 ? 65535 : 0;
            }
        }
        std::copy(upper.begin(), upper.end(), upper32.begin());
        std::copy(lower.begin(), lower.end(), lower32.begin());
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
        for (const simd::StretchWrite write : kWrites) {
            std::vector<uint32_t> want = pixels;
            simd::scalar::StretchBlendEmit(want.data(), upper32.data(), lower32.data(), w, want.size(), write);
            for (Level level : testing_support::CpuLevels()) {
                std::vector<uint32_t> got = pixels;
                simd::ForceLevel(level);
                simd::StretchBlendEmit16(got.data(), upper.data(), lower.data(), w, got.size(), write);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", weight " << w << ", " << WriteName(write);
            }
        }
    }
}

// A shrink that sums window rows first (16-bit entries) and then takes the taps gives the pixels of taps per
// row accumulated in 32 bits: for column counts 0..67 of one to five pairs, rows of any pixels (all-ones
// rows included) under weights adding up to at most 257, at every level and with either write; and each 16-bit
// kernel alone gives the scalar result on any entries (past 32767 and wrapping), nothing written past the row.
TEST(StretchKernels, SummingRowsFirstGivesThePixelsOfTapsPerRow) {
    std::mt19937 random(41);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const testing_support::LevelRestore restoreLevel;
    for (size_t columns = 0; columns <= 67; ++columns) {
        const size_t pairs = 1 + columns % 5;
        const size_t width = 1 + below(90);
        std::vector<std::vector<uint32_t>> rows(3, std::vector<uint32_t>(width));
        for (auto& row : rows) {
            for (uint32_t& p : row) p = columns % 4 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
        }
        const uint32_t w0 = columns % 4 == 0 ? 256 : below(257), w1 = below(std::min(257u, 258 - w0));
        const uint32_t w2 = std::min(256u, 257 - w0 - w1);
        const uint32_t rowWeights[3] = {w0, w1, w2};
        std::vector<int32_t> first(columns * pairs), second(columns * pairs);
        std::vector<uint32_t> weights(columns * pairs);
        for (size_t i = 0; i < first.size(); ++i) {
            first[i] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
            second[i] = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
            weights[i] = (i % 4 == 0 ? 257 : below(258)) | (i % 4 == 0 ? 257 : below(258)) << 16;
        }
        std::vector<uint32_t> backdrop(columns + 8);
        for (uint32_t& p : backdrop) p = static_cast<uint32_t>(random());
        const simd::StretchWrite write = kWrites[columns % 2];

        // The reference: each row's taps, accumulated, written out.
        simd::ForceLevel(Level::Scalar);
        std::vector<uint32_t> hrow(columns * 4), acc(columns * 4, 0);
        for (size_t r = 0; r < 3; ++r) {
            simd::StretchTaps(hrow.data(), rows[r].data(), first.data(), second.data(), weights.data(), columns, pairs);
            simd::StretchAccumulate(acc.data(), hrow.data(), hrow.size(), rowWeights[r]);
        }
        std::vector<uint32_t> want = backdrop;
        simd::StretchEmit(want.data() + 3, acc.data(), columns, write);

        for (Level level : testing_support::CpuLevels()) {
            SCOPED_TRACE(testing::Message() << simd::LevelName(level) << ", " << columns << " columns of " << pairs
                                            << " pairs, " << WriteName(write));
            simd::ForceLevel(level);
            std::vector<uint16_t> sums(width * 4 + 8, 0xBEEF);  // the first row sets the entries
            for (size_t r = 0; r < 3; ++r) {
                simd::StretchRowAdd16(sums.data(), rows[r].data(), width, rowWeights[r], r == 0);
            }
            std::vector<uint32_t> got = backdrop;
            simd::StretchTapsEmit16(got.data() + 3, sums.data(), first.data(), second.data(), weights.data(), columns,
                                    pairs, write);
            ASSERT_EQ(got, want);

            // Alone, on entries of any value: the same entries and pixels as the scalar forms.
            std::vector<uint16_t> any(width * 4 + 8);
            for (uint16_t& e : any) e = static_cast<uint16_t>(random());
            for (size_t i = 0; i < 8; ++i) any[below(static_cast<uint32_t>(any.size()))] = 65535;
            const size_t offset = columns % 8, pixels = std::min(width - 1, columns);
            const uint32_t w = columns % 7 == 0 ? 0 : below(257);
            for (bool fresh : {false, true}) {
                std::vector<uint16_t> anyWant = any, anyGot = any;
                simd::scalar::StretchRowAdd16(anyWant.data() + offset, rows[0].data(), pixels, w, fresh);
                simd::StretchRowAdd16(anyGot.data() + offset, rows[0].data(), pixels, w, fresh);
                ASSERT_EQ(anyGot, anyWant) << pixels << " pixels times " << w << " at offset " << offset
                                           << (fresh ? ", set" : ", added");
            }
            std::vector<uint32_t> pixelsWant = backdrop, pixelsGot = backdrop;
            simd::scalar::StretchTapsEmit16(pixelsWant.data() + 3, any.data(), first.data(), second.data(),
                                            weights.data(), columns, pairs, write);
            simd::StretchTapsEmit16(pixelsGot.data() + 3, any.data(), first.data(), second.data(), weights.data(),
                                    columns, pairs, write);
            ASSERT_EQ(pixelsGot, pixelsWant);
        }
    }
}

}  // namespace
