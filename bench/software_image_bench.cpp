// Throughput of the software image's renderers: fills, the plain blit in each of its paths, the fast and the
// filtered stretch, the rotated blit and the matrix blit, each next to the same work done on this machine by
// SDL2 (its surface blitter, and its software renderer where the blitter has no such operation) and by pixman,
// with memcpy (and aligned vector stores for fills) as the ceiling of an opaque copy. Items are destination
// pixels: the rectangle drawn, or for the rotated and matrix blits the area the transformed source covers (the
// same figure for every contender, whatever it touches around it).
//
// Benchmarks are named <what>/<case>/<size>/<who>, who being ours (ours-sse2, ours-scalar at a forced vector
// level), sdl, pixman or ceiling, so that the
// contenders of one row sort side by side; the table at the end gives each row in Mpixel/s with our ratios.
// <size> is the source for blits, rotations and matrix blits, the destination for fills and stretches; 1024x768
// is a full screen. Every destination is a 1024 x 768 screen (larger for the rotated and matrix blits, so the
// whole turned source fits), opaque unless the case says otherwise.
//
// What the peers do, so the rows compare like with like:
//   - Opaque blit: SDL_BlitSurface with SDL_BLENDMODE_NONE; pixman SRC; the ceiling copies rows with memcpy.
//   - Sprite, translucent, glyphs, composite: SDL_BLENDMODE_BLEND; pixman OVER of the premultiplied source. The
//     composite draws onto a fresh copy of its translucent destination each time (restored untimed).
//   - Tints: SDL's colour modulation with BLEND; pixman OVER through a solid mask, which is other work than ours
//     (pixman has no colour-only modulation): for the grey tint the mask's alpha, which lowers the sprite's alpha
//     as well as its colour (ours keeps the alpha), and for the colour tint a component-alpha mask (an alpha per
//     channel). pixman's runs of those rows carry a label saying so, and the table a letter in its "peer" column
//     (a: alpha lowered, c: component alpha).
//   - Additive: SDL_BLENDMODE_ADD; pixman ADD.
//   - Fills: SDL_FillRect, and for a translucent colour SDL_RenderFillRect with BLEND through SDL's software
//     renderer on the destination surface; pixman SRC / OVER of a solid colour.
//   - Fast stretch: SDL_BlitScaled with BLEND (nearest); filtered stretch: SDL's software renderer with a linear
//     texture (it stretches bilinearly into a scratch surface, then blends); pixman OVER through a scaling
//     transform, PIXMAN_FILTER_NEAREST / BILINEAR. Our filtered shrink averages every covered source pixel,
//     the peers' bilinear sampling reads four, so at 0.5x ours does more work per output pixel.
//   - Rotated and matrix blits: SDL_RenderCopyEx through the software renderer (linear or nearest texture);
//     pixman OVER through an affine transform over the destination box, BILINEAR or NEAREST.
//
//   software_image_bench                                   everything (a few minutes: 3 repetitions of each, the
//                                                           table taking the median), then the table
//   software_image_bench --benchmark_filter='^Blit/.*/256/' one part
//   software_image_bench --benchmark_min_time=0.2           steadier figures (the default is 0.1 s per run)
//   software_image_bench --benchmark_out=runs.json --benchmark_out_format=json
//                                                           every run to a file as well

#include <emmintrin.h>
#include <pixman.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/median_rates.h"
#include "bench/sdl_handles.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"
#include "graphics/software/memory_image.h"
#include "rasterizer/simd/simd_level.h"

