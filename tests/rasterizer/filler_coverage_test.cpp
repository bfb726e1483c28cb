// Which pixels a filler covers: the top-left rule at pixel centres, independence of vertex order, shared
// edges drawn exactly once, and no write outside the triangle's own extent however thin it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "rasterizer/triangle_driver.h"
#include "tests/rasterizer/filler_canvas.h"

namespace {

using namespace filler_test;
using rasterref::Vertex;

// The opaque vertex-colour member of each format: every covered pixel becomes white.
constexpr int kOpaqueG[] = {4, 36, 68, 100};
constexpr uint32_t kBackground = 0x0000;

Vertex White(Vertex v) {
    v.a = 255 << 16, v.r = 255 << 16, v.g = 255 << 16, v.b = 255 << 16;
    return v;
}

std::set<std::pair<int, int>> Covered(const Canvas& canvas) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.Get(x, y) != kBackground) pixels.insert({x, y});
    return pixels;
}

std::set<std::pair<int, int>> DrawCoverage(int index, const std::array<Vertex, 3>& tri, int size) {
    Canvas canvas(rasterref::FormatOfIndex(index), size, size);
    canvas.Fill(kBackground);
    const Vertex white[3] = {White(tri[0]), White(tri[1]), White(tri[2])};
    DrawEntry(index, white, Texels{}, FillerColor{255, 255, 255, 255}, canvas);
    EXPECT_EQ(canvas.GuardDamage(), "") << EntryName(index);
    return Covered(canvas);
}

struct CoverageCase {
    double v[6];
    // Per covered row: row, first column, last column.
    std::vector<std::array<int, 3>> rows;
};

TEST(FillerCoverage, PixelCentresFollowTheTopLeftRule) {
    const CoverageCase cases[] = {
        {{0, 0, 4, 0, 0, 4}, {{0, 0, 3}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0}}},
        {{0, 0, 0, 4, 4, 4}, {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}}},
        {{1, 1, 5, 1, 3, 5}, {{1, 1, 4}, {2, 2, 4}, {3, 2, 3}, {4, 3, 3}}},
        {{0.5, 0.5, 4.5, 0.5, 0.5, 4.5}, {{1, 1, 3}, {2, 1, 2}, {3, 1, 1}}},
        {{1, 1, 6, 1, 1, 1.5}, {{1, 1, 5}}},
        {{2, 1, 6, 3, 2, 5}, {{2, 2, 3}, {3, 2, 5}, {4, 2, 3}}},
        {{2, 1, 2, 5, 6, 3}, {{2, 2, 3}, {3, 2, 5}, {4, 2, 3}}},
        {{1, 1, 3, 3, 5, 5}, {}},        // collinear
        {{1, 1.2, 9, 1.5, 4, 1.9}, {}},  // all three y share one ceiling
        {{3, 3, 3, 3, 7, 6}, {}},        // two equal vertices
    };
    for (const CoverageCase& c : cases) {
        const std::array<Vertex, 3> tri = {At(c.v[0], c.v[1]), At(c.v[2], c.v[3]), At(c.v[4], c.v[5])};
        std::set<std::pair<int, int>> want;
        for (const auto& row : c.rows)
            for (int x = row[1]; x <= row[2]; ++x) want.insert({x, row[0]});
        // The reference agrees with the table, so it can judge the triangles that have no table.
        std::set<std::pair<int, int>> reference;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (rasterref::TestPixel(tri.data(), x, y).covered) reference.insert({x, y});
        EXPECT_EQ(reference, want) << "reference, triangle starting " << c.v[0] << "," << c.v[1];
        for (int index : kOpaqueG)
            EXPECT_EQ(DrawCoverage(index, tri, 10), want)
                << EntryName(index) << ", triangle (" << c.v[0] << "," << c.v[1] << ") (" << c.v[2] << "," << c.v[3]
                << ") (" << c.v[4] << "," << c.v[5] << ")";
    }
}

// Random triangles, on a 1/16 grid (many exact ties) and anywhere in 16.16, against the exact rule.
TEST(FillerCoverage, RandomTrianglesCoverExactlyThePixelsOfTheRule) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> grid(0, 63 * 16), anywhere(0, 63 * 65536);
    for (int n = 0; n < 1500; ++n) {
        std::array<Vertex, 3> tri;
        for (Vertex& v : tri) {
            if (n % 2 == 0) {
                v.x = grid(rng) * 4096, v.y = grid(rng) * 4096;
            } else {
                v.x = anywhere(rng), v.y = anywhere(rng);
            }
            v = White(v);
        }
        if (n % 5 == 0) tri[n % 3].y = tri[(n + 1) % 3].y;  // a horizontal edge
        const int index = kOpaqueG[n % 4];
        Canvas canvas(rasterref::FormatOfIndex(index), 64, 64);
        canvas.Fill(kBackground);
        const auto before = canvas.Image();
        const auto expected =
            rasterref::DrawReference(index, tri.data(), rasterref::Texture{}, rasterref::Global{}, before);
        DrawEntry(index, tri.data(), Texels{}, FillerColor{255, 255, 255, 255}, canvas);
        ASSERT_TRUE(MatchesReference(canvas, before, expected, Compare::kCoverageOnly))
            << "triangle " << n << " (" << tri[0].x << "," << tri[0].y << ") (" << tri[1].x << "," << tri[1].y << ") ("
            << tri[2].x << "," << tri[2].y << ") via " << EntryName(index);
    }
}

