// The blits that walk a source's run table give the bytes they give when every pixel is a run of its own: the
// table only says where the runs of an alpha class end, never what a pixel becomes. Fixed rows that put each
// class and each run length where the walks branch (whole rows of one class, single-pixel runs, runs at the
// row's edges, runs longer than a vector and than a byte), then random alpha masks, drawn at 1:1 untinted,
// tinted, mirrored, additive and keyed, on every surface layout and at every level, and through the software
// image's own opaque blit. The same from a source that keeps only the words of its runs that are not clear.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_stretch.h"
#include "graphics/software/run_table.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/graphics/display/surface_test_support.h"
#include "tests/graphics/software/software_draw_support.h"
#include "tests/support/run_lengths.h"
#include "tests/support/simd_levels.h"

using namespace surfacetest;
namespace surface = Plix::surface;
namespace simd = Plix::simd;
using Plix::simd::Level;

namespace {

// A row of pixels from a pattern: '.' clear, '#' opaque, '%' partly transparent, '0' opaque black (adds
// nothing), '-' partly transparent black. Colours and partial alphas are random.
std::vector<uint32_t> FromPattern(const std::string& pattern, std::mt19937& random) {
    std::vector<uint32_t> row;
    for (char c : pattern) {
        const uint32_t rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
        const uint32_t partial = (1 + random() % 254) << 24;
        switch (c) {
            case '.': row.push_back(rgb); break;
            case '#': row.push_back(0xFF000000u | rgb); break;
            case '%': row.push_back(partial | rgb); break;
            case '0': row.push_back(0xFF000000u); break;
            default: row.push_back(partial); break;
        }
    }
    return row;
}

// A pattern of count pixels from start on, in runs of 1 to 9 pixels and (one in four) of up to 300, each of a
// kind drawn from kinds.
std::string RandomPattern(std::mt19937& random, size_t count, const std::string& kinds, std::string start = {}) {
    while (start.size() < count) {
        const char kind = kinds[random() % kinds.size()];
        start.append(1 + random() % (random() % 4 == 0 ? 300 : 9), kind);
    }
    start.resize(count);
    return start;
}

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

struct RowCase {
    const char* name;
    std::string pattern;
};

std::vector<RowCase> RowCases() {
    return {
        {"opaque", std::string(70, '#')},
        {"partly transparent", std::string(70, '%')},
        {"fully clear", std::string(70, '.')},
        {"single-pixel runs", Repeat(".#%", 23)},
        {"single pixels among long runs", Repeat("#.", 5) + std::string(30, '%') + "#" + std::string(30, '.') + "%"},
        {"runs at the row's edges", "#" + std::string(60, '.') + "%"},
        {"clear edges", "." + std::string(60, '#') + "."},
        {"a sprite's row", std::string(20, '.') + "%%" + std::string(40, '#') + "%%%" + std::string(20, '.')},
        {"black among colour", "##00##--%%0.0" + std::string(40, '0') + "#"},
        {"runs past a byte", std::string(300, '#') + std::string(40, '.') + std::string(280, '%') + std::string(260, '.') + "#"},
    };
}

// The same pixels held as a sprite page is held on a display of the given format: premultiplied words in it
// alone, of which only the runs that are not clear are kept, and the clear runs shorter than shortestLeftOut.
std::unique_ptr<Plix::MemoryImage> PackedSource(int w, int h, const std::vector<uint32_t>& pixels,
                                                const Plix::SurfaceFormat& format, uint32_t shortestLeftOut) {
    auto image = drawtest::FromPixels(w, h, pixels);
    image->CommitBits();
    image->BuildNativeAlpha(&format.Display());
    delete[] image->mBits;
    image->mBits = nullptr;
    image->PackNativeAlpha(shortestLeftOut);
    return image;
}

bool HasClearPixels(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >> 24 == 0; });
}

// The source's pixels with the run table its blits build, the same pixels with a table of single-pixel runs,
// and the same pixels packed: every draw must give the same bytes from all three.
struct SourcePair {
    std::unique_ptr<Plix::MemoryImage> real;
    std::unique_ptr<Plix::MemoryImage> single;
    std::vector<uint32_t> pixels;