namespace bench {
namespace {

using Pixels = std::vector<uint32_t>;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kAngleDegrees = 30.0;
constexpr double kMatrixScale = 1.25;

struct Size {
    int width;
    int height;
    const char* label;
};
const Size kSizes[] = {{64, 64, "64"}, {256, 256, "256"}, {kScreenWidth, kScreenHeight, "1024x768"}};

// ---- Pixels ------------------------------------------------------------------------------------------------

uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

enum class Content {
    Opaque,       // every pixel opaque
    Sprite,       // an ellipse: transparent outside, opaque inside, a 3-pixel translucent rim (typical game art)
    Translucent,  // every pixel translucent (alpha 1..254): the blend of every pixel
    Backdrop,     // a translucent destination: alphas 0..255, a good share of 0 and 255
    Glyphs,       // antialiased text: short opaque strokes between gaps, a translucent pixel at each edge
};

Pixels MakePixels(int width, int height, Content content, uint32_t salt) {
    Pixels pixels(static_cast<size_t>(width) * height);
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salt);
            uint32_t a = 255;
            switch (content) {
                case Content::Opaque: break;
                case Content::Sprite: {
                    const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
                    // Distance inside the rim in pixels, roughly.
                    const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy);
                    a = inside <= 0 ? 0 : inside >= 3 ? 255 : static_cast<uint32_t>(inside * 85);
                    break;
                }
                case Content::Translucent: a = 1 + (h >> 24) % 254; break;
                case Content::Glyphs: {
                    const uint32_t period = 7 + Hash(0, static_cast<uint32_t>(y), salt) % 5;
                    const uint32_t phase = (static_cast<uint32_t>(x) + Hash(1, static_cast<uint32_t>(y), salt)) % period;
                    a = phase < 3 ? 0 : phase == 3 || phase == period - 1 ? 40 + (h >> 24) % 170 : 255;
                    break;
                }
                case Content::Backdrop: {
                    const uint32_t k = (h >> 24) & 7;
                    a = k == 0 ? 0 : k == 1 ? 255 : (h >> 16) & 0xFF;
                    break;
                }
            }
            pixels[static_cast<size_t>(y) * width + x] = a << 24 | (h & 0xFFFFFF);
        }
    }
    return pixels;
}

