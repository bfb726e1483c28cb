/*
 * Tests the triangle-strip driver and its filler table: how the table is indexed by flags, which
 * flags the driver derives from texture, colour and format, the fixed-point vertices and texture
 * record it hands over, strip winding and the splitting of clipped polygons into fans, and the
 * pixels that result. A recording table of 128 template instances appends each filler call to a
 * thread-local vector. This lets the selection tests inspect the chosen index, vertices, texture
 * record and bounds without drawing anything. The pixel tests draw into a Canvas byte buffer and
 * compare it with worked values or with a guard-filled copy. The hostile-input and threading tests
 * check that nothing is written outside the clip and that concurrent draws equal serial ones.
 */
#include "rasterizer/triangle_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace driver_test {

namespace {

// Global colour with every channel at 255; the selection cases show that only this exact value
// leaves the modulate flag clear.
constexpr FillerColor kWhite{255, 255, 255, 255};

// ---- a filler table that records its calls -------------------------------------------------------------

struct Call {
    int index;
    FixedVertex vertices[3];
    bool textured;
    // Copied only when the driver passed a texture; otherwise it stays default-constructed and
    // `textured` is false.
    FillerTexture texture;
    FillerBounds bounds;
};
// thread_local so that each thread records only its own draws; RecordStrip clears it before every
// draw.
thread_local std::vector<Call> tCalls;

// One instance per table slot. It ignores the destination, pitch and colour, and it dereferences
// `bounds` unconditionally, so every recorded call needs non-null bounds.
template <int I>
void Record(const FixedVertex* v, void*, int32_t, const FillerTexture* texture, const FillerColor*,
            const FillerBounds* bounds) {
    Call call{I, {v[0], v[1], v[2]}, texture != nullptr, texture ? *texture : FillerTexture{}, *bounds};
    tCalls.push_back(call);
}

// The pack expansion fills slot i with &Record<i>, so a recorded index names the slot that was
// invoked.
template <std::size_t... I>
constexpr TriangleFillerTable MakeRecorder(std::index_sequence<I...>) {
    return {{&Record<static_cast<int>(I)>...}};
}
// 128 slots, the same count the table test walks in gTriangleFillers.
constexpr TriangleFillerTable kRecorder = MakeRecorder(std::make_index_sequence<128>());

// Runs the driver with the recording table and returns a copy of the calls it made. The one-pixel
// target is only a destination pointer that Record never touches; what gets clipped is decided by
// `clip`.
std::vector<Call> RecordStrip(const std::vector<RasterVertex>& strip, RasterTexture* texture, FillerColor colour,
                              RasterRect clip, int32_t format, bool bilinear, bool vertexColours) {
    tCalls.clear();
    uint32_t pixel = 0;
    const RasterTarget target{&pixel, 4, format, clip};
    RasterizeTriangleStrip(kRecorder, strip.data(), static_cast<int32_t>(strip.size()), texture, colour, 0, target,
                           bilinear, vertexColours);
    return tCalls;
}

// Texture coordinates default to 0 and the colour to opaque white, so the geometry tests only need
// positions.
RasterVertex V(float x, float y, float u = 0, float v = 0, uint32_t colour = 0xFFFFFFFFu) {
    return {x, y, u, v, colour};
}

// Lies well inside kBigClip, so the driver makes exactly one filler call for it.
const std::vector<RasterVertex> kTriangle = {V(1, 1), V(5, 1), V(1, 5)};
constexpr RasterRect kBigClip{0, 0, 64, 64};

// ---- a destination with a guard band around the clip rectangle -----------------------------------------

struct Canvas {
    // The raw pitch is three bytes longer than a row of pixels, so it is a multiple of neither 2
    // nor 4. For example, 8 pixels at 2 bytes give a pitch of 19, which Pitch() rounds down to an
    // 18-byte stride with 2 spare bytes per row.
    int width, height, bytesPerPixel, pitch;
    std::vector<unsigned char> bytes;
    // Byte that fills a canvas before a hostile draw, so any write outside the clip shows up as a
    // changed byte.
    static constexpr unsigned char kGuard = 0xA5;

