// Throughput of the surface road: the renderers that draw into a locked display surface (fills, the cached run
// walk in each colour family, the direct road, additive, the nearest and the filtered stretch) and the memory
// surface's own blit (plain, keyed, scaled), in 8888, 565 and 555, each next to the same work on this machine
// done by the memory road (the software image, which is always ARGB: its rows stand in the 8888 table only), by
// SDL2's blitter (SDL_BlitSurface / SDL_FillRect / SDL_BlitScaled on a surface of the same layout, SDL's
// software renderer for the translucent and additive fills it has no blitter for) and by pixman on an image of
// the same layout, with memcpy (a store loop for fills) as the ceiling of an opaque copy. Items are destination
// pixels.
//
// Benchmarks are named <what>/<case>/<layout>/<size>/<who>, who being ours, memory, sdl, pixman or ceiling; where
// a row kernel does the work (8888; in 16 bits the blended run walks, the additive blits and fills and the
// stretches), ours-sse2, ours-scalar and memory-scalar force those vector levels. ours draws a display image
// through the caches its first draw builds for the layout (its pixels premultiplied in the layout's words, its
// alpha and additive run tables), built before the timing as a game's pictures are; ours-nocache drops them before
// every draw, so it pays for building them each time, as pixman pays for its conversions on every call;
// ours-packed (8888) draws the image as a sprite page is held, its premultiplied words without its long clear
// runs.
// Every destination is a 1024 x 768 opaque screen in the layout; sources are ARGB (blended sources in SDL's and
// pixman's rows, display images in ours) or, for the memory surface's blit, a surface of the layout.
//
//   surface_bench                                         everything, then the table
//   surface_bench --benchmark_filter='/565/'              one layout
//   surface_bench --benchmark_repetitions=3               medians of three runs in the table
//
// What the peers do, so the rows compare like with like:
//   - Blit/plain: SDL_BlitSurface with SDL_BLENDMODE_NONE between surfaces of the layout; pixman SRC.
//   - Blit/keyed: SDL with a colour key on the source surface; pixman has no colour key (no figure).
//   - Blit/keyed-image: a display image with clear pixels (a backdrop with a clear border and window) copied
//     with its clear pixels left out, as the room's backdrop is drawn; SDL with a colour key on a surface of the
//     layout; pixman OVER of the image, which gives the same picture for alphas of 0 and 255.
//   - Sprite, translucent, direct: SDL_BLENDMODE_BLEND of an ARGB source; pixman OVER of the premultiplied
//     source. Tints: SDL's colour modulation; pixman OVER through a solid mask, which is other work than ours
//     (pixman has no colour-only modulation): the grey tint is an alpha mask, so it lowers the sprite's alpha as
//     well as its colour, and the colour tint a component-alpha mask (an alpha per channel). Additive:
//     SDL_BLENDMODE_ADD; pixman ADD (tinted through the component-alpha mask).
//   - 565 and 555: pixman converts the ARGB sprite to the layout on every call; ours reads it from the cache
//     (see ours-nocache above).
//   - Fills: SDL_FillRect; translucent and additive fills through SDL's software renderer on the surface;
//     pixman SRC / OVER / ADD of a solid colour.
//   - Stretch: SDL_BlitScaled (nearest, BLEND, ADD or NONE, tints through the colour modulation); pixman with a
//     scaling transform and NEAREST (OVER through the tint's mask, or ADD). The filtered stretch (resampled
//     into a temporary, then blitted) has ours and the memory road only: the peers' bilinear stretches stand
//     next to the software image's filtered one in software_image_bench.
//   Where pixman's row does other work, its runs carry a label saying what, and the table a letter in its "peer"
//   column (a: alpha lowered, c: component alpha, v: converted on every call).

#include <pixman.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/median_rates.h"
#include "bench/sdl_handles.h"
#include "framework/app/native_display.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_fills.h"
#include "graphics/display/surface_stretch.h"
#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"
#include "rasterizer/simd/simd_level.h"
#include "platform/surfaces/surface.h"