uint32_t Mul255(uint32_t x, uint32_t a) {
    const uint32_t t = x * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// pixman reads and writes premultiplied pixels.
Pixels Premultiplied(const Pixels& straight) {
    Pixels out(straight.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        const uint32_t p = straight[i], a = p >> 24;
        out[i] = a << 24 | Mul255((p >> 16) & 0xFF, a) << 16 | Mul255((p >> 8) & 0xFF, a) << 8 | Mul255(p & 0xFF, a);
    }
    return out;
}

// ---- Cases -------------------------------------------------------------------------------------------------

enum class Kind { Fill, Blit, Stretch, Rotate, Matrix };

struct Case {
    const char* what;  // Fill, Blit, Stretch, Rotate, Matrix
    std::string name;
    Kind kind;
    Content source;       // blits and transforms
    Content destination;  // Opaque or Backdrop
    uint32_t colour;      // fills: straight ARGB
    Color tint;           // blits: Color::White for none
    int mode;             // DrawModeNormal / DrawModeAdditive
    double scale;         // stretches and matrix blits
    bool filtered;        // stretches and matrix blits: bilinear (rotations always are)
    bool ceiling;         // a ceiling (memcpy or a store loop) is measured
};

const Color kGreyTint(160, 160, 160, 255);
const Color kColourTint(255, 200, 120, 255);

std::vector<Case> Cases() {
    const Color white = Color::White;
    const int normal = DrawModeNormal, additive = DrawModeAdditive;
    const Content opaque = Content::Opaque, sprite = Content::Sprite, translucent = Content::Translucent;
    std::vector<Case> cases = {
        {"Fill", "opaque", Kind::Fill, opaque, opaque, 0xFF4080C0u, white, normal, 1, false, true},
        {"Fill", "alpha", Kind::Fill, opaque, opaque, 0x804080C0u, white, normal, 1, false, false},
        {"Blit", "opaque", Kind::Blit, opaque, opaque, 0, white, normal, 1, false, true},
        {"Blit", "sprite", Kind::Blit, sprite, opaque, 0, white, normal, 1, false, false},
        {"Blit", "translucent", Kind::Blit, translucent, opaque, 0, white, normal, 1, false, false},
        {"Blit", "glyphs", Kind::Blit, Content::Glyphs, opaque, 0, white, normal, 1, false, false},
        {"Blit", "composite", Kind::Blit, translucent, Content::Backdrop, 0, white, normal, 1, false, false},
        {"Blit", "tint-grey", Kind::Blit, sprite, opaque, 0, kGreyTint, normal, 1, false, false},
        {"Blit", "tint-colour", Kind::Blit, sprite, opaque, 0, kColourTint, normal, 1, false, false},
        {"Blit", "additive", Kind::Blit, sprite, opaque, 0, white, additive, 1, false, false},
    };
    for (bool filtered : {false, true}) {
        for (double scale : {0.5, 1.5, 3.0}) {
            const std::string name =
                std::string(filtered ? "filtered-" : "fast-") + (scale == 0.5 ? "0.5x" : scale == 1.5 ? "1.5x" : "3x");
            cases.push_back({"Stretch", name, Kind::Stretch, sprite, opaque, 0, white, normal, scale, filtered, false});
        }
    }
    // The sprite's opaque inside is written without reading the destination; an "alpha" row stretches a source
    // whose every pixel is translucent, so every pixel blends.
    for (double scale : {0.5, 1.5}) {
        const std::string name = std::string("filtered-") + (scale == 0.5 ? "0.5x" : "1.5x") + "-alpha";
        cases.push_back({"Stretch", name, Kind::Stretch, translucent, opaque, 0, white, normal, scale, true, false});
    }
    cases.push_back({"Rotate", "30deg", Kind::Rotate, sprite, opaque, 0, white, normal, 1, true, false});
    cases.push_back(
        {"Matrix", "30deg-1.25x-nearest", Kind::Matrix, sprite, opaque, 0, white, normal, kMatrixScale, false, false});
    cases.push_back(
        {"Matrix", "30deg-1.25x-bilinear", Kind::Matrix, sprite, opaque, 0, white, normal, kMatrixScale, true, false});
    return cases;
}

// Where a case draws: the source, the destination and the destination rectangle.
struct Layout {
    int sourceWidth = 0, sourceHeight = 0;
    int destWidth = kScreenWidth, destHeight = kScreenHeight;
    int x = 0, y = 0;                   // top-left of the drawn rectangle (blits, fills, stretches)
    int drawWidth = 0, drawHeight = 0;   // the drawn rectangle (blits, fills, stretches)
    int64_t pixels = 0;                 // items per iteration
};

Layout LayoutOf(const Case& c, const Size& size) {
    Layout l;
    // Smaller work lands away from the screen's corner, on no particular alignment.
    const bool full = size.width == kScreenWidth && size.height == kScreenHeight;
    l.x = full ? 0 : 37;
    l.y = full ? 0 : 21;
    switch (c.kind) {
        case Kind::Fill:
        case Kind::Blit:
            l.sourceWidth = l.drawWidth = size.width;
            l.sourceHeight = l.drawHeight = size.height;
            break;
        case Kind::Stretch:
            l.drawWidth = size.width;
            l.drawHeight = size.height;
            l.sourceWidth = std::max(1, static_cast<int>(std::lround(size.width / c.scale)));
            l.sourceHeight = std::max(1, static_cast<int>(std::lround(size.height / c.scale)));
            break;
        case Kind::Rotate:
        case Kind::Matrix: {
            l.sourceWidth = size.width;
            l.sourceHeight = size.height;
            const double s = c.kind == Kind::Matrix ? c.scale : 1.0;
            const double r = kAngleDegrees * std::numbers::pi / 180.0;
            const double w = size.width * s, h = size.height * s;
            l.destWidth = static_cast<int>(std::ceil(w * std::cos(r) + h * std::sin(r))) + 4;
            l.destHeight = static_cast<int>(std::ceil(w * std::sin(r) + h * std::cos(r))) + 4;
            l.x = l.y = 0;
            l.drawWidth = l.destWidth;
            l.drawHeight = l.destHeight;
            l.pixels = static_cast<int64_t>(std::llround(w * h));
            return l;
        }
    }
    l.pixels = static_cast<int64_t>(l.drawWidth) * l.drawHeight;
    return l;
}

uint32_t SourceSalt(const Case& c) { return static_cast<uint32_t>(c.source) + 1; }

// A blit onto a translucent destination changes what the next one blends onto (its pixels grow opaque), so
// such a case puts the drawn rectangle back outside the timing before each draw, for every contender alike.
bool FreshDestination(const Case& c) { return c.kind == Kind::Blit && c.destination != Content::Opaque; }

void Restore(benchmark::State& state, const Layout& l, uint32_t* dest, const Pixels& backdrop) {
    state.PauseTiming();
    for (int y = 0; y < l.drawHeight; ++y) {
        const size_t at = static_cast<size_t>(l.y + y) * l.destWidth + l.x;
        std::memcpy(dest + at, backdrop.data() + at, static_cast<size_t>(l.drawWidth) * sizeof(uint32_t));
    }
    state.ResumeTiming();
}

void Finish(benchmark::State& state, const Layout& l) { state.SetItemsProcessed(state.iterations() * l.pixels); }

// ---- Ours --------------------------------------------------------------------------------------------------

void RunOurs(benchmark::State& state, const Case& c, const Size& size) {
    const Layout l = LayoutOf(c, size);
    const Pixels backdrop = MakePixels(l.destWidth, l.destHeight, c.destination, 99);
    Plix::MemoryImage dest(nullptr);
    dest.SetBits(backdrop.data(), l.destWidth, l.destHeight, true);
    if ((dest.HasTrans || dest.HasAlpha) != (c.destination != Content::Opaque)) {
        state.SkipWithError("the destination's flags do not match its pixels");
        return;
    }
    Plix::MemoryImage source(nullptr);
    if (c.kind != Kind::Fill) {
        const Pixels pixels = MakePixels(l.sourceWidth, l.sourceHeight, c.source, SourceSalt(c));
        source.SetBits(pixels.data(), l.sourceWidth, l.sourceHeight, true);
    }
    const Rect sourceRect(0, 0, l.sourceWidth, l.sourceHeight);
    const Rect screen(0, 0, l.destWidth, l.destHeight);
    const float centreX = l.sourceWidth / 2.0f, centreY = l.sourceHeight / 2.0f;
    Plix::Matrix3x3 matrix;
    matrix.Translate(-centreX, -centreY);
    matrix.Scale(static_cast<float>(c.scale), static_cast<float>(c.scale));
    matrix.RotateDegrees(static_cast<float>(kAngleDegrees));
    const Plix::Matrix3x3 identity;
    const bool fresh = FreshDestination(c);

    for (auto _ : state) {
        if (fresh) Restore(state, l, dest.GetBits(), backdrop);
        switch (c.kind) {
            case Kind::Fill:
                dest.FillRect(Rect(l.x, l.y, l.drawWidth, l.drawHeight), Color(c.colour), DrawModeNormal);
                break;
            case Kind::Blit: dest.DrawImage(source, l.x, l.y, sourceRect, c.tint, c.mode); break;
            case Kind::Stretch:
                dest.DrawImageStretched(source, Rect(l.x, l.y, l.drawWidth, l.drawHeight), sourceRect, screen,
                                        Color::White, DrawModeNormal, !c.filtered);
                break;
            case Kind::Rotate:
                dest.DrawImageRotated(source, l.destWidth / 2.0f - centreX, l.destHeight / 2.0f - centreY,
                                      sourceRect, screen, Color::White, DrawModeNormal,
                                      kAngleDegrees * std::numbers::pi / 180.0, centreX, centreY);
                break;
            case Kind::Matrix:
                dest.DrawImageMatrix(source, l.destWidth / 2.0f, l.destHeight / 2.0f, matrix, screen,
                                     Color::White, DrawModeNormal, sourceRect, c.filtered, nullptr, Rect(), Rect(),
                                     identity);
                break;
        }
        benchmark::DoNotOptimize(dest.mBits);
        benchmark::ClobberMemory();
    }
    Finish(state, l);
}

// ---- SDL2 --------------------------------------------------------------------------------------------------


Surface WrapSurface(Pixels& pixels, int width, int height) {
    return Surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888));
}