    Canvas(int w, int h, int bpp, unsigned char fill = 0)
        : width(w), height(h), bytesPerPixel(bpp), pitch(w * bpp + 3), bytes(static_cast<size_t>(pitch) * h, fill) {}

    // Reads bytesPerPixel bytes from the rounded stride, not from the raw pitch handed to the
    // driver.
    uint32_t At(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, &bytes[static_cast<size_t>(y) * Pitch() + x * bytesPerPixel], bytesPerPixel);
        return v;
    }
    // Rows are addressed at (pitch >> 2) * 4 or (pitch >> 1) * 2 bytes.
    int Pitch() const { return bytesPerPixel == 4 ? (pitch >> 2) * 4 : (pitch >> 1) * 2; }
};

// Draws with the default filler table. It passes the raw, unaligned pitch, and defaults to no
// texture, white, nearest sampling and vertex colours on.
void Draw(Canvas& canvas, const std::vector<RasterVertex>& strip, RasterRect clip, int32_t format,
          RasterTexture* texture = nullptr, FillerColor colour = kWhite, bool bilinear = false,
          bool vertexColours = true) {
    const RasterTarget target{canvas.bytes.data(), canvas.pitch, format, clip};
    RasterizeTriangleStrip(strip.data(), static_cast<int32_t>(strip.size()), texture, colour, 0, target, bilinear,
                           vertexColours);
}

// ---- the table ------------------------------------------------------------------------------------------

static_assert(gTriangleFillers[114] == &FillTriangleRGB555_TM, "the table is complete at compile time");

// Index layout shown by the cases: the format selects a block of 32 (ARGB8888 0, XRGB888 32,
// RGB565 64, RGB555 96), and the flags add textured 16, alpha 8, vertex colours 4, modulate 2 and
// bilinear 1. For example, RGB565 with every flag set gives 64+16+8+4+2+1 = 95.
TEST(TriangleFillerTable, IndexSelectsTheNamedMember) {
    struct Case {
        bool textured, alpha, vertexColours, modulate;
        int32_t format;
        bool bilinear;
        int index;
        TriangleFiller filler;
    };
    // The case with format 0x1234 lands at 24 = 16+8, in the ARGB8888 block. Slot 48 holds the
    // same filler as slot 16. Untextured entries drop A and F from their names, so slot 79 is _GM,
    // and slots with neither T nor G hold FillTriangleNone.
    const Case cases[] = {
        {true, false, false, true, kRasterFormatRGB555, false, 114, FillTriangleRGB555_TM},
        {true, true, true, true, kRasterFormatRGB565, true, 95, FillTriangleRGB565_TAGMF},
        {true, false, false, false, kRasterFormatARGB8888, false, 16, FillTriangleRGB32_T},
        {true, false, false, false, kRasterFormatXRGB888, false, 48, FillTriangleRGB32_T},
        {true, false, false, false, kRasterFormatXRGB888, true, 49, FillTriangleRGB32_TF},
        {true, true, false, false, 0x1234, false, 24, FillTriangleARGB8888_TA},
        {true, true, false, true, kRasterFormatXRGB888, true, 59, FillTriangleXRGB888_TAMF},
        {false, false, true, false, kRasterFormatXRGB888, false, 36, FillTriangleXRGB888_G},
        {false, true, true, true, kRasterFormatRGB565, true, 79, FillTriangleRGB565_GM},
        {false, false, true, false, kRasterFormatRGB555, false, 100, FillTriangleRGB555_G},
        {true, true, true, false, kRasterFormatRGB555, true, 125, FillTriangleRGB555_TAGF},
        {true, false, true, true, kRasterFormatARGB8888, true, 23, FillTriangleARGB8888_TGMF},
        {false, false, false, false, kRasterFormatRGB555, false, 96, FillTriangleNone},
        {false, true, false, true, kRasterFormatARGB8888, true, 11, FillTriangleNone},
    };
    for (const Case& k : cases) {
        const int index = TriangleFillerIndex(k.textured, k.alpha, k.vertexColours, k.modulate, k.format, k.bilinear);
        EXPECT_EQ(index, k.index);
        EXPECT_EQ(gTriangleFillers[index], k.filler) << index;
    }
}