namespace bench {
namespace {

using Pixels = std::vector<uint32_t>;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Size {
    int width;
    int height;
    const char* label;
};
const Size kSizes[] = {{64, 64, "64"}, {256, 256, "256"}, {kScreenWidth, kScreenHeight, "1024x768"}};

struct Layout {
    const char* label;
    plat::PixelFormat format;
    Uint32 sdl;
    pixman_format_code_t pixman;
    int bits;
    uint32_t r, g, b;
};
const Layout kLayouts[] = {
    {"8888", plat::PixelFormat::Xrgb8888, SDL_PIXELFORMAT_RGB888, PIXMAN_x8r8g8b8, 32, 0xFF0000, 0xFF00, 0xFF},
    {"565", plat::PixelFormat::Rgb565, SDL_PIXELFORMAT_RGB565, PIXMAN_r5g6b5, 16, 0xF800, 0x07E0, 0x001F},
    {"555", plat::PixelFormat::Xrgb1555, SDL_PIXELFORMAT_RGB555, PIXMAN_x1r5g5b5, 16, 0x7C00, 0x03E0, 0x001F},
};

// ---- Pixels ------------------------------------------------------------------------------------------------

uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

enum class Content { Opaque, Sprite, Translucent, Keyed };

Pixels MakePixels(int width, int height, Content content, uint32_t salt) {
    Pixels pixels(static_cast<size_t>(width) * height);
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salt);
            uint32_t a = 255;
            if (content == Content::Sprite) {
                // An ellipse: transparent outside, opaque inside, a 3-pixel translucent rim.
                const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
                const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy);
                a = inside <= 0 ? 0 : inside >= 3 ? 255 : static_cast<uint32_t>(inside * 85);
            } else if (content == Content::Translucent) {
                a = 1 + (h >> 24) % 254;
            } else if (content == Content::Keyed) {
                // A backdrop: opaque, but for a clear border and a clear window in the middle.
                const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                const bool window = std::abs(x - cx) < width / 8.0 && std::abs(y - cy) < height / 8.0;
                a = border || window ? 0 : 255;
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

Pixels Premultiplied(const Pixels& straight) {
    Pixels out(straight.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        const uint32_t p = straight[i], a = p >> 24;
        out[i] = a << 24 | Mul255((p >> 16) & 0xFF, a) << 16 | Mul255((p >> 8) & 0xFF, a) << 8 | Mul255(p & 0xFF, a);
    }
    return out;
}

// An ARGB colour in the layout (top bits dropped).
uint32_t Pack(const Layout& l, uint32_t argb) {
    if (l.bits == 32) return argb & 0xFFFFFF;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (l.g == 0x07E0) return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}

// A surface of the layout holding the pixels, opaque colours converted.
plat::SurfaceRef MakeSurface(const Layout& l, const Pixels& argb, int width, int height) {
    plat::SurfaceRef s = plat::SurfaceRef::adopt(plat::Surface::create(width, height, l.format, 0));
    plat::LockedPixels locked;
    if (!s || s->lock(locked) != plat::surface_result::kOk) return {};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = locked.pixels + static_cast<size_t>(y) * locked.pitch;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = Pack(l, argb[static_cast<size_t>(y) * width + x]);
            if (l.bits == 32) {
                std::memcpy(row + 4 * x, &v, 4);
            } else {
                const uint16_t w = static_cast<uint16_t>(v);
                std::memcpy(row + 2 * x, &w, 2);
            }
        }
    }
    s->unlock();
    return s;
}

Plix::SurfaceTarget TargetOf(const plat::LockedPixels& p) {
    Plix::SurfaceTarget t;
    t.bits = p.pixels;
    t.pitch = p.pitch;
    t.width = p.width;
    t.height = p.height;
    t.bitsPerPixel = p.bitsPerPixel;
    t.redMask = p.redMask;
    t.greenMask = p.greenMask;
    t.blueMask = p.blueMask;
    return t;
}

Plix::NativeDisplay DisplayOf(const Layout& l) {
    Plix::NativeDisplay d;
    d.SetPixelFormat(l.bits, l.r, l.g, l.b);
    return d;
}

// ---- Cases -------------------------------------------------------------------------------------------------

enum class Op {
    FillNormal,    // FillRectNormal
    FillAdditive,  // FillRectAdditive
    Plain,         // plat::Surface::blit, same size
    Keyed,         // plat::Surface::blit with the source key
    KeyedImage,    // BlitCopy of a display image with clear pixels (a keyed backdrop)
    Runs,          // BlitNormal (the cached run walk)
    Direct,        // BlitDirect (a volatile source in white)
    Additive,      // BlitAdditive
    Stretch,       // StretchNearest
    StretchAdd,    // StretchNearest, additive
    Filtered,      // StretchFiltered
    Scaled,        // plat::Surface::blit, different sizes
};

struct Case {
    const char* what;
    const char* name;
    Op op;
    Content source;
    uint32_t colour;  // fills: straight ARGB
    Color tint;       // blits
    double scale;     // stretches
    bool ceiling;     // memcpy / store loop measured
    bool memory;      // the memory road has the same operation
    bool simd;        // a row kernel does the work on 8888: ours and the memory road at each level too
};

const Color kGreyTint(160, 160, 160, 255);
const Color kColourTint(255, 200, 120, 255);

