// The stretches of the software image, nearest-pixel and filtered, give the scalar bytes at every vector level:
// the same draw on like pixels at each level the CPU has, compared with the scalar level's result.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "graphics/software/memory_image.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/random_art.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
using testing_support::RandomArt;

enum class SourceKind { Plain, Palettized, Self };

struct Draw {
    int sourceWidth, sourceHeight;
    Rect dest, source, clip;
    SourceKind kind;
    bool fast = true;  // the nearest-pixel stretch, else the filtered one
};

// The destination's pixels after the draw at each level, the scalar level first. The destination is
// destWidth x destHeight of random pixels of every alpha.
std::vector<std::vector<uint32_t>> AtEveryLevel(const Draw& d, int destWidth, int destHeight, uint32_t seed) {
    std::mt19937 random(seed);
    const size_t sourceCount = static_cast<size_t>(d.sourceWidth) * d.sourceHeight;
    std::vector<uint32_t> art = RandomArt(sourceCount, random);
    if (d.kind == SourceKind::Palettized) {
        for (size_t i = 0; i < art.size(); ++i) art[i] = art[i * 7 % std::min<size_t>(art.size(), 37)];
    }
    const std::vector<uint32_t> backdrop = RandomArt(static_cast<size_t>(destWidth) * destHeight, random);
    std::vector<std::vector<uint32_t>> results;
    const testing_support::LevelRestore restoreLevel;
    for (Level level : testing_support::CpuLevels()) {
        Plix::simd::ForceLevel(level);
        Plix::MemoryImage dest(nullptr);
        dest.SetBits(backdrop.data(), destWidth, destHeight, true);
        Plix::MemoryImage source(nullptr);
        source.SetBits(art.data(), d.sourceWidth, d.sourceHeight, true);
        if (d.kind == SourceKind::Palettized) {
            EXPECT_TRUE(source.Palletize());
        }
        dest.DrawImageStretched(d.kind == SourceKind::Self ? dest : source, d.dest, d.source, d.clip, Color::White,
                                DrawModeNormal, d.fast);
        const uint32_t* bits = dest.GetBits();
        const size_t count = static_cast<size_t>(destWidth) * destHeight;
        EXPECT_EQ(bits[count], Plix::MemoryImage::kGuardWord);
        results.emplace_back(bits, bits + count);
    }
    return results;
}

void ExpectAlike(const std::vector<std::vector<uint32_t>>& results) {
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i], results[0]) << Plix::simd::LevelName(testing_support::CpuLevels()[i]);
    }
}

// Shrinking, enlarging, 1:1 (read in place) and mixed scales, source rectangles reaching past the source, rows
// wider than the stack's scratch and runs of more source rows than one gather takes; each with random clips,
// from plain, palettized and self sources, through either stretch.
TEST(StretchLevels, BothStretchesDrawTheScalarBytes) {
    struct Case {
        int sourceWidth, sourceHeight;
        Rect dest, source;
    };
    const Case cases[] = {
        {64, 8, Rect(3, 2, 32, 4), Rect(0, 0, 64, 8)},        // 0.5 both ways
        {61, 9, Rect(1, 1, 23, 3), Rect(2, 1, 59, 8)},        // about 0.38 and 0.37
        {13, 5, Rect(0, 0, 67, 10), Rect(0, 0, 13, 5)},       // about 5 and 2
        {20, 6, Rect(-4, 1, 30, 9), Rect(1, 0, 19, 6)},       // 1.5, cut on the left
        {40, 7, Rect(2, -2, 17, 12), Rect(-3, 1, 46, 5)},     // shrinking across, enlarging down, past the source
        {70, 12, Rect(5, 0, 61, 10), Rect(3, 1, 61, 12)},     // 1:1 across: the source read in place
        {7, 30, Rect(5, 0, 61, 4), Rect(0, 0, 7, 30)},        // enlarging across, shrinking down
        {90, 3, Rect(0, 3, 1, 5), Rect(0, 0, 90, 3)},         // one column of 90
        {9, 300, Rect(2, 0, 20, 70), Rect(0, 1, 9, 299)},     // more source rows than a gather takes
        {3000, 2, Rect(0, 0, 2400, 3), Rect(5, 0, 2990, 2)},  // rows wider than the scratch
    };
    std::mt19937 random(17);
    for (const bool fast : {true, false}) {
        for (const Case& c : cases) {
            const int destWidth = std::max(70, c.dest.x + c.dest.width);
            const int destHeight = std::max(10, c.dest.y + c.dest.height);
            for (int round = 0; round < 6; ++round) {
                const Rect whole(0, 0, destWidth, destHeight);
                const Rect clip = round == 0 ? whole
                                             : Rect(static_cast<int>(random() % 40), static_cast<int>(random() % 6),
                                                    1 + static_cast<int>(random() % (destWidth - 1)),
                                                    1 + static_cast<int>(random() % (destHeight - 1)));
                const SourceKind kind = static_cast<SourceKind>(round % 3);
                SCOPED_TRACE(testing::Message() << (fast ? "fast " : "filtered ") << c.dest.x << "," << c.dest.y
                                                << " " << c.dest.width << "x" << c.dest.height << " round " << round);
                const Draw draw{c.sourceWidth, c.sourceHeight, c.dest, c.source, clip, kind, fast};
                ExpectAlike(AtEveryLevel(draw, destWidth, destHeight, random()));
            }
        }
    }
}

// Rows of every length up to 67 at every destination offset within a vector, 1:1 (in place) and enlarged.
TEST(StretchLevels, FastStretchRowsOfEveryLengthAndOffset) {
    uint32_t seed = 1;
    for (int length = 0; length <= 67; ++length) {
        for (int offset = 0; offset < 8; ++offset) {
            for (int scale : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " offset " << offset << " scale " << scale);
                const Rect dest(offset, 1, length, 3);
                const Rect source(1 + offset % 3, 0, (length + scale - 1) / scale + (length == 0 ? 1 : 0), 3);
                ExpectAlike(AtEveryLevel({72, 3, dest, source, Rect(0, 0, 80, 5), SourceKind::Plain}, 80, 5, seed++));
            }
        }
    }
}

}  // namespace
