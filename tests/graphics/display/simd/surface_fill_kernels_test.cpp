#include "graphics/display/simd/surface_fill_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;

// n pixels in each of `rows` rows, `pitch` bytes apart (one row unless said).
void AddFill32(Level level, uint32_t* d, size_t n, uint32_t add, uint32_t keep, size_t rows = 1, size_t pitch = 0) {
    switch (level) {
        case Level::Avx2: simd::avx2::SurfaceAddFill32(d, n, rows, pitch, add, keep); return;
        case Level::Sse2: simd::sse2::SurfaceAddFill32(d, n, rows, pitch, add, keep); return;
        case Level::Scalar: simd::scalar::SurfaceAddFill32(d, n, rows, pitch, add, keep); return;
    }
}

void AddFill16(Level level, uint16_t* d, size_t n, const simd::AddFill16& f, size_t rows = 1, size_t pitch = 0) {
    switch (level) {
        case Level::Avx2: simd::avx2::SurfaceAddFill16(d, n, rows, pitch, f); return;
        case Level::Sse2: simd::sse2::SurfaceAddFill16(d, n, rows, pitch, f); return;
        case Level::Scalar: simd::scalar::SurfaceAddFill16(d, n, rows, pitch, f); return;
    }
}

// 565, 555, a layout with blue on top and a channel of 8 bits, and one of a single bit per channel.
const simd::AddFill16 kLayouts[] = {{{0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}, {0, 0, 0}},
                                    {{0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {5, 5, 5}, {0, 0, 0}},
                                    {{0x001F, 0x07E0, 0xF800}, {0, 5, 11}, {5, 6, 5}, {0, 0, 0}},
                                    {{0xFF00, 0x00F0, 0x000F}, {8, 4, 0}, {8, 4, 4}, {0, 0, 0}},
                                    {{0x0004, 0x0002, 0x0001}, {2, 1, 0}, {1, 1, 1}, {0, 0, 0}}};

// Every byte value under every added byte value (each byte of the word sees every pair, the top byte too),
// with the bytes kept in the usual and in other places.
TEST(SurfaceFillKernels, Every32BitVectorLevelMatchesTheScalarFormOnEveryByteAndAddend) {
    std::vector<uint32_t> start(256), want, got;
    for (uint32_t i = 0; i < 256; ++i) start[i] = i * 0x01010101u ^ 0x00FF0000u;
    for (uint32_t keep : {0x00FFFFFFu, 0xFFFFFF00u, 0xFFFFFFFFu}) {
        for (uint32_t a = 0; a < 256; ++a) {
            const uint32_t add = a * 0x01010101u ^ 0x0000FF00u;
            want = start;
            AddFill32(Level::Scalar, want.data(), want.size(), add, keep);
            for (Level level : testing_support::VectorLevels()) {
                got = start;
                AddFill32(level, got.data(), got.size(), add, keep);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", add " << std::hex << add << ", keep " << keep;
            }
        }
    }
}

// Every 16-bit pixel under every k of each channel (the channels are worked apart, so k runs the same for all
// three, each up to its own limit), in each layout.
TEST(SurfaceFillKernels, Every16BitVectorLevelMatchesTheScalarFormOnEveryPixelAndFactor) {
    std::vector<uint16_t> start(65536), want, got;
    for (uint32_t i = 0; i < 65536; ++i) start[i] = static_cast<uint16_t>(i);
    for (simd::AddFill16 f : kLayouts) {
        ASSERT_TRUE(simd::Fits(f));
        for (uint32_t k = 0; k < 256; ++k) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t limit = (1u << f.bits[ch]) - 1;
                f.k[ch] = k % (limit + 1);
            }
            want = start;
            AddFill16(Level::Scalar, want.data(), want.size(), f);
            for (Level level : testing_support::VectorLevels()) {
                got = start;
                AddFill16(level, got.data(), got.size(), f);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", mask " << std::hex << f.mask[0] << ", k " << k;
            }
        }
    }
}

TEST(SurfaceFillKernels, ScalarFormsHoldEachChannelToItsLimit) {
    uint32_t words[2] = {0x80FF7F01u, 0x12345678u};
    AddFill32(Level::Scalar, words, 2, 0x80018081u, 0x00FFFFFF);
    EXPECT_EQ(words[0], 0x00FFFF82u);
    EXPECT_EQ(words[1], 0x0035D6F9u);
    // 565: red 30 + 3, green 60 + 2, blue 4 + 3.
    uint16_t pixel = static_cast<uint16_t>(30 << 11 | 60 << 5 | 4);
    simd::AddFill16 f = kLayouts[0];
    f.k[0] = 3;
    f.k[1] = 2;
    f.k[2] = 3;
    AddFill16(Level::Scalar, &pixel, 1, f);
    EXPECT_EQ(pixel, 31 << 11 | 62 << 5 | 7);
}

// Random blocks of two or three rows of every length 0..67 at every start: the groups, the overlapping last
// group, the short rows and the step from row to row (the pixels between the rows are left alone).
TEST(SurfaceFillKernels, RandomRowsAtEveryLengthAndAlignmentMatchTheScalarForm) {
    std::mt19937 random(0xF111);
    for (Level level : testing_support::VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (size_t n = 0; n <= 67; ++n) {
            for (size_t offset = 0; offset < 16; ++offset) {
                // Rows 80 pixels apart: a pitch of 320 bytes on 32 bits, 160 on 16.
                const size_t rows = 2 + random() % 2;
                std::vector<uint32_t> wide(80 * rows + 16);
                std::vector<uint16_t> narrow(80 * rows + 16);
                for (uint32_t& v : wide) v = static_cast<uint32_t>(random());
                for (uint16_t& v : narrow) v = static_cast<uint16_t>(random());
                const uint32_t add = static_cast<uint32_t>(random()) & 0x00FFFFFF;
                std::vector<uint32_t> want32 = wide, got32 = wide;
                AddFill32(Level::Scalar, want32.data() + offset, n, add, 0x00FFFFFF, rows, 320);
                AddFill32(level, got32.data() + offset, n, add, 0x00FFFFFF, rows, 320);
                ASSERT_EQ(got32, want32) << n << " words at " << offset;
                simd::AddFill16 f = kLayouts[random() % 5];
                for (int ch = 0; ch < 3; ++ch) f.k[ch] = static_cast<uint32_t>(random()) % (1u << f.bits[ch]);
                std::vector<uint16_t> want16 = narrow, got16 = narrow;
                AddFill16(Level::Scalar, want16.data() + offset, n, f, rows, 160);
                AddFill16(level, got16.data() + offset, n, f, rows, 160);
                ASSERT_EQ(got16, want16) << n << " pixels at " << offset << ", mask " << std::hex << f.mask[0];
            }
        }
    }
}

}  // namespace