    SourcePair(int w, int h, const std::vector<uint32_t>& pixels)
        : real(drawtest::FromPixels(w, h, pixels)), single(drawtest::FromPixels(w, h, pixels)), pixels(pixels) {
        single->CommitBits();
        single->RLAlpha = Plix::RunTable::Build(w, h, [](size_t i) { return i; }).release();
        EXPECT_EQ(single->RLAlpha->RunCount(), static_cast<size_t>(w) * static_cast<size_t>(h));
    }

    // With every clear run left out, or only the long ones as a sprite page leaves them.
    std::unique_ptr<Plix::MemoryImage> Packed(const Plix::SurfaceFormat& format, bool allClear = true) const {
        auto image = PackedSource(real->width, real->height, pixels, format,
                                  allClear ? 1 : Plix::MemoryImage::kShortestClearRunLeftOut);
        if (allClear) {
            EXPECT_EQ(image->NativeAlphaPacked(), HasClearPixels(pixels));
        }
        return image;
    }
};

enum class Road { kWhite, kTinted, kMirrored, kMirroredTinted, kAdditive, kAdditiveMirrored, kKeyed };
constexpr Road kRoads[] = {Road::kWhite, Road::kTinted, Road::kMirrored, Road::kMirroredTinted, Road::kAdditive,
                           Road::kAdditiveMirrored, Road::kKeyed};

void Draw(Road road, Surface& s, Plix::MemoryImage& source, int x, int y, const Rect& part, const Color& tint) {
    switch (road) {
        case Road::kWhite: surface::BlitNormal(s.Target(), s.Format(), source, x, y, part, Color::White); break;
        case Road::kTinted: surface::BlitNormal(s.Target(), s.Format(), source, x, y, part, tint); break;
        case Road::kMirrored: surface::BlitNormal(s.Target(), s.Format(), source, x, y, part, Color::White, true); break;
        case Road::kMirroredTinted: surface::BlitNormal(s.Target(), s.Format(), source, x, y, part, tint, true); break;
        case Road::kAdditive: surface::BlitAdditive(s.Target(), s.Format(), source, x, y, part, tint); break;
        case Road::kAdditiveMirrored:
            surface::BlitAdditive(s.Target(), s.Format(), source, x, y, part, Color::White, true);
            break;
        case Road::kKeyed: surface::BlitCopy(s.Target(), s.Format(), source, x, y, part, true); break;
    }
}

// Every road at every level: the source with its own table and with single-pixel runs draw the same bytes onto
// the same random surface (a surface of surfaceWidth x h), and the vector levels draw what the scalar level's
// walk, run by run and pixel by pixel, draws. The tint is grey one time in three (its own kernels), opaque one
// time in two (opaque pixels then take the solid form).
void ExpectRunsDoNotMatter(Layout layout, SourcePair& sources, int surfaceWidth, int x, const Rect& part,
                           std::mt19937& random) {
    const int h = sources.real->height;
    const int red = static_cast<int>(random() % 256);
    const bool grey = random() % 3 == 0;
    const int green = grey ? red : static_cast<int>(random() % 256), blue = grey ? red : static_cast<int>(random() % 256);
    const Color tint(red, green, blue, random() % 2 ? 255 : static_cast<int>(random() % 256));
    const uint32_t seed = static_cast<uint32_t>(random());
    std::vector<std::vector<std::vector<uint32_t>>> scalarDrawn;
    for (Level level : testing_support::CpuLevels()) {
        simd::ForceLevel(level);
        for (const Road& road : kRoads) {
            SCOPED_TRACE(testing::Message() << simd::LevelName(level) << ", road " << static_cast<int>(road));
            const auto drawn = [&](Plix::MemoryImage& source) {
                Surface s(layout, surfaceWidth, h);
                std::mt19937 fill(seed);
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < surfaceWidth; ++i) s.Set(i, j, static_cast<uint32_t>(fill()));
                Draw(road, s, source, x, 0, part, tint);
                s.ExpectGuardIntact();
                std::vector<std::vector<uint32_t>> rows;
                for (int j = 0; j < h; ++j) rows.push_back(s.Row(j));
                return rows;
            };
            const Plix::RunTable* table = sources.single->RLAlpha;
            const auto reference = drawn(*sources.real);
            if (level == Level::Scalar) {
                scalarDrawn.push_back(reference);
            } else {
                ASSERT_EQ(reference, scalarDrawn.at(static_cast<size_t>(&road - kRoads))) << "unlike the scalar walk";
            }
            ASSERT_EQ(reference, drawn(*sources.single));
            ASSERT_EQ(sources.single->RLAlpha, table) << "the reference table was replaced";
            for (bool allClear : {true, false}) {
                const auto packed = sources.Packed(Surface(layout, 1, 1).Format(), allClear);
                const bool wasPacked = packed->NativeAlphaPacked();
                ASSERT_EQ(reference, drawn(*packed)) << (allClear ? "packed" : "packed as a page");
                ASSERT_EQ(packed->NativeAlphaPacked(), wasPacked) << "the packed words were let go";
            }
        }
    }
}

