#pragma once

// The vector bodies of the texel spans, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h. Included only by texel_spans_sse2.cpp and texel_spans_avx2.cpp, after those.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "rasterizer/simd/texel_spans.h"
#include "rasterizer/simd/vector_ops_x86.h"

// The pixels after a span's last whole group: on AVX2 the SSE2 form takes them four at a time before the
// scalar one takes the last few (every AVX2 CPU has SSE2; masked stores of the last few cost more than that
// on some of them).
#if defined(QUILLORY_SIMD_WIDE)
#define QUILLORY_SIMD_TAIL sse2
#else
#define QUILLORY_SIMD_TAIL scalar
#endif

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

QUILLORY_SIMD_TARGET inline V LoadBytes(const unsigned char* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QUILLORY_SIMD_TARGET inline void StoreBytes(unsigned char* p, V v) { std::memcpy(p, &v, sizeof v); }

// The alpha members' choice per pixel: alpha 8 or less keeps the destination, 240 or more stores the texel
// opaque, anything between takes the blend.
QUILLORY_SIMD_TARGET inline V ChooseByAlpha(V ta, V dv, V t, V blended) {
    const V opaque = Or(t, Splat(0xFF000000u));
    const V out = Select(CmpGt32(ta, Splat(239)), opaque, blended);
    return Select(CmpGt32(ta, Splat(8)), out, dv);
}

// A group whose every alpha (texel alpha or coverage) is 8 or less leaves its destination as it is: the
// shader's pixel returns before it writes.
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline bool Untouched(V alphas) { return NoneSet(CmpGt32(alphas, Splat(8))); }

// A group whose every weight is 240 or more is stored opaque whatever its destination (the inside of a picture):
// no blend to work.
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline bool Solid(V alphas) { return AllSet(CmpGt32(alphas, Splat(239))); }

}  // namespace

// Each pixel is its texel made opaque, whatever the destination held, so groups may overlap: a span of a group
// or more is its first group, then groups on whole vectors of the destination (when its pixels lie on 4-byte
// boundaries), then its last group, each stored straight from its texels.
QUILLORY_SIMD_TARGET void SpanOpaque32(unsigned char* d, const uint32_t* t, size_t n) {
    if (n < kLanes) {
        QUILLORY_SIMD_TAIL::SpanOpaque32(d, t, n);
        return;
    }
    const V opaque = Splat(0xFF000000u);
    StoreBytes(d, Or(Load(t), opaque));
    const uintptr_t address = reinterpret_cast<uintptr_t>(d);
    size_t i = address % 4 == 0 ? (sizeof(V) - address % sizeof(V)) % sizeof(V) / 4 : kLanes;
    if (i == 0) {
        i = kLanes;  // the first group was whole already
    }
    for (; i + kLanes <= n; i += kLanes) {
        StoreBytes(d + 4 * i, Or(Load(t + i), opaque));
    }
    StoreBytes(d + 4 * (n - kLanes), Or(Load(t + n - kLanes), opaque));
}

// Over an opaque ARGB pixel the composite keeps alpha 255 and works each channel as
// ((c sa) >> 8 << 8 + (e 255 >> 8) (256 - sa)) >> 8, below 2^16 throughout, so 16-bit lanes hold it. A group
// of pixels with any other destination alpha (the division by the coverage) goes the scalar way.
QUILLORY_SIMD_TARGET void SpanAlphaARGB(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    const V zero = Zero();
    const V full = Splat(256);
    const V keep255 = Splat(255 | 255 << 16);
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        const V tv = Load(t + i);
        const V ta = ShrU32(tv, 24);
        if (Untouched(ta)) {
            continue;
        }
        if (Solid(ta)) {
            StoreBytes(d + 4 * i, Or(tv, opaque));
            continue;
        }
        const V dv = LoadBytes(d + 4 * i);
        if (!AllSet(CmpEq32(ShrU32(dv, 24), Splat(255)))) {
            scalar::SpanAlphaARGB(d + 4 * i, t + i, kLanes);
            continue;
        }
        const V inv = Sub32(full, ta);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V c16 = h == 0 ? UnpackLo8(tv, zero) : UnpackHi8(tv, zero);
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V sa = h == 0 ? SpreadLo(ta) : SpreadHi(ta);
            const V iv = h == 0 ? SpreadLo(inv) : SpreadHi(inv);
            const V weighed = And(MulLo16(c16, sa), Splat(0xFF00FF00u));  // ((c sa) >> 8) << 8
            const V dest = MulLo16(ShrU16(MulLo16(e16, keep255), 8), iv);
            halves[h] = ShrU16(Add16(weighed, dest), 8);
        }
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(ta, dv, tv, blended));
    }
    QUILLORY_SIMD_TAIL::SpanAlphaARGB(d + 4 * i, t + i, n - i);
}