// All 128 slots are non-null. A slot holds FillTriangleNone exactly when neither the textured nor
// the vertex-colour bit is set. The 71 distinct pointers mean some slots share a filler, such as
// slots 16 and 48.
TEST(TriangleFillerTable, HoldsSeventyOneDistinctFillersAndNoEmptyEntry) {
    std::set<TriangleFiller> distinct;
    for (int i = 0; i < 128; ++i) {
        ASSERT_NE(gTriangleFillers[i], nullptr) << i;
        distinct.insert(gTriangleFillers[i]);
        const bool draws = (i & kFillerTextured) || (i & kFillerVertexColours);
        EXPECT_EQ(gTriangleFillers[i] == &FillTriangleNone, !draws) << i;
    }
    EXPECT_EQ(distinct.size(), 71u);
}

// ---- flags the driver derives ---------------------------------------------------------------------------

TEST(RasterizeTriangleStrip, DerivesTheFlagsOfItsSelection) {
    // An opaque grey texel; only the hasAlpha and hasTrans fields of each case vary the texture's
    // flags.
    const uint32_t texel = 0xFF808080u;
    struct Case {
        const char* what;
        bool withTexture, hasAlpha, hasTrans;
        FillerColor colour;
        int32_t format;
        bool bilinear, vertexColours;
        int index;
    };
    // Worked indices: a global alpha of 254 adds modulate (16+2 = 18). Bilinear on an opaque
    // texture adds alpha (16+8+1 = 25). Transparent pixels also add alpha (64+16+8 = 88). Bilinear
    // without a texture keeps only its own bit (4+1 = 5). With no texture and no vertex colours,
    // the non-white colour still adds modulate (2), which is a FillTriangleNone slot.
    const Case cases[] = {
        {"white selects no modulation", true, false, false, kWhite, kRasterFormatARGB8888, false, false, 16},
        {"alpha 254 modulates", true, false, false, {254, 255, 255, 255}, kRasterFormatARGB8888, false, false, 18},
        {"opaque texture, bilinear", true, false, false, kWhite, kRasterFormatARGB8888, true, false, 25},
        {"texture with alpha", true, true, false, kWhite, kRasterFormatXRGB888, false, false, 56},
        {"texture with transparent pixels", true, false, true, kWhite, kRasterFormatRGB565, false, false, 88},
        {"vertex colours, textured", true, false, false, kWhite, kRasterFormatRGB555, false, true, 116},
        {"vertex colours alone", false, false, false, kWhite, kRasterFormatRGB555, false, true, 100},
        {"bilinear without texture brings no alpha", false, false, false, kWhite, kRasterFormatARGB8888, true, true, 5},
        {"neither texture nor vertex colours", false, false, false, {0, 1, 2, 3}, 0x1234, false, false, 2},
    };
    for (const Case& k : cases) {
        // The fields are texels, width, height, hasAlpha and hasTrans; each case gets a fresh
        // record.
        RasterTexture texture{&texel, 1, 1, k.hasAlpha, k.hasTrans};
        const auto calls = RecordStrip(kTriangle, k.withTexture ? &texture : nullptr, k.colour, kBigClip, k.format,
                                       k.bilinear, k.vertexColours);
        ASSERT_EQ(calls.size(), 1u) << k.what;
        EXPECT_EQ(calls[0].index, k.index) << k.what;
    }
}