// The operations SDL offers only through its software renderer: a translucent fill, linear stretching,
// rotation.
bool UsesRenderer(const Case& c) {
    return (c.kind == Kind::Fill && (c.colour >> 24) != 255) || (c.kind == Kind::Stretch && c.filtered) ||
           c.kind == Kind::Rotate || c.kind == Kind::Matrix;
}

void RunSdl(benchmark::State& state, const Case& c, const Size& size) {
    const Layout l = LayoutOf(c, size);
    Pixels backdrop = MakePixels(l.destWidth, l.destHeight, c.destination, 99);
    Pixels sourcePixels = MakePixels(l.sourceWidth, l.sourceHeight, c.source, SourceSalt(c));
    Surface dest = WrapSurface(backdrop, l.destWidth, l.destHeight);
    Surface source = WrapSurface(sourcePixels, l.sourceWidth, l.sourceHeight);
    if (!dest || !source) {
        state.SkipWithError((std::string("SDL surface: ") + SDL_GetError()).c_str());
        return;
    }
    const SDL_BlendMode blend = c.mode == DrawModeAdditive            ? SDL_BLENDMODE_ADD
                                : c.source == Content::Opaque ? SDL_BLENDMODE_NONE
                                                                      : SDL_BLENDMODE_BLEND;
    SDL_SetSurfaceBlendMode(source.get(), blend);
    if (c.tint != Color::White) {
        SDL_SetSurfaceColorMod(source.get(), static_cast<Uint8>(c.tint.red), static_cast<Uint8>(c.tint.green),
                               static_cast<Uint8>(c.tint.blue));
    }
    const SDL_Rect rect{l.x, l.y, l.drawWidth, l.drawHeight};
    const Uint32 fillColour = SDL_MapRGBA(dest->format, (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF,
                                          c.colour & 0xFF, c.colour >> 24);

    Renderer renderer;
    Texture texture;
    SDL_Rect target = rect;
    if (UsesRenderer(c)) {
        renderer.reset(SDL_CreateSoftwareRenderer(dest.get()));
        if (!renderer) {
            state.SkipWithError((std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError()).c_str());
            return;
        }
        if (c.kind == Kind::Fill) {
            SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer.get(), (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF, c.colour & 0xFF,
                                   c.colour >> 24);
        } else {
            texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                            l.sourceWidth, l.sourceHeight));
            if (!texture ||
                SDL_UpdateTexture(texture.get(), nullptr, sourcePixels.data(), l.sourceWidth * 4) != 0 ||
                SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0 ||
                SDL_SetTextureScaleMode(texture.get(), c.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) !=
                    0) {
                state.SkipWithError((std::string("SDL texture: ") + SDL_GetError()).c_str());
                return;
            }
        }
        if (c.kind == Kind::Rotate || c.kind == Kind::Matrix) {
            // The scaled source, centred in the destination.
            const double s = c.kind == Kind::Matrix ? c.scale : 1.0;
            const int w = static_cast<int>(std::lround(l.sourceWidth * s));
            const int h = static_cast<int>(std::lround(l.sourceHeight * s));
            target = SDL_Rect{(l.destWidth - w) / 2, (l.destHeight - h) / 2, w, h};
        }
    }

    const Pixels original = backdrop;
    const bool fresh = FreshDestination(c);
    for (auto _ : state) {
        if (fresh) Restore(state, l, backdrop.data(), original);
        int result = 0;
        SDL_Rect r = target;  // the blit functions write the clipped rectangle back
        switch (c.kind) {
            case Kind::Fill:
                result = renderer ? SDL_RenderFillRect(renderer.get(), &r) : SDL_FillRect(dest.get(), &r, fillColour);
                break;
            case Kind::Blit: result = SDL_BlitSurface(source.get(), nullptr, dest.get(), &r); break;
            case Kind::Stretch:
                result = renderer ? SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &r)
                                  : SDL_BlitScaled(source.get(), nullptr, dest.get(), &r);
                break;
            case Kind::Rotate:
            case Kind::Matrix:
                result = SDL_RenderCopyEx(renderer.get(), texture.get(), nullptr, &r, kAngleDegrees, nullptr,
                                          SDL_FLIP_NONE);
                break;
        }
        if (renderer && result == 0) result = SDL_RenderFlush(renderer.get());
        if (result != 0) {
            state.SkipWithError((std::string("SDL: ") + SDL_GetError()).c_str());
            break;
        }
        benchmark::DoNotOptimize(dest->pixels);
        benchmark::ClobberMemory();
    }
    Finish(state, l);
}