// Whole-pixel vertices whose edges span 1, 2, 4 ... rows step without rounding, so pixel centres lying
// exactly on an edge must follow the tie rule too: left and top edges drawn, right and bottom edges not.
TEST(FillerCoverage, CentresOnEdgesFollowTheTieRuleWhereSlopesAreExact) {
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> column(0, 39), shift(0, 4), shape(0, 2);
    int onEdge = 0;
    for (int n = 0; n < 1500; ++n) {
        const int step = 1 << shift(rng);
        const int top = 1 + (n % 5);
        int ys[3] = {top, top + step, top + 2 * step};
        if (shape(rng) == 1) ys[1] = top;             // flat top
        if (shape(rng) == 2) ys[1] = top + 2 * step;  // flat bottom
        std::array<Vertex, 3> tri;
        for (int i = 0; i < 3; ++i) tri[i] = At(column(rng), ys[i]);
        std::shuffle(tri.begin(), tri.end(), rng);
        const int index = kOpaqueG[n % 4];
        const auto got = DrawCoverage(index, tri, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const auto t = rasterref::TestPixel(tri.data(), x, y);
                if (t.nearEdges) ++onEdge;
                ASSERT_EQ(got.count({x, y}) == 1, t.covered)
                    << EntryName(index) << " triangle " << n << " pixel (" << x << "," << y << ")";
            }
    }
    EXPECT_GT(onEdge, 1000);
}

TEST(FillerCoverage, VertexOrderDoesNotChangeCoverage) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> grid(0, 39 * 8), anywhere(0, 39 * 65536);
    for (int n = 0; n < 600; ++n) {
        std::array<Vertex, 3> tri;
        for (Vertex& v : tri) {
            // Every third triangle on a coarse grid, where equal y values (ties in the sort) are common.
            if (n % 3 == 0) {
                v.x = grid(rng) * 8192, v.y = grid(rng) / 8 * 65536;
            } else {
                v.x = anywhere(rng), v.y = anywhere(rng);
            }
        }
        const int index = kOpaqueG[n % 4];
        const auto first = DrawCoverage(index, tri, 40);
        std::array<int, 3> order = {0, 1, 2};
        while (std::next_permutation(order.begin(), order.end())) {
            const std::array<Vertex, 3> permuted = {tri[order[0]], tri[order[1]], tri[order[2]]};
            ASSERT_EQ(DrawCoverage(index, permuted, 40), first)
                << "triangle " << n << ", order " << order[0] << order[1] << order[2];
        }
    }
}

// Two triangles sharing a diagonal: every pixel of the quad drawn once, none twice, none missing.
TEST(FillerCoverage, QuadSplitAlongADiagonalIsWatertight) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> quarter(0, 47 * 4);
    auto cross = [](const Vertex& o, const Vertex& a, const Vertex& b) {
        return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
    };
    int quads = 0, sharedPixels = 0;
    while (quads < 400) {
        std::array<Vertex, 4> q;
        for (Vertex& v : q) v.x = quarter(rng) * 16384, v.y = quarter(rng) * 16384;
        // Keep strictly convex quads in a consistent winding.
        std::sort(q.begin() + 1, q.end(), [&](const Vertex& a, const Vertex& b) { return cross(q[0], a, b) > 0; });
        bool convex = true;
        for (int i = 0; i < 4; ++i)
            if (cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]) <= 0) convex = false;
        if (!convex) continue;
        ++quads;
        const std::array<Vertex, 3> a = {q[0], q[1], q[2]}, b = {q[0], q[2], q[3]};
        const int index = kOpaqueG[quads % 4];
        const auto pa = DrawCoverage(index, a, 48), pb = DrawCoverage(index, b, 48);
        for (const auto& p : pa)
            ASSERT_EQ(pb.count(p), 0u) << "quad " << quads << " draws (" << p.first << "," << p.second << ") twice";
        // Against the exact rule, ignoring only the band along the quad's outer edges (edges 0 and 1 of
        // each half); pixels on the shared diagonal must be decided exactly.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const auto ta = rasterref::TestPixel(a.data(), x, y), tb = rasterref::TestPixel(b.data(), x, y);
                if ((ta.nearEdges & 0b011) || (tb.nearEdges & 0b110)) continue;
                const bool want = ta.covered || tb.covered;
                const bool got = pa.count({x, y}) || pb.count({x, y});
                if (ta.nearEdges & 0b100) ++sharedPixels;
                ASSERT_EQ(got, want) << "quad " << quads << " pixel (" << x << "," << y << ")";
            }
    }
    EXPECT_GT(sharedPixels, 0);  // the grid puts pixel centres on and near the diagonals
}