// The texture claims to be opaque, but its texel has alpha 0x80. Index 24 (16+8) rather than 16
// shows that the driver read hasAlpha after calling commit, once per draw.
TEST(RasterizeTriangleStrip, CommitsTheTextureBeforeReadingItsFlags) {
    // Pixels changed to alpha 128 without the owner committing: the driver's commit brings the flag up to date.
    uint32_t texel = 0x80FFFFFFu;
    struct Owner {
        int commits = 0;
    } owner;
    RasterTexture texture{&texel, 1, 1, false, false};
    texture.owner = &owner;
    // A captureless lambda, so it converts to the plain function pointer that `commit` holds; it
    // reaches its state only through `owner`.
    texture.commit = [](void* o, RasterTexture& view) {
        ++static_cast<Owner*>(o)->commits;
        view.hasAlpha = (*view.texels >> 24) != 0xFF;
    };
    const auto calls = RecordStrip(kTriangle, &texture, kWhite, kBigClip, kRasterFormatARGB8888, false, false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 24);
    EXPECT_EQ(owner.commits, 1);

    // Too few vertices: nothing drawn, but the texture is still committed.
    const std::vector<RasterVertex> two = {V(1, 1), V(5, 1)};
    // A two-vertex strip forms no triangle, yet the commit count still rises to 2.
    EXPECT_TRUE(RecordStrip(two, &texture, kWhite, kBigClip, kRasterFormatARGB8888, false, false).empty());
    EXPECT_EQ(owner.commits, 2);
}

TEST(RasterizeTriangleStrip, FillsTheTextureRecord) {
    struct Case {
        int32_t width, height, shift;
    };
    // Each case is width, height and expected shift; the shift is 16 minus the floor of
    // log2(width). For example, width 3 gives 16 − 1 = 15, and width 300 gives 16 − 8 = 8.
    const Case cases[] = {{1, 1, 16}, {2, 3, 15}, {3, 1, 15}, {256, 4, 8}, {300, 2, 8}};
    // 600 texels covers the largest case, 300 × 2.
    std::vector<uint32_t> texels(600);
    for (const Case& k : cases) {
        RasterTexture texture{texels.data(), k.width, k.height, false, false};
        const auto calls = RecordStrip({V(1, 1, 0.5f, 0.25f), V(5, 1, 1, 0), V(1, 5)}, &texture, kWhite, kBigClip,
                                       kRasterFormatARGB8888, false, false);
        ASSERT_EQ(calls.size(), 1u);
        const FillerTexture& t = calls[0].texture;
        EXPECT_EQ(t.texels, texels.data());
        EXPECT_EQ(t.shift, k.shift) << k.width;
        EXPECT_EQ(t.width, k.width);
        EXPECT_EQ(t.height, k.height);
        EXPECT_EQ(t.texelCount, static_cast<uint32_t>(k.width * k.height));
        EXPECT_EQ(t.maxU, (k.width - 1) << 16);
        EXPECT_EQ(t.maxV, (k.height - 1) << 16);
        // Texture coordinates are scaled by the texture size into 16.16 texel units. For example,
        // u 0.5 on a width of 300 becomes 300 × 0x8000, and v 0.25 on a height of 4 becomes 4 ×
        // 0x4000 = 0x10000.
        EXPECT_EQ(calls[0].vertices[0].u, k.width * 0x8000);
        EXPECT_EQ(calls[0].vertices[0].v, k.height * 0x4000);
        EXPECT_EQ(calls[0].vertices[1].u, k.width * 0x10000);
    }
}

// x 1.5 becomes 0x18000 and y 2.25 becomes 0x24000. Each byte of the packed colour 0x80FF4001
// becomes an 8.16 channel in a, r, g, b order.
TEST(RasterizeTriangleStrip, ConvertsVerticesToFixedPoint) {
    const auto calls = RecordStrip({V(1.5f, 2.25f, 0, 0, 0x80FF4001u), V(5, 1), V(1, 5)}, nullptr, kWhite, kBigClip,
                                   kRasterFormatARGB8888, false, true);
    ASSERT_EQ(calls.size(), 1u);
    const FixedVertex& v = calls[0].vertices[0];
    EXPECT_EQ(v.x, 0x18000);
    EXPECT_EQ(v.y, 0x24000);
    EXPECT_EQ(v.a, 0x80 << 16);
    EXPECT_EQ(v.r, 0xFF << 16);
    EXPECT_EQ(v.g, 0x40 << 16);
    EXPECT_EQ(v.b, 0x01 << 16);
    // The fillers are handed the whole clip rectangle as their bounds.
    EXPECT_EQ(calls[0].bounds.x0, 0);
    EXPECT_EQ(calls[0].bounds.y0, 0);
    EXPECT_EQ(calls[0].bounds.x1, 64);
    EXPECT_EQ(calls[0].bounds.y1, 64);
}

