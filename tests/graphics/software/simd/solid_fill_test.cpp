// The opaque fill's row kernel at each vector level the CPU has: every row length up to 67 at every word offset
// within a 32-byte span sets exactly its words, like the scalar form, and nothing around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "graphics/software/simd/solid_fill.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;

TEST(SolidFill, EveryLengthAndOffsetSetsExactlyItsWords) {
    constexpr uint32_t kBackground = 0x5A3C1E0F;
    for (Level level : testing_support::VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        const auto fill = level == Level::Avx2 ? simd::avx2::FillSolid32 : simd::sse2::FillSolid32;
        // 32-byte aligned storage, so that offset k puts the row k words past a boundary.
        alignas(32) uint32_t buffer[96];
        for (size_t length = 0; length <= 67; ++length) {
            for (size_t offset = 0; offset < 8; ++offset) {
                for (uint32_t colour : {0xFF4080C0u, 0u}) {
                    std::fill(std::begin(buffer), std::end(buffer), kBackground);
                    std::vector<uint32_t> want(std::begin(buffer), std::end(buffer));
                    fill(buffer + 8 + offset, length, colour);
                    simd::scalar::FillSolid32(want.data() + 8 + offset, length, colour);
                    ASSERT_EQ(std::vector<uint32_t>(std::begin(buffer), std::end(buffer)), want)
                        << "length " << length << " offset " << offset;
                }
            }
        }
    }
}

}  // namespace
