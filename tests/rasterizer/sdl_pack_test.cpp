// An outside judge of the pixel packing: SDL's own mapping of a colour into the 5-6-5, 5-5-5 and x8-8-8
// layouts, which truncates the low bits exactly as the fillers must.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/rasterizer/filler_canvas.h"

#include <SDL.h>

namespace {

using namespace filler_test;
using rasterref::Vertex;

struct Layout {
    int texturedEntry;  // the plain textured member: an opaque write of the texel
    int colourEntry;    // the vertex-colour member
    Uint32 sdlFormat;
    uint32_t colourMask;  // the bits SDL's mapping defines
    uint32_t fixedBits;   // bits every store sets regardless of the colour
};

const Layout kLayouts[] = {
    {80, 68, SDL_PIXELFORMAT_RGB565, 0xFFFF, 0},
    {112, 100, SDL_PIXELFORMAT_RGB555, 0xFFFF, 0},
    {48, 36, SDL_PIXELFORMAT_RGB888, 0xFFFFFF, 0xFF000000},
};

// Every one of the 2^24 colours, as a 4096 x 4096 texture drawn one texel per pixel.
TEST(SdlPackOracle, EveryColourPacksLikeSdlMapRgb) {
    constexpr int kSide = 4096;
    Texels texels{std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide), kSide, kSide};
    for (uint32_t i = 0; i < texels.data.size(); ++i) texels.data[i] = (i * 0x9Du) << 24 | i;  // alpha is ignored

    auto corner = [](double x, double y) {
        Vertex v = At(x, y);
        v.u = v.x, v.v = v.y;
        return v;
    };
    const Vertex upper[3] = {corner(0, 0), corner(kSide, 0), corner(0, kSide)};
    const Vertex lower[3] = {corner(kSide, 0), corner(kSide, kSide), corner(0, kSide)};

    for (const Layout& layout : kLayouts) {
        SDL_PixelFormat* format = SDL_AllocFormat(layout.sdlFormat);
        ASSERT_NE(format, nullptr) << SDL_GetError();
        Canvas canvas(rasterref::FormatOfIndex(layout.texturedEntry), kSide, kSide, 1);
        DrawEntry(layout.texturedEntry, upper, texels, kWhite, canvas);
        DrawEntry(layout.texturedEntry, lower, texels, kWhite, canvas);
        ASSERT_EQ(canvas.GuardDamage(), "");
        int mismatches = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t colour = static_cast<uint32_t>(y) * kSide + x;
                const uint32_t want =
                    (SDL_MapRGB(format, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF) & layout.colourMask) |
                    layout.fixedBits;
                const uint32_t got = canvas.Get(x, y);
                if (got != want && ++mismatches <= 5)
                    ADD_FAILURE() << EntryName(layout.texturedEntry) << " colour 0x" << std::hex << colour << ": got 0x"
                                  << got << ", SDL 0x" << want;
            }
        EXPECT_EQ(mismatches, 0) << EntryName(layout.texturedEntry);
        SDL_FreeFormat(format);
    }
}

// The vertex-colour members pack from the 8.16 channels by their own shifts; a sample of colours, every
// value of every channel included.
TEST(SdlPackOracle, OpaqueVertexColoursPackLikeSdlMapRgb) {
    std::vector<uint32_t> colours;
    for (uint32_t c = 0; c < 256; ++c) colours.insert(colours.end(), {c << 16, c << 8, c, c * 0x010101u});
    for (uint32_t i = 0; i < 512; ++i) colours.push_back((i * 2654435761u) >> 8);
    for (const Layout& layout : kLayouts) {
        SDL_PixelFormat* format = SDL_AllocFormat(layout.sdlFormat);
        ASSERT_NE(format, nullptr) << SDL_GetError();
        for (uint32_t colour : colours) {
            const UniformResult got = DrawUniform(layout.colourEntry, OnVertex(0xFF0000, colour, 0));
            ASSERT_EQ(got.problem, "");
            const uint32_t want =
                (SDL_MapRGB(format, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF) & layout.colourMask) |
                layout.fixedBits;
            ASSERT_EQ(got.value, want) << EntryName(layout.colourEntry) << std::hex << " colour 0x" << colour;
        }
        SDL_FreeFormat(format);
    }
}

}  // namespace
