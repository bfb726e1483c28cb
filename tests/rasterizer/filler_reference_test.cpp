// Every entry of the filler table against the reference model: coverage exactly (outside the thin band
// along each edge) and the colour of every pixel exactly, on fixtures whose channels are constant over the
// triangle. Every draw goes into a guard-banded buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/rasterizer/filler_canvas.h"

namespace {

using namespace filler_test;
using rasterref::Vertex;

// Destination values that reach every blend path: transparent, half, opaque, and a top byte or bit 15 set
// where the format ignores it.
std::vector<uint32_t> Destinations(Format format) {
    switch (format) {
        case Format::kARGB8888:
            return {0x00000000, 0x80402010, 0xFF123456, 0x00FFFFFF, 0x01FF80FF};
        case Format::kXRGB888:
            return {0x00345678, 0xFFFFFFFF, 0x00000000, 0x7F102030};
        case Format::kRGB565:
            return {0x0000, 0xFFFF, 0x1234, 0xA5C3};
        case Format::kRGB555:
            return {0x0000, 0x7FFF, 0xFFFF, 0x1234};
    }
    return {0};
}

// Vertex colours (8.16, equal at all three vertices): alphas around both thresholds, channels with fractions.
struct VertexColour {
    uint32_t a, r, g, b;
};
const VertexColour kVertexColours[] = {
    {0x80000, 0xFF0000, 0xFF0000, 0xFF0000},   // 8.0: unchanged
    {0x80001, 0xFF0000, 0xFF0000, 0xFF0000},   // just above: blends with 8
    {0x88000, 0xC88000, 0x64C000, 0x324000},   // 8.5
    {0x800000, 0xFF0000, 0x000000, 0x000000},  // 128.0
    {0x7F8000, 0xC8FFFF, 0x64FFFF, 0x32FFFF},  // fractions just below the next whole number
    {0xF00000, 0xFFFFFF, 0x808080, 0x101010},  // 240.0: still blends
    {0xF00001, 0xC88000, 0x64C000, 0x324000},  // above 240.0: opaque
    {0xFF0000, 0x120000, 0x340000, 0x560000}, {0x000000, 0xFF0000, 0xFF0000, 0xFF0000},  // 0
};

const FillerColor kGlobals[] = {
    {255, 255, 255, 255}, {0, 200, 100, 50},   {1, 255, 255, 255}, {128, 255, 128, 64},
    {240, 255, 255, 255}, {241, 90, 180, 250}, {255, 10, 20, 30},  {20, 255, 255, 255},
};

// Texels around every alpha threshold.
const uint32_t kTexels[] = {
    0x00FFFFFF, 0x08FF8040, 0x09FF8040, 0x80FF0000, 0x80FFFFFF, 0xC8C86432, 0xEF7F3F1F, 0xF0112233,
    0xFF808080, 0xFFFFFFFF, 0x05000000, 0x64C8C8C8, 0x0A406080, 0xF1C0A080,  // at a texel centre the filter's coverage
                                                                             // is 9 and 240
};

// A 4 x 4 texture whose texel (1, 1) is `centre` and whose others vary in colour and alpha, for the
// filtered members; the bilinear sample points below reach the centre, its corners and the wrap to the next
// row.
Texels TextureAround(uint32_t centre) {
    Texels t{std::vector<uint32_t>(16), 4, 4};
    for (int i = 0; i < 16; ++i) t.data[i] = kTexels[(i * 5 + 3) % std::size(kTexels)] ^ (0x00130700u * i);
    t.data[5] = centre;
    return t;
}
struct TexelPoint {
    uint32_t u, v;
};
const TexelPoint kSamplePoints[] = {
    {0x18000, 0x18000},  // centre of texel (1, 1)
    {0x10000, 0x10000},  // the corner of four texels
    {0x14C00, 0x1E400},  // inside (1, 1), off-centre
    {0x1F000, 0x0C000},  // near the corner of (1, 0) and (2, 0)
    {0x3C000, 0x14000},  // last column: the right taps wrap into the next row
    {0x24000, 0x3A000},  // last row: the lower taps lie past the end and read 0
    {0x04000, 0x18000},  // left of the first column's centre: the left taps are the previous row's last
};

bool Textured(int index) { return index & kFillerTextured; }
bool Coloured(int index) { return index & kFillerVertexColours; }

// Every combination of the inputs the entry reads, drawn as a uniform triangle, against the reference.
TEST(FillerReference, EveryEntryFollowsItsPixelRulesOnUniformInputs) {
    for (int index = 0; index < 128; ++index) {
        const Format format = rasterref::FormatOfIndex(index);
        const bool textured = Textured(index), filtered = textured && (index & kFillerBilinear);
        const bool modulated = index & kFillerModulate, coloured = Coloured(index);
        const size_t texelCount = textured ? std::size(kTexels) : 1;
        const size_t pointCount = filtered ? std::size(kSamplePoints) : 1;
        const size_t globalCount = modulated ? std::size(kGlobals) : 1;
        const size_t colourCount = coloured ? std::size(kVertexColours) : 1;
        int failures = 0;
        for (uint32_t dst : Destinations(format))
            for (size_t t = 0; t < texelCount; ++t)
                for (size_t p = 0; p < pointCount; ++p)
                    for (size_t gl = 0; gl < globalCount; ++gl)
                        for (size_t c = 0; c < colourCount; ++c) {
                            Uniform in;
                            in.dst = dst;
                            if (filtered) {
                                in.texels = TextureAround(kTexels[t]);
                                in.u = kSamplePoints[p].u;
                                in.v = kSamplePoints[p].v;
                            } else {
                                in.texels = Texels{{kTexels[t]}, 1, 1};
                            }
                            in.global = modulated ? kGlobals[gl] : FillerColor{255, 255, 255, 255};
                            if (coloured) {
                                const VertexColour& vc = kVertexColours[c];
                                in.a = vc.a, in.r = vc.r, in.g = vc.g, in.b = vc.b;
                            }
                            const UniformResult got = DrawUniform(index, in);
                            const uint32_t want = ReferenceUniform(index, in);
                            if ((!got.problem.empty() || got.value != want) && ++failures <= 3) {
                                ADD_FAILURE() << EntryName(index) << " dst 0x" << std::hex << dst << " texel 0x"
                                              << kTexels[t] << " uv (0x" << in.u << ",0x" << in.v << ") global ("
                                              << std::dec << in.global.a << "," << in.global.r << "," << in.global.g
                                              << "," << in.global.b << ") vertex a 0x" << std::hex << in.a << ": got 0x"
                                              << got.value << ", reference 0x" << want << " " << got.problem;
                            }
                        }
        EXPECT_EQ(failures, 0) << EntryName(index);
    }
}

// Triangles of every shape: flat tops and bottoms, long edge on either side, thin, tiny, fractional and
// random 16.16 vertices. All lie inside a 48 x 48 canvas.
std::vector<std::array<Vertex, 3>> TriangleTable() {
    const double shapes[][6] = {
        {2, 2, 40, 3, 10, 30},
        {5.5, 1.25, 44.75, 20.5, 3.125, 45.875},
        {4, 4, 40, 4, 20, 40},
        {20, 2, 3, 40, 44, 40},
        {30, 1, 45, 46, 2, 25},
        {1, 1, 46, 3, 1, 2},
        {10.3, 10.3, 11.2, 10.6, 10.5, 11.4},
        {0, 0, 47, 0, 0, 47},
        {47, 47, 0, 47, 47, 0},
        {0.5, 0.5, 4.5, 0.5, 0.5, 4.5},
        {23.999, 0.001, 24.001, 47.9, 0.2, 24},
        {1, 20, 46, 20.5, 46, 19.75},
    };
    std::vector<std::array<Vertex, 3>> table;
    for (const auto& s : shapes) table.push_back({At(s[0], s[1]), At(s[2], s[3]), At(s[4], s[5])});
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int32_t> coordinate(0, 47 * 65536 + 65535);
    for (int i = 0; i < 20; ++i) {
        std::array<Vertex, 3> tri;
        for (Vertex& v : tri) v.x = coordinate(rng), v.y = coordinate(rng);
        table.push_back(tri);
    }
    return table;
}

TEST(FillerReference, EveryEntryMatchesTheReferenceOverTheTriangleTable) {
    const auto triangles = TriangleTable();
    for (int index = 0; index < 128; ++index) {
        const Format format = rasterref::FormatOfIndex(index);
        const auto destinations = Destinations(format);
        int failures = 0;
        for (size_t n = 0; n < triangles.size(); ++n) {
            const size_t pick = n * 7 + index;
            std::array<Vertex, 3> tri = triangles[n];
            const VertexColour& vc = kVertexColours[pick % std::size(kVertexColours)];
            const TexelPoint& point = kSamplePoints[pick % std::size(kSamplePoints)];
            for (Vertex& v : tri) {
                v.a = vc.a, v.r = vc.r, v.g = vc.g, v.b = vc.b;
                v.u = point.u, v.v = point.v;
            }
            const Texels texels = TextureAround(kTexels[pick % std::size(kTexels)]);
            const FillerColor global = kGlobals[pick % std::size(kGlobals)];
            Canvas canvas(format, 48, 48);
            canvas.Fill(destinations[pick % destinations.size()]);
            const auto result = DrawAndCompare(index, tri.data(), texels, global, canvas);
            if (!result && ++failures <= 2) ADD_FAILURE() << "triangle " << n << ": " << result.message();
        }
        EXPECT_EQ(failures, 0) << EntryName(index);
    }
}

// The fillers read their inputs only: the driver reuses the same records for every triangle of a fan, so a
// member that pre-modulated the caller's vertices would modulate them again on the next call.
TEST(FillerReference, RecordsAreInputOnlyAndRepeatedCallsDrawAlike) {
    Vertex tri[3] = {At(1, 1), At(20, 4), At(6, 18)};
    const uint32_t colours[3][4] = {{0xC00000, 0xFF0000, 0x800000, 0x100000},
                                    {0x600000, 0x200000, 0xFF0000, 0x800000},
                                    {0xFF0000, 0x400000, 0x400000, 0xFF0000}};
    for (int i = 0; i < 3; ++i) {
        tri[i].a = colours[i][0], tri[i].r = colours[i][1], tri[i].g = colours[i][2], tri[i].b = colours[i][3];
        tri[i].u = 0x18000 + i * 0x4000, tri[i].v = 0x18000;
    }
    const Texels texels = TextureAround(0x80FF8040);
    const FillerColor global{128, 200, 100, 255};
    for (int index = 0; index < 128; ++index) {
        const Format format = rasterref::FormatOfIndex(index);
        const FixedVertex fixed[3] = {ToFixed(tri[0]), ToFixed(tri[1]), ToFixed(tri[2])};
        FixedVertex records[3] = {fixed[0], fixed[1], fixed[2]};
        const FillerTexture texture = texels.Record();
        const FillerTexture textureBefore = texture;
        const FillerColor colourBefore = global;
        Canvas once(format, 24, 24), twice(format, 24, 24);
        gTriangleFillers[index](records, once.origin(), once.pitch(), &texture, &global, nullptr);
        gTriangleFillers[index](records, twice.origin(), twice.pitch(), &texture, &global, nullptr);
        EXPECT_EQ(std::memcmp(records, fixed, sizeof fixed), 0) << EntryName(index) << " changed its vertices";
        EXPECT_EQ(std::memcmp(&texture, &textureBefore, sizeof texture), 0) << EntryName(index);
        EXPECT_EQ(std::memcmp(&global, &colourBefore, sizeof global), 0) << EntryName(index);
        // Drawn from the same records onto the same destination, both calls give the same pixels.
        EXPECT_EQ(once.Image().pixels, twice.Image().pixels) << EntryName(index);
        EXPECT_EQ(once.GuardDamage(), "") << EntryName(index);
        EXPECT_EQ(twice.GuardDamage(), "") << EntryName(index);
    }
}

// The empty entries sort and set up but write nothing, whatever their flags and inputs.
TEST(FillerReference, EmptyEntriesWriteNothing) {
    const Texels texels = TextureAround(0xFFFFFFFF);
    for (int index = 0; index < 128; ++index) {
        if (Textured(index) || Coloured(index)) continue;
        EXPECT_EQ(gTriangleFillers[index], &FillTriangleNone) << EntryName(index);
        for (const auto& tri : TriangleTable()) {
            Canvas canvas(rasterref::FormatOfIndex(index), 48, 48);
            canvas.Fill(0x5A5A5A5A);
            const auto before = canvas.Image();
            DrawEntry(index, tri.data(), texels, FillerColor{255, 255, 255, 255}, canvas);
            ASSERT_EQ(canvas.Image().pixels, before.pixels) << EntryName(index);
            ASSERT_EQ(canvas.GuardDamage(), "") << EntryName(index);
        }
    }
}

}  // namespace
