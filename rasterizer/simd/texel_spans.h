#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/pixel_formats.h"
#include "rasterizer/pixel_shader.h"
#include "rasterizer/simd/simd_dispatch.h"

// Row kernels of the textured members that read one texel per pixel, one after the other (an axis-aligned
// 1:1 draw): n texels to n destination pixels at d (any alignment). Each has a scalar form (the
// shader's own pixel, one at a time: the reference) and SSE2 and AVX2 forms that give the same bytes; the
// entry points take the level in force (simd_level.h).
namespace raster_detail {

// The pixel the frame draws for the member kFlags from the texel at t.
template <unsigned kFlags, class Format>
inline void SpanPixel(unsigned char* p, const uint32_t* t) {
    const ShadeContext cx{t, 1, 1, 0, 0, 0, 0};
    const uint32_t ch[2] = {0, 0};
    Shader<kFlags>::template Pixel<Format>(p, ch, cx);
}

}  // namespace raster_detail

namespace Plix::simd {

// The members a tinted span draws, each from texels read one after the other: the global colour's member
// without texel alpha (TM), and the texel-alpha members with a global colour or premultiplied texels or both.
enum class TintedMember : uint8_t { Modulated, AlphaModulated, AlphaPremultiplied, AlphaModulatedPremultiplied };

// A tinted span's global colour (each field 0..255; unread by AlphaPremultiplied) and member.
struct SpanTint {
    uint32_t a, r, g, b;
    TintedMember member;
};

}  // namespace Plix::simd

namespace raster_detail {

// The shader flags of a tinted member.
constexpr unsigned TintedFlags(Plix::simd::TintedMember member) {
    using Plix::simd::TintedMember;
    switch (member) {
        case TintedMember::Modulated: return kFillerTextured | kFillerModulate;
        case TintedMember::AlphaModulated: return kFillerTextured | kFillerAlpha | kFillerModulate;
        case TintedMember::AlphaPremultiplied: return kFillerTextured | kFillerAlpha | kTexelsPremultiplied;
        case TintedMember::AlphaModulatedPremultiplied:
            return kFillerTextured | kFillerAlpha | kFillerModulate | kTexelsPremultiplied;
    }
    return 0;
}

// The pixel the frame draws for a tinted member from the texel at t.
template <Plix::simd::TintedMember kMember, class Format>
inline void TintedSpanPixel(unsigned char* p, const uint32_t* t, const Plix::simd::SpanTint& tint) {
    const ShadeContext cx{t, 1, 1, tint.a, tint.r, tint.g, tint.b};
    const uint32_t ch[2] = {0, 0};
    Shader<TintedFlags(kMember)>::template Pixel<Format>(p, ch, cx);
}

// The filtered texel-alpha member's pixel from the 2x2 texels at t and t + stride, the sample's fractions fu
// and fv (0..0xFFFF) given: a context whose first texel is the sample's upper left one.
template <class Format>
inline void FilteredSpanPixel(unsigned char* p, const uint32_t* t, size_t stride, uint32_t fu, uint32_t fv) {
    const uint32_t width = static_cast<uint32_t>(stride);
    const ShadeContext cx{t, width, width + 2, 0, 0, 0, 0};
    const uint32_t ch[2] = {0x8000 + fu, 0x8000 + fv};
    Shader<kFillerTextured | kFillerAlpha | kFillerBilinear>::template Pixel<Format>(p, ch, cx);
}

}  // namespace raster_detail

namespace Plix::simd {

// The plain textured member on either 32-bit format: each texel stored opaque.
void SpanOpaque32(unsigned char* d, const uint32_t* t, size_t n);
// The texel-alpha member composited over an ARGB destination.
void SpanAlphaARGB(unsigned char* d, const uint32_t* t, size_t n);
// The texel-alpha member blended onto an xRGB destination.
void SpanAlphaXRGB(unsigned char* d, const uint32_t* t, size_t n);
// The texel-alpha member blended onto a 16-bit RGB565 destination (n pixels of two bytes at d).
void SpanAlphaRGB565(unsigned char* d, const uint32_t* t, size_t n);
// The filtered texel-alpha member where a row's samples move one texel per pixel: pixel i samples texels
// t[i], t[i + 1], t[stride + i] and t[stride + i + 1] at the fractions fu + i du and fv + i dv, which the
// caller keeps within 0..0xFFFF for every pixel; over an ARGB or onto an xRGB destination.
void SpanFilteredARGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv);
void SpanFilteredXRGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv);
void SpanFilteredRGB565(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                        int32_t du, int32_t dv);
// A tinted member's pixels over an ARGB, onto an xRGB or onto an RGB565 destination (the last for the
// texel-alpha members only, as the frame sends it no other).
void SpanTintedARGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint);
void SpanTintedXRGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint);
void SpanTintedRGB565(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_TEXEL_SPANS(X)                                                                                      \
    X(SpanOpaque32, (unsigned char* d, const uint32_t* t, size_t n), (d, t, n))                                      \
    X(SpanAlphaARGB, (unsigned char* d, const uint32_t* t, size_t n), (d, t, n))                                     \
    X(SpanAlphaXRGB, (unsigned char* d, const uint32_t* t, size_t n), (d, t, n))                                     \
    X(SpanAlphaRGB565, (unsigned char* d, const uint32_t* t, size_t n), (d, t, n))                                   \
    X(SpanFilteredARGB,                                                                                              \
      (unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv, int32_t du,           \
       int32_t dv),                                                                                                  \
      (d, t, stride, n, fu, fv, du, dv))                                                                             \
    X(SpanFilteredXRGB,                                                                                              \
      (unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv, int32_t du,           \
       int32_t dv),                                                                                                  \
      (d, t, stride, n, fu, fv, du, dv))                                                                             \
    X(SpanFilteredRGB565,                                                                                            \
      (unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv, int32_t du,           \
       int32_t dv),                                                                                                  \
      (d, t, stride, n, fu, fv, du, dv))                                                                             \
    X(SpanTintedARGB, (unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint), (d, t, n, tint))        \
    X(SpanTintedXRGB, (unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint), (d, t, n, tint))        \
    X(SpanTintedRGB565, (unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint), (d, t, n, tint))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_TEXEL_SPANS)

}  // namespace Plix::simd
