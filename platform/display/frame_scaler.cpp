#include "platform/display/frame_scaler.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace plat {

using frame_rows::kWeightBits;
using frame_rows::kWeightOne;

namespace {

std::atomic<FrameScaler::Way> gWay{FrameScaler::Way::RowsOnce};

}  // namespace

FrameScaler::Way FrameScaler::forceWay(Way way) { return gWay.exchange(way, std::memory_order_relaxed); }

std::vector<FrameScaler::Tap> FrameScaler::taps(int32_t outputLength, int32_t pictureLength) {
    std::vector<Tap> result(size_t(std::max(outputLength, 0)));
    for (int32_t x = 0; x < outputLength; ++x) {
        // The output pixel's centre on the picture, in 128ths of a pixel: (x + 1/2) * picture / output - 1/2.
        const int64_t at =
            (int64_t(2 * x + 1) * pictureLength * kWeightOne) / (int64_t(2) * outputLength) - int64_t(kWeightOne / 2);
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
        const auto lo =
            std::lower_bound(t.begin(), t.end(), from - 1, [](const Tap& tap, int32_t v) { return tap.first < v; });
        const auto hi =
            std::upper_bound(t.begin(), t.end(), to - 1, [](int32_t v, const Tap& tap) { return v < tap.first; });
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
    if (gWay.load(std::memory_order_relaxed) == Way::TwoPasses) {
        scaleTwoPasses(pixels, pitchBytes, out, outPitchBytes, ax0, ay0, ax1, ay1);
    } else {
        scaleRowsOnce(pixels, pitchBytes, out, outPitchBytes, ax0, ay0, ax1, ay1);
    }
}

void FrameScaler::scaleRowsOnce(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes,
                                int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) {
    // Scaling up, a picture row falls under about one and a half output rows: mixed along once for the area, it
    // serves each of them, and an output row blends two mixed rows at the cost of a copy.
    const int32_t width = ax1 - ax0;
    for (std::vector<uint32_t>& r : alongRows_) {
        if (r.size() < size_t(width)) r.resize(size_t(width));
    }
    alongRowOf_[0] = alongRowOf_[1] = -1;
    // The picture row y mixed along, into the buffer that does not hold the row kept.
    const auto along = [&](int32_t y, int32_t kept) -> const uint32_t* {
        for (int k = 0; k < 2; ++k) {
            if (alongRowOf_[k] == y) return alongRows_[k].data();
        }
        const int k = alongRowOf_[0] == kept ? 1 : 0;
        const auto* row =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitchBytes);
        frame_rows::mixAlong(row, picture_.width, columns_.data(), columnWeights_.data(), ax0, ax1,
                             alongRows_[k].data(), true);
        alongRowOf_[k] = y;
        return alongRows_[k].data();
    };
    for (int32_t y = ay0; y < ay1; ++y) {
        const Tap t = rows_[size_t(y)];
        uint32_t* o =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + ptrdiff_t(target_.y + y) * outPitchBytes) +
            target_.x + ax0;
        const int32_t second = std::min(t.first + 1, picture_.height - 1);
        const uint32_t* a = along(t.first, t.weight ? second : -1);
        if (t.weight == 0) {
            std::memcpy(o, a, size_t(width) * 4);
            continue;
        }
        frame_rows::blendRows(a, along(second, t.first), t.weight, o, width, true);
    }
}

void FrameScaler::scaleTwoPasses(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes,
                                 int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) {
    // The picture columns the area's pixels read.
    const int32_t c0 = columns_[size_t(ax0)].first;
    const int32_t c1 = std::min(columns_[size_t(ax1 - 1)].first + 2, picture_.width);
    // One spare word past the last, so that every pixel can read two neighbours at once.
    mixedRow_.resize(size_t(c1 - c0) + 1);
    const auto row = [&](int32_t y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitchBytes);
    };
    // The mixed row's columns from c0 on, read through the taps shifted by c0.
    shiftedColumns_.resize(size_t(ax1));
    for (int32_t x = ax0; x < ax1; ++x)
        shiftedColumns_[size_t(x)] = {columns_[size_t(x)].first - c0, columns_[size_t(x)].weight};
    for (int32_t y = ay0; y < ay1; ++y) {
        const Tap t = rows_[size_t(y)];
        const uint32_t* a = row(t.first) + c0;
        const uint32_t* b = row(std::min(t.first + 1, picture_.height - 1)) + c0;
        frame_rows::blendRows(a, b, t.weight, mixedRow_.data(), c1 - c0, false);
        mixedRow_[size_t(c1 - c0)] = mixedRow_[size_t(c1 - c0 - 1)];
        uint32_t* o =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + ptrdiff_t(target_.y + y) * outPitchBytes) +
            target_.x;
        frame_rows::mixAlong(mixedRow_.data(), c1 - c0 + 1, shiftedColumns_.data(), columnWeights_.data(), ax0, ax1,
                             o + ax0, false);
    }
}

}  // namespace plat
