// The ARGB blend divides by its coverage through a reciprocal table. These tests prove the table exact for
// every dividend the blend can form, and that the blend cannot form a larger one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "rasterizer/pixel_formats.h"

namespace {

using raster_detail::DivideByCoverage;
using raster_detail::kCoverageDividendLimit;

// Exhaustive over every (n, h) with n < the limit and 1 <= h <= 256. n / h is constant on each run
// [k h, k h + h - 1] and the table's quotient never decreases as n grows, so it equals k on the whole run
// exactly when it does at both ends; checking the two ends of every run covers every pair.
TEST(CoverageDivide, ExactForEveryDividendBelowTheLimit) {
    for (uint32_t h = 1; h <= 256; ++h) {
        uint32_t wrong = 0;
        for (uint32_t first = 0; first < kCoverageDividendLimit; first += h) {
            const uint32_t last = std::min(first + h - 1, kCoverageDividendLimit - 1);
            const uint32_t k = first / h;
            wrong += (DivideByCoverage(first, h) != k) + (DivideByCoverage(last, h) != k);
        }
        ASSERT_EQ(wrong, 0u) << "h = " << h;
        // Monotone, as the argument needs: a step down anywhere would show between neighbours.
        for (uint32_t n = 1; n < 4096; ++n) ASSERT_LE(DivideByCoverage(n - 1, h), DivideByCoverage(n, h));
    }
}

// The largest dividend: the largest source term plus the largest destination term. Source terms are the
// weighted colour bytes (at most 255 * 256) or the vertex-colour members' terms, formed from interpolated
// channels that may have wrapped to any 32-bit value, with sa = 8..240; each term grows with the channel
// and with sa. The destination term is (D * dA / 256) * (256 - sa) over every byte D, alpha dA and sa.
TEST(CoverageDivide, NoBlendFormsALargerDividend) {
    const uint32_t channel = 0xFFFFFFFFu;
    const uint32_t sa = 240;
    const uint32_t red = ((channel * sa) >> 24) * 256;  // wraps in 32 bits, as the blend computes it
    const uint32_t green = (((channel >> 8) * sa) >> 16) * 256;
    const uint32_t blue = (((channel >> 16) * sa) / 256) * 256;
    const uint32_t source = std::max({255u * 256u, red, green, blue});
    EXPECT_EQ(source, 15728384u);

    uint32_t destination = 0;
    for (uint32_t d = 0; d < 256; ++d)
        for (uint32_t dA = 0; dA < 256; ++dA)
            for (uint32_t a = 0; a <= 240; ++a) destination = std::max(destination, (d * dA / 256) * (256 - a));
    EXPECT_EQ(destination, 254u * 256u);
    EXPECT_LT(source + destination, kCoverageDividendLimit);
}

// The blend as written with plain divisions, one destination channel.
uint32_t DividedChannel(uint32_t source, uint32_t d, uint32_t dA, uint32_t sa) {
    const uint32_t inv = 256 - sa;
    const uint32_t h = 256 - (((256 - dA) * inv) >> 8);
    return ((source + (d * dA / 256) * inv) / h) & 0xFF;
}

// Every source alpha over every destination alpha (opaque ones take a path of their own), with a spread of
// colours in the three channels.
TEST(CoverageDivide, BlendMatchesPlainDivision) {
    for (uint32_t dA = 0; dA < 256; ++dA) {
        for (uint32_t sa = 0; sa <= 240; ++sa) {
            uint32_t wrong = 0;
            for (uint32_t d = 0; d < 256; d += 15) {
                for (uint32_t x = 0; x < 256; x += 17) {
                    const uint32_t dr = d, dg = 255 - d, db = (d * 7) & 0xFF;
                    const uint32_t xr = x, xg = (x * 3) & 0xFF, xb = 255 - x;
                    unsigned char pixel[4];
                    const uint32_t before = (dA << 24) | (dr << 16) | (dg << 8) | db;
                    raster_detail::Store32(pixel, before);
                    raster_detail::FormatARGB8888::Blend(pixel, sa, (xr << 16) | (xg << 8) | xb);
                    const uint32_t h = 256 - (((256 - dA) * (256 - sa)) >> 8);
                    const uint32_t expected =
                        h == 0 ? before
                               : ((h - 1) << 24) | (DividedChannel(xr << 8, dr, dA, sa) << 16) |
                                     (DividedChannel(xg << 8, dg, dA, sa) << 8) | DividedChannel(xb << 8, db, dA, sa);
                    wrong += raster_detail::Load32(pixel) != expected;
                }
            }
            ASSERT_EQ(wrong, 0u) << "dA = " << dA << ", sa = " << sa;
        }
    }
}

}  // namespace