std::vector<Case> Cases() {
    const Color white = Color::White;
    const Content opaque = Content::Opaque, sprite = Content::Sprite, translucent = Content::Translucent;
    return {
        {"Fill", "opaque", Op::FillNormal, opaque, 0xFF4080C0u, white, 1, true, true, false},
        {"Fill", "alpha", Op::FillNormal, opaque, 0x804080C0u, white, 1, false, true, true},
        {"Fill", "additive", Op::FillAdditive, opaque, 0xFF402010u, white, 1, false, false, true},
        {"Blit", "plain", Op::Plain, opaque, 0, white, 1, true, true, false},
        {"Blit", "keyed", Op::Keyed, sprite, 0, white, 1, false, false, false},
        {"Blit", "keyed-image", Op::KeyedImage, Content::Keyed, 0, white, 1, true, true, false},
        {"Blit", "opaque-runs", Op::Runs, opaque, 0, white, 1, true, true, false},
        {"Blit", "sprite", Op::Runs, sprite, 0, white, 1, false, true, true},
        {"Blit", "translucent", Op::Runs, translucent, 0, white, 1, false, true, true},
        {"Blit", "direct", Op::Direct, translucent, 0, white, 1, false, false, false},
        {"Blit", "tint-grey", Op::Runs, sprite, 0, kGreyTint, 1, false, true, true},
        {"Blit", "tint-colour", Op::Runs, sprite, 0, kColourTint, 1, false, true, true},
        {"Blit", "additive", Op::Additive, sprite, 0, white, 1, false, true, true},
        {"Blit", "additive-tint", Op::Additive, sprite, 0, kColourTint, 1, false, true, true},
        {"Stretch", "nearest-0.5x", Op::Stretch, sprite, 0, white, 0.5, false, true, true},
        {"Stretch", "nearest-1.5x", Op::Stretch, sprite, 0, white, 1.5, false, true, true},
        {"Stretch", "nearest-1.5x-grey", Op::Stretch, sprite, 0, kGreyTint, 1.5, false, false, true},
        {"Stretch", "nearest-1.5x-colour", Op::Stretch, sprite, 0, kColourTint, 1.5, false, false, true},
        {"Stretch", "nearest-1.5x-additive", Op::StretchAdd, sprite, 0, white, 1.5, false, true, true},
        {"Stretch", "filtered-1.5x", Op::Filtered, sprite, 0, white, 1.5, false, true, true},
        {"Stretch", "scaled-1.5x", Op::Scaled, opaque, 0, white, 1.5, false, false, false},
    };
}

bool IsFill(const Case& c) { return c.op == Op::FillNormal || c.op == Op::FillAdditive; }
bool IsStretch(const Case& c) {
    return c.op == Op::Stretch || c.op == Op::StretchAdd || c.op == Op::Filtered || c.op == Op::Scaled;
}
bool IsAdditive(const Case& c) { return c.op == Op::Additive || c.op == Op::StretchAdd; }
// The cases whose 16-bit pixels go through the row kernels too (widened to words, or as they are for the
// additive fill).
bool Widened(const Case& c) {
    return c.op == Op::Stretch || c.op == Op::StretchAdd || c.op == Op::Filtered || c.op == Op::Additive ||
           c.op == Op::FillAdditive || (c.op == Op::Runs && c.source != Content::Opaque);
}
bool SurfaceSource(const Case& c) { return c.op == Op::Plain || c.op == Op::Keyed || c.op == Op::Scaled; }
// The cases whose source ours reads through its display caches (the words in the layout and the run tables).
bool UsesSourceCaches(const Case& c) {
    return c.op == Op::Runs || c.op == Op::Additive || c.op == Op::Stretch || c.op == Op::StretchAdd;
}

// Where pixman's row does other work than ours, one letter each (the table's "peer" column):
//   a  the grey tint is an alpha mask: it lowers the sprite's alpha as well as its colour (ours keeps the alpha)
//   c  the colour tint is a component-alpha mask: an alpha per channel, not a plain colour modulation
//   v  on a 16-bit surface it converts the sprite to 565/555 on every call, where ours reads the sprite from a
//      cache in the layout built before the timing (the o-nocch column builds it in every draw)
std::string PixmanNotes(const Case& c, const Layout& l) {
    std::string notes;
    if (c.tint == kGreyTint) notes += 'a';
    if (c.tint != Color::White && c.tint != kGreyTint) notes += 'c';
    if (l.bits == 16 && UsesSourceCaches(c)) notes += 'v';
    return notes;
}

// The same, spelled out for the label of pixman's runs.
std::string PixmanLabel(const Case& c, const Layout& l) {
    std::string label;
    const auto add = [&label](const char* text) { label += label.empty() ? text : std::string("; ") + text; };
    for (const char note : PixmanNotes(c, l)) {
        if (note == 'a') add("grey tint as alpha mask: lowers the alpha too");
        if (note == 'c') add("colour tint as component-alpha mask");
        if (note == 'v') add(l.g == 0x07E0 ? "converts to 565 on every call" : "converts to 555 on every call");
    }
    return label;
}

// Where a case draws.
struct Work {
    int sourceWidth = 0, sourceHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;  // destination rectangle
    int64_t pixels = 0;
};