// ---- strips and fans ------------------------------------------------------------------------------------

TEST(RasterizeTriangleStrip, AlternatesTheWindingOfAStrip) {
    // Four vertices give two triangles. The second takes its vertices in the order 1, 3, 2 rather
    // than 1, 2, 3, so both triangles keep the same winding.
    const auto calls = RecordStrip({V(1, 1), V(5, 1), V(1, 5), V(5, 5)}, nullptr, kWhite, kBigClip,
                                   kRasterFormatARGB8888, false, true);
    ASSERT_EQ(calls.size(), 2u);
    // (0, 1, 2), then (1, 3, 2).
    const int expected[2][3][2] = {{{1, 1}, {5, 1}, {1, 5}}, {{5, 1}, {5, 5}, {1, 5}}};
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(calls[t].vertices[k].x, expected[t][k][0] << 16) << t << k;
            EXPECT_EQ(calls[t].vertices[k].y, expected[t][k][1] << 16) << t << k;
        }
    }
}

TEST(RasterizeTriangleStrip, DrawsAClippedPolygonAsAFan) {
    // Clip 0..9 inclusive; one vertex beyond the right bound makes a quadrilateral: two triangles.
    const RasterRect clip{0, 0, 10, 11};
    // The edge (17,1)–(1,9) crosses x = 9 halfway along, at y = 1 + 8 × 0.5 = 5. The clipped
    // polygon (1,1), (9,1), (9,5), (1,9) is then fanned from its first vertex.
    auto calls = RecordStrip({V(1, 1), V(17, 1), V(1, 9)}, nullptr, kWhite, clip, kRasterFormatARGB8888, false, true);
    ASSERT_EQ(calls.size(), 2u);
    const int expected[2][3][2] = {{{1, 1}, {9, 1}, {9, 5}}, {{1, 1}, {9, 5}, {1, 9}}};
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(calls[t].vertices[k].x, expected[t][k][0] << 16) << t << k;
            EXPECT_EQ(calls[t].vertices[k].y, expected[t][k][1] << 16) << t << k;
        }
    }
    // Two vertices beyond the same bound: still one triangle.
    calls = RecordStrip({V(1, 1), V(17, 1), V(17, 9)}, nullptr, kWhite, clip, kRasterFormatARGB8888, false, true);
    // Both vertices at x = 17 clip onto x = 9, leaving the triangle (1,1), (9,1), (9,9).
    EXPECT_EQ(calls.size(), 1u);
    // Wholly outside: no call.
    calls = RecordStrip({V(11, 1), V(17, 1), V(17, 9)}, nullptr, kWhite, clip, kRasterFormatARGB8888, false, true);
    EXPECT_TRUE(calls.empty());
}

// ---- pixels ---------------------------------------------------------------------------------------------

const std::vector<RasterVertex> kSquare = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
// White at alpha 0x80, so a pixel covered twice would differ visibly from one covered once.
constexpr uint32_t kHalfWhite = 0x80FFFFFFu;

// Takes the strip by value and returns the modified copy, leaving shared constants such as kSquare
// unchanged.
std::vector<RasterVertex> WithColour(std::vector<RasterVertex> strip, uint32_t colour) {
    for (RasterVertex& v : strip) v.colour = colour;
    return strip;
}

TEST(RasterizeTriangleStrip, StripCoversEveryPixelOfTheSquareExactlyOnce) {
    // One blend of alpha 128 white onto black is 15 per 5-bit channel; a second would give 0x5AD6.
    Canvas canvas(8, 8, 2);
    // The expected value 0x3DEF is 15 in each 5-bit channel (15<<10 | 15<<5 | 15). Pixels on the
    // shared diagonal of the two triangles must show it too, not 0x5AD6.
    Draw(canvas, WithColour(kSquare, kHalfWhite), {0, 0, 8, 8}, kRasterFormatRGB555);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, y), (x < 4 && y < 4) ? 0x3DEFu : 0u) << x << "," << y;
    }
}