// ---- pixman ------------------------------------------------------------------------------------------------

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

PixmanImage WrapPixman(Pixels& premultiplied, int width, int height) {
    return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied.data(), width * 4));
}

PixmanImage SolidPixman(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const pixman_color_t colour{static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257),
                                static_cast<uint16_t>(b * 257), static_cast<uint16_t>(a * 257)};
    return PixmanImage(pixman_image_create_solid_fill(&colour));
}

// Where pixman's row does other work than ours, one letter each (the table's "peer" column):
//   a  the grey tint is an alpha mask: it lowers the sprite's alpha as well as its colour (ours keeps the alpha)
//   c  the colour tint is a component-alpha mask: an alpha per channel, not a plain colour modulation
std::string PixmanNotes(const Case& c) {
    if (c.tint == kGreyTint) return "a";
    if (c.tint != Color::White) return "c";
    return {};
}

// The same, spelled out for the label of pixman's runs.
std::string PixmanLabel(const Case& c) {
    const std::string notes = PixmanNotes(c);
    if (notes == "a") return "grey tint as alpha mask: lowers the alpha too";
    if (notes == "c") return "colour tint as component-alpha mask";
    return {};
}

// The affine map from destination to source coordinates (pixman transforms go that way): the source centre
// sits at the destination centre, turned by the angle and scaled.
bool SetPixmanTransform(pixman_image_t* image, const Case& c, const Layout& l) {
    const double s = c.kind == Kind::Matrix ? c.scale : 1.0;
    const double r = kAngleDegrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(r) / s, sine = std::sin(r) / s;
    const double dx = l.destWidth / 2.0, dy = l.destHeight / 2.0;
    const double sx = l.sourceWidth / 2.0, sy = l.sourceHeight / 2.0;
    pixman_f_transform f{};
    f.m[0][0] = cosine;
    f.m[0][1] = sine;
    f.m[0][2] = sx - cosine * dx - sine * dy;
    f.m[1][0] = -sine;
    f.m[1][1] = cosine;
    f.m[1][2] = sy + sine * dx - cosine * dy;
    f.m[2][2] = 1;
    pixman_transform t;
    return pixman_transform_from_pixman_f_transform(&t, &f) && pixman_image_set_transform(image, &t);
}

void RunPixman(benchmark::State& state, const Case& c, const Size& size) {
    const Layout l = LayoutOf(c, size);
    Pixels backdrop = Premultiplied(MakePixels(l.destWidth, l.destHeight, c.destination, 99));
    Pixels sourcePixels = Premultiplied(MakePixels(l.sourceWidth, l.sourceHeight, c.source, SourceSalt(c)));
    PixmanImage dest = WrapPixman(backdrop, l.destWidth, l.destHeight);
    PixmanImage source;
    PixmanImage mask;
    pixman_op_t op = c.mode == DrawModeAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (c.kind == Kind::Fill) {
        const uint32_t a = c.colour >> 24;
        source = SolidPixman(a, Mul255((c.colour >> 16) & 0xFF, a), Mul255((c.colour >> 8) & 0xFF, a),
                             Mul255(c.colour & 0xFF, a));
        if (a == 255) op = PIXMAN_OP_SRC;
    } else {
        source = WrapPixman(sourcePixels, l.sourceWidth, l.sourceHeight);
        if (c.kind == Kind::Blit && c.source == Content::Opaque) op = PIXMAN_OP_SRC;
    }
    if (!dest || !source) {
        state.SkipWithError("pixman_image_create failed");
        return;
    }
    if (c.tint == kGreyTint) {
        mask = SolidPixman(static_cast<uint32_t>(c.tint.red), 0, 0, 0);
    } else if (c.tint != Color::White) {
        mask = SolidPixman(255, static_cast<uint32_t>(c.tint.red), static_cast<uint32_t>(c.tint.green),
                           static_cast<uint32_t>(c.tint.blue));
        pixman_image_set_component_alpha(mask.get(), 1);
    }
    int sourceX = 0, sourceY = 0;  // the source position that maps to the destination rectangle's corner
    switch (c.kind) {
        case Kind::Fill:
        case Kind::Blit: break;
        case Kind::Stretch: {
            pixman_transform t;
            pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(l.sourceWidth) / l.drawWidth),
                                        pixman_double_to_fixed(static_cast<double>(l.sourceHeight) / l.drawHeight));
            pixman_image_set_transform(source.get(), &t);
            pixman_image_set_filter(source.get(), c.filtered ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                                    nullptr, 0);
            pixman_image_set_repeat(source.get(), c.filtered ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
            break;
        }
        case Kind::Rotate:
        case Kind::Matrix:
            // Destination coordinates go through the transform unchanged: source position = destination position.
            if (!SetPixmanTransform(source.get(), c, l)) {
                state.SkipWithError("pixman transform");
                return;
            }
            pixman_image_set_filter(source.get(), c.filtered ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                                    nullptr, 0);
            sourceX = l.x;
            sourceY = l.y;
            break;
    }

    const Pixels original = backdrop;
    const bool fresh = FreshDestination(c);
    for (auto _ : state) {
        if (fresh) Restore(state, l, backdrop.data(), original);
        pixman_image_composite32(op, source.get(), mask.get(), dest.get(), sourceX, sourceY, 0, 0, l.x, l.y,
                                 l.drawWidth, l.drawHeight);
        benchmark::DoNotOptimize(backdrop.data());
        benchmark::ClobberMemory();
    }
    const std::string label = PixmanLabel(c);
    if (!label.empty()) state.SetLabel(label);
    Finish(state, l);
}

// ---- Ceiling -----------------------------------------------------------------------------------------------

// The opaque copy as memcpy of each row, the opaque fill as aligned 16-byte stores along each row, four to a
// turn of the loop (on the machines measured no slower than memset or 32-byte stores, and about twice the speed
// of the compiler's own loop): the fastest plain copies and fills known here.
void StoreRow(uint32_t* row, int count, uint32_t colour) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
    int x = 0;
    for (; x < count && (reinterpret_cast<uintptr_t>(row + x) & 15) != 0; ++x) row[x] = colour;
    for (; x + 16 <= count; x += 16) {
        for (int k = 0; k < 16; k += 4) _mm_store_si128(reinterpret_cast<__m128i*>(row + x + k), v);
    }
    for (; x + 4 <= count; x += 4) _mm_store_si128(reinterpret_cast<__m128i*>(row + x), v);
    for (; x < count; ++x) row[x] = colour;
}

void RunCeiling(benchmark::State& state, const Case& c, const Size& size) {
    const Layout l = LayoutOf(c, size);
    Pixels backdrop = MakePixels(l.destWidth, l.destHeight, c.destination, 99);
    const Pixels source = MakePixels(l.sourceWidth, l.sourceHeight, c.source, SourceSalt(c));
    for (auto _ : state) {
        for (int y = 0; y < l.drawHeight; ++y) {
            uint32_t* row = backdrop.data() + static_cast<size_t>(l.y + y) * l.destWidth + l.x;
            if (c.kind == Kind::Fill) {
                StoreRow(row, l.drawWidth, c.colour);
            } else {
                std::memcpy(row, source.data() + static_cast<size_t>(y) * l.sourceWidth,
                            static_cast<size_t>(l.drawWidth) * sizeof(uint32_t));
            }
        }
        benchmark::DoNotOptimize(backdrop.data());
        benchmark::ClobberMemory();
    }
    Finish(state, l);
}

// ---- Report ------------------------------------------------------------------------------------------------

// ours runs at the best vector level the CPU has; ours-sse2 and ours-scalar force those levels (on the fills,
// blits and stretches, where row kernels do the work).
const char* const kWho[] = {"ours", "ours-sse2", "ours-scalar", "sdl", "pixman", "ceiling"};
constexpr int kWhoCount = 6;
enum Who { kOurs, kOursSse2, kOursScalar, kSdl, kPixman, kCeiling };