Work WorkOf(const Case& c, const Size& size) {
    Work w;
    const bool full = size.width == kScreenWidth && size.height == kScreenHeight;
    w.x = full ? 0 : 37;
    w.y = full ? 0 : 21;
    w.width = size.width;
    w.height = size.height;
    w.sourceWidth = IsStretch(c) ? std::max(1, static_cast<int>(std::lround(size.width / c.scale))) : size.width;
    w.sourceHeight = IsStretch(c) ? std::max(1, static_cast<int>(std::lround(size.height / c.scale))) : size.height;
    w.pixels = static_cast<int64_t>(w.width) * w.height;
    return w;
}

uint32_t SourceSalt(const Case& c) { return static_cast<uint32_t>(c.source) + 1; }
void Finish(benchmark::State& state, const Work& w) { state.SetItemsProcessed(state.iterations() * w.pixels); }

// ---- Ours --------------------------------------------------------------------------------------------------

// uncached: the source's display caches (its words in the layout, premultiplied, and its run tables) are dropped
// before every draw, so each draw builds them again inside the timing, as a peer that converts on every call does.
void RunOursCaching(benchmark::State& state, const Case& c, const Layout& l, const Size& size, bool uncached,
                    bool packed = false) {
    const Work w = WorkOf(c, size);
    const Pixels backdrop = MakePixels(kScreenWidth, kScreenHeight, Content::Opaque, 99);
    plat::SurfaceRef dest = MakeSurface(l, backdrop, kScreenWidth, kScreenHeight);
    const Pixels sourcePixels = MakePixels(w.sourceWidth, w.sourceHeight, c.source, SourceSalt(c));
    if (!dest) {
        state.SkipWithError("surface");
        return;
    }
    const Plix::SurfaceFormat format(DisplayOf(l));
    const Rect rect(w.x, w.y, w.width, w.height);
    const Rect sourceRect(0, 0, w.sourceWidth, w.sourceHeight);

    if (SurfaceSource(c)) {
        plat::SurfaceRef source = MakeSurface(l, sourcePixels, w.sourceWidth, w.sourceHeight);
        if (!source) {
            state.SkipWithError("surface");
            return;
        }
        uint32_t flags = 0;
        if (c.op == Op::Keyed) {
            // The sprite's transparent pixels made black, black the key (as a display image's key is chosen).
            Pixels keyed = sourcePixels;
            for (uint32_t& p : keyed) p = (p >> 24) == 0 ? 0 : (p | 0x010101);
            source = MakeSurface(l, keyed, w.sourceWidth, w.sourceHeight);
            source->setColorKey(0, 0);
            flags = plat::kBlitKeySource;
        }
        const plat::Rect to{w.x, w.y, w.width, w.height};
        const plat::Rect from{0, 0, w.sourceWidth, w.sourceHeight};
        for (auto _ : state) {
            if (dest->blit(to, *source, from, flags) != plat::surface_result::kOk) {
                state.SkipWithError("blit");
                break;
            }
            benchmark::ClobberMemory();
        }
        Finish(state, w);
        return;
    }

    Plix::MemoryImage source(nullptr);
    source.SetBits(sourcePixels.data(), w.sourceWidth, w.sourceHeight, true);
    if (packed) {
        // As a sprite page's worker leaves it: the words in 32-bit ARGB alone, packed.
        source.ConvertToNativeAlpha();
        source.BuildRLAlpha();
        source.PackNativeAlpha();
        if (!source.NativeAlphaPacked()) {
            state.SkipWithError("not packed");
            return;
        }
    }
    plat::LockedPixels locked;
    if (dest->lock(locked) != plat::surface_result::kOk) {
        state.SkipWithError("lock");
        return;
    }
    const Plix::SurfaceTarget target = TargetOf(locked);
    Rect clipped;
    DoubleRect part;
    if (IsStretch(c)) Plix::surface::ClipStretchRects(sourceRect, Rect(0, 0, kScreenWidth, kScreenHeight), rect, part, clipped, false);
    const auto draw = [&] {
        switch (c.op) {
            case Op::FillNormal: Plix::surface::FillRectNormal(target, format, rect, Color(c.colour)); break;
            case Op::FillAdditive: Plix::surface::FillRectAdditive(target, format, rect, Color(c.colour)); break;
            case Op::Runs: Plix::surface::BlitNormal(target, format, source, w.x, w.y, sourceRect, c.tint); break;
            case Op::KeyedImage:
                Plix::surface::BlitCopy(target, format, source, w.x, w.y, sourceRect, true);
                break;
            case Op::Direct: Plix::surface::BlitDirect(target, format, source, w.x, w.y, sourceRect); break;
            case Op::Additive: Plix::surface::BlitAdditive(target, format, source, w.x, w.y, sourceRect, c.tint); break;
            case Op::Stretch:
            case Op::StretchAdd:
                Plix::surface::StretchNearest(target, format, source, clipped, part, c.tint,
                                              IsAdditive(c) ? DrawModeAdditive : DrawModeNormal, false);
                break;
            case Op::Filtered:
                Plix::surface::StretchFiltered(target, format, source, clipped, part, c.tint, DrawModeNormal);
                break;
            default: break;
        }
    };
    draw();  // builds the source's caches for the layout, as the first draw of a display image does
    for (auto _ : state) {
        if (uncached) source.DropSoftwareCaches();
        draw();
        benchmark::ClobberMemory();
    }
    dest->unlock();
    Finish(state, w);
}

