// Draws a picture held as a sprite page is held (its premultiplied words alone, its clear runs left out) through
// the readers that sample its rows rather than walk its runs (the nearest stretch at any scale, mirrored or not,
// and the copies), with hostile rectangles, clips, tints and modes, onto a memory surface of each layout; the
// same picture held a word a pixel draws onto a twin surface. Aborts when the two surfaces differ.
//
// Input layout (missing bytes read as 0):
//   picture    width (1 byte: 1..256), height (1 byte: 1..64), how short a clear run is still kept (1 byte:
//              1..16), colour seed (4 bytes), then runs until the picture is full: 1 byte each, the low two bits
//              the kind (clear, opaque, partly transparent, clear) and the rest the length less one
//   surface    layout (1 byte: 8888, 565, 555), width (1 byte: 1..256), height (1 byte: 1..128)
//   operations until the input ends, at most kMaxDrawOperations: 1 op byte (bit 0: copy rather than stretch; bit 1
//              mirrored or keyed; bit 2 additive), then for a stretch its source, destination and clip
//              rectangles (2 bytes a field) and tint (4 bytes), for a copy its place and source rectangle

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/native_display.h"
#include "fuzz/byte_reader.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_stretch.h"
#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"
#include "platform/surfaces/surface.h"

namespace {

constexpr int kMaxDrawOperations = 24;

Rect RectOf(fuzz_support::ByteReader& r) {
    const int x = r.S16(), y = r.S16(), w = r.S16();
    return Rect(x, y, w, r.S16());
}

// A memory surface of the layout, locked for the draws, its bytes from the seed.
struct Target {
    plat::SurfaceRef surface;
    plat::LockedPixels lock;
    Plix::SurfaceTarget t;

    Target(plat::PixelFormat format, int w, int h, uint32_t seed)
        : surface(plat::SurfaceRef::adopt(plat::Surface::create(w, h, format, 0))) {
        surface->lock(lock);
        for (size_t i = 0; i < Bytes(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            lock.pixels[i] = static_cast<uint8_t>(seed >> 24);
        }
        t = Plix::SurfaceTarget::FromLock(lock);
    }
    ~Target() { surface->unlock(); }
    size_t Bytes() const { return static_cast<size_t>(lock.pitch) * static_cast<size_t>(lock.height); }
    bool operator==(const Target& other) const {
        return Bytes() == other.Bytes() && std::memcmp(lock.pixels, other.lock.pixels, Bytes()) == 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::ByteReader r(data, size);
    const int w = 1 + r.Byte(), h = 1 + r.Byte() % 64;
    const uint32_t shortestKept = 1 + r.Byte() % 16;
    uint32_t seed = r.U32();
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    while (pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) {
        const uint8_t run = r.Byte();
        for (int i = 0; i <= run >> 2 && pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t rgb = seed >> 8;
            const uint32_t partial = (1 + (seed & 0xFF) % 254) << 24;
            const int kind = run & 3;
            pixels.push_back(kind == 1 ? 0xFF000000u | rgb : kind == 2 ? partial | rgb : rgb);
        }
    }

    constexpr plat::PixelFormat kLayouts[] = {plat::PixelFormat::Xrgb8888, plat::PixelFormat::Rgb565,
                                              plat::PixelFormat::Xrgb1555};
    const plat::PixelFormat layout = kLayouts[r.Byte() % 3];
    const plat::PixelLayout masks = plat::layoutOf(layout);
    Plix::NativeDisplay display;
    display.SetPixelFormat(masks.bitsPerPixel, masks.redMask, masks.greenMask, masks.blueMask);
    const Plix::SurfaceFormat format(display);
    const int sw = 1 + r.Byte(), sh = 1 + r.Byte() % 128;

    Plix::MemoryImage dense(nullptr);
    dense.SetBits(pixels.data(), w, h, true);
    Plix::MemoryImage packed(nullptr);
    packed.SetBits(pixels.data(), w, h, true);
    packed.BuildNativeAlpha(&display);
    delete[] packed.mBits;
    packed.mBits = nullptr;
    packed.PackNativeAlpha(shortestKept);

    Target fromDense(layout, sw, sh, seed), fromPacked(layout, sw, sh, seed);
    for (int op = 0; op < kMaxDrawOperations && !r.AtEnd(); ++op) {
        const uint8_t kind = r.Byte();
        const bool twist = kind & 2;
        if (kind & 1) {
            const int x = r.S16(), y = r.S16();
            const Rect part = RectOf(r);
            Plix::surface::BlitCopy(fromDense.t, format, dense, x, y, part, twist);
            Plix::surface::BlitCopy(fromPacked.t, format, packed, x, y, part, twist);
        } else {
            const Rect source = RectOf(r), dest = RectOf(r), clip = RectOf(r);
            const Color tint(r.Byte(), r.Byte(), r.Byte(), r.Byte());
            const int mode = kind & 4 ? DrawModeAdditive : DrawModeNormal;
            DoubleRect sampled;
            Rect clipped;
            if (Plix::surface::ClipStretchRects(source, clip, dest, sampled, clipped, twist)) {
                Plix::surface::StretchNearest(fromDense.t, format, dense, clipped, sampled, tint, mode, twist);
                Plix::surface::StretchNearest(fromPacked.t, format, packed, clipped, sampled, tint, mode, twist);
            }
        }
        if (!(fromDense == fromPacked)) {
            std::abort();
        }
    }
    return 0;
}