// The xRGB blend: each channel ((e (255 - sa)) >> 8) + ((c sa) >> 8), the top byte 255.
QUILLORY_SIMD_TARGET void SpanAlphaXRGB(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    const V zero = Zero();
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        const V tv = Load(t + i);
        const V ta = ShrU32(tv, 24);
        if (Untouched(ta)) {
            continue;
        }
        if (Solid(ta)) {
            StoreBytes(d + 4 * i, Or(tv, opaque));
            continue;
        }
        const V dv = LoadBytes(d + 4 * i);
        const V w = Sub32(Splat(255), ta);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V c16 = h == 0 ? UnpackLo8(tv, zero) : UnpackHi8(tv, zero);
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V sa = h == 0 ? SpreadLo(ta) : SpreadHi(ta);
            const V ws = h == 0 ? SpreadLo(w) : SpreadHi(w);
            halves[h] = Add16(ShrU16(MulLo16(e16, ws), 8), ShrU16(MulLo16(c16, sa), 8));
        }
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(ta, dv, tv, blended));
    }
    QUILLORY_SIMD_TAIL::SpanAlphaXRGB(d + 4 * i, t + i, n - i);
}

namespace {

// The 16-bit destination's arithmetic in 32-bit lanes (a pixel in each low half). Pack: a colour's 5, 6 and 5
// top bits. Blend: the destination scaled by w = (255 - sa) >> 3 (at most 30), red and blue as one product
// and green as another, each (field w) >> 5 kept to its field: the high half of the field times w 2^11 (at
// most 61440, so 16-bit lanes hold both factors); plus the weighted colour packed, the sum's low 16 bits.
QUILLORY_SIMD_TARGET inline V Pack565(V c) {
    return Or(Or(And(ShrU32(c, 8), Splat(0xF800)), And(ShrU32(c, 5), Splat(0x07E0))), And(ShrU32(c, 3), Splat(0x001F)));
}
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline V Blend565(V e, V sa, V x) {
    const V w = Shl32(ShrU32(Sub32(Splat(255), sa), 3), 11);
    const V rb = And(MulHiU16(And(e, Splat(0xF81F)), w), Splat(0xF81F));
    const V g = And(MulHiU16(And(e, Splat(0x07E0)), w), Splat(0x07E0));
    return Add32(Or(rb, g), Pack565(x));
}

// The colours of tv weighted by the alphas sa (32-bit lanes): per channel (c sa) >> 8.
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline V Weighed(V tv, V sa) {
    const V zero = Zero();
    const V lo = ShrU16(MulLo16(UnpackLo8(tv, zero), SpreadLo(sa)), 8);
    const V hi = ShrU16(MulLo16(UnpackHi8(tv, zero), SpreadHi(sa)), 8);
    return And(PackUs16(lo, hi), Splat(0x00FFFFFFu));
}

}  // namespace

// Onto a 16-bit destination, two bytes a pixel: the blend of Blend565 with the texel weighed by its alpha, or
// the texel packed where its alpha is 240 or more.
QUILLORY_SIMD_TARGET void SpanAlphaRGB565(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V tv = Load(t + i);
        const V ta = ShrU32(tv, 24);
        if (Untouched(ta)) {
            continue;
        }
        if (Solid(ta)) {
            StoreNarrow16(d + 2 * i, Pack565(tv));
            continue;
        }
        const V dv = LoadWiden16(d + 2 * i);
        const V out = Select(CmpGt32(ta, Splat(239)), Pack565(tv), Blend565(dv, ta, Weighed(tv, ta)));
        StoreNarrow16(d + 2 * i, Select(CmpGt32(ta, Splat(8)), out, dv));
    }
    QUILLORY_SIMD_TAIL::SpanAlphaRGB565(d + 2 * i, t + i, n - i);
}