void RunOurs(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    RunOursCaching(state, c, l, size, false);
}

void RunOursUncached(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    RunOursCaching(state, c, l, size, true);
}

void RunOursPacked(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    RunOursCaching(state, c, l, size, false, true);
}

// ---- Memory road ---------------------------------------------------------------------------------------------

void RunMemory(benchmark::State& state, const Case& c, const Layout&, const Size& size) {
    const Work w = WorkOf(c, size);
    const Pixels backdrop = MakePixels(kScreenWidth, kScreenHeight, Content::Opaque, 99);
    Plix::MemoryImage dest(nullptr);
    dest.SetBits(backdrop.data(), kScreenWidth, kScreenHeight, true);
    Plix::MemoryImage source(nullptr);
    const Pixels pixels = MakePixels(w.sourceWidth, w.sourceHeight, c.source, SourceSalt(c));
    source.SetBits(pixels.data(), w.sourceWidth, w.sourceHeight, true);
    const Rect rect(w.x, w.y, w.width, w.height);
    const Rect sourceRect(0, 0, w.sourceWidth, w.sourceHeight);
    const Rect screen(0, 0, kScreenWidth, kScreenHeight);
    const int mode = IsAdditive(c) ? DrawModeAdditive : DrawModeNormal;
    for (auto _ : state) {
        if (IsFill(c)) {
            dest.FillRect(rect, Color(c.colour), DrawModeNormal);
        } else if (IsStretch(c)) {
            dest.DrawImageStretched(source, rect, sourceRect, screen, c.tint, mode, c.op != Op::Filtered);
        } else {
            dest.DrawImage(source, w.x, w.y, sourceRect, c.tint, mode);
        }
        benchmark::DoNotOptimize(dest.mBits);
        benchmark::ClobberMemory();
    }
    Finish(state, w);
}

// ---- SDL2 --------------------------------------------------------------------------------------------------

Surface SdlSurfaceOf(const Layout& l, const Pixels& argb, int width, int height, bool keepArgb) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, keepArgb ? 32 : l.bits,
                                             keepArgb ? Uint32{SDL_PIXELFORMAT_ARGB8888} : l.sdl));
    if (!s) return s;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            if (keepArgb) {
                std::memcpy(row + 4 * x, &p, 4);
            } else if (l.bits == 32) {
                const uint32_t v = Pack(l, p);
                std::memcpy(row + 4 * x, &v, 4);
            } else {
                const uint16_t v = static_cast<uint16_t>(Pack(l, p));
                std::memcpy(row + 2 * x, &v, 2);
            }
        }
    }
    return s;
}

