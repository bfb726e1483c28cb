#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "graphics/software/blend.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/simd/nearest_rows.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "graphics/software/simd/scratch_array.h"
#include "graphics/software/simd/stretch_kernels.h"
#include "rasterizer/simd/simd_level.h"

// Stretched blits. The fast renderer samples the nearest source pixel (at a vector level whole rows of samples
// go through the composite row kernel, gathered once per source row); the filtered one resamples in two
// passes: horizontally with weights out of 257, vertically with weights out of 256, so that a fully covered
// accumulator holds 65792 x the channel and reads back as its upper 16 bits. Shrinking averages the covered
// source pixels, enlarging interpolates between neighbours.
//
// The filtered renderer streams: it keeps one accumulator row per pending destination row (two at most) and
// the one or two horizontal rows the current destination row needs, instead of whole work images. Integer
// sums are the same in any order, so the pixels are those of the two-buffer formulation. At a vector level
// two routes keep their sums in 16 bits where they provably fit: an enlarging horizontal pass (one pair of
// pixels per entry, at most 255 x 257), and a shrink both ways, which sums a destination row's window rows
// first and takes the columns' taps once per destination row.

namespace Plix {

namespace {

// Index trunc(s) held to 0 .. count - 1; NaN and anything below 1 give 0.
int64_t ClampIndex(double s, int64_t count) {
    if (!(s >= 1.0)) {
        return 0;
    }
    if (s >= static_cast<double>(count - 1)) {
        return count - 1;
    }
    return static_cast<int64_t>(s);
}

int64_t ClampWeight(double w, int64_t limit) {
    if (!(w > 0.0)) {
        return 0;
    }
    return w >= static_cast<double>(limit) ? limit : static_cast<int64_t>(w);
}

// How far past a whole pixel an edge of a source part may lie and still count as on it. The part's edges carry
// the rounding of the clip's products (far below this for any source an image can hold), which could set the
// far edge of a sprite a hair into the next one of its sheet. A part that truly reaches that little into a
// pixel would give it a weight of 1 in 257 at most.
constexpr double kStretchEdgeSlack = 1.0 / (1 << 20);

// The source pixels first .. last that an enlarging axis samples: those its part (start, length) covers, cut
// to the window windowFirst .. windowLast; never none. Taken from the part's own far edge, start + length: the
// window's, measured from floor(start), can round up past a whole pixel (a part from 2.714.. over 0.2857..
// ends at 3, yet its window takes in pixel 3 as well).
struct CoveredPixels {
    int64_t first, last;
};

CoveredPixels PixelsCovered(double start, double length, int64_t windowFirst, int64_t windowLast) {
    double first = std::floor(start);
    double last = std::ceil(start + length) - 1;
    if (last > first && start + length - last <= kStretchEdgeSlack) {
        last -= 1;
    }
    if (last > first && first + 1 - start <= kStretchEdgeSlack) {
        first += 1;
    }
    const double lo = std::clamp(first, static_cast<double>(windowFirst), static_cast<double>(windowLast));
    const double hi = std::clamp(last, lo, static_cast<double>(windowLast));
    return {static_cast<int64_t>(lo), static_cast<int64_t>(hi)};
}

// The step between the samples of an enlarging axis: the part's first pixel to its last over n samples, never
// backwards (a part narrower than one pixel keeps every sample at its start).
double EnlargeStep(double partLength, int n) {
    return n == 1 ? partLength : std::max(0.0, (partLength - 1) / (n - 1));
}

// A destination rectangle given straight to a renderer is held to the image, the source part cut in
// proportion. Both are untouched when the rectangle already lies inside. False when nothing is left.
bool FitToImage(Rect& dest, DoubleRect& part, int width, int height) {
    if (dest.width <= 0 || dest.height <= 0 || !std::isfinite(part.x) || !std::isfinite(part.y) ||
        !std::isfinite(part.width) || !std::isfinite(part.height) || !(part.width > 0) || !(part.height > 0)) {
        return false;
    }
    const Rect inside = dest.Intersection(Rect(0, 0, width, height));
    if (inside == dest) {
        return true;
    }
    if (inside.width <= 0 || inside.height <= 0) {
        return false;
    }
    const double sx = part.width / dest.width;
    const double sy = part.height / dest.height;
    part = DoubleRect(part.x + sx * (static_cast<double>(inside.x) - dest.x),
                      part.y + sy * (static_cast<double>(inside.y) - dest.y),
                      part.width + sx * (static_cast<double>(inside.width) - dest.width),
                      part.height + sy * (static_cast<double>(inside.height) - dest.height));
    dest = inside;
    return part.width > 0 && part.height > 0;
}

// Rows of the source window [y0, y0 + rows) x [col0, col0 + cols) as ARGB words, whatever the source store.
// A palettized source is expanded row by row; a source that is the destination itself is read from a copy
// taken before any pixel is written.
class SourceRows {
public:
    SourceRows(MemoryImage& source, bool isDestination, int64_t y0, int64_t rows, int64_t col0, int64_t cols)
        : mY0(y0), mCol0(col0), mCols(cols) {
        if (!source.mBits && source.mPalette && source.mColorIndices) {
            mIndices = source.mColorIndices;
            mPalette = source.mPalette;
            mPitch = source.width;
            mScratch.resize(static_cast<size_t>(cols));
            return;
        }
        const uint32_t* bits = source.GetBits();
        mPitch = source.width;
        if (!isDestination) {
            mBits = bits;
            return;
        }
        mCopy.resize(static_cast<size_t>(rows * cols));
        for (int64_t r = 0; r < rows; ++r) {
            std::memcpy(mCopy.data() + r * cols, bits + (y0 + r) * mPitch + col0,
                        static_cast<size_t>(cols) * sizeof(uint32_t));
        }
    }

    // Window row `row`, starting at column col0.
    const uint32_t* Row(int64_t row) {
        if (mBits) {
            return mBits + (mY0 + row) * mPitch + mCol0;
        }
        if (mIndices) {
            const uint8_t* indices = mIndices + (mY0 + row) * mPitch + mCol0;
            for (int64_t i = 0; i < mCols; ++i) {
                mScratch[static_cast<size_t>(i)] = mPalette[indices[i]];
            }
            return mScratch.data();
        }
        return mCopy.data() + row * mCols;
    }

private:
    int64_t mY0, mCol0, mCols;
    int64_t mPitch = 0;
    const uint32_t* mBits = nullptr;
    const uint8_t* mIndices = nullptr;
    const uint32_t* mPalette = nullptr;
    std::vector<uint32_t> mScratch;
    std::vector<uint32_t> mCopy;
};

// The horizontal pass for one source row: dw accumulator entries of four channels (blue, green, red, alpha),
// entry j standing for destination column j. Contributions that spill past the destination are dropped.
// At the scalar level a shrinking row is spread pixel by pixel over its columns; the vector levels gather
// each column's pixels instead (the same integer sums), as pairs of taps for the stretch kernels.
class HorizontalPass {
public:
    HorizontalPass() : mTaps(simd::ActiveLevel() != simd::Level::Scalar) {}

    // Shrinking: window column i adds to one or two destination columns.
    void PlanShrink(int dw, const DoubleRect& part, int64_t x0, int64_t sw) {
        mShrink = true;
        mDw = dw;
        mCol0 = x0;
        mCols = sw;
        mTargets.resize(static_cast<size_t>(sw));
        const double r = dw / part.width;
        const double base = (static_cast<double>(x0) - part.x) * r + 1;
        for (int64_t i = 0; i < sw; ++i) {
            const double left = base + r * static_cast<double>(i);
            const double a = std::trunc(left);
            const double b = std::trunc(left + r);
            Target& t = mTargets[static_cast<size_t>(i)];
            if (a == b) {
                t = {Column(a), ClampWeight(r * 257, 257), -1, 0};
            } else {
                t = {Column(a), ClampWeight((b - left) * 257, 257), Column(a + 1),
                     ClampWeight((left + r - b) * 257, 257)};
            }
        }
        if (mTaps) {
            GatherTargets();
        }
    }

