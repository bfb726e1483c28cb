#include "graphics/software/simd/stretch_gather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"

namespace {

namespace simd = Plix::simd;
using simd::Level;

void Gather(Level level, uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows,
            size_t rowCount, const uint32_t* columns, size_t count) {
    switch (level) {
        case Level::Avx2: simd::avx2::GatherColumns(out, source, rowLength, rows, rowCount, columns, count); return;
        case Level::Sse2: simd::sse2::GatherColumns(out, source, rowLength, rows, rowCount, columns, count); return;
        case Level::Scalar:
            simd::scalar::GatherColumns(out, source, rowLength, rows, rowCount, columns, count);
            return;
    }
}

// The columns of a stretch's rows at every level: steps from none (one column for all) through 1:1 to well
// past two columns a pixel, rising and falling, starting anywhere in rows of 1 to 67 words and running into
// their ends, over one to three rows in any order. The source is a heap block of exactly its rows, so a read
// past them is caught by the address sanitizer, and the scalar form's words are checked against the source
// itself; nothing is written past the rows.
TEST(StretchGather, EveryLevelTakesTheScalarColumnsAndStaysInTheRow) {
    std::mt19937 random(0x6A7);
    const uint32_t steps[] = {0, 20000, 65536, 70000, 98304, 131071, 131072, 140000, 300000};
    for (uint32_t rowLength = 1; rowLength <= 67; ++rowLength) {
        std::vector<uint32_t> source(rowLength * 3);
        for (uint32_t& w : source) w = static_cast<uint32_t>(random());
        for (uint32_t step : steps)
            for (size_t count = 0; count <= 67; count += 1 + count / 8)
                for (bool falling : {false, true}) {
                    const int64_t start = static_cast<int64_t>(random() % (rowLength * 65536u));
                    std::vector<uint32_t> columns(count);
                    for (size_t j = 0; j < count; ++j) {
                        const int64_t u = start + static_cast<int64_t>(step) * static_cast<int64_t>(j);
                        columns[falling ? count - 1 - j : j] =
                            static_cast<uint32_t>(std::clamp<int64_t>(u >> 16, 0, rowLength - 1));
                    }
                    const size_t rowCount = 1 + random() % 3;
                    std::vector<size_t> rows(rowCount);
                    for (size_t& r : rows) r = (random() % 3) * rowLength;
                    std::vector<uint32_t> want(rowCount * count + 1, 0xDEADBEEF);
                    Gather(Level::Scalar, want.data(), source.data(), rowLength, rows.data(), rowCount,
                           columns.data(), count);
                    for (size_t k = 0; k < rowCount; ++k)
                        for (size_t n = 0; n < count; ++n)
                            ASSERT_EQ(want[k * count + n], source[rows[k] + columns[n]]);
                    for (Level level : testing_support::VectorLevels()) {
                        std::vector<uint32_t> got(rowCount * count + 1, 0xDEADBEEF);
                        Gather(level, got.data(), source.data(), rowLength, rows.data(), rowCount, columns.data(),
                               count);
                        ASSERT_EQ(got, want) << simd::LevelName(level) << ": rows of " << rowLength << ", step " << step
                                             << ", count " << count << (falling ? ", falling" : "");
                    }
                }
    }
}

}  // namespace
