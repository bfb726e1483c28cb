// Hand-checked pixels of the 16-bit 5-6-5 members: truncating packs and the 5-bit weighted blend.
#include <gtest/gtest.h>

#include "tests/rasterizer/filler_canvas.h"

namespace filler_rgb565_test {

namespace {

using namespace filler_test;

// Each index keeps the flag set in its low five bits, and (index >> 5) & 3 = 2 for all six, so
// FormatOfIndex gives them one format; T is 80 = 64 + 16 and TAF is 89 = 64 + 25.
constexpr int G = 68, T = 80, TF = 81, TM = 82, TA = 88, TAF = 89;

TEST(FillerRGB565, HandCheckedPixels) {
    const Worked cases[] = {
        {"opaque mid-grey packs to (16,32,16)", T, OnTexel(0xFF808080, 0x1234), 0x8410},
        {"the texel's alpha plays no part", T, OnTexel(0x00FFFFFF, 0x1234), 0xFFFF},
        {"T past the texture writes black", T, At(OnTexel(0xFFFFFFFF, 0x1234), 0x18000, 0x8000), 0x0000},
        {"TA past the texture leaves the pixel", TA, At(OnTexel(0xFFFFFFFF, 0x1234), 0x8000, 0x18000), 0x1234},
        {"TM global alpha 0 scales white by 31/32", TM, OnTexel(0xFFFFFFFF, 0xFFFF, {0, 255, 255, 255}), 0xF7BE},
        {"a128 white over black", TA, OnTexel(0x80FFFFFF, 0x0000), 0x7BEF},
        {"a128 black over white", TA, OnTexel(0x80000000, 0xFFFF), 0x73AE},
        {"a239 white over black", TA, OnTexel(0xEFFFFFFF, 0x0000), 0xEF7D},
        {"a239 white over white", TA, OnTexel(0xEFFFFFFF, 0xFFFF), 0xF7DE},
        {"a8 leaves the pixel", TA, OnTexel(0x08FFFFFF, 0x1234), 0x1234},
        {"a9 blends with weight 30", TA, OnTexel(0x09FFFFFF, 0xFFFF), 0xF7BE},
        {"a240 is opaque", TA, OnTexel(0xF0FFFFFF, 0x1234), 0xFFFF},
        {"G a8.0 leaves the pixel", G, OnVertex(0x80000, 0xFFFFFF, 0x1234), 0x1234},
        {"G a8.5 blends with 8", G, OnVertex(0x88000, 0xFFFFFF, 0x0000), 0x0020},
        {"G a240.0 blends with weight 1", G, OnVertex(0xF00000, 0xFFFFFF, 0x0000), 0xEF7D},
        {"G above 240.0 is opaque", G, OnVertex(0xF00001, 0xFFFFFF, 0x0000), 0xFFFF},
        {"TF with four transparent taps writes black", TF,
         [] {
             // u = v = 1.0 lies between texel centres, so four taps are read. Each has alpha 0, so
             // every weight and the colour sum are 0, and the opaque write is black over the white
             // dst.
             Uniform u;
             u.texels = Texels{std::vector<uint32_t>(9, 0x00FFFFFF), 3, 3};
             u.u = u.v = 0x10000;
             u.dst = 0xFFFF;
             return u;
         }(),
         0x0000},
        {"TAF at a texel centre", TAF,
         [] {
             // At u = v = 1.5 the forced fraction is 1, so only the first tap counts, with weight
             // (255 * 65534) >> 16 = 254; 0x40 * 254 / 256 = 63 gives (63,67,71), which packs to
             // 0x3A08.
             Uniform u;
             u.texels = Texels{std::vector<uint32_t>(9, 0xFF404448), 3, 3};
             u.u = u.v = 0x18000;
             return u;
         }(),
         0x3A08},
    };
    for (const Worked& w : cases) ExpectWorked(w);
}

}  // namespace

}  // namespace filler_rgb565_test
