/*
 * Defines the scalar reference forms of the texel span kernels. Each is a loop that calls the
 * header's per-pixel helper for all n pixels, stepping the destination by the format's byte size
 * and the texel pointer by one. Filtered spans advance the sample fractions by du and dv per
 * pixel. Tinted spans pick a loop specialised for the member once per span. The last line expands
 * the family list into the entry points, which dispatch on the level in force.
 */
#include "rasterizer/simd/texel_spans.h"

namespace Plix::simd {

namespace scalar {

namespace {
// When n is zero the loop writes nothing and reads no texel.
template <unsigned kFlags, class Format>
void Span(unsigned char* d, const uint32_t* t, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        raster_detail::SpanPixel<kFlags, Format>(d + Format::kBytes * i, t + i);
    }
}
}  // namespace

void SpanOpaque32(unsigned char* d, const uint32_t* t, size_t n) {
    // The ARGB8888 format serves both 32-bit destinations here, since every texel is stored
    // opaque.
    Span<kFillerTextured, raster_detail::FormatARGB8888>(d, t, n);
}
void SpanAlphaARGB(unsigned char* d, const uint32_t* t, size_t n) {
    Span<kFillerTextured | kFillerAlpha, raster_detail::FormatARGB8888>(d, t, n);
}
void SpanAlphaXRGB(unsigned char* d, const uint32_t* t, size_t n) {
    Span<kFillerTextured | kFillerAlpha, raster_detail::FormatXRGB888>(d, t, n);
}
void SpanAlphaRGB565(unsigned char* d, const uint32_t* t, size_t n) {
    Span<kFillerTextured | kFillerAlpha, raster_detail::FormatRGB565>(d, t, n);
}

namespace {
template <class Format>
void FilteredSpan(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv, int32_t du,
                  int32_t dv) {
    for (size_t i = 0; i < n; ++i) {
        // Steps are multiplied in unsigned 32-bit arithmetic, so a negative du wraps modulo 2^32.
        // For example, fu 0x8000, du -0x100 and i 2 give 0x8000 + 0xFFFFFE00, which is 0x7E00
        // after the wrap.
        const uint32_t step = static_cast<uint32_t>(i);
        raster_detail::FilteredSpanPixel<Format>(d + Format::kBytes * i, t + i, stride,
                                                 fu + step * static_cast<uint32_t>(du),
                                                 fv + step * static_cast<uint32_t>(dv));
    }
}
}  // namespace

void SpanFilteredARGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv) {
    FilteredSpan<raster_detail::FormatARGB8888>(d, t, stride, n, fu, fv, du, dv);
}
void SpanFilteredXRGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv) {
    FilteredSpan<raster_detail::FormatXRGB888>(d, t, stride, n, fu, fv, du, dv);
}
void SpanFilteredRGB565(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                        int32_t du, int32_t dv) {
    FilteredSpan<raster_detail::FormatRGB565>(d, t, stride, n, fu, fv, du, dv);
}

namespace {
template <class Format>
void TintedSpan(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    // The lambda is templated on the member so that the switch on tint.member runs once per span,
    // and each pixel's shader flags are fixed at compile time through TintedFlags.
    const auto each = [&]<TintedMember kMember>() {
        for (size_t i = 0; i < n; ++i) {
            raster_detail::TintedSpanPixel<kMember, Format>(d + Format::kBytes * i, t + i, tint);
        }
    };
    switch (tint.member) {
        case TintedMember::Modulated: each.template operator()<TintedMember::Modulated>(); return;
        case TintedMember::AlphaModulated: each.template operator()<TintedMember::AlphaModulated>(); return;
        case TintedMember::AlphaPremultiplied: each.template operator()<TintedMember::AlphaPremultiplied>(); return;
        case TintedMember::AlphaModulatedPremultiplied:
            each.template operator()<TintedMember::AlphaModulatedPremultiplied>();
            return;
    }
}
}  // namespace

void SpanTintedARGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<raster_detail::FormatARGB8888>(d, t, n, tint);
}
void SpanTintedXRGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<raster_detail::FormatXRGB888>(d, t, n, tint);
}
void SpanTintedRGB565(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<raster_detail::FormatRGB565>(d, t, n, tint);
}

}  // namespace scalar

// Each generated entry point reads ActiveLevel on every call and falls back to the scalar form
// above for the Scalar level.
QUILLORY_TEXEL_SPANS(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd
