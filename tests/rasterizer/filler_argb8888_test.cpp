// Hand-checked pixels of the 32-bit ARGB members: the over blend, its thresholds, modulation and the
// bilinear sample.
#include <gtest/gtest.h>

#include "tests/rasterizer/filler_canvas.h"

namespace {

using namespace filler_test;

constexpr int G = 4, GM = 6, T = 16, TF = 17, TM = 18, TG = 20, TA = 24, TAF = 25, TAM = 26, TAMF = 27;

// A 3 x 3 opaque texture with texel (1, 1) = (64, 68, 72).
Uniform Bilinear3x3(uint32_t u, uint32_t v, bool uniform) {
    Uniform in;
    in.texels = Texels{std::vector<uint32_t>(9, 0xFF404448), 3, 3};
    if (!uniform)
        for (int i = 0; i < 9; ++i)
            if (i != 4) in.texels.data[i] = 0xFF000000u | (0x102030u * (i + 1));
    in.u = u, in.v = v;
    in.dst = 0x00000000;
    return in;
}

TEST(FillerARGB8888, HandCheckedPixels) {
    const Worked cases[] = {
        // Texel alpha over the destination's alpha.
        {"a128 red over opaque black", TA, OnTexel(0x80FF0000, 0xFF000000), 0xFF7F0000},
        {"a128 red over transparent black", TA, OnTexel(0x80FF0000, 0x00000000), 0x7FFE0000},
        {"a128 white over a128 black", TA, OnTexel(0x80FFFFFF, 0x80000000), 0xBFA9A9A9},
        {"a100 onto a0 stores 99", TA, OnTexel(0x64C8C8C8, 0x00000000), 0x63C7C7C7},
        {"a100 onto a255 keeps 255", TA, OnTexel(0x64C8C8C8, 0xFF000000), 0xFF4E4E4E},
        {"a8 leaves the pixel", TA, OnTexel(0x08FFFFFF, 0x80123456), 0x80123456},
        {"a0 leaves the pixel", TA, OnTexel(0x00FFFFFF, 0x80123456), 0x80123456},
        {"a9 blends", TA, OnTexel(0x09FFFFFF, 0xFF000000), 0xFF080808},
        {"a239 blends", TA, OnTexel(0xEFFFFFFF, 0xFF000000), 0xFFEEEEEE},
        {"a240 is opaque", TA, OnTexel(0xF0112233, 0x00ABCDEF), 0xFF112233},
        // The plain textured member ignores the texel's alpha.
        {"T writes the texel opaque", T, OnTexel(0x00112233, 0x80FFFFFF), 0xFF112233},
        {"T past the texture writes opaque black", T, At(OnTexel(0xFF112233, 0x80FFFFFF), 0x18000, 0x8000), 0xFF000000},
        {"TA past the texture leaves the pixel", TA, At(OnTexel(0xFF112233, 0x80FFFFFF), 0x8000, 0x18000), 0x80FFFFFF},
        // Modulation: (c * m) / 256, so white by white is 254, and sa = (m_a * 255) >> 8.
        {"TM white by white, texel alpha ignored", TM, OnTexel(0x00FFFFFF, 0xFF000000, {255, 255, 255, 255}),
         0xFFFEFEFE},
        {"TM alpha 240 blends with 239", TM, OnTexel(0xFFFFFFFF, 0xFF000000, {240, 255, 255, 255}), 0xFFEDEDED},
        {"TM alpha 241 is opaque", TM, OnTexel(0xFFFFFFFF, 0xFF000000, {241, 255, 255, 255}), 0xFFFEFEFE},
        {"TM tint", TM, OnTexel(0xFF80FF40, 0xFF000000, {255, 128, 64, 255}), 0xFF403F3F},
        {"TG alpha 240 blends with 239", TG, OnTexelAndVertex(0xFFFFFFFF, 240 << 16, 0xFFFFFF, 0xFF000000), 0xFFEDEDED},
        {"TG alpha 241 is opaque", TG, OnTexelAndVertex(0xFFFFFFFF, 241 << 16, 0xFFFFFF, 0xFF000000), 0xFFFEFEFE},
        {"TAM a200 texel, global a128", TAM, OnTexel(0xC8FFFFFF, 0xFF000000, {128, 255, 255, 255}), 0xFF636363},
        // A transparent source over a transparent pixel has nothing to divide by: the pixel stays.
        {"TM global alpha 1 over a0", TM, OnTexel(0xFFFFFFFF, 0x00123456, {1, 255, 255, 255}), 0x00123456},
        {"TAM combined alpha 0 over a0", TAM, OnTexel(0x09FFFFFF, 0x00123456, {20, 255, 255, 255}), 0x00123456},
        {"TAMF coverage times alpha 0 over a0", TAMF,
         [] {
             Uniform u = Bilinear3x3(0x18000, 0x18000, true);
             u.global = {1, 255, 255, 255};
             u.dst = 0x00123456;
             return u;
         }(),
         0x00123456},
        // Over an opaque pixel a transparent source still composites by the formula: alpha 254, colour darkened.
        {"TM global alpha 0 over opaque white", TM, OnTexel(0xFFFFFFFF, 0xFFFFFFFF, {0, 255, 255, 255}), 0xFEFEFEFE},
        // Vertex alpha: 8.0 unchanged, just above blends with 8, 240.0 blends, above is opaque.
        {"G a128 red over opaque black", G, OnVertex(128 << 16, 0xFF0000, 0xFF000000), 0xFF7F0000},
        {"G a8.0 leaves the pixel", G, OnVertex(0x80000, 0xFFFFFF, 0xFF123456), 0xFF123456},
        {"G just above 8.0 blends with 8", G, OnVertex(0x80001, 0xFFFFFF, 0xFF000000), 0xFF070707},
        {"G a240.0 blends", G, OnVertex(0xF00000, 0xFFFFFF, 0xFF000000), 0xFFEFEFEF},
        {"G above 240.0 is opaque", G, OnVertex(0xF00001, 0x123456, 0x00000000), 0xFF123456},
        {"GM pre-modulates the vertices", GM, OnVertex(255 << 16, 0xFFFFFF, 0x00000000, {255, 128, 64, 32}),
         0xFF7F3F1F},
        // Bilinear: at a texel centre the weights are 254, 0, 0, 0; at a corner 63 each.
        {"TAF at the centre of texel (1,1)", TAF, Bilinear3x3(0x18000, 0x18000, false), 0xFF3F4347},
        {"TAF at the corner of four equal texels", TAF, Bilinear3x3(0x10000, 0x10000, true), 0xFF3F4246},
        {"TF with four transparent taps writes opaque black", TF,
         [] {
             Uniform u = Bilinear3x3(0x10000, 0x10000, true);
             u.texels.data.assign(9, 0x00FFFFFF);
             return u;
         }(),
         0xFF000000},
    };
    for (const Worked& w : cases) ExpectWorked(w);
}

TEST(FillerARGB8888, BilinearWeights) {
    Uniform centre = Bilinear3x3(0x18000, 0x18000, false);
    const auto f = rasterref::BilinearTexel(centre.texels.Reference(), centre.u, centre.v);
    EXPECT_EQ(f.weights[0], 254u);
    EXPECT_EQ(f.weights[1] + f.weights[2] + f.weights[3], 0u);
    EXPECT_EQ(f.coverage, 254u);
    const auto corner = rasterref::BilinearTexel(centre.texels.Reference(), 0x10000, 0x10000);
    for (uint32_t w : corner.weights) EXPECT_EQ(w, 63u);
    EXPECT_EQ(corner.coverage, 252u);
}

}  // namespace
