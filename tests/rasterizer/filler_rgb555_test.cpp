// Hand-checked pixels of the 16-bit 5-5-5 members: packs, the 5-bit blend, bit 15 always written as 0, the
// point fetch across rows and the bilinear sample at the first texel centre.
#include <gtest/gtest.h>

#include "tests/rasterizer/filler_canvas.h"

namespace filler_rgb555_test {

namespace {

using namespace filler_test;

constexpr int G = 100, T = 112, TM = 114, TA = 120, TAF = 121, TAM = 122;

// Texels (0,0) blue, (1,0) green, (0,1) red, (1,1) white.
Uniform TwoByTwo(uint32_t u, uint32_t v, uint32_t dst) {
    Uniform in;
    in.texels = Texels{{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}, 2, 2};
    in.u = u, in.v = v, in.dst = dst;
    return in;
}

TEST(FillerRGB555, HandCheckedPixels) {
    const Worked cases[] = {
        {"T packs the top five bits", T, OnTexel(0xFF80C0FF, 0x0000), 0x431F},
        {"T clears bit 15", T, OnTexel(0xFF80C0FF, 0xFFFF), 0x431F},
        {"a8 leaves the pixel", TA, OnTexel(0x08FFFFFF, 0x0000), 0x0000},
        {"a9 white over black", TA, OnTexel(0x09FFFFFF, 0x0000), 0x0421},
        {"a239 white over black", TA, OnTexel(0xEFFFFFFF, 0x0000), 0x77BD},
        {"a240 is opaque", TA, OnTexel(0xF0FFFFFF, 0x0000), 0x7FFF},
        {"a128 red over blue", TA, OnTexel(0x80FF0000, 0x001F), 0x3C0E},
        {"a blend ignores and clears bit 15", TA, OnTexel(0x80FFFFFF, 0xFFFF), 0x77BD},
        {"TM global alpha 0 still writes", TM, OnTexel(0xFFFFFFFF, 0x7FFF, {0, 255, 255, 255}), 0x7BDE},
        {"TAM a200 texel, global a128", TAM, OnTexel(0xC8FFFFFF, 0x0000, {128, 255, 255, 255}), 0x318C},
        {"G a8.0 leaves the pixel", G, OnVertex(0x80000, 0xFFFFFF, 0x1234), 0x1234},
        {"G a240.0 blends", G, OnVertex(0xF00000, 0xFFFFFF, 0x0000), 0x77BD},
        {"G above 240.0 is opaque", G, OnVertex(0xF00001, 0xFFFFFF, 0x0000), 0x7FFF},
        {"G opaque packs the vertex colour", G, OnVertex(0xFF0000, 0x123456, 0x0000), 0x08CA},
        // u equal to the width reads the first texel of the next row; past the last row reads 0.
        {"u = width reads the next row", T, TwoByTwo(0x20000, 0x8000, 0x1234), 0x7C00},
        {"past the last row T writes black", T, TwoByTwo(0x20000, 0x18000, 0x1234), 0x0000},
        {"past the last row TA leaves the pixel", TA, TwoByTwo(0x20000, 0x18000, 0x1234), 0x1234},
        // At the first texel centre the sample takes texel 0 (the true floor of 0 is 0), weight 254.
        {"bilinear at the first texel centre", TAF,
         [] {
             Uniform u = TwoByTwo(0x8000, 0x8000, 0x1234);
             u.texels.data[0] = 0xFF804020;
             return u;
         }(),
         0x3CE3},
    };
    for (const Worked& w : cases) ExpectWorked(w);
}

}  // namespace

}  // namespace filler_rgb555_test