// The console output, then one table: each row's contenders in Mpixel/s and our ratio to each, with the rows
// behind SDL or pixman listed at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    // <what>/<case>/<size>, and the letters of PixmanNotes for it.
    void AddRow(std::string name, std::string notes) { rows_.push_back({std::move(name), std::move(notes)}); }

    void ReportRuns(const std::vector<Run>& runs) override {
        results_.Add(runs);  // with repetitions, the median stands for the name
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[320];
        std::snprintf(line, sizeof line, "\n%-38s %8s %8s %8s %8s %8s %8s   %8s %8s %8s %5s\n", "Mpixel/s", "ours",
                      "o-sse2", "o-scal", "sdl", "pixman", "ceiling", "/sdl", "/pixman", "/ceiling", "peer");
        out << line;
        std::vector<std::string> behind;
        for (const Row& entry : rows_) {
            const std::string& row = entry.name;
            double rate[kWhoCount];
            bool present[kWhoCount], any = false;
            for (int i = 0; i < kWhoCount; ++i) {
                const double perSecond = results_.PerSecond(row + "/" + kWho[i]);
                present[i] = perSecond > 0;
                rate[i] = perSecond / 1e6;
                any = any || present[i];
            }
            if (!any) continue;
            const auto figure = [&](int i) { return present[i] ? Figure(rate[i], 0) : std::string("-"); };
            const auto ratio = [&](int i) {
                return present[kOurs] && present[i] ? Figure(rate[kOurs] / rate[i], 2) : std::string("-");
            };
            const auto slower = [&](int i) { return present[kOurs] && present[i] && rate[kOurs] < rate[i]; };
            const std::string notes = present[kPixman] ? entry.notes : std::string();
            std::snprintf(line, sizeof line, "%-38s %8s %8s %8s %8s %8s %8s   %7s%c %7s%c %8s %5s\n", row.c_str(),
                          figure(kOurs).c_str(), figure(kOursSse2).c_str(), figure(kOursScalar).c_str(),
                          figure(kSdl).c_str(), figure(kPixman).c_str(), figure(kCeiling).c_str(),
                          ratio(kSdl).c_str(), slower(kSdl) ? '!' : ' ', ratio(kPixman).c_str(),
                          slower(kPixman) ? '!' : ' ', ratio(kCeiling).c_str(), notes.c_str());
            out << line;
            for (int who : {kSdl, kPixman}) {
                if (!slower(who)) continue;
                const std::string peer = who == kPixman && !notes.empty() ? " (peer " + notes + ")" : "";
                std::snprintf(line, sizeof line, "%s: %.0f vs %s %.0f Mpixel/s (%.0f%% slower)%s", row.c_str(),
                              rate[kOurs], kWho[who], rate[who], (1.0 - rate[kOurs] / rate[who]) * 100.0,
                              peer.c_str());
                behind.push_back(line);
            }
        }
        out << "(ratios are ours / the contender; ours at the CPU's best vector level, o- columns at the level "
               "named; ceiling = memcpy of rows for the opaque blit, aligned vector stores for the opaque fill; "
               "! marks a row where ours is behind SDL or pixman)\n"
               "peer: where pixman's row does other work than ours:\n"
               "  a  its grey tint is an alpha mask: it lowers the sprite's alpha as well as its colour (ours keeps "
               "the alpha)\n"
               "  c  its colour tint is a component-alpha mask (an alpha per channel), not a colour modulation\n";
        if (!behind.empty()) {
            out << "\nBehind a peer (" << behind.size() << "):\n";
            for (const std::string& b : behind) out << "  " << b << "\n";
        }
        out.flush();
    }

private:
    struct Row {
        std::string name;
        std::string notes;
    };
    std::vector<Row> rows_;
    MedianRates results_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    bool repetitionsGiven = false;  // else 3 repetitions, the table taking the median
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    }
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;

    bench::Reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    static const std::vector<bench::Case> cases = bench::Cases();
    using Runner = void (*)(benchmark::State&, const bench::Case&, const bench::Size&);
    const Runner runners[] = {bench::RunOurs, bench::RunOurs,   bench::RunOurs,
                              bench::RunSdl,  bench::RunPixman, bench::RunCeiling};
    const Plix::simd::Level best = Plix::simd::ActiveLevel();
    const Plix::simd::Level levels[] = {best, Plix::simd::Level::Sse2, Plix::simd::Level::Scalar, best, best, best};
    for (const bench::Case& c : cases) {
        for (const bench::Size& size : bench::kSizes) {
            const std::string row = std::string(c.what) + "/" + c.name + "/" + size.label;
            reporter.AddRow(row, bench::PixmanNotes(c));
            for (int who = 0; who < bench::kWhoCount; ++who) {
                if (who == bench::kCeiling && !c.ceiling) continue;
                const bool levelled = who == bench::kOursSse2 || who == bench::kOursScalar;
                if (levelled && (c.kind == bench::Kind::Rotate || c.kind == bench::Kind::Matrix)) continue;
                const std::string name = row + "/" + bench::kWho[who];
                const Runner run = runners[who];
                const Plix::simd::Level level = levels[who];
                auto* b = benchmark::RegisterBenchmark(name.c_str(), [run, level, &c, &size](benchmark::State& state) {
                    const Plix::simd::Level before = Plix::simd::ForceLevel(level);
                    run(state, c, size);
                    Plix::simd::ForceLevel(before);
                });
                if (!minTimeGiven) b->MinTime(0.1);
                if (!repetitionsGiven) b->Repetitions(3);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
