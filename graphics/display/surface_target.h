#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/app/native_display.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "platform/surfaces/surface.h"

namespace Plix {

// A locked display surface as its renderers see it: the first pixel, the row pitch in bytes, the size, the
// depth and the three channel masks of the lock. Pixel (x, y) is the 16-bit word at y * pitch + 2x or the
// 32-bit word at y * pitch + 4x. A depth other than 16 or 32 is drawn on by no renderer.
struct SurfaceTarget {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;

    // The target of a surface lock: the one place that maps a lock onto what the renderers read.
    static SurfaceTarget FromLock(const plat::LockedPixels& lock) {
        return {lock.pixels,       lock.pitch,   lock.width,     lock.height,
                lock.bitsPerPixel, lock.redMask, lock.greenMask, lock.blueMask};
    }
    bool Drawable() const { return bits && width > 0 && height > 0 && (bitsPerPixel == 16 || bitsPerPixel == 32); }
    bool Is565() const { return bitsPerPixel == 16 && greenMask == 0x07E0; }
    bool Is555() const { return bitsPerPixel == 16 && greenMask == 0x03E0; }
    uint16_t* Row16(int32_t y) const { return reinterpret_cast<uint16_t*>(bits + static_cast<ptrdiff_t>(y) * pitch); }
    uint32_t* Row32(int32_t y) const { return reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * pitch); }
    // The rectangle held to the surface (width or height 0 or less when nothing is left).
    Rect Clip(const Rect& r) const { return r.Intersection(Rect(0, 0, width, height)); }
    // The triangle rasteriser's code for this surface: 0x888 for any 32-bit surface, 0x565 and 0x555 for
    // exactly those 16-bit layouts, 0 for a layout it cannot draw into.
    int32_t RasterFormat() const {
        if (bitsPerPixel == 32) {
            return 0x888;
        }
        if (bitsPerPixel == 16 && blueMask == 0x001F) {
            if (redMask == 0xF800 && greenMask == 0x07E0) {
                return 0x565;
            }
            if (redMask == 0x7C00 && greenMask == 0x03E0) {
                return 0x555;
            }
        }
        return 0;
    }
};

// What the renderers need of the display's pixel format: per channel (0 red, 1 green, 2 blue) its width b in
// bits, its shift s, and the saturation table T with 2 * (2^b - 1) + 1 entries, entry i = min(i, 2^b - 1),
// which turns the sum of two channel values into a saturated one; and the RGB-order flag (blue mask < green
// mask < red mask). The display builds it once from its format.
class SurfaceFormat {
public:
    SurfaceFormat() : SurfaceFormat(NativeDisplay::Argb8888()) {}
    explicit SurfaceFormat(const NativeDisplay& display);

    const NativeDisplay& Display() const { return display_; }
    uint32_t Bits(int c) const { return bits_[static_cast<size_t>(c)]; }
    uint32_t Shift(int c) const { return shift_[static_cast<size_t>(c)]; }
    bool RgbOrder() const { return rgbOrder_; }
    const std::vector<uint32_t>& Table(int c) const { return tables_[static_cast<size_t>(c)]; }
    // The largest value of channel c, 2^b - 1: T_c[i] = min(i, Limit(c)) for every i, so hot loops can take the
    // minimum instead of reading the table.
    uint32_t Limit(int c) const { return (1u << bits_[static_cast<size_t>(c)]) - 1; }
    // T_c[index]; an index past the table saturates instead of reading beyond it.
    uint32_t Saturate(int c, uint32_t index) const {
        const std::vector<uint32_t>& t = tables_[static_cast<size_t>(c)];
        return t[std::min<size_t>(index, t.size() - 1)];
    }

private:
    NativeDisplay display_;
    std::array<uint32_t, 3> bits_{};
    std::array<uint32_t, 3> shift_{};
    std::array<std::vector<uint32_t>, 3> tables_;
    bool rgbOrder_ = false;
};

// A colour with its components held to 0..255, as every surface renderer takes it: the font language can
// produce components outside that range, which would spill into neighbouring channels or index past the
// saturation tables.
struct ClampedColor {
    uint32_t r, g, b, a;
    explicit ClampedColor(const Color& c)
        : r(Clamp(c.red)), g(Clamp(c.green)), b(Clamp(c.blue)), a(Clamp(c.alpha)) {}
    uint32_t Channel(int c) const { return c == 0 ? r : (c == 1 ? g : b); }
    bool IsWhite() const { return r == 255 && g == 255 && b == 255 && a == 255; }

private:
    static uint32_t Clamp(int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
};

// The spread form of a 565 or 555 word: green moved into the high half, so that one 32-bit product scales
// the three channels without overlap; fold takes it back.
inline uint32_t SpreadMask(bool is565) { return is565 ? 0x07E0F81Fu : 0x03E07C1Fu; }
inline uint32_t Spread(uint32_t p, uint32_t s) { return (p | p << 16) & s; }
inline uint32_t Fold(uint32_t x) { return (x | x >> 16) & 0xFFFF; }

}  // namespace Plix