    // Enlarging: destination column j interpolates two neighbouring source columns, both held to the columns
    // the part covers.
    void PlanEnlarge(int dw, const DoubleRect& part, CoveredPixels covered) {
        mShrink = false;
        mDw = dw;
        mPairs.resize(static_cast<size_t>(dw));
        const double f = EnlargeStep(part.width, dw);
        const auto held = [&](double column) {
            return covered.first +
                   ClampIndex(column - static_cast<double>(covered.first), covered.last - covered.first + 1);
        };
        int64_t lo = covered.last;
        int64_t hi = covered.first;
        for (int j = 0; j < dw; ++j) {
            const double t = part.x + f * j;
            const double it = std::trunc(t);
            Pair& p = mPairs[static_cast<size_t>(j)];
            p.left = held(it);
            p.right = held(it + 1);
            p.weight = static_cast<uint32_t>(ClampWeight((1 - (t - it)) * 257, 257));
            lo = std::min(lo, p.left);
            hi = std::max(hi, p.right);
        }
        for (Pair& p : mPairs) {
            p.left -= lo;
            p.right -= lo;
        }
        mCol0 = lo;
        mCols = hi - lo + 1;
        if (mTaps) {
            mPairCount = 1;
            mFirst.resize(mPairs.size());
            mSecond.resize(mPairs.size());
            mWeights.resize(mPairs.size());
            mLaneWeights.resize(mPairs.size() * 4);
            for (size_t j = 0; j < mPairs.size(); ++j) {
                mFirst[j] = static_cast<int32_t>(mPairs[j].left);
                mSecond[j] = static_cast<int32_t>(mPairs[j].right);
                mWeights[j] = mPairs[j].weight | (257 - mPairs[j].weight) << 16;
                std::fill_n(mLaneWeights.begin() + static_cast<ptrdiff_t>(j * 4), 4,
                            static_cast<uint16_t>(mPairs[j].weight));
            }
        }
    }

    // An enlarging pass at a vector level can make 16-bit entries (Run16): each is one pair of pixels
    // weighted w and 257 - w, at most 255 x 257.
    bool Makes16BitEntries() const { return mTaps && !mShrink; }

    // A shrinking pass at a vector level can take its taps over 16-bit window entries (EmitFrom16).
    bool ShrinkTaps() const { return mTaps && mShrink; }

    // Writes the destination row whose window rows are summed in v (four 16-bit entries per window pixel).
    void EmitFrom16(uint32_t* d, const uint16_t* v, simd::StretchWrite write) const {
        simd::StretchTapsEmit16(d, v, mFirst.data(), mSecond.data(), mWeights.data(), static_cast<size_t>(mDw),
                                mPairCount, write);
    }

    void Run16(const uint32_t* row, uint16_t* out) const {
        simd::StretchPairs16(out, row, mFirst.data(), mSecond.data(), mLaneWeights.data(), mPairs.size());
    }

    int64_t FirstColumn() const { return mCol0; }
    int64_t Columns() const { return mCols; }

    void Run(const uint32_t* row, uint32_t* out) const {
        if (mTaps) {
            simd::StretchTaps(out, row, mFirst.data(), mSecond.data(), mWeights.data(), static_cast<size_t>(mDw),
                              mPairCount);
            return;
        }
        if (mShrink) {
            std::fill(out, out + static_cast<size_t>(mDw) * 4, 0u);
            for (size_t i = 0; i < mTargets.size(); ++i) {
                const Target& t = mTargets[i];
                const uint32_t p = row[i];
                if (t.column0 >= 0) {
                    Accumulate(out + t.column0 * 4, p, static_cast<uint32_t>(t.weight0));
                }
                if (t.column1 >= 0) {
                    Accumulate(out + t.column1 * 4, p, static_cast<uint32_t>(t.weight1));
                }
            }
            return;
        }
        for (size_t j = 0; j < mPairs.size(); ++j) {
            const Pair& p = mPairs[j];
            const uint32_t l = row[p.left];
            const uint32_t r = row[p.right];
            const uint32_t wl = p.weight;
            const uint32_t wr = 257 - wl;
            uint32_t* e = out + j * 4;
            e[0] = blend::Blue(l) * wl + blend::Blue(r) * wr;
            e[1] = blend::Green(l) * wl + blend::Green(r) * wr;
            e[2] = blend::Red(l) * wl + blend::Red(r) * wr;
            e[3] = blend::Alpha(l) * wl + blend::Alpha(r) * wr;
        }
    }

private:
    struct Target {
        int64_t column0, weight0, column1, weight1;
    };
    struct Pair {
        int64_t left, right;
        uint32_t weight;
    };

    // Accumulator column c (1 .. dw) is destination column c - 1; anything else is spill-over: -1.
    int64_t Column(double c) const { return c >= 1 && c <= mDw ? static_cast<int64_t>(c) - 1 : -1; }

    // Each column's window pixels as pairs of taps (pair k of column j at k * dw + j), padded with taps of
    // weight 0 on pixel 0; taps of weight 0 are left out.
    void GatherTargets() {
        const size_t dw = static_cast<size_t>(mDw);
        std::vector<size_t> count(dw, 0);
        const auto each = [&](auto&& visit) {
            for (size_t i = 0; i < mTargets.size(); ++i) {
                const Target& t = mTargets[i];
                if (t.column0 >= 0 && t.weight0 > 0) visit(static_cast<size_t>(t.column0), i, t.weight0);
                if (t.column1 >= 0 && t.weight1 > 0) visit(static_cast<size_t>(t.column1), i, t.weight1);
            }
        };
        each([&](size_t c, size_t, int64_t) { ++count[c]; });
        size_t most = 0;
        for (size_t c : count) most = std::max(most, c);
        mPairCount = std::max<size_t>(1, (most + 1) / 2);
        mFirst.assign(mPairCount * dw, 0);
        mSecond.assign(mPairCount * dw, 0);
        mWeights.assign(mPairCount * dw, 0);
        std::fill(count.begin(), count.end(), 0);
        each([&](size_t c, size_t i, int64_t w) {
            const size_t tap = count[c]++;
            const size_t at = tap / 2 * dw + c;
            if (tap % 2 == 0) {
                mFirst[at] = static_cast<int32_t>(i);
                mWeights[at] |= static_cast<uint32_t>(w);
            } else {
                mSecond[at] = static_cast<int32_t>(i);
                mWeights[at] |= static_cast<uint32_t>(w) << 16;
            }
        });
    }

    static void Accumulate(uint32_t* e, uint32_t p, uint32_t w) {
        e[0] += blend::Blue(p) * w;
        e[1] += blend::Green(p) * w;
        e[2] += blend::Red(p) * w;
        e[3] += blend::Alpha(p) * w;
    }