constexpr Layout kLayouts[] = {Layout::k8888, Layout::k565, Layout::k555};

TEST(SurfaceBlitRuns, RowsOfEveryShapeDrawAsSinglePixelRunsDo) {
    const testing_support::LevelRestore restoreLevel;
    std::mt19937 random(0x2C0DE);
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        // Two rows of the pattern and one of it reversed.
        std::vector<uint32_t> pixels = FromPattern(c.pattern, random);
        const std::vector<uint32_t> second = FromPattern(c.pattern, random);
        const std::vector<uint32_t> third = FromPattern(std::string(c.pattern.rbegin(), c.pattern.rend()), random);
        pixels.insert(pixels.end(), second.begin(), second.end());
        pixels.insert(pixels.end(), third.begin(), third.end());
        const int w = static_cast<int>(c.pattern.size());
        SourcePair sources(w, 3, pixels);
        // Whole, cut by the surface's left and right edges, and a part from inside the source.
        struct Placement {
            int x;
            Rect part;
        };
        for (const Placement& p : {Placement{0, Rect(0, 0, w, 3)}, Placement{-3, Rect(0, 0, w, 3)},
                                   Placement{5, Rect(0, 0, w, 3)}, Placement{1, Rect(1, 0, w - 2, 3)}}) {
            for (Layout layout : kLayouts) {
                SCOPED_TRACE(testing::Message() << Name(layout) << " at " << p.x << ", from " << p.part.x);
                ExpectRunsDoNotMatter(layout, sources, w + 2, p.x, p.part, random);
            }
        }
    }
}

// Random alpha masks: runs of 1 to 9 pixels and long ones, the classes in any order.
TEST(SurfaceBlitRuns, RandomAlphaMasksDrawAsSinglePixelRunsDo) {
    const testing_support::LevelRestore restoreLevel;
    std::mt19937 random(0xA1FA);
    for (int trial = 0; trial < 60; ++trial) {
        const int w = 1 + static_cast<int>(random() % (trial % 4 == 0 ? 700 : 90)), h = 1 + static_cast<int>(random() % 4);
        SourcePair sources(w, h, FromPattern(RandomPattern(random, static_cast<size_t>(w) * h, ".#%0-"), random));
        const int from = static_cast<int>(random() % static_cast<uint32_t>(w));
        const Rect part(from, 0, w - from, h);
        const int x = static_cast<int>(random() % 40) - 20;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << w << " x " << h << " from " << from << " at " << x);
        for (Layout layout : kLayouts) {
            SCOPED_TRACE(Name(layout));
            ExpectRunsDoNotMatter(layout, sources, w + 8, x, part, random);
        }
    }
}

