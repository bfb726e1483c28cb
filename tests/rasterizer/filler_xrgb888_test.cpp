// Hand-checked pixels of the 32-bit members without destination alpha: a weighted sum, and 0xFF written to
// the top byte of every pixel they store.
#include <gtest/gtest.h>

#include "tests/rasterizer/filler_canvas.h"

namespace filler_xrgb888_test {

namespace {

using namespace filler_test;

// Each value is the matching 5-6-5 index less 32, so (index >> 5) & 3 is 1 here; the low five bits
// hold the same flag sets.
constexpr int G = 36, GM = 38, T = 48, TF = 49, TM = 50, TA = 56, TAF = 57;

// Fills all nine texels with one value, so whichever four taps a bilinear sample reads agree and
// only the weights matter.
Uniform Opaque3x3(uint32_t texel, uint32_t u, uint32_t v, uint32_t dst) {
    Uniform in;
    in.texels = Texels{std::vector<uint32_t>(9, texel), 3, 3};
    in.u = u, in.v = v, in.dst = dst;
    return in;
}

// The coverage-127 case: at a centre, (128 * 65534) >> 16 = 127 and 255 * 127 / 256 = 126.
// WriteXRGB then gives 255 * 128 >> 8 = 127, plus 126 is 253, so 0xFFFDFDFD.
TEST(FillerXRGB888, HandCheckedPixels) {
    // GM: PreModulate turns 255.0 red times 128 into 127.5 and alpha times 255 into 0xFE0100,
    // still above 240.0, so the integer parts (127,63,31) are written opaque.
    const Worked cases[] = {
        {"a128 white over (34,56,78)", TA, OnTexel(0x80FFFFFF, 0x00345678), 0xFF98A9BA},
        {"the destination's top byte plays no part", TA, OnTexel(0x80FFFFFF, 0xFF345678), 0xFF98A9BA},
        {"a239 white over black", TA, OnTexel(0xEFFFFFFF, 0x00000000), 0xFFEEEEEE},
        {"a239 black over white", TA, OnTexel(0xEF000000, 0x00FFFFFF), 0xFF0F0F0F},
        {"a8 leaves the pixel, top byte too", TA, OnTexel(0x08FFFFFF, 0x00102030), 0x00102030},
        {"a9 blends", TA, OnTexel(0x09FFFFFF, 0x00000000), 0xFF080808},
        {"a240 is opaque", TA, OnTexel(0xF0FFFFFF, 0x00000000), 0xFFFFFFFF},
        {"TM global alpha 0 still darkens white", TM, OnTexel(0xFFFFFFFF, 0x00FFFFFF, {0, 255, 255, 255}), 0xFFFEFEFE},
        {"G a8.0 leaves the pixel", G, OnVertex(0x80000, 0xFFFFFF, 0x00102030), 0x00102030},
        {"G a8.5 blends with 8", G, OnVertex(0x88000, 0xFFFFFF, 0x00000000), 0xFF070707},
        {"G a240.0 blends with 240", G, OnVertex(0xF00000, 0xFFFFFF, 0x00000000), 0xFFEFEFEF},
        {"G above 240.0 is opaque white", G, OnVertex(0xF00001, 0xFFFFFF, 0x00000000), 0xFFFFFFFF},
        {"GM pre-modulates the vertices", GM, OnVertex(255 << 16, 0xFFFFFF, 0x00000000, {255, 128, 64, 32}),
         0xFF7F3F1F},
        {"TF with four transparent taps", TF, Opaque3x3(0x00FFFFFF, 0x10000, 0x10000, 0x00FFFFFF), 0xFF000000},
        {"TAF at a texel centre is opaque", TAF, Opaque3x3(0xFF404448, 0x18000, 0x18000, 0), 0xFF3F4347},
        {"TAF coverage 127 blends the premultiplied colour", TAF, Opaque3x3(0x80FFFFFF, 0x18000, 0x18000, 0x00FFFFFF),
         0xFFFDFDFD},
        {"T past the texture writes opaque black", T, At(OnTexel(0xFF112233, 0x00FFFFFF), 0x18000, 0x8000), 0xFF000000},
        {"TA past the texture leaves the pixel", TA, At(OnTexel(0xFF112233, 0x00FFFFFF), 0x8000, 0x18000), 0x00FFFFFF},
    };
    for (const Worked& w : cases) ExpectWorked(w);
}

}  // namespace

}  // namespace filler_xrgb888_test
