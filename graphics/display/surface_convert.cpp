/*
 * Packs ARGB image pixels into a locked 16- or 32-bit surface and unpacks them again. StoreArgb
 * converts each pixel once into the value a colour key is compared with and takes the key from the
 * first translucent pixel. Only when an opaque pixel shares that key does it ask FreeValue for an
 * unused value; then it writes row by row through WritePixel. ReadArgb walks the whole surface and
 * widens each channel back to a byte.
 */
#include "graphics/display/surface_convert.h"

#include <bit>
#include <vector>

#include "graphics/display/surface_pixels.h"

namespace Plix::surface {

namespace {

// Each channel's top Bits bits are brought to the bottom, moved to Shift and masked, which also
// drops alpha and the other channels: for 565 red, p >> 19 leaves red's top five bits lowest, and
// << 11 then & 0xF800 keeps just them.
uint32_t Convert(uint32_t p, const detail::Masks& m, const SurfaceFormat& f) {
    return (((p >> (24 - f.Bits(0))) << f.Shift(0)) & m[0]) | (((p >> (16 - f.Bits(1))) << f.Shift(1)) & m[1]) |
           (((p >> (8 - f.Bits(2))) << f.Shift(2)) & m[2]);
}

// A value no pixel with alpha above 0 uses, among the 2^bits values; false when every one is used.
bool FreeValue(const std::vector<uint32_t>& values, const uint32_t* argb, size_t count, uint32_t bits,
               uint32_t& key) {
    // One bit per possible value: 1024 words for 16 bits, 262144 for 24.
    std::vector<uint64_t> used((size_t{1} << bits) / 64, 0);
    for (size_t i = 0; i < count; ++i) {
        if ((argb[i] >> 24) != 0) {
            used[values[i] >> 6] |= uint64_t{1} << (values[i] & 63);
        }
    }
    for (size_t w = 0; w < used.size(); ++w) {
        if (used[w] != ~uint64_t{0}) {
            // countr_one gives the lowest clear bit of the first word that is not full, so the key
            // is the smallest free value.
            key = static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_one(used[w])));
            return true;
        }
    }
    return false;
}

}  // namespace

bool StoreArgb(const SurfaceTarget& target, const SurfaceFormat& format, const uint32_t* argb, int width,
               int height, bool hasTrans, uint32_t& key) {
    // Zeroed first so every early false leaves key at 0.
    key = 0;
    if (!target.Drawable() || !argb || width <= 0 || height <= 0 || width > target.width ||
        height > target.height) {
        return false;
    }
    const detail::Masks m(target);
    const bool wide = target.bitsPerPixel == 32;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The values a key is compared with: the converted value on 16 bits, the low 24 bits on 32.
    std::vector<uint32_t> values(count);
    bool haveCandidate = false;
    for (size_t i = 0; i < count; ++i) {
        values[i] = wide ? argb[i] & 0xFFFFFF : Convert(argb[i], m, format);
        if (!haveCandidate && (argb[i] >> 24) < 255) {
            key = values[i];
            haveCandidate = true;
        }
    }
    // With no translucent pixel the key stays 0 and is still checked against the opaque pixels.
    if (hasTrans) {
        bool collides = false;
        for (size_t i = 0; i < count && !collides; ++i) {
            collides = (argb[i] >> 24) == 255 && values[i] == key;
        }
        if (collides && !FreeValue(values, argb, count, wide ? 24 : 16, key)) {
            return false;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const bool keyed = hasTrans && (argb[i] >> 24) < 255;
            detail::WritePixel(target, x, y, keyed ? key : Convert(argb[i], m, format));
        }
    }
    return true;
}

void ReadArgb(const SurfaceTarget& target, const SurfaceFormat& format, uint32_t* out) {
    if (!target.Drawable() || !out) {
        return;
    }
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            const uint32_t d = detail::ReadPixel(target, x, y);
            uint32_t p = 0xFF000000;
            for (int ch = 0; ch < 3; ++ch) {
                // The & 0xFF drops the neighbouring channels' bits left above: green of 0xFFFF
                // gives 0x7FF << 2 = 0x1FFC, kept as 0xFC.
                p |= (((d >> format.Shift(ch)) << (8 - format.Bits(ch))) & 0xFF) << (16 - 8 * ch);
            }
            *out++ = p;
        }
    }
}

}  // namespace Plix::surface