    bool mTaps;
    bool mShrink = true;
    int mDw = 0;
    size_t mPairCount = 0;
    std::vector<int32_t> mFirst, mSecond;
    std::vector<uint32_t> mWeights;
    std::vector<uint16_t> mLaneWeights;
    int64_t mCol0 = 0, mCols = 0;
    std::vector<Target> mTargets;
    std::vector<Pair> mPairs;
};

// The vertical pass of a shrinking stretch: window row i adds to accumulator rows a and b = a or a + 1
// (accumulator row k, 1 .. dh, is destination row k - 1), both never decreasing, so two accumulator rows are
// pending at a time: the current one and the next. add(i, wa, wb) adds window row i to the current row with
// weight wa and to the next with wb (a weight 0: not at all); finish(k) closes row k, whose sums are complete,
// and the next row becomes the current one, a fresh row the next.
template <typename Add, typename Finish>
void ShrinkRows(const DoubleRect& part, int64_t y0, int64_t sh, int dh, Add add, Finish finish) {
    const double r = dh / part.height;
    const double base = (static_cast<double>(y0) - part.y) * r + 1;
    const auto rowOf = [&](double v) { return static_cast<int64_t>(std::clamp(v, 0.0, dh + 1.0)); };
    int64_t k = rowOf(std::floor(base));
    for (int64_t i = 0; i < sh; ++i) {
        const double t = base + r * static_cast<double>(i);
        const double a = std::floor(t);
        const double b = std::floor(t + r);
        uint32_t wa, wb = 0;
        if (a == b) {
            wa = static_cast<uint32_t>(ClampWeight(r * 256, 256));
        } else {
            wa = static_cast<uint32_t>(ClampWeight((b - t) * 256, 256));
            wb = static_cast<uint32_t>(ClampWeight((t + r - b) * 256, 256));
        }
        const int64_t ra = rowOf(a);
        while (k < ra) {
            finish(k);
            ++k;
        }
        const bool useA = a >= 1 && a <= dh && ra == k;
        const bool useB = a != b && b >= 1 && b <= dh && rowOf(b) == k + 1;
        if (useA || useB) {
            add(i, useA ? wa : 0, useB ? wb : 0);
        }
    }
    finish(k);
    finish(k + 1);
}

// The vertical pass of an enlarging stretch: destination row k (1 .. dh) interpolates the horizontal rows of
// window rows o and o + 1, both held to the rows the part covers (`covered`, counted from the window's first
// row), so o + 1 is o itself on the last of them. The two horizontal rows last made are kept, so
// each is made once while o advances. run(row, out) makes a horizontal row of entries, emit(k, upper, lower,
// w) writes destination row k.
template <typename Entry, typename Run, typename Emit>
void EnlargeRows(SourceRows& rows, const DoubleRect& part, int dh, CoveredPixels covered,
                 size_t entries, Run run, Emit emit) {
    struct Slot {
        int64_t index = -1;
        std::vector<Entry> data;
    };
    Slot slots[2];
    slots[0].data.resize(entries);
    slots[1].data.resize(entries);
    const auto fetch = [&](int64_t want, int64_t keep) -> const Entry* {
        for (Slot& s : slots) {
            if (s.index == want) {
                return s.data.data();
            }
        }
        Slot& victim = slots[0].index == keep ? slots[1] : slots[0];
        run(rows.Row(want), victim.data.data());
        victim.index = want;
        return victim.data.data();
    };
    const double g = EnlargeStep(part.height, dh);
    const double fraction = part.y - std::trunc(part.y);
    for (int k = 1; k <= dh; ++k) {
        const double v = fraction + g * (k - 1);
        const double o = std::trunc(v);
        const uint32_t wt = static_cast<uint32_t>(ClampWeight((1 - (v - o)) * 256, 256));
        const int64_t upper =
            covered.first + ClampIndex(o - static_cast<double>(covered.first), covered.last - covered.first + 1);
        const int64_t lower = upper >= covered.last ? upper : upper + 1;
        const Entry* h0 = fetch(upper, lower);
        const Entry* h1 = fetch(lower, upper);
        emit(k, h0, h1, wt);
    }
}

// The rows of a nearest stretch: destination row i (origin + i * destPitch) takes, in its pixel n, the
// composite of source word bits[rows[i] + columns[n]] with its own alpha, a transparent word leaving the pixel
// as it is. Rows start at multiples of rowLength; columns never decrease. The scalar level is the reference,
// pixel by pixel. A vector level blends whole rows with the composite row kernel, through
// simd::BlendNearestRows.
void NearestRows(simd::Level level, uint32_t* origin, size_t destPitch, const uint32_t* bits, uint32_t rowLength,
                 std::span<const size_t> rows, std::span<const uint32_t> columns) {
    const size_t count = columns.size();
    const size_t height = rows.size();
    if (level == simd::Level::Scalar) {
        for (size_t i = 0; i < height; ++i) {
            const uint32_t* srcRow = bits + rows[i];
            uint32_t* dstRow = origin + i * destPitch;
            for (size_t j = 0; j < count; ++j) {
                const uint32_t s = srcRow[columns[j]];
                if (blend::Alpha(s) != 0) {
                    dstRow[j] = blend::CompositeSplitBlue(s, blend::Alpha(s), dstRow[j]);
                }
            }
        }
        return;
    }
    const auto over = simd::AtLevel(level, simd::scalar::CompositeOver32, simd::sse2::CompositeOver32,
                                    simd::avx2::CompositeOver32);
    simd::BlendNearestRows(
        level, bits, rowLength, [](size_t) { return 0u; }, columns.data(), count, height,
        [&](size_t i) { return rows[i]; }, count * sizeof(uint32_t),
        [&](size_t i) -> const void* { return origin + i * destPitch; },
        [&](size_t i, const uint32_t* samples) { over(origin + i * destPitch, samples, count); });
}

}  // namespace

bool MemoryImage::ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                   DoubleRect& sourcePart, Rect& clippedDest) {
    clippedDest = destRect.Intersection(clip);
    sourcePart = DoubleRect();
    // An empty destination has no scale, and a zero-width overlap nothing to draw.
    if (destRect.width <= 0 || destRect.height <= 0 || clippedDest.width <= 0 || clippedDest.height <= 0) {
        return false;
    }
    const double sx = static_cast<double>(sourceRect.width) / destRect.width;
    const double sy = static_cast<double>(sourceRect.height) / destRect.height;
    sourcePart.x = sourceRect.x + sx * (static_cast<double>(clippedDest.x) - destRect.x);
    sourcePart.y = sourceRect.y + sy * (static_cast<double>(clippedDest.y) - destRect.y);
    sourcePart.width = sourceRect.width + sx * (static_cast<double>(clippedDest.width) - destRect.width);
    sourcePart.height = sourceRect.height + sy * (static_cast<double>(clippedDest.height) - destRect.height);
    return sourcePart.width > 0 && sourcePart.height > 0;
}

void MemoryImage::DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                     const Color& tint, int mode, bool fastStretch) {
    source.drawn = true;
    DoubleRect part;
    Rect clipped;
    // The clip is meant to lie inside this image; holding it there keeps a wider one from writing outside.
    if (!ClipStretchRects(sourceRect, clip.Intersection(Rect(0, 0, width, height)), destRect, part, clipped)) {
        return;
    }
    if (fastStretch) {
        StretchBltFast(source, clipped, part, tint, mode);
    } else {
        StretchBltFiltered(source, clipped, part, tint, mode);
    }
}

void MemoryImage::StretchBltFast(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart,
                                 const Color& tint, int /*mode*/) {
    auto* src = ReadableSource(source);
    Rect dest = clippedDest;
    DoubleRect part = sourcePart;
    if (src && tint == Color::White && src->width > 0 && src->height > 0 &&
        FitToImage(dest, part, width, height)) {
        uint32_t* pixels = GetBits();
        const uint32_t* bits = src->GetBits();
        // The source column of each destination column and the source row of each destination row; the steps
        // are added up, not multiplied. Both never decrease.
        const double xstep = part.width / dest.width;
        const double ystep = part.height / dest.height;
        // A sprite's columns and rows (the common case) stay on the stack.
        simd::ScratchArray<uint32_t, 512> columnScratch(static_cast<size_t>(dest.width));
        simd::ScratchArray<size_t, 512> rowScratch(static_cast<size_t>(dest.height));
        const std::span<uint32_t> columns(columnScratch.data(), static_cast<size_t>(dest.width));
        const std::span<size_t> rows(rowScratch.data(), static_cast<size_t>(dest.height));
        double sx = part.x;
        for (uint32_t& c : columns) {
            c = static_cast<uint32_t>(ClampIndex(sx, src->width));
            sx += xstep;
        }
        double sy = part.y;
        for (size_t& r : rows) {
            r = static_cast<size_t>(ClampIndex(sy, src->height));
            sy += ystep;
        }
        // An image stretched onto itself reads its pixels as they were before the draw: the window of them it
        // samples is copied first, and the samples index the copy.
        size_t pitch = static_cast<size_t>(src->width);
        std::vector<uint32_t> copy;
        if (src == this) {
            const uint32_t left = columns.front();
            const size_t top = rows.front();
            const size_t cols = columns.back() - left + 1;
            copy.resize((rows.back() - top + 1) * cols);
            for (size_t r = 0; r + top <= rows.back(); ++r) {
                std::memcpy(copy.data() + r * cols, bits + (top + r) * pitch + left, cols * sizeof(uint32_t));
            }
            for (uint32_t& c : columns) c -= left;
            for (size_t& r : rows) r -= top;
            bits = copy.data();
            pitch = cols;
        }
        for (size_t& r : rows) r *= pitch;
        uint32_t* const origin = pixels + static_cast<ptrdiff_t>(dest.y) * width + dest.x;
        NearestRows(simd::ActiveLevel(), origin, static_cast<size_t>(width), bits, static_cast<uint32_t>(pitch),
                    rows, columns);
    }
    BitsChanged();
}

