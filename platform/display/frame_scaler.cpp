#include "platform/display/frame_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// a and b mixed, b weighing w of 128, each byte on its own, rounded.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = kWeightOne - w;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = (((a >> shift) & 0xFF) * v + ((b >> shift) & 0xFF) * w + kWeightOne / 2) >> kWeightBits;
        out |= c << shift;
    }
    return out;
}

// Rows a and b mixed, b weighing w of 128, count words.
void mixRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t count) {
    int32_t i = 0;
#if defined(__SSE2__)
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
#endif
    for (; i < count; ++i) out[i] = mix(a[i], b[i], w);
}

}  // namespace

std::vector<FrameScaler::Tap> FrameScaler::taps(int32_t outputLength, int32_t pictureLength) {
    std::vector<Tap> result(size_t(std::max(outputLength, 0)));
    for (int32_t x = 0; x < outputLength; ++x) {
        // The output pixel's centre on the picture, in 128ths of a pixel: (x + 1/2) * picture / output - 1/2.
        const int64_t at = (int64_t(2 * x + 1) * pictureLength * kWeightOne) / (int64_t(2) * outputLength) -
                           int64_t(kWeightOne / 2);
        if (at <= 0) {
            result[size_t(x)] = {0, 0};
        } else if (at >= int64_t(pictureLength - 1) * kWeightOne) {
            result[size_t(x)] = {pictureLength - 1, 0};
        } else {
            result[size_t(x)] = {int32_t(at >> kWeightBits), uint16_t(at & (kWeightOne - 1))};
        }
    }
    return result;
}

void FrameScaler::prepare(Size picture, Rect target) {
    picture_ = picture;
    target_ = target;
    columns_ = taps(target.width, picture.width);
    rows_ = taps(target.height, picture.height);
    columnWeights_.resize(columns_.size() * 8);
    for (size_t x = 0; x < columns_.size(); ++x) {
        for (size_t k = 0; k < 4; ++k) {
            columnWeights_[x * 8 + k] = uint16_t(kWeightOne - columns_[x].weight);
            columnWeights_[x * 8 + 4 + k] = columns_[x].weight;
        }
    }
}

Rect FrameScaler::outputAreaOf(const Rect& pictureArea) const {
    const Rect a = pictureArea;
    if (a.width <= 0 || a.height <= 0 || target_.width <= 0 || target_.height <= 0) return {};
    // An output pixel reads its first tap and the one after it: it sees the area when first + 1 >= a.x and
    // first <= last column of the area. The taps only grow along the output, so each bound is found by a search.
    const auto span = [](const std::vector<Tap>& t, int32_t from, int32_t to) {
        const auto lo = std::lower_bound(t.begin(), t.end(), from - 1,
                                         [](const Tap& tap, int32_t v) { return tap.first < v; });
        const auto hi = std::upper_bound(t.begin(), t.end(), to - 1,
                                         [](int32_t v, const Tap& tap) { return v < tap.first; });
        return std::pair<int32_t, int32_t>{int32_t(lo - t.begin()), int32_t(hi - t.begin())};
    };
    const auto [x0, x1] = span(columns_, a.x, a.x + a.width);
    const auto [y0, y1] = span(rows_, a.y, a.y + a.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {target_.x + x0, target_.y + y0, x1 - x0, y1 - y0};
}

void FrameScaler::scaleArea(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes,
                            const Rect& area) {
    const int32_t ax0 = std::max(area.x, target_.x) - target_.x;
    const int32_t ay0 = std::max(area.y, target_.y) - target_.y;
    const int32_t ax1 = std::min(area.x + area.width, target_.x + target_.width) - target_.x;
    const int32_t ay1 = std::min(area.y + area.height, target_.y + target_.height) - target_.y;
    if (ax1 <= ax0 || ay1 <= ay0 || picture_.width <= 0 || picture_.height <= 0) return;
    // The picture columns the area's pixels read.
    const int32_t c0 = columns_[size_t(ax0)].first;
    const int32_t c1 = std::min(columns_[size_t(ax1 - 1)].first + 2, picture_.width);
    // One spare word past the last, so that every pixel can read two neighbours at once.
    mixedRow_.resize(size_t(c1 - c0) + 1);
    const auto row = [&](int32_t y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitchBytes);
    };
    for (int32_t y = ay0; y < ay1; ++y) {
        const Tap t = rows_[size_t(y)];
        const uint32_t* a = row(t.first) + c0;
        const uint32_t* b = row(std::min(t.first + 1, picture_.height - 1)) + c0;
        mixRows(a, b, t.weight, mixedRow_.data(), c1 - c0);
        mixedRow_[size_t(c1 - c0)] = mixedRow_[size_t(c1 - c0 - 1)];
        uint32_t* o = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                                  ptrdiff_t(target_.y + y) * outPitchBytes) +
                      target_.x;
        const uint32_t* m = mixedRow_.data();
        int32_t x = ax0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(int16_t(kWeightOne / 2));
        for (; x + 2 <= ax1; x += 2) {
            // Each pixel's two neighbours as eight 16-bit lanes, times its two weights, the halves summed.
            const auto one = [&](int32_t px) {
                const __m128i p = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + (columns_[size_t(px)].first - c0))), zero);
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&columnWeights_[size_t(px) * 8]));
                const __m128i s = _mm_mullo_epi16(p, w);
                return _mm_add_epi16(s, _mm_srli_si128(s, 8));
            };
            const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(one(x), one(x + 1)), half);
            const __m128i px = _mm_srli_epi16(sum, kWeightBits);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(px, zero));
        }
#endif
        for (; x < ax1; ++x) {
            const Tap t2 = columns_[size_t(x)];
            o[x] = mix(m[t2.first - c0], m[t2.first - c0 + 1], t2.weight);
        }
    }
}

}  // namespace plat
