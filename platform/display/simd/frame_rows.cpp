/*
 * Mixes rows of 32-bit pixels byte by byte with weights in 128ths. Each entry point first runs the
 * AVX2 loop, but only when the caller asks for it and the CPU supports it. That loop returns the
 * index where it stopped, the SSE2 loop carries on from there, and the scalar `mix` finishes
 * whatever is left. Builds for non-x86 targets keep only the scalar loop. `wideRuns` checks the
 * CPU once and keeps the answer.
 */
#include "platform/display/simd/frame_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLORY_FRAME_ROWS_X86 1
#endif

namespace plat::frame_rows {

namespace {

#if defined(QUILLORY_FRAME_ROWS_X86)
// Only these functions are built for AVX2 (by the target attribute), and they run only where the CPU has it.
#define QUILLORY_AVX2 __attribute__((target("avx2")))

// Each 16-bit lane holds one byte widened from 0..255. The sum x·wa + y·wb + 64 is at most 255·128
// + 64 = 32704, so 16-bit `mullo` and a logical shift are exact. Example with x=200, y=100, w=32:
// 200·96 + 100·32 + 64 = 22464, and 22464 >> 7 = 175.
QUILLORY_AVX2 inline __m256i blend16(__m256i x, __m256i y, __m256i wa, __m256i wb, __m256i half) {
    const __m256i s = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, wa), _mm256_mullo_epi16(y, wb)), half);
    return _mm256_srli_epi16(s, kWeightBits);
}

// Eight words a step.
QUILLORY_AVX2 int32_t blendRowsAvx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wa = _mm256_set1_epi16(int16_t(kWeightOne - w));
    const __m256i wb = _mm256_set1_epi16(int16_t(w));
    const __m256i half = _mm256_set1_epi16(int16_t(kWeightOne / 2));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // Unpack and pack both work inside each 128-bit lane, so widening the low and high bytes
        // and packing them back leaves every word in its original place.
        const __m256i lo = blend16(_mm256_unpacklo_epi8(pa, zero), _mm256_unpacklo_epi8(pb, zero), wa, wb, half);
        const __m256i hi = blend16(_mm256_unpackhi_epi8(pa, zero), _mm256_unpackhi_epi8(pb, zero), wa, wb, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    // The returned index is `count` rounded down to a multiple of 8. The callers pick up from
    // there.
    return i;
}

// Four output words a step: each tap's two neighbours as eight 16-bit lanes times its two weights, the halves
// summed. Returns the column it stopped at (the rest reads past the row or is fewer than four).
QUILLORY_AVX2 int32_t mixAlongAvx2(const uint32_t* row, int32_t length, const Tap* taps, const uint16_t* weights,
                                   int32_t from, int32_t to, uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(int16_t(kWeightOne / 2));
    int32_t x = from;
    // The loop stops at the first group whose fourth tap, read as a pair, would reach past the
    // row. Columns from there on go to the narrower loops.
    for (; x + 4 <= to && taps[x + 3].first + 1 < length; x += 4) {
        const auto pair = [&](int32_t c) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[c].first));
        };
        // Each tap owns eight 16-bit weights, which is exactly one 128-bit block. So `w + 1`, `w +
        // 2` and `w + 3` are the weights of the next three taps.
        const auto* w = reinterpret_cast<const __m128i*>(weights + size_t(x) * 8);
        const __m256i p02 = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(x)), pair(x + 2), 1);
        const __m256i p13 = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(x + 1)), pair(x + 3), 1);
        const __m256i w02 =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(w)), _mm_loadu_si128(w + 2), 1);
        const __m256i w13 =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(w + 1)), _mm_loadu_si128(w + 3), 1);
        // The eight lanes hold the four bytes of word `first`, then the four bytes of word `first
        // + 1`. They are multiplied by 128 − weight four times, then by weight four times.
        const __m256i s02 = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p02, zero), w02);
        const __m256i s13 = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p13, zero), w13);
        // Shifting by 8 bytes adds the products of the second word onto those of the first. The
        // low 64 bits of each 128-bit lane then hold the four byte sums of one tap.
        const __m256i a02 = _mm256_add_epi16(s02, _mm256_srli_si256(s02, 8));
        const __m256i a13 = _mm256_add_epi16(s13, _mm256_srli_si256(s13, 8));
        // This puts taps x and x+1 in the low lane and taps x+2 and x+3 in the high one, ready for
        // one shared rounding and shift.
        const __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(a02, a13), half);
        // Words 0, 1 in the low lane and 2, 3 in the high one: the two low quarters put side by side.
        const __m256i px = _mm256_packus_epi16(_mm256_srli_epi16(sum, kWeightBits), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x - from)),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(px, 0x08)));
    }
    return x;
}
#endif

}  // namespace

bool wideRuns() {
#if defined(QUILLORY_FRAME_ROWS_X86)
    // The check runs once, on the first call.
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
#else
    return false;
#endif
}

void blendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t count, bool wide) {
    int32_t i = 0;
#if defined(QUILLORY_FRAME_ROWS_X86)
    // The AVX2 loop stops at a multiple of 8, so the SSE2 loop below covers at most one group of
    // four.
    if (wide && wideRuns()) i = blendRowsAvx2(a, b, w, out, count);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(int16_t(kWeightOne - w));
    const __m128i wb = _mm_set1_epi16(int16_t(w));
    const __m128i half = _mm_set1_epi16(int16_t(kWeightOne / 2));
    for (; i + 4 <= count; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto blend = [&](__m128i x, __m128i y) {
            const __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half);
            return _mm_srli_epi16(s, kWeightBits);
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#else
    (void)wide;
#endif
    // `mix` gives the same rounding as the vector loops, so every path produces identical bytes.
    for (; i < count; ++i) out[i] = mix(a[i], b[i], w);
}

void mixAlong(const uint32_t* row, int32_t length, const Tap* taps, const uint16_t* weights, int32_t from, int32_t to,
              uint32_t* out, bool wide) {
    int32_t x = from;
#if defined(QUILLORY_FRAME_ROWS_X86)
    if (wide && wideRuns()) x = mixAlongAvx2(row, length, taps, weights, from, to, out);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(int16_t(kWeightOne / 2));
    // Two columns per step. Each column's pair of words and its eight weights are reduced the same
    // way as in the AVX2 form.
    for (; x + 2 <= to && taps[x + 1].first + 1 < length; x += 2) {
        const auto one = [&](int32_t c) {
            const __m128i p =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[c].first)), zero);
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + size_t(c) * 8));
            const __m128i s = _mm_mullo_epi16(p, w);
            return _mm_add_epi16(s, _mm_srli_si128(s, 8));
        };
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(one(x), one(x + 1)), half);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (x - from)),
                         _mm_packus_epi16(_mm_srli_epi16(sum, kWeightBits), zero));
    }
#else
    (void)weights;
    (void)wide;
#endif
    for (; x < to; ++x) {
        const Tap t = taps[x];
        // When the weight is 0, only `row[first]` is read. That is what lets a tap on the last
        // picture column avoid reading past the row.
        out[x - from] = t.weight ? mix(row[t.first], row[t.first + 1], t.weight) : row[t.first];
    }
}

}  // namespace plat::frame_rows