namespace {

// The bilinear sample of kLanes pixels that step one texel each at fixed fractions: each tap's weight is its
// alpha times the tap's share, shifted down by 16 (one high multiply of 16-bit lanes); the coverage k their
// sum (at most 255, as the shares sum to at most 2^16); each channel of p the weighted sum of the taps
// (at most 255 x k, so 16-bit lanes hold it) shifted down by 8, per half of the pixels.
struct FilteredShares {
    V i, j, k, l;
};

// The taps a span reads, as bits: upper left, upper right, lower left, lower right. A tap whose share is 0 for
// every pixel weighs 0 whatever its texel, so a span at fixed fractions leaves it unread (a 1:1 draw samples
// each texel at its centre, where only the upper left tap has a share).
constexpr unsigned kTapI = 1, kTapJ = 2, kTapK = 4, kTapL = 8, kTapsAll = 15;

// The shares of each lane's fractions (0..0xFFFF, forced odd as the shader forces them): products of two
// numbers shifted down by 16. The fractions are odd, so they and their complements to 0x10000 lie in
// 1..0xFFFF, and each share is the high half of a 16-bit product (the lanes' upper halves multiply 0 by 0).
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline FilteredShares SharesOf(V fu, V fv) {
    const V fx = Or(And(fu, Splat(0xFFFE)), Splat(1));
    const V fy = Or(And(fv, Splat(0xFFFE)), Splat(1));
    const V ifx = Sub32(Splat(0x10000), fx);
    const V ify = Sub32(Splat(0x10000), fy);
    return {MulHiU16(ifx, ify), MulHiU16(fx, ify), MulHiU16(fy, ifx), MulHiU16(fx, fy)};
}

// The taps that can weigh anything at fractions between (fu0, fv0) and (fu1, fv1), each at most 0xFFFF: a weight
// is (alpha x share) >> 16 with alpha at most 255, so a tap whose share stays below 258 gives every texel the
// weight 0. The forced-odd fractions move with the fractions, so each factor of a share is largest at one end.
inline unsigned TapsOf(uint32_t fu0, uint32_t fv0, uint32_t fu1, uint32_t fv1) {
    const auto odd = [](uint32_t f) { return (f & 0xFFFE) | 1; };
    const uint32_t fxLo = std::min(odd(fu0), odd(fu1)), fxHi = std::max(odd(fu0), odd(fu1));
    const uint32_t fyLo = std::min(odd(fv0), odd(fv1)), fyHi = std::max(odd(fv0), odd(fv1));
    const auto counts = [](uint32_t product, unsigned tap) { return (product >> 16) >= 258 ? tap : 0u; };
    return counts((0x10000 - fxLo) * (0x10000 - fyLo), kTapI) | counts(fxHi * (0x10000 - fyLo), kTapJ) |
           counts(fyHi * (0x10000 - fxLo), kTapK) | counts(fxHi * fyHi, kTapL);
}

// The fractions of a span's pixels, a group of kLanes at a time: fixed when the span's samples keep them,
// else worked for each group from the first pixel's and the steps.
class SpanFractions {
public:
    QUILLORY_SIMD_TARGET SpanFractions(uint32_t fu, uint32_t fv, int32_t du, int32_t dv, size_t n)
        : mFu(fu), mFv(fv), mDu(static_cast<uint32_t>(du)), mDv(static_cast<uint32_t>(dv)), mSteady(du == 0 && dv == 0) {
        if (mSteady) {
            mTaps = TapsOf(fu, fv, fu, fv);
            const uint32_t fx = (fu & 0xFFFE) | 1, fy = (fv & 0xFFFE) | 1;
            mFixed = {Splat(((0x10000 - fx) * (0x10000 - fy)) >> 16), Splat((fx * (0x10000 - fy)) >> 16),
                      Splat((fy * (0x10000 - fx)) >> 16), Splat((fx * fy) >> 16)};
            mRampU = mRampV = Zero();
            return;
        }
        mTaps = TapsOf(fu, fv, Fu(n - 1), Fv(n - 1));
        mFixed = {Zero(), Zero(), Zero(), Zero()};
        uint32_t rampU[kLanes], rampV[kLanes];
        for (size_t k = 0; k < kLanes; ++k) {
            rampU[k] = static_cast<uint32_t>(k) * mDu;
            rampV[k] = static_cast<uint32_t>(k) * mDv;
        }
        mRampU = Load(rampU);
        mRampV = Load(rampV);
    }
    // The taps that weigh anything at some pixel of the span.
    unsigned Taps() const { return mTaps; }
    // The shares of pixels i .. i + kLanes - 1.
    [[gnu::always_inline]] QUILLORY_SIMD_TARGET FilteredShares At(size_t i) const {
        if (mSteady) {
            return mFixed;
        }
        const uint32_t step = static_cast<uint32_t>(i);
        return SharesOf(Add32(Splat(mFu + step * mDu), mRampU), Add32(Splat(mFv + step * mDv), mRampV));
    }
    // The first pixel's fractions and the steps, for pixel i on.
    uint32_t Fu(size_t i) const { return mFu + static_cast<uint32_t>(i) * mDu; }
    uint32_t Fv(size_t i) const { return mFv + static_cast<uint32_t>(i) * mDv; }
    int32_t Du() const { return static_cast<int32_t>(mDu); }
    int32_t Dv() const { return static_cast<int32_t>(mDv); }

private:
    uint32_t mFu, mFv, mDu, mDv;
    bool mSteady;
    unsigned mTaps;
    V mRampU, mRampV;
    FilteredShares mFixed;
};

// The sample from the taps kTaps names; the others weigh 0. False, with the channels left unworked, when no
// pixel is covered above 8 (the group is then left as it is).
template <unsigned kTaps>
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline bool FilteredSample(const uint32_t* t, size_t stride, const FilteredShares& s, V& cover,
                                                V p16[2]) {
    const V zero = Zero();
    const uint32_t* const at[4] = {t, t + 1, t + stride, t + stride + 1};
    const V shares[4] = {s.i, s.j, s.k, s.l};
    V taps[4], w[4];
    cover = zero;
    for (int q = 0; q < 4; ++q) {
        if (kTaps & (1u << q)) {
            taps[q] = Load(at[q]);
            w[q] = MulHiU16(ShrU32(taps[q], 24), shares[q]);
            cover = Add32(cover, w[q]);
        }
    }
    if (Untouched(cover)) {
        return false;
    }
    for (int h = 0; h < 2; ++h) {
        V sum = zero;
        for (int q = 0; q < 4; ++q) {
            if (kTaps & (1u << q)) {
                const V c16 = h == 0 ? UnpackLo8(taps[q], zero) : UnpackHi8(taps[q], zero);
                sum = Add16(sum, MulLo16(c16, h == 0 ? SpreadLo(w[q]) : SpreadHi(w[q])));
            }
        }
        p16[h] = ShrU16(sum, 8);
    }
    return true;
}

// When every pixel of a filtered group is covered above 239, writes the group opaque without reading the
// destination and answers true.
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline bool StoredOpaque(unsigned char* d, V cover, const V* p16) {
    if (!AllSet(CmpGt32(cover, Splat(239)))) {
        return false;
    }
    StoreBytes(d, Or(And(PackUs16(p16[0], p16[1]), Splat(0x00FFFFFFu)), Splat(0xFF000000u)));
    return true;
}

// The destinations of the filtered spans: over ARGB, onto xRGB, onto 16-bit RGB565.
enum class Dest { Over, Onto, Rgb565 };
constexpr size_t BytesOf(Dest dest) { return dest == Dest::Rgb565 ? 2 : 4; }

// One group of kLanes filtered pixels at d from the taps at t (upper row) and t + stride (lower row), pixel i
// of the span. Over an opaque ARGB pixel the coverage h is 256, so each channel is
// (p 256 + (e 255 >> 8) (256 - k)) >> 8, which is p + (((e 255 >> 8) (256 - k)) >> 8) as p 256 has no low byte
// (the sum stays below 2^16); a group with any other destination alpha goes the scalar way. Onto xRGB each
// channel is ((e (255 - k)) >> 8) + p, the top byte 255.
// Onto a 16-bit destination the sample is packed where covered above 239, else blended by Blend565 with the
// coverage as its alpha.
template <unsigned kTaps, Dest kDest>
[[gnu::always_inline]] QUILLORY_SIMD_TARGET inline void FilteredGroup(unsigned char* d, const uint32_t* t, size_t stride,
                                               const SpanFractions& fractions, size_t i) {
    const V zero = Zero();
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    constexpr bool kOver = kDest == Dest::Over;
    V cover, p16[2];
    if (!FilteredSample<kTaps>(t, stride, fractions.At(i), cover, p16)) {
        return;
    }
    if constexpr (kDest == Dest::Rgb565) {
        const V x = And(PackUs16(p16[0], p16[1]), channels);
        const V dv = LoadWiden16(d);
        const V out = Select(CmpGt32(cover, Splat(239)), Pack565(x), Blend565(dv, cover, x));
        StoreNarrow16(d, Select(CmpGt32(cover, Splat(8)), out, dv));
        return;
    }
    if (StoredOpaque(d, cover, p16)) {
        return;
    }
    const V dv = LoadBytes(d);
    V halves[2];
    if constexpr (kOver) {
        if (!AllSet(CmpEq32(ShrU32(dv, 24), Splat(255)))) {
            scalar::SpanFilteredARGB(d, t, stride, kLanes, fractions.Fu(i), fractions.Fv(i), fractions.Du(),
                                     fractions.Dv());
            return;
        }
        const V inv = Sub32(Splat(256), cover);
        const V keep255 = Splat(255 | 255 << 16);
        for (int h = 0; h < 2; ++h) {
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V dest = MulLo16(ShrU16(MulLo16(e16, keep255), 8), h == 0 ? SpreadLo(inv) : SpreadHi(inv));
            halves[h] = Add16(p16[h], ShrU16(dest, 8));
        }
    } else {
        const V w = Sub32(Splat(255), cover);
        for (int h = 0; h < 2; ++h) {
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            halves[h] = Add16(ShrU16(MulLo16(e16, h == 0 ? SpreadLo(w) : SpreadHi(w)), 8), p16[h]);
        }
    }
    const V p = And(PackUs16(p16[0], p16[1]), channels);
    const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
    StoreBytes(d, ChooseByAlpha(cover, dv, p, blended));
}

// The span in whole groups. Each pixel's result depends only on its own taps, fractions and destination pixel,
// so a span of kLanes or more ends with its last kLanes pixels as one group, worked from their destination
// before the others are written and stored after them (the pixels it shares with the last whole group come
// out the same). A shorter span is one group worked on copies: its taps, the last one repeated past the
// span's end, and its destination pixels, of which only its own are stored back.
template <unsigned kTaps, Dest kDest>
QUILLORY_SIMD_TARGET void FilteredSpanOf(unsigned char* d, const uint32_t* t, size_t stride, size_t n,
                                         const SpanFractions& fractions) {
    constexpr size_t kBytes = BytesOf(kDest);
    const size_t rest = n % kLanes;
    unsigned char pixels[kBytes * kLanes];
    if (n >= kLanes) {
        const size_t last = n - kLanes;
        if (rest != 0) {
            std::memcpy(pixels, d + kBytes * last, sizeof pixels);
            FilteredGroup<kTaps, kDest>(pixels, t + last, stride, fractions, last);
        }
        for (size_t i = 0; i + kLanes <= n; i += kLanes) {
            FilteredGroup<kTaps, kDest>(d + kBytes * i, t + i, stride, fractions, i);
        }
        if (rest != 0) {
            std::memcpy(d + kBytes * last, pixels, sizeof pixels);
        }
        return;
    }
    constexpr size_t kRow = kLanes + 1;
    uint32_t taps[2 * kRow];
    for (size_t k = 0; k < kRow; ++k) {
        const size_t at = k < n ? k : n;
        taps[k] = t[at];
        taps[kRow + k] = t[stride + at];
    }
    for (size_t k = 0; k < kLanes; ++k) {
        std::memcpy(pixels + kBytes * k, d + kBytes * (k < n ? k : n - 1), kBytes);
    }
    FilteredGroup<kTaps, kDest>(pixels, taps, kRow, fractions, 0);
    std::memcpy(d, pixels, kBytes * n);
}

using FilteredSpanBody = void (*)(unsigned char*, const uint32_t*, size_t, size_t, const SpanFractions&);

// The span bodies by the taps they read (none: the upper left, whose weights then come out 0 too).
template <Dest kDest, unsigned... kTaps>
constexpr std::array<FilteredSpanBody, sizeof...(kTaps)> FilteredSpanBodies(std::integer_sequence<unsigned, kTaps...>) {
    return {&FilteredSpanOf<kTaps == 0 ? kTapI : kTaps, kDest>...};
}
template <Dest kDest>
inline constexpr auto kFilteredSpanBodies = FilteredSpanBodies<kDest>(std::make_integer_sequence<unsigned, 16>());

template <Dest kDest>
QUILLORY_SIMD_TARGET void FilteredSpan(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                       uint32_t fv, int32_t du, int32_t dv) {
    if (n == 0) {
        return;
    }
    const SpanFractions fractions(fu, fv, du, dv, n);
    kFilteredSpanBodies<kDest>[fractions.Taps()](d, t, stride, n, fractions);
}

}  // namespace

QUILLORY_SIMD_TARGET void SpanFilteredARGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                           uint32_t fv, int32_t du, int32_t dv) {
    FilteredSpan<Dest::Over>(d, t, stride, n, fu, fv, du, dv);
}

QUILLORY_SIMD_TARGET void SpanFilteredXRGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                           uint32_t fv, int32_t du, int32_t dv) {
    FilteredSpan<Dest::Onto>(d, t, stride, n, fu, fv, du, dv);
}

QUILLORY_SIMD_TARGET void SpanFilteredRGB565(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                             uint32_t fv, int32_t du, int32_t dv) {
    FilteredSpan<Dest::Rgb565>(d, t, stride, n, fu, fv, du, dv);
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

#include "rasterizer/simd/tinted_spans_x86.h"

#undef QUILLORY_SIMD_TAIL
