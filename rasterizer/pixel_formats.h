#pragma once

// Internal: how a pixel format takes the three kinds of write a filler makes. Colours are packed RGB with
// 8-bit channels in bits 23-16, 15-8, 7-0 (bits 31-24 ignored).
// - Opaque(p, rgb): the colour, fully opaque; the destination is not read.
// - Blend(p, sa, x): source alpha sa (0..240) and the source colour already weighted by it (8-bit x);
//   the ARGB format composites over the destination's alpha, the others scale the destination by the
//   remaining weight and add x.
// Pixels are loaded and stored bytewise-safe (memcpy), so any buffer type and alignment will do.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace raster_detail {

// Division by the coverage h (1..256) of an ARGB blend as a multiply and a shift: with m = ceil(2^32 / h),
// (n * m) >> 32 equals n / h whenever n * (m * h - 2^32) < 2^32, which m * h - 2^32 < h <= 256 guarantees
// for every n below 2^24. Every dividend a blend forms is below that (see BlendTerms).
inline constexpr uint32_t kCoverageDividendLimit = 1u << 24;

constexpr std::array<uint64_t, 257> MakeCoverageReciprocals() {
    std::array<uint64_t, 257> table{};
    for (uint64_t h = 1; h <= 256; ++h) table[h] = ((uint64_t{1} << 32) + h - 1) / h;
    return table;
}
inline constexpr std::array<uint64_t, 257> kCoverageReciprocals = MakeCoverageReciprocals();

// n / h for n < kCoverageDividendLimit and 1 <= h <= 256.
inline uint32_t DivideByCoverage(uint32_t n, uint32_t h) {
    return static_cast<uint32_t>((uint64_t{n} * kCoverageReciprocals[h]) >> 32);
}

inline uint32_t Load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t Load16(const unsigned char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(unsigned char* p, uint32_t v) {
    uint16_t s = static_cast<uint16_t>(v);
    std::memcpy(p, &s, 2);
}

struct FormatARGB8888 {
    static constexpr int kBytes = 4;
    static constexpr bool kBlendOver = true;

    static unsigned char* Row(void* bits, int32_t pitch, int32_t y) {
        return static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(y) * (pitch >> 2) * 4;
    }
    static void Opaque(unsigned char* p, uint32_t rgb) { Store32(p, 0xFF000000u | rgb); }

    // Over the destination's alpha with source terms S (colour times alpha, 8 fraction bits). The stored
    // colour is not premultiplied: the destination's colour is weighted by its own alpha and the sum is
    // divided by the resulting coverage h. h is 0 only for sa = 0 onto alpha 0; nothing is composited
    // then and the pixel keeps its value.
    // sa is at most 240 and each source term below 2^24 - 2^16 (the vertex-colour members' green and blue
    // terms reach 15,728,384 for wrapped channels), so with the destination term (at most 254 * 256) every
    // dividend stays below kCoverageDividendLimit.
    static void BlendTerms(unsigned char* p, uint32_t sa, uint32_t sr, uint32_t sg, uint32_t sb) {
        const uint32_t d = Load32(p);
        const uint32_t dA = d >> 24;
        const uint32_t inv = 256 - sa;
        if (dA == 255 && sa != 0) {
            // Onto an opaque pixel (256 - dA = 1) any sa > 0 gives h = 256: the pixel stays opaque and the
            // division is a shift.
            const uint32_t r = ((sr + (((d >> 16) & 0xFF) * 255 / 256) * inv) >> 8) & 0xFF;
            const uint32_t g = ((sg + (((d >> 8) & 0xFF) * 255 / 256) * inv) >> 8) & 0xFF;
            const uint32_t b = ((sb + ((d & 0xFF) * 255 / 256) * inv) >> 8) & 0xFF;
            Store32(p, 0xFF000000u | (r << 16) | (g << 8) | b);
            return;
        }
        const uint32_t h = 256 - (((256 - dA) * inv) >> 8);
        if (h == 0) return;
        const uint32_t r = DivideByCoverage(sr + (((d >> 16) & 0xFF) * dA / 256) * inv, h) & 0xFF;
        const uint32_t g = DivideByCoverage(sg + (((d >> 8) & 0xFF) * dA / 256) * inv, h) & 0xFF;
        const uint32_t b = DivideByCoverage(sb + ((d & 0xFF) * dA / 256) * inv, h) & 0xFF;
        Store32(p, ((h - 1) << 24) | (r << 16) | (g << 8) | b);
    }
    static void Blend(unsigned char* p, uint32_t sa, uint32_t x) {
        BlendTerms(p, sa, ((x >> 16) & 0xFF) << 8, ((x >> 8) & 0xFF) << 8, (x & 0xFF) << 8);
    }
};

struct FormatXRGB888 {
    static constexpr int kBytes = 4;
    static constexpr bool kBlendOver = false;

    static unsigned char* Row(void* bits, int32_t pitch, int32_t y) { return FormatARGB8888::Row(bits, pitch, y); }
    static void Opaque(unsigned char* p, uint32_t rgb) { Store32(p, 0xFF000000u | rgb); }
    // Destination times (255 - sa) / 256, red and blue in one product, green in another; plus x.
    static void Blend(unsigned char* p, uint32_t sa, uint32_t x) {
        const uint32_t d = Load32(p);
        const uint32_t w = 255 - sa;
        const uint32_t rb = (d & 0x00FF00FFu) * w;
        const uint32_t g = (d & 0x0000FF00u) * w;
        const uint32_t part = ((rb & 0xFF00FFFFu) | (g & 0x00FF0000u)) >> 8;
        Store32(p, (part + (x & 0xFFFFFFu)) | 0xFF000000u);
    }
};

struct FormatRGB565 {
    static constexpr int kBytes = 2;
    static constexpr bool kBlendOver = false;

    static unsigned char* Row(void* bits, int32_t pitch, int32_t y) {
        return static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(y) * (pitch >> 1) * 2;
    }
    // Truncating: the low bits of each channel are dropped, never rounded.
    static constexpr uint32_t Pack(uint32_t c) { return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F); }
    static void Opaque(unsigned char* p, uint32_t rgb) { Store16(p, Pack(rgb)); }
    static void Blend(unsigned char* p, uint32_t sa, uint32_t x) {
        const uint32_t d = Load16(p);
        const uint32_t w = (255 - sa) >> 3;
        const uint32_t rb = ((d & 0xF81F) * w) >> 5;
        const uint32_t g = ((d & 0x07E0) * w) >> 5;
        Store16(p, ((rb & 0xF81F) | (g & 0x07E0)) + Pack(x));
    }
};

struct FormatRGB555 {
    static constexpr int kBytes = 2;
    static constexpr bool kBlendOver = false;

    static unsigned char* Row(void* bits, int32_t pitch, int32_t y) { return FormatRGB565::Row(bits, pitch, y); }
    static constexpr uint32_t Pack(uint32_t c) { return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F); }
    static void Opaque(unsigned char* p, uint32_t rgb) { Store16(p, Pack(rgb)); }
    // Bit 15 is ignored on read and written as 0.
    static void Blend(unsigned char* p, uint32_t sa, uint32_t x) {
        const uint32_t d = Load16(p);
        const uint32_t w = (255 - sa) >> 3;
        const uint32_t rb = ((d & 0x7C1F) * w) >> 5;
        const uint32_t g = ((d & 0x03E0) * w) >> 5;
        Store16(p, (((rb & 0x7C1F) | (g & 0x03E0)) + Pack(x)) & 0x7FFF);
    }
};

}  // namespace raster_detail