// The readers that sample a packed source's pixels rather than walk its runs (the nearest stretch at any scale,
// the unkeyed copy, the keyed copy onto 16 bits) read its rows as they go, their clear columns as 0: the same
// bytes as from the dense source, no unpacked copy of the picture or its part, and the packed words stay.
// Sources narrow, wide (a stretch's band of rows holds seven of them) and wider than a band; draws at their own
// size (opaque-tinted, as a meter is drawn, and faded), larger and smaller by whole and by fractional factors,
// mirrored, additive, a part inside, off every edge of the surface and cut by a clip on every side.
TEST(SurfaceBlitRuns, PackedSourcesStretchAndCopyAsDenseOnesDo) {
    const testing_support::LevelRestore restoreLevel;
    std::mt19937 random(0x5A3D);
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{57, 6}, Shape{1100, 9}, Shape{8300, 2}}) {
        const int w = shape.w, h = shape.h;
        // The wide sources go through the same row code at every vector level and on both 16-bit layouts: the
        // scalar and the best level are enough for them, on 8888 and 565 (the widest, whose surfaces are large,
        // on 8888 alone).
        const bool narrow = w < 100;
        std::vector<Level> levels = testing_support::CpuLevels();
        if (!narrow && levels.size() > 2) levels.erase(levels.begin() + 1, levels.end() - 1);
        std::vector<Layout> layouts(std::begin(kLayouts), std::end(kLayouts));
        if (!narrow) layouts.resize(w > 2000 ? 1 : 2);
        const int sw = 2 * w + 4, sh = 2 * h + 4;
        SourcePair sources(w, h, FromPattern(RandomPattern(random, static_cast<size_t>(w) * h, ".#%", std::string(20, '.')), random));
        struct Case {
            const char* name;
            Rect src;
            Rect dest;
            Rect clip;  // empty: the surface
            Color color;
            int mode;
            bool mirrored;
        };
        const Rect all(0, 0, w, h), surfaceClip;
        const Color opaqueTint(40, 200, 90, 255), faded(255, 255, 255, 128), tintedFaded(200, 90, 30, 160);
        const Case cases[] = {
            {"own size, opaque tint", all, Rect(2, 1, w, h), surfaceClip, opaqueTint, DrawModeNormal, false},
            {"own size, faded", all, Rect(3, 2, w, h), surfaceClip, faded, DrawModeNormal, false},
            {"twice as large", all, Rect(-3, 1, 2 * w, 2 * h), surfaceClip, Color::White, DrawModeNormal, false},
            {"larger by a fraction, tinted and faded", all, Rect(1, 2, w * 137 / 100, h * 3 / 2), surfaceClip,
             tintedFaded, DrawModeNormal, false},
            {"half as large, tinted", all, Rect(4, 0, w / 2, std::max(1, h / 2)), surfaceClip, tintedFaded,
             DrawModeNormal, false},
            {"smaller by a fraction, mirrored, opaque tint", all, Rect(3, 3, w * 73 / 100, std::max(1, h * 3 / 4)),
             surfaceClip, opaqueTint, DrawModeNormal, true},
            {"mirrored", all, Rect(2, 2, w + 9, h + 1), surfaceClip, Color::White, DrawModeNormal, true},
            {"additive", all, Rect(0, 0, w + 20, h), surfaceClip, Color(255, 255, 255, 200), DrawModeAdditive, false},
            {"additive, tinted, mirrored, smaller", all, Rect(1, 1, w - 7, h), surfaceClip, tintedFaded,
             DrawModeAdditive, true},
            {"a part inside", Rect(17, 2, 23, 3), Rect(-5, 3, 50, 7), surfaceClip, Color::White, DrawModeNormal, false},
            {"a part inside, mirrored", Rect(30, 1, 20, std::max(1, h - 2)), Rect(9, 0, 15, 9), surfaceClip, Color(90, 90, 90, 255),
             DrawModeNormal, true},
            {"off the left edge", all, Rect(-w / 3, 2, w + 5, h + 3), surfaceClip, Color::White, DrawModeNormal, false},
            {"off the right edge, mirrored", all, Rect(sw - w / 2, 1, w + 7, h + 2), surfaceClip, faded,
             DrawModeNormal, true},
            {"off the top", all, Rect(3, -h / 2 - 1, w, 2 * h), surfaceClip, opaqueTint, DrawModeNormal, false},
            {"off the bottom", all, Rect(5, sh - h, w + 1, 2 * h), surfaceClip, Color::White, DrawModeNormal, false},
            {"cut by a clip on every side", all, Rect(0, 0, 2 * w, 2 * h), Rect(3, 2, 2 * w - 7, 2 * h - 5),
             Color::White, DrawModeNormal, false},
            {"cut by a clip on every side, mirrored, smaller", all, Rect(1, 1, w * 2 / 3, h), Rect(4, 2, w / 2, h - 2),
             tintedFaded, DrawModeNormal, true},
        };
        for (Level level : levels) {
            simd::ForceLevel(level);
            for (Layout layout : layouts) {
                const Surface format(layout, 1, 1);
                const auto packed = sources.Packed(format.Format(), level == Level::Scalar);
                const auto drawn = [&](const auto& draw) {
                    Surface s(layout, sw, sh);
                    std::mt19937 fill(7);
                    for (int j = 0; j < s.Height(); ++j)
                        for (int i = 0; i < s.Width(); ++i) s.Set(i, j, static_cast<uint32_t>(fill()));
                    draw(s);
                    s.ExpectGuardIntact();
                    std::vector<std::vector<uint32_t>> rows;
                    for (int j = 0; j < s.Height(); ++j) rows.push_back(s.Row(j));
                    return rows;
                };
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << simd::LevelName(level) << ", "
                                                    << Name(layout) << ", " << c.name);
                    const auto stretch = [&](Plix::MemoryImage& source) {
                        return drawn([&](Surface& s) {
                            DoubleRect part;
                            Rect clipped;
                            const Rect clip = c.clip.width > 0 ? c.clip : Rect(0, 0, s.Width(), s.Height());
                            if (surface::ClipStretchRects(c.src, clip, c.dest, part, clipped, c.mirrored)) {
                                surface::StretchNearest(s.Target(), s.Format(), source, clipped, part, c.color,
                                                        c.mode, c.mirrored);
                            }
                        });
                    };
                    const auto dense = stretch(*sources.real);
                    const uint64_t copies = Plix::MemoryImage::DenseCopies();
                    ASSERT_EQ(dense, stretch(*packed));
                    EXPECT_EQ(Plix::MemoryImage::DenseCopies(), copies);
                }
                struct Copy {
                    int x, y;
                    Rect part;
                };
                for (const Copy at : {Copy{3, 2, Rect(1, 2, w - 1, h - 3)}, Copy{-2, -1, Rect(5, 0, w - 5, h)},
                                      Copy{sw - w / 2, sh - h + 1, all}}) {
                    for (bool keyed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << simd::LevelName(level) << ", "
                                                        << Name(layout) << (keyed ? ", keyed" : ", unkeyed")
                                                        << " copy at " << at.x << ", " << at.y);
                        const auto copy = [&](Plix::MemoryImage& source) {
                            return drawn([&](Surface& s) {
                                surface::BlitCopy(s.Target(), s.Format(), source, at.x, at.y, at.part, keyed);
                            });
                        };
                        const auto dense = copy(*sources.real);
                        const uint64_t copies = Plix::MemoryImage::DenseCopies();
                        ASSERT_EQ(dense, copy(*packed));
                        EXPECT_EQ(Plix::MemoryImage::DenseCopies(), copies);
                    }
                }
                EXPECT_TRUE(packed->NativeAlphaPacked());
            }
        }
    }
}

