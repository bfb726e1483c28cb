// An outside judge for the software image's blending: pixman, which nobody here wrote, runs OVER and ADD on the
// same random (seeded) pixels, and every channel of our result must lie within a few levels of pixman's.
//
// What this catches: swapped or shifted channels, an alpha taken from the wrong pixel or inverted, straight and
// premultiplied colour confused (the composite onto a translucent destination is the likely place), a result
// alpha computed wrongly, source or destination rows addressed with the wrong pitch or offset, a run of like
// pixels (up to and past the 255-pixel cap of the run cache) cut or extended, pixels outside the drawn
// rectangle touched. What it cannot catch: our exact rounding (we divide by 256 and truncate where pixman
// rounds a division by 255; the unit tests pin the exact values), tints, and whatever both sides might share.
//
// Comparisons are made on premultiplied values: pixman works premultiplied, our images hold straight alpha, and
// a straight colour under a small alpha is too sensitive to rounding to compare. The tolerances are the worst
// differences between our blend arithmetic and exactly rounded premultiplied arithmetic over all inputs:
//   - fill with a translucent colour over an opaque destination: 2 (one truncation, a /256 where pixman has /255);
//   - translucent source over an opaque destination (the run path): 3 (blue is truncated twice);
//   - anything over a translucent or transparent destination (the composite): 4 (the colour weight 255 m / A is
//     truncated too, and the result alpha may differ by one, which moves a bright premultiplied channel by one);
//   - additive: 0 for an opaque source (a plain saturating add on both sides), 2 for a translucent one.
// A swapped channel or a wrong alpha is off by tens of levels on random pixels.

#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/software/memory_image.h"

namespace pixman_oracle_test {

namespace {

using Pixels = std::vector<uint32_t>;

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// x * a / 255, rounded to nearest: what pixman computes for every premultiplication.
uint32_t Mul255(uint32_t x, uint32_t a) {
    const uint32_t t = x * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    return a << 24 | Mul255(Channel(p, 16), a) << 16 | Mul255(Channel(p, 8), a) << 8 | Mul255(Channel(p, 0), a);
}

Pixels Premultiplied(const Pixels& straight) {
    Pixels out(straight.size());
    for (size_t i = 0; i < straight.size(); ++i) out[i] = Premultiply(straight[i]);
    return out;
}

// ---- Inputs ------------------------------------------------------------------------------------------------

enum class Alphas {
    Opaque,       // every pixel 255
    Runs,         // runs of transparent, opaque and translucent pixels, some longer than 255
    Translucent,  // any alpha, pixel by pixel, with a good share of 0 and 255
};

// Random colours under the given alphas. Runs have random lengths of 1 to 40 pixels, and one in eight is long
// (up to 300), so wide images cross the run cache's cap.
Pixels RandomPixels(std::mt19937& rng, int width, int height, Alphas alphas) {
    std::uniform_int_distribution<uint32_t> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 7);
    Pixels pixels(static_cast<size_t>(width) * height);
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        int left = 0;      // pixels left in the current run
        uint32_t kind = 0;  // 0 transparent, 1 opaque, 2 translucent
        for (int x = 0; x < width; ++x, ++i) {
            const uint32_t rgb = byte(rng) << 16 | byte(rng) << 8 | byte(rng);
            uint32_t a = 255;
            if (alphas == Alphas::Runs) {
                if (left == 0) {
                    kind = static_cast<uint32_t>(pick(rng) % 3);
                    left = pick(rng) == 0 ? std::uniform_int_distribution<int>(1, 300)(rng)
                                          : std::uniform_int_distribution<int>(1, 40)(rng);
                }
                --left;
                a = kind == 0 ? 0 : kind == 1 ? 255 : std::uniform_int_distribution<uint32_t>(1, 254)(rng);
            } else if (alphas == Alphas::Translucent) {
                const int k = pick(rng);
                a = k == 0 ? 0 : k == 1 ? 255 : byte(rng);
            }
            pixels[i] = a << 24 | rgb;
        }
    }
    return pixels;
}

// An image holding the pixels, its transparency flags scanned from them.
std::unique_ptr<Plix::MemoryImage> MakeImage(const Pixels& pixels, int width, int height) {
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// ---- pixman ------------------------------------------------------------------------------------------------

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

PixmanImage Wrap(Pixels& premultiplied, int width, int height) {
    return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied.data(), width * 4));
}

// A solid premultiplied colour from a straight ARGB word.
PixmanImage Solid(uint32_t straight) {
    const uint32_t p = Premultiply(straight);
    const auto wide = [p](int shift) { return static_cast<uint16_t>(Channel(p, shift) * 257); };
    const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
    return PixmanImage(pixman_image_create_solid_fill(&colour));
}

// ---- Comparison --------------------------------------------------------------------------------------------

// Every channel of our straight-alpha result, premultiplied, within `tolerance` of pixman's premultiplied
// result. The failure names the worst pixel with both values and its input.
testing::AssertionResult Agree(const Pixels& ours, const Pixels& theirs, const Pixels& before, int width,
                               int tolerance) {
    int worst = -1;
    size_t at = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const uint32_t o = Premultiply(ours[i]);
        for (int shift : {0, 8, 16, 24}) {
            const int diff =
                std::abs(static_cast<int>(Channel(o, shift)) - static_cast<int>(Channel(theirs[i], shift)));
            if (diff > worst) {
                worst = diff;
                at = i;
            }
        }
    }
    if (worst <= tolerance) return testing::AssertionSuccess();
    std::ostringstream text;
    text << "pixel (" << at % width << ", " << at / width << ") differs by " << worst
         << " (tolerance " << tolerance << "): ours " << std::hex << ours[at] << " (premultiplied "
         << Premultiply(ours[at]) << "), pixman " << theirs[at] << ", destination before " << before[at];
    return testing::AssertionFailure() << text.str();
}