void RunSdl(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    const Work w = WorkOf(c, size);
    const Pixels backdrop = MakePixels(kScreenWidth, kScreenHeight, Content::Opaque, 99);
    Surface dest = SdlSurfaceOf(l, backdrop, kScreenWidth, kScreenHeight, false);
    Pixels sourcePixels = MakePixels(w.sourceWidth, w.sourceHeight, c.source, SourceSalt(c));
    // SDL's keyed copy of a keyed image: a surface of the layout with a colour key.
    const bool keyed = c.op == Op::Keyed || c.op == Op::KeyedImage;
    if (keyed) {
        for (uint32_t& p : sourcePixels) p = (p >> 24) == 0 ? 0 : (p | 0x010101);
    }
    // Sources our road blends are ARGB; the plain, keyed and scaled copies are between surfaces of the layout.
    const bool layoutSource = SurfaceSource(c) || keyed;
    Surface source = SdlSurfaceOf(l, sourcePixels, w.sourceWidth, w.sourceHeight, !layoutSource);
    if (!dest || !source) {
        state.SkipWithError((std::string("SDL surface: ") + SDL_GetError()).c_str());
        return;
    }
    const SDL_BlendMode blend = IsAdditive(c) ? SDL_BLENDMODE_ADD
                                : layoutSource       ? SDL_BLENDMODE_NONE
                                                     : SDL_BLENDMODE_BLEND;
    SDL_SetSurfaceBlendMode(source.get(), blend);
    if (keyed) SDL_SetColorKey(source.get(), SDL_TRUE, 0);
    if (c.tint != Color::White) {
        SDL_SetSurfaceColorMod(source.get(), static_cast<Uint8>(c.tint.red), static_cast<Uint8>(c.tint.green),
                               static_cast<Uint8>(c.tint.blue));
    }
    const Uint32 fillColour =
        SDL_MapRGB(dest->format, (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF, c.colour & 0xFF);
    Renderer renderer;
    const bool useRenderer = IsFill(c) && (c.op == Op::FillAdditive || (c.colour >> 24) != 255);
    if (useRenderer) {
        renderer.reset(SDL_CreateSoftwareRenderer(dest.get()));
        if (!renderer) {
            state.SkipWithError((std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError()).c_str());
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer.get(), c.op == Op::FillAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer.get(), (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF, c.colour & 0xFF,
                               c.colour >> 24);
    }
    for (auto _ : state) {
        SDL_Rect r{w.x, w.y, w.width, w.height};
        int result;
        if (useRenderer) {
            result = SDL_RenderFillRect(renderer.get(), &r);
            if (result == 0) result = SDL_RenderFlush(renderer.get());
        } else if (IsFill(c)) {
            result = SDL_FillRect(dest.get(), &r, fillColour);
        } else if (IsStretch(c)) {
            result = SDL_BlitScaled(source.get(), nullptr, dest.get(), &r);
        } else {
            result = SDL_BlitSurface(source.get(), nullptr, dest.get(), &r);
        }
        if (result != 0) {
            state.SkipWithError((std::string("SDL: ") + SDL_GetError()).c_str());
            break;
        }
        benchmark::DoNotOptimize(dest->pixels);
        benchmark::ClobberMemory();
    }
    Finish(state, w);
}

// ---- pixman ------------------------------------------------------------------------------------------------

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

PixmanImage SolidPixman(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const pixman_color_t colour{static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257),
                                static_cast<uint16_t>(b * 257), static_cast<uint16_t>(a * 257)};
    return PixmanImage(pixman_image_create_solid_fill(&colour));
}

void RunPixman(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    const Work w = WorkOf(c, size);
    Surface destSurface = SdlSurfaceOf(l, MakePixels(kScreenWidth, kScreenHeight, Content::Opaque, 99),
                                       kScreenWidth, kScreenHeight, false);
    Pixels sourcePixels = MakePixels(w.sourceWidth, w.sourceHeight, c.source, SourceSalt(c));
    Surface sourceSurface = SdlSurfaceOf(l, sourcePixels, w.sourceWidth, w.sourceHeight, false);
    Pixels premultiplied = Premultiplied(sourcePixels);
    if (!destSurface || !sourceSurface) {
        state.SkipWithError("surface");
        return;
    }
    PixmanImage dest(pixman_image_create_bits(l.pixman, kScreenWidth, kScreenHeight,
                                              static_cast<uint32_t*>(destSurface->pixels), destSurface->pitch));
    PixmanImage source;
    PixmanImage mask;
    pixman_op_t op = IsAdditive(c) || c.op == Op::FillAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (IsFill(c)) {
        const uint32_t a = c.colour >> 24;
        source = SolidPixman(a, Mul255((c.colour >> 16) & 0xFF, a), Mul255((c.colour >> 8) & 0xFF, a),
                             Mul255(c.colour & 0xFF, a));
        if (c.op == Op::FillNormal && a == 255) op = PIXMAN_OP_SRC;
    } else if (SurfaceSource(c)) {
        source.reset(pixman_image_create_bits(l.pixman, w.sourceWidth, w.sourceHeight,
                                              static_cast<uint32_t*>(sourceSurface->pixels), sourceSurface->pitch));
        op = PIXMAN_OP_SRC;
    } else {
        source.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w.sourceWidth, w.sourceHeight, premultiplied.data(),
                                              w.sourceWidth * 4));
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
    if (IsStretch(c)) {
        pixman_transform t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(w.sourceWidth) / w.width),
                                    pixman_double_to_fixed(static_cast<double>(w.sourceHeight) / w.height));
        pixman_image_set_transform(source.get(), &t);
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, source.get(), mask.get(), dest.get(), 0, 0, 0, 0, w.x, w.y, w.width, w.height);
        benchmark::DoNotOptimize(destSurface->pixels);
        benchmark::ClobberMemory();
    }
    const std::string label = PixmanLabel(c, l);
    if (!label.empty()) state.SetLabel(label);
    Finish(state, w);
}

// ---- Ceiling -----------------------------------------------------------------------------------------------