// The software image's untinted blit onto an opaque image walks the same table.
TEST(MemoryImageBlitRuns, RandomAlphaMasksDrawAsSinglePixelRunsDo) {
    const testing_support::LevelRestore restoreLevel;
    std::mt19937 random(0x50F7);
    for (int trial = 0; trial < 80; ++trial) {
        const int w = 1 + static_cast<int>(random() % (trial % 4 == 0 ? 900 : 70)), h = 1 + static_cast<int>(random() % 3);
        // The first trials begin with the fixed rows.
        std::string start;
        for (const RowCase& c : RowCases()) {
            if (trial < 10 && c.pattern.size() >= static_cast<size_t>(w)) start += c.pattern.substr(0, static_cast<size_t>(w));
        }
        SourcePair sources(w, h, FromPattern(RandomPattern(random, static_cast<size_t>(w) * h, ".#%", start), random));
        const int from = static_cast<int>(random() % static_cast<uint32_t>(w));
        const Rect part(from, 0, w - from, h);
        std::vector<uint32_t> backdrop(static_cast<size_t>(w + 4) * h);
        for (uint32_t& p : backdrop) p = 0xFF000000u | static_cast<uint32_t>(random());
        for (Level level : testing_support::CpuLevels()) {
            simd::ForceLevel(level);
            const auto drawn = [&](Plix::MemoryImage& source) {
                auto dest = drawtest::FromPixels(w + 4, h, backdrop);
                dest->CommitBits();
                dest->DrawImage(source, 2, 0, part, Color::White, DrawModeNormal);
                return drawtest::Pixels(*dest);
            };
            ASSERT_EQ(drawn(*sources.real), drawn(*sources.single))
                << simd::LevelName(level) << ", trial " << trial << ": " << w << " x " << h << " from " << from;
        }
    }
}

}  // namespace