// ---- Fills -------------------------------------------------------------------------------------------------

struct FillCase {
    const char* name;
    Alphas destination;
    uint32_t alpha;  // of the fill colour
    int tolerance;
};

TEST(PixmanOracle, FillRectMatchesOverOfASolidColour) {
    const FillCase cases[] = {
        {"translucent over opaque", Alphas::Opaque, 77, 2},
        {"nearly transparent over opaque", Alphas::Opaque, 3, 2},
        {"translucent over mixed alpha", Alphas::Translucent, 160, 4},
        {"nearly opaque over mixed alpha", Alphas::Translucent, 250, 4},
        {"opaque over mixed alpha", Alphas::Translucent, 255, 0},
    };
    constexpr int kWidth = 43, kHeight = 27;
    const Rect rect(5, 3, 31, 19);
    std::mt19937 rng(20261210);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 4; ++round) {
            const Pixels before = RandomPixels(rng, kWidth, kHeight, c.destination);
            const uint32_t colour = c.alpha << 24 | (rng() & 0xFFFFFF);
            auto ours = MakeImage(before, kWidth, kHeight);
            ours->FillRect(rect, Color(colour), DrawModeNormal);

            Pixels theirs = Premultiplied(before);
            PixmanImage dest = Wrap(theirs, kWidth, kHeight);
            PixmanImage solid = Solid(colour);
            pixman_image_composite32(PIXMAN_OP_OVER, solid.get(), nullptr, dest.get(), 0, 0, 0, 0, rect.x, rect.y,
                                     rect.width, rect.height);

            const Pixels result(ours->GetBits(), ours->GetBits() + before.size());
            EXPECT_TRUE(Agree(result, theirs, before, kWidth, c.tolerance)) << "colour " << std::hex << colour;
        }
    }
}

// ---- Blits -------------------------------------------------------------------------------------------------

struct BlitCase {
    const char* name;
    int mode;
    Alphas source;
    Alphas destination;  // Opaque: the flags say opaque and the run path is taken
    pixman_op_t op;
    int tolerance;
};

// A source rectangle inside a larger source, drawn at an offset inside a larger destination.
struct Geometry {
    int sourceWidth, sourceHeight;
    Rect sourceRect;
    int destWidth, destHeight;
    int x, y;
};

TEST(PixmanOracle, DrawImageMatchesOverAndAdd) {
    const BlitCase cases[] = {
        {"normal onto an opaque destination (runs)", DrawModeNormal, Alphas::Runs, Alphas::Opaque,
         PIXMAN_OP_OVER, 3},
        {"normal onto an opaque destination (mixed alphas)", DrawModeNormal, Alphas::Translucent,
         Alphas::Opaque, PIXMAN_OP_OVER, 3},
        {"normal onto a destination with transparent pixels", DrawModeNormal, Alphas::Translucent,
         Alphas::Translucent, PIXMAN_OP_OVER, 4},
        {"normal of runs onto a destination with transparent pixels", DrawModeNormal, Alphas::Runs,
         Alphas::Translucent, PIXMAN_OP_OVER, 4},
        {"additive of an opaque source", DrawModeAdditive, Alphas::Opaque, Alphas::Opaque, PIXMAN_OP_ADD, 0},
        {"additive of a translucent source", DrawModeAdditive, Alphas::Runs, Alphas::Opaque, PIXMAN_OP_ADD,
         2},
    };
    const Geometry geometries[] = {
        {41, 19, Rect(3, 2, 35, 15), 53, 29, 9, 7},
        {310, 5, Rect(4, 1, 300, 3), 317, 6, 2, 2},  // rows wider than the run cache's cap
    };
    std::mt19937 rng(4242);
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Geometry& g : geometries) {
            SCOPED_TRACE(g.sourceWidth);
            for (int round = 0; round < 3; ++round) {
                const Pixels sourcePixels = RandomPixels(rng, g.sourceWidth, g.sourceHeight, c.source);
                const Pixels before = RandomPixels(rng, g.destWidth, g.destHeight, c.destination);
                auto source = MakeImage(sourcePixels, g.sourceWidth, g.sourceHeight);
                auto ours = MakeImage(before, g.destWidth, g.destHeight);
                ASSERT_EQ(ours->HasTrans || ours->HasAlpha, c.destination != Alphas::Opaque);
                ours->DrawImage(*source, g.x, g.y, g.sourceRect, Color::White, c.mode);

                Pixels sourceCopy = Premultiplied(sourcePixels);
                Pixels theirs = Premultiplied(before);
                PixmanImage src = Wrap(sourceCopy, g.sourceWidth, g.sourceHeight);
                PixmanImage dest = Wrap(theirs, g.destWidth, g.destHeight);
                pixman_image_composite32(c.op, src.get(), nullptr, dest.get(), g.sourceRect.x, g.sourceRect.y, 0, 0,
                                         g.x, g.y, g.sourceRect.width, g.sourceRect.height);

                const Pixels result(ours->GetBits(), ours->GetBits() + before.size());
                EXPECT_TRUE(Agree(result, theirs, before, g.destWidth, c.tolerance));
            }
        }
    }
}

}  // namespace

}  // namespace pixman_oracle_test