TEST(RasterizeTriangleStrip, LastColumnAndRowOfTheClipAreNotDrawn) {
    // The clip bounds are inclusive and the right and bottom edges exclusive: clip (1, 1, 2, 2) keeps
    // only the pixel (1, 1).
    Canvas canvas(8, 8, 2);
    Draw(canvas, WithColour(kSquare, kHalfWhite), {1, 1, 2, 2}, kRasterFormatRGB555);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, y), (x == 1 && y == 1) ? 0x3DEFu : 0u) << x << "," << y;
    }
}

TEST(RasterizeTriangleStrip, BilinearIdentityBlitStartsAtTheFirstTexel) {
    // Pixel centres on texel centres: each pixel takes its own texel with weight 254/256, the first row and
    // column included (the floor of 0 is 0, so no tap falls on the previous row).
    constexpr int kSize = 4;
    std::vector<uint32_t> texels(kSize * kSize);
    // Each texel is opaque, with red i×16+8, green 200−i and blue 77, so every texel differs and a
    // tap on a neighbouring texel would change the result.
    for (int i = 0; i < kSize * kSize; ++i) texels[i] = 0xFF000000u | (i * 16u + 8) << 16 | (200u - i) << 8 | 77u;
    RasterTexture texture{texels.data(), kSize, kSize, false, false};
    // The positions run from 0.5 to kSize+0.5 while u and v run from 0 to 1. Pixel x therefore
    // samples texel x−1 at its centre, and pixels 1 to 4 on each axis are covered.
    const std::vector<RasterVertex> quad = {V(0.5f, 0.5f, 0, 0), V(kSize + 0.5f, 0.5f, 1, 0),
                                            V(0.5f, kSize + 0.5f, 0, 1), V(kSize + 0.5f, kSize + 0.5f, 1, 1)};
    Canvas canvas(8, 8, 4);
    Draw(canvas, quad, {0, 0, 8, 8}, kRasterFormatARGB8888, &texture, kWhite, true, false);
    // Scales each colour channel by 254/256, rounded down, and forces alpha to 0xFF; for example,
    // 200 becomes 198.
    auto scaled = [](uint32_t c) {
        uint32_t out = 0xFF000000u;
        for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xFF) * 254) / 256) << s;
        return out;
    };
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x <= kSize && y >= 1 && y <= kSize;
            const uint32_t expected = inside ? scaled(texels[(y - 1) * kSize + (x - 1)]) : 0u;
            EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(RasterizeTriangleStrip, LeavesTheCallersVerticesAsTheyWere) {
    // Positions reach outside the 10 × 10 clip on every side, so clipping has vertices to cut.
    const std::vector<RasterVertex> strip = {V(-3, 1, 0.1f, 0.2f, 0x80102030u), V(9, -2, 0.9f, 0.3f, 0x40FFFFFFu),
                                             V(2, 12, 0.5f, 1.0f, 0xFF000000u), V(11, 11, 1, 1, 0x12345678u)};
    const std::vector<RasterVertex> copy = strip;
    uint32_t texel = 0xFFFFFFFFu;
    RasterTexture texture{&texel, 1, 1, true, false};
    for (int32_t format : {kRasterFormatARGB8888, kRasterFormatXRGB888, kRasterFormatRGB565, kRasterFormatRGB555}) {
        // The 16-bit formats use 2 bytes per pixel and the 32-bit formats 4.
        Canvas canvas(10, 10, format == kRasterFormatRGB565 || format == kRasterFormatRGB555 ? 2 : 4);
        // Texture, bilinear, vertex colours and a non-white colour are all on at once, so every
        // path that might rewrite vertices runs.
        Draw(canvas, strip, {0, 0, 10, 10}, format, &texture, {128, 10, 20, 30}, true, true);
        EXPECT_EQ(std::memcmp(strip.data(), copy.data(), sizeof(RasterVertex) * strip.size()), 0);
    }
}

// ---- hostile input --------------------------------------------------------------------------------------

struct Hostile {
    const char* what;
    std::vector<RasterVertex> strip;
};