// A draw through the table with raw 16.16 vertices must stay inside the triangle's own pixel extent and,
// when the filler is given bounds, inside them too.
void ExpectConfined(int index, const std::array<Vertex, 3>& tri, int size, const FillerBounds* bounds) {
    Canvas canvas(rasterref::FormatOfIndex(index), size, size, 16);
    canvas.Fill(kBackground);
    const Vertex white[3] = {White(tri[0]), White(tri[1]), White(tri[2])};
    DrawEntry(index, white, Texels{}, FillerColor{255, 255, 255, 255}, canvas, bounds);
    ASSERT_EQ(canvas.GuardDamage(), "") << EntryName(index);
    const rasterref::Extent e = rasterref::PixelExtent(tri.data());
    for (const auto& [x, y] : Covered(canvas)) {
        ASSERT_TRUE(x >= e.x0 && x < e.x1 && y >= e.y0 && y < e.y1)
            << EntryName(index) << " wrote (" << x << "," << y << ") outside the triangle's extent";
        if (bounds) {
            ASSERT_TRUE(x >= bounds->x0 && x < bounds->x1 && y >= bounds->y0 && y < bounds->y1)
                << EntryName(index) << " wrote (" << x << "," << y << ") outside the bounds";
        }
    }
}

TEST(FillerCoverage, SliversNeverWriteOutsideTheirExtent) {
    // A near-horizontal sliver whose long-edge slope does not fit 16.16.
    std::array<Vertex, 3> known;
    known[0].x = 31919493, known[0].y = 41811929;
    known[1].x = 12805329, known[1].y = 41811982;
    known[2].x = 18219008, known[2].y = 41615360;
    // One 1/65536 px tall and 1000 px wide: at most one row.
    std::array<Vertex, 3> flat = {At(2, 4), At(1002, 4), At(500, 4)};
    flat[2].y += 1;
    for (int index : kOpaqueG) {
        ExpectConfined(index, known, 640, nullptr);
        const FillerBounds inner{250, 636, 400, 638};
        ExpectConfined(index, known, 640, &inner);
        ExpectConfined(index, flat, 1010, nullptr);
    }

    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> x(0, 200 << 16), y(1 << 16, 190 << 16), tiny(-2048, 2048);
    for (int n = 0; n < 400; ++n) {
        std::array<Vertex, 3> tri;
        const int32_t base = y(rng);
        for (Vertex& v : tri) v.x = x(rng), v.y = base + tiny(rng);
        if (n % 2) std::swap(tri[0].x, tri[0].y), std::swap(tri[1].x, tri[1].y), std::swap(tri[2].x, tri[2].y);
        const FillerBounds bounds{20, 20, 180, 180};
        ExpectConfined(kOpaqueG[n % 4], tri, 201, n % 3 ? nullptr : &bounds);
    }
}

// Through the driver: the same sliver with a clip rectangle that cuts it; nothing lands outside the clip.
TEST(FillerCoverage, DriverKeepsSliversInsideTheClip) {
    const float sx[3] = {31919493 / 65536.0f, 12805329 / 65536.0f, 18219008 / 65536.0f};
    const float sy[3] = {41811929 / 65536.0f, 41811982 / 65536.0f, 41615360 / 65536.0f};
    for (int index : kOpaqueG) {
        const Format format = rasterref::FormatOfIndex(index);
        Canvas canvas(format, 640, 640, 16);
        canvas.Fill(kBackground);
        RasterVertex strip[3];
        for (int i = 0; i < 3; ++i) strip[i] = {sx[i], sy[i], 0, 0, 0xFFFFFFFFu};
        const RasterTarget target{canvas.origin(), canvas.pitch(), rasterref::FormatCode(format), {230, 600, 200, 37}};
        RasterizeTriangleStrip(strip, 3, nullptr, FillerColor{255, 255, 255, 255}, 0, target, false, true);
        EXPECT_EQ(canvas.GuardDamage(), "");
        for (const auto& [x, y] : Covered(canvas))
            ASSERT_TRUE(x >= 230 && x < 430 && y >= 600 && y < 637) << "(" << x << "," << y << ") outside the clip";
    }
}

// A pitch that is not a multiple of the pixel size counts as the next lower multiple.
TEST(FillerCoverage, PitchRoundsDownToWholePixels) {
    const std::array<Vertex, 3> tri = {At(1, 1), At(14, 3), At(4, 9)};
    for (int index : kOpaqueG) {
        const Format format = rasterref::FormatOfIndex(index);
        Canvas plain(format, 16, 12), odd(format, 16, 12);
        const Vertex white[3] = {White(tri[0]), White(tri[1]), White(tri[2])};
        DrawEntry(index, white, Texels{}, FillerColor{255, 255, 255, 255}, plain);
        DrawEntry(index, white, Texels{}, FillerColor{255, 255, 255, 255}, odd, nullptr,
                  rasterref::BytesPerPixel(format) - 1);
        EXPECT_EQ(odd.Image().pixels, plain.Image().pixels) << EntryName(index);
        EXPECT_EQ(odd.GuardDamage(), "");
        EXPECT_EQ(plain.GuardDamage(), "");
    }
}

}  // namespace