void RunCeiling(benchmark::State& state, const Case& c, const Layout& l, const Size& size) {
    const Work w = WorkOf(c, size);
    const size_t bytes = static_cast<size_t>(l.bits / 8);
    std::vector<uint8_t> dest(static_cast<size_t>(kScreenWidth) * kScreenHeight * bytes);
    const std::vector<uint8_t> source(static_cast<size_t>(w.sourceWidth) * w.sourceHeight * bytes, 0x5A);
    const uint32_t colour = Pack(l, c.colour);
    for (auto _ : state) {
        for (int y = 0; y < w.height; ++y) {
            uint8_t* row = dest.data() + (static_cast<size_t>(w.y + y) * kScreenWidth + w.x) * bytes;
            if (IsFill(c)) {
                if (bytes == 4) {
                    std::fill_n(reinterpret_cast<uint32_t*>(row), w.width, colour);
                } else {
                    std::fill_n(reinterpret_cast<uint16_t*>(row), w.width, static_cast<uint16_t>(colour));
                }
            } else {
                std::memcpy(row, source.data() + static_cast<size_t>(y) * w.sourceWidth * bytes,
                            static_cast<size_t>(w.width) * bytes);
            }
        }
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    Finish(state, w);
}

// ---- Report ------------------------------------------------------------------------------------------------

// ours and memory run at the best vector level the CPU has; the -sse2 and -scalar columns force those levels;
// ours-nocache is ours with the source's caches built in every draw.
// ours-packed comes in the console's rows only.
const char* const kWho[] = {"ours", "ours-sse2", "ours-scalar", "ours-nocache", "memory", "memory-scalar", "sdl",
                            "pixman", "ceiling", "ours-packed"};
constexpr int kWhoCount = 10;
enum Who { kOurs, kOursSse2, kOursScalar, kOursUncached, kMemory, kMemoryScalar, kSdl, kPixman, kCeiling, kOursPacked };

// The console output, then one table: each row's contenders in Mpixel/s and our ratios, with the rows behind
// SDL or pixman (with the caches built before the timing, and without) and the opaque copies under half of memcpy
// listed at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    // notes: the letters of PixmanNotes for the row.
    void AddRow(std::string name, std::string notes) { rows_.push_back({std::move(name), std::move(notes)}); }

    void ReportRuns(const std::vector<Run>& runs) override {
        results_.Add(runs);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[400];
        std::snprintf(line, sizeof line,
                      "\n%-42s %7s %7s %7s %7s %7s %7s %7s %7s %7s  %7s %7s %7s %7s %8s %4s\n", "Mpixel/s", "ours",
                      "o-sse2", "o-scal", "o-nocch", "memory", "m-scal", "sdl", "pixman", "ceiling", "/memory", "/sdl",
                      "/pixman", "nc/pixm", "/ceiling", "peer");
        out << line;
        std::vector<std::string> shortfalls;
        for (const Row& row : rows_) {
            double rate[kWhoCount];
            bool present[kWhoCount], any = false;
            for (int i = 0; i < kWhoCount; ++i) {
                const double perSecond = results_.PerSecond(row.name + "/" + kWho[i]);
                present[i] = perSecond > 0;
                rate[i] = perSecond / 1e6;
                any = any || present[i];
            }
            if (!any) continue;
            const auto figure = [&](int i) { return present[i] ? Figure(rate[i], 0) : std::string("-"); };
            const auto ratio = [&](int who, int i) {
                return present[who] && present[i] ? Figure(rate[who] / rate[i], 2) : std::string("-");
            };
            const auto behind = [&](int who, int i) { return present[who] && present[i] && rate[who] < rate[i]; };
            const bool behindSdl = behind(kOurs, kSdl);
            const bool behindPixman = behind(kOurs, kPixman);
            const bool uncachedBehindPixman = behind(kOursUncached, kPixman);
            const bool underHalfCopy = present[kOurs] && present[kCeiling] && row.name.rfind("Blit/", 0) == 0 &&
                                       rate[kOurs] < rate[kCeiling] / 2;
            const std::string notes = present[kPixman] ? row.notes : std::string();
            std::snprintf(line, sizeof line,
                          "%-42s %7s %7s %7s %7s %7s %7s %7s %7s %7s  %7s %6s%c %6s%c %6s%c %7s%c %4s\n",
                          row.name.c_str(), figure(kOurs).c_str(), figure(kOursSse2).c_str(),
                          figure(kOursScalar).c_str(), figure(kOursUncached).c_str(), figure(kMemory).c_str(),
                          figure(kMemoryScalar).c_str(), figure(kSdl).c_str(), figure(kPixman).c_str(),
                          figure(kCeiling).c_str(), ratio(kOurs, kMemory).c_str(), ratio(kOurs, kSdl).c_str(),
                          behindSdl ? '!' : ' ', ratio(kOurs, kPixman).c_str(), behindPixman ? '!' : ' ',
                          ratio(kOursUncached, kPixman).c_str(), uncachedBehindPixman ? '!' : ' ',
                          ratio(kOurs, kCeiling).c_str(), underHalfCopy ? '!' : ' ', notes.c_str());
            out << line;
            if (behindSdl) {
                std::snprintf(line, sizeof line, "%s: %.0f vs SDL %.0f Mpixel/s", row.name.c_str(), rate[kOurs],
                              rate[kSdl]);
                shortfalls.push_back(line);
            }
            if (behindPixman) {
                std::snprintf(line, sizeof line, "%s: %.0f vs pixman %.0f Mpixel/s%s", row.name.c_str(), rate[kOurs],
                              rate[kPixman], notes.empty() ? "" : (" (peer " + notes + ")").c_str());
                shortfalls.push_back(line);
            }
            if (uncachedBehindPixman) {
                std::snprintf(line, sizeof line, "%s: %.0f without the cache vs pixman %.0f Mpixel/s%s",
                              row.name.c_str(), rate[kOursUncached], rate[kPixman],
                              notes.empty() ? "" : (" (peer " + notes + ")").c_str());
                shortfalls.push_back(line);
            }
            if (underHalfCopy) {
                std::snprintf(line, sizeof line, "%s: %.0f, under half of memcpy's %.0f Mpixel/s", row.name.c_str(),
                              rate[kOurs], rate[kCeiling]);
                shortfalls.push_back(line);
            }
        }
        out << "(ours and memory at the CPU's best vector level, o-/m- columns at the level named; o-nocch is ours "
               "with the source's caches built in every draw; ratios are ours / the contender, nc/pixm ours without "
               "the caches / pixman; ! marks ours behind SDL or pixman, or an opaque blit under half of memcpy)\n"
               "peer: where pixman's row does other work than ours:\n"
               "  a  its grey tint is an alpha mask: it lowers the sprite's alpha as well as its colour (ours keeps "
               "the alpha)\n"
               "  c  its colour tint is a component-alpha mask (an alpha per channel), not a colour modulation\n"
               "  v  it converts the sprite to 565/555 on every call; ours reads the sprite from a cache in the "
               "layout built before the timing (o-nocch: built in every draw)\n";
        if (!shortfalls.empty()) {
            out << "\nShort of the goal (" << shortfalls.size() << "):\n";
            for (const std::string& s : shortfalls) out << "  " << s << "\n";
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
    using Runner = void (*)(benchmark::State&, const bench::Case&, const bench::Layout&, const bench::Size&);
    const Runner runners[] = {bench::RunOurs,    bench::RunOurs,    bench::RunOurs, bench::RunOursUncached,
                              bench::RunMemory,  bench::RunMemory,  bench::RunSdl,  bench::RunPixman,
                              bench::RunCeiling, bench::RunOursPacked};
    const Plix::simd::Level best = Plix::simd::ActiveLevel();
    const Plix::simd::Level levels[] = {best,
                                        Plix::simd::Level::Sse2,
                                        Plix::simd::Level::Scalar,
                                        best,
                                        best,
                                        Plix::simd::Level::Scalar,
                                        best,
                                        best,
                                        best,
                                        best};
    for (const bench::Case& c : cases) {
        for (const bench::Layout& layout : bench::kLayouts) {
            for (const bench::Size& size : bench::kSizes) {
                const std::string row = std::string(c.what) + "/" + c.name + "/" + layout.label + "/" + size.label;
                reporter.AddRow(row, bench::PixmanNotes(c, layout));
                const bool wide = layout.bits == 32;
                for (int who = 0; who < bench::kWhoCount; ++who) {
                    const bool levelled = who == bench::kOursSse2 || who == bench::kOursScalar ||
                                          who == bench::kMemoryScalar;
                    if (levelled && !c.simd) continue;
                    if (levelled && !wide && !bench::Widened(c)) continue;
                    if ((who == bench::kMemory || who == bench::kMemoryScalar) && (!c.memory || !wide)) continue;
                    if (who == bench::kPixman && c.op == bench::Op::Keyed) continue;
                    if ((who == bench::kSdl || who == bench::kPixman) && c.op == bench::Op::Filtered) continue;
                    if (who == bench::kCeiling && !c.ceiling) continue;
                    if (who == bench::kOursUncached && !bench::UsesSourceCaches(c)) continue;
                    if (who == bench::kOursPacked && (!bench::UsesSourceCaches(c) || !wide || c.source != bench::Content::Sprite)) continue;
                    const std::string name = row + "/" + bench::kWho[who];
                    const Runner run = runners[who];
                    const Plix::simd::Level level = levels[who];
                    auto* b = benchmark::RegisterBenchmark(
                        name.c_str(), [run, level, &c, &layout, &size](benchmark::State& s) {
                            const Plix::simd::Level before = Plix::simd::ForceLevel(level);
                            run(s, c, layout, size);
                            Plix::simd::ForceLevel(before);
                        });
                    if (!minTimeGiven) b->MinTime(0.1);
                    if (!repetitionsGiven) b->Repetitions(3);
                }
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