void MemoryImage::StretchBltFiltered(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart,
                                     const Color& /*tint*/, int /*mode*/) {
    StretchFiltered(source, clippedDest, sourcePart, false);
}

void MemoryImage::StretchBltFilteredStraight(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart) {
    StretchFiltered(source, clippedDest, sourcePart, true);
}

void MemoryImage::StretchFiltered(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart,
                                  bool straight) {
    const simd::StretchWrite write = straight ? simd::StretchWrite::Straight : simd::StretchWrite::Over;
    uint32_t* pixels = GetBits();
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    Rect dest = clippedDest;
    DoubleRect part = sourcePart;
    if (!FitToImage(dest, part, width, height)) {
        return;
    }
    // The source window: the whole source pixels the part touches, cut by the source image. A part that
    // starts left of or above the image keeps its far edge, so no window pixel lands past the destination.
    const double floorX = std::floor(part.x);
    const double floorY = std::floor(part.y);
    const double windowRight = std::min(floorX + std::ceil(part.x - floorX + part.width), static_cast<double>(src->width));
    const double windowBottom = std::min(floorY + std::ceil(part.y - floorY + part.height), static_cast<double>(src->height));
    const double left = std::max(floorX, 0.0);
    const double top = std::max(floorY, 0.0);
    if (!(windowRight - left > 0) || !(windowBottom - top > 0)) {
        return;
    }
    const int64_t x0 = static_cast<int64_t>(left);
    const int64_t y0 = static_cast<int64_t>(top);
    const int64_t sw = static_cast<int64_t>(windowRight) - x0;
    const int64_t sh = static_cast<int64_t>(windowBottom) - y0;
    const int dw = dest.width;
    const int dh = dest.height;

    HorizontalPass horizontal;
    if (dw <= part.width) {
        horizontal.PlanShrink(dw, part, x0, sw);
    } else {
        horizontal.PlanEnlarge(dw, part, PixelsCovered(part.x, part.width, x0, x0 + sw - 1));
    }
    SourceRows rows(*src, src == this, y0, sh, horizontal.FirstColumn(), horizontal.Columns());
    const size_t entries = static_cast<size_t>(dw) * 4;
    uint32_t* const destOrigin = pixels + static_cast<ptrdiff_t>(dest.y) * width + dest.x;
    // Accumulator row k (1 .. dh) is destination row k - 1.
    const auto emit = [&](int64_t k, const uint32_t* acc) {
        if (k >= 1 && k <= dh) {
            simd::StretchEmit(destOrigin + static_cast<ptrdiff_t>(k - 1) * width, acc, static_cast<size_t>(dw),
                              write);
        }
    };

    if (dh <= part.height) {
        // Shrinking (ShrinkRows). At a vector level a shrink both ways sums each destination row's window rows
        // first, in 16-bit entries, when no row's weights add up to more than 257 (so no entry passes 65535),
        // then takes the columns' taps over that one row: the same integer sums in another order. The walk is
        // recorded once, to check the weights and then to follow.
        struct Step {
            bool finish;     // closes row `index`, else adds window row `index`
            int64_t index;
            uint32_t wa, wb;
        };
        std::vector<Step> steps;
        uint64_t current = 0, next = 0, most = 0;
        if (horizontal.ShrinkTaps()) {
            steps.reserve(static_cast<size_t>(sh) + static_cast<size_t>(dh) + 4);
            ShrinkRows(
                part, y0, sh, dh,
                [&](int64_t i, uint32_t wa, uint32_t wb) {
                    steps.push_back({false, i, wa, wb});
                    current += wa;
                    next += wb;
                },
                [&](int64_t k) {
                    steps.push_back({true, k, 0, 0});
                    most = std::max(most, current);
                    current = next;
                    next = 0;
                });
        }
        if (horizontal.ShrinkTaps() && most <= 257) {
            // A row's first window row sets its entries, so a row is cleared only when nothing reached it.
            const size_t windowEntries = static_cast<size_t>(sw) * 4;
            std::vector<uint16_t> sums(windowEntries), following(windowEntries);
            bool sumsFresh = true, followingFresh = true;
            for (const Step& step : steps) {
                if (!step.finish) {
                    const uint32_t* row = rows.Row(step.index);
                    if (step.wa != 0) {
                        simd::StretchRowAdd16(sums.data(), row, static_cast<size_t>(sw), step.wa, sumsFresh);
                        sumsFresh = false;
                    }
                    if (step.wb != 0) {
                        simd::StretchRowAdd16(following.data(), row, static_cast<size_t>(sw), step.wb,
                                              followingFresh);
                        followingFresh = false;
                    }
                    continue;
                }
                if (step.index >= 1 && step.index <= dh) {
                    if (sumsFresh) {
                        std::fill(sums.begin(), sums.end(), uint16_t{0});
                    }
                    horizontal.EmitFrom16(destOrigin + static_cast<ptrdiff_t>(step.index - 1) * width, sums.data(),
                                          write);
                }
                std::swap(sums, following);
                sumsFresh = followingFresh;
                followingFresh = true;
            }
        } else {
            std::vector<uint32_t> hrow(entries), acc(entries, 0), accNext(entries, 0);
            ShrinkRows(
                part, y0, sh, dh,
                [&](int64_t i, uint32_t wa, uint32_t wb) {
                    horizontal.Run(rows.Row(i), hrow.data());
                    simd::StretchAccumulate(acc.data(), hrow.data(), entries, wa);
                    simd::StretchAccumulate(accNext.data(), hrow.data(), entries, wb);
                },
                [&](int64_t k) {
                    emit(k, acc.data());
                    std::swap(acc, accNext);
                    std::fill(accNext.begin(), accNext.end(), 0u);
                });
        }
    } else {
        // Enlarging (EnlargeRows). At a vector level an enlarging horizontal pass keeps its entries in 16 bits,
        // which hold them exactly.
        const CoveredPixels coveredRows = [&] {
            const CoveredPixels c = PixelsCovered(part.y, part.height, y0, y0 + sh - 1);
            return CoveredPixels{c.first - y0, c.last - y0};
        }();
        if (horizontal.Makes16BitEntries()) {
            EnlargeRows<uint16_t>(
                rows, part, dh, coveredRows, entries,
                [&](const uint32_t* row, uint16_t* out) { horizontal.Run16(row, out); },
                [&](int k, const uint16_t* upper, const uint16_t* lower, uint32_t w) {
                    simd::StretchBlendEmit16(destOrigin + static_cast<ptrdiff_t>(k - 1) * width, upper, lower, w,
                                             static_cast<size_t>(dw), write);
                });
        } else {
            EnlargeRows<uint32_t>(
                rows, part, dh, coveredRows, entries,
                [&](const uint32_t* row, uint32_t* out) { horizontal.Run(row, out); },
                [&](int k, const uint32_t* upper, const uint32_t* lower, uint32_t w) {
                    simd::StretchBlendEmit(destOrigin + static_cast<ptrdiff_t>(k - 1) * width, upper, lower, w,
                                           static_cast<size_t>(dw), write);
                });
        }
    }
    BitsChanged();
}

}  // namespace Plix