// Each strip is a single triangle with non-finite, extreme, sliver, edge-hugging or degenerate
// coordinates.
std::vector<Hostile> HostileStrips() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = 3.0e38f;
    return {
        {"NaN x", {V(nan, 5), V(20, 5), V(5, 20)}},
        {"NaN y", {V(5, 5), V(20, nan), V(5, 20)}},
        {"infinite", {V(-inf, 5), V(inf, 6), V(5, inf)}},
        {"NaN texture coordinates", {V(5, 5, nan, nan), V(20, 5, inf, -inf), V(5, 20, 1e30f, -1e30f)}},
        {"huge", {V(-huge, -huge), V(huge, 0), V(0, huge)}},
        {"far right", {V(1.14e10f, 10), V(21.07f, 20), V(10, 30)}},
        {"sliver 1/65536 high, 1000 px wide", {V(-500, 10), V(500, 10.0000153f), V(-400, 10)}},
        {"near-horizontal sliver", {V(487.05281f - 460, 17.999405f), V(195.39381f - 180, 18.000214f), V(278 - 260, 15)}},
        {"along the clip edge", {V(30.9999f, 2), V(31.0001f, 40), V(31, 2.5f)}},
        {"collinear", {V(0, 0), V(10, 10), V(20, 20)}},
        {"repeated vertex", {V(5, 5), V(5, 5), V(20, 9)}},
    };
}

// Maps every byte to a pixel through the rounded stride. Padding columns and trailing bytes past
// the last full row map outside the clip, so a change there also fails. For example, a 36-pixel
// 2-byte canvas has a raw pitch of 75 and a stride of 74, giving a padding column at x = 36.
bool DrawsOnlyInside(const Canvas& before, const Canvas& after, RasterRect clip) {
    const size_t pitch = static_cast<size_t>(after.Pitch());
    for (size_t at = 0; at < after.bytes.size(); ++at) {
        const int y = static_cast<int>(at / pitch);
        const int x = static_cast<int>(at % pitch) / after.bytesPerPixel;
        const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
        if (!inside && before.bytes[at] != after.bytes[at]) {
            ADD_FAILURE() << "pixel " << x << "," << y << " changed";
            return false;
        }
    }
    return true;
}

TEST(RasterizeTriangleStrip, HostileVerticesNeverWriteOutsideTheClip) {
    std::vector<uint32_t> texels(16, 0x80FF8040u);
    RasterTexture texture{texels.data(), 4, 4, true, false};
    // Inside is x and y from 4 to 31, leaving a four-pixel band of guard bytes on every side.
    const RasterRect clip{4, 4, 28, 28};
    for (const Hostile& h : HostileStrips()) {
        for (int32_t format : {kRasterFormatARGB8888, kRasterFormatXRGB888, kRasterFormatRGB565, kRasterFormatRGB555}) {
            const int bpp = format == kRasterFormatRGB565 || format == kRasterFormatRGB555 ? 2 : 4;
            for (bool textured : {false, true}) {
                // A const canvas filled with the guard byte; each draw goes to a fresh copy so
                // that the two can be compared byte by byte.
                const Canvas before(36, 36, bpp, Canvas::kGuard);
                Canvas canvas = before;
                // Bilinear sampling is on only in the textured pass, and vertex colours are always
                // on.
                Draw(canvas, h.strip, clip, format, textured ? &texture : nullptr, {200, 255, 128, 64}, textured, true);
                EXPECT_TRUE(DrawsOnlyInside(before, canvas, clip)) << h.what << " format " << std::hex << format;
            }
        }
    }
}

TEST(RasterizeTriangleStrip, NonFiniteVertexDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Canvas canvas(16, 16, 4);
    // With a NaN x in one vertex, every byte of the canvas must still be zero.
    Draw(canvas, {V(1, 1), V(nan, 1), V(1, 12)}, {0, 0, 16, 16}, kRasterFormatARGB8888);
    for (unsigned char b : canvas.bytes) ASSERT_EQ(b, 0);
}

TEST(RasterizeTriangleStrip, FramesClampEachRowToTheTrianglesExtent) {
    // A near-horizontal sliver whose stepped edges, left alone, would land about 19 px outside its own span.
    const FixedVertex sliver[3] = {{31919493, 41811929, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0, 0},
                                   {12805329, 41811982, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0, 0},
                                   {18219008, 41615360, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0, 0}};
    constexpr int kWidth = 700, kHeight = 700;
    std::vector<uint32_t> pixels(kWidth * kHeight, 0);
    // Calls the Gouraud filler directly with null texture, colour and bounds, bypassing the
    // driver's clipping.
    FillTriangleARGB8888_G(sliver, pixels.data(), kWidth * 4, nullptr, nullptr, nullptr);
    // Ceiling of the smallest x in 16.16: 12805329 is about 195.39 px, so the first column is 196.
    // Likewise, endColumn is the ceiling of the largest x, which is 488.
    const int firstColumn = (12805329 + 0xFFFF) >> 16;
    const int endColumn = (31919493 + 0xFFFF) >> 16;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixels[y * kWidth + x] == 0) continue;
            EXPECT_GE(x, firstColumn);
            EXPECT_LT(x, endColumn);
            // The y values lie between 635.0 and just above 638.0, so only rows 635 to 638 may
            // change.
            EXPECT_GE(y, 635);
            EXPECT_LE(y, 638);
        }
    }
}

TEST(RasterizeTriangleStrip, FramesKeepRandomSliversInsideTheirExtent) {
    // Long edges with a rise of a few 1/65536 px: slopes beyond 32768 px per row wrap at 32 bits.
    std::mt19937 random(20240611);
    // x runs from 0 to 1000 pixels in 16.16, within the 1100-pixel width.
    std::uniform_int_distribution<int32_t> x(0, 1000 << 16);
    std::uniform_int_distribution<int32_t> rise(-40, 40);
    constexpr int kWidth = 1100, kHeight = 8;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    int outside = 0;
    for (int i = 0; i < 400; ++i) {
        // A base row of about 3 px plus a shared offset; each vertex then adds its own −40 to 40
        // sixty-fourth-thousandths of a pixel, so the three y values differ by at most 80/65536
        // px.
        const int32_t y = (3 << 16) + rise(random) * 1000;
        FixedVertex v[3] = {};
        for (FixedVertex& p : v) {
            p.x = x(random);
            p.y = y + rise(random);
            // Opaque red in 8.16, so every pixel the filler writes becomes non-zero.
            p.a = p.r = 0xFF0000;
        }
        std::fill(pixels.begin(), pixels.end(), 0u);
        FillTriangleARGB8888_G(v, pixels.data(), kWidth * 4, nullptr, nullptr, nullptr);
        // Allowed columns are from the ceiling of the smallest x up to, but not including, the
        // ceiling of the largest x.
        const int32_t first = (std::min({v[0].x, v[1].x, v[2].x}) + 0xFFFF) >> 16;
        const int32_t end = (std::max({v[0].x, v[1].x, v[2].x}) + 0xFFFF) >> 16;
        for (int k = 0; k < kWidth * kHeight; ++k) {
            if (pixels[k] && (k % kWidth < first || k % kWidth >= end)) ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST(RasterizeTriangleStrip, TwoThreadsDrawIndependently) {
    // Each thread clips and fills its own strips; results equal the same drawing done alone.
    auto work = [](uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(-20.0f, 60.0f);
        Canvas canvas(40, 40, 4);
        for (int i = 0; i < 400; ++i) {
            std::vector<RasterVertex> strip;
            // The vertex colour comes from the generator's full 32-bit output, so alpha varies and
            // the draws blend.
            for (int k = 0; k < 5; ++k) strip.push_back(V(coordinate(random), coordinate(random), 0, 0, random()));
            Draw(canvas, strip, {0, 0, 40, 40}, kRasterFormatARGB8888, nullptr, {200, 100, 255, 50}, false, true);
        }
        return canvas.bytes;
    };
    // Each seed is first drawn alone on this thread, then both seeds are drawn on two concurrent
    // threads; the byte buffers must match.
    const auto aloneA = work(1), aloneB = work(2);
    std::vector<unsigned char> a, b;
    std::thread ta([&] { a = work(1); });
    std::thread tb([&] { b = work(2); });
    ta.join();
    tb.join();
    EXPECT_EQ(a, aloneA);
    EXPECT_EQ(b, aloneB);
}

}  // namespace

}  // namespace driver_test
