#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"

// What the surface blits share: where the source rectangle lands once held to the source image and to the
// surface, the source's native-alpha words (per pixel, or per palette entry through the index bytes), and
// the walk over a run-length table.
namespace Plix::surface::detail {

struct Placement {
    int32_t srcX = 0, srcY = 0;    // first source pixel drawn
    int32_t destX = 0, destY = 0;  // where it lands
    int32_t width = 0, height = 0;
    int32_t step = 1;  // destination direction along a row: -1 when mirrored

    bool Valid() const { return width > 0 && height > 0; }
    size_t SourceIndex(int32_t sourceWidth, int32_t row) const {
        return static_cast<size_t>(srcY + row) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(srcX);
    }

    static Placement Of(const SurfaceTarget& t, const MemoryImage& source, int x, int y, const Rect& r,
                        bool mirrored) {
        Placement p;
        if (!t.Drawable() || r.width <= 0 || r.height <= 0) {
            return p;
        }
        const int64_t w = r.width, h = r.height;
        // Source column i (0 .. w - 1) must lie in the source image and land inside the surface.
        int64_t i0 = std::max<int64_t>(0, -static_cast<int64_t>(r.x));
        int64_t i1 = std::min<int64_t>(w, static_cast<int64_t>(source.width) - r.x);
        if (mirrored) {
            i0 = std::max<int64_t>(i0, static_cast<int64_t>(x) + w - t.width);
            i1 = std::min<int64_t>(i1, static_cast<int64_t>(x) + w);
        } else {
            i0 = std::max<int64_t>(i0, -static_cast<int64_t>(x));
            i1 = std::min<int64_t>(i1, static_cast<int64_t>(t.width) - x);
        }
        const int64_t j0 = std::max<int64_t>({0, -static_cast<int64_t>(r.y), -static_cast<int64_t>(y)});
        const int64_t j1 = std::min<int64_t>(
            {h, static_cast<int64_t>(source.height) - r.y, static_cast<int64_t>(t.height) - y});
        if (i1 <= i0 || j1 <= j0) {
            return p;
        }
        p.srcX = static_cast<int32_t>(r.x + i0);
        p.srcY = static_cast<int32_t>(r.y + j0);
        p.destX = static_cast<int32_t>(mirrored ? x + w - 1 - i0 : x + i0);
        p.destY = static_cast<int32_t>(y + j0);
        p.width = static_cast<int32_t>(i1 - i0);
        p.height = static_cast<int32_t>(j1 - j0);
        p.step = mirrored ? -1 : 1;
        return p;
    }
};

// The source's native-alpha words, indexed like its pixels.
class NativePixels {
public:
    static NativePixels Of(MemoryImage& source, const SurfaceFormat& format) {
        NativePixels n;
        const uint32_t* cache = source.BuildNativeAlpha(&format.Display());
        if (source.mPalette) {
            // The cache then holds one word per palette entry.
            if (source.mColorIndices) {
                n.palette_ = cache;
                n.indices_ = source.mColorIndices;
            }
        } else {
            n.direct_ = cache;
        }
        return n;
    }
    bool Valid() const { return direct_ || (palette_ && indices_); }
    bool Palettized() const { return indices_ != nullptr; }
    const uint32_t* Direct() const { return direct_; }
    uint32_t operator[](size_t i) const { return direct_ ? direct_[i] : palette_[indices_[i]]; }

private:
    const uint32_t* direct_ = nullptr;
    const uint32_t* palette_ = nullptr;
    const uint8_t* indices_ = nullptr;
};

// For every row of the placement, the runs of the table from the first source pixel on, each cut to what is
// left of the row: fn(dst32, dst16, source index, count, step) with the destination of the run's first pixel
// (one of the two pointers is null); pixel i of the run is at dst[i * step].
template <typename Fn>
void WalkRuns(const SurfaceTarget& t, const Placement& p, int32_t sourceWidth, const RunTable& runs, Fn fn) {
    uint32_t hint = RunTable::kNoHint;
    for (int32_t j = 0; j < p.height; ++j) {
        size_t index = p.SourceIndex(sourceWidth, j);
        RunCursor row = runs.Row(p.srcY + j, p.srcX, hint);
        int32_t x = p.destX;
        for (int32_t at = 0; at < p.width;) {
            const int32_t len = static_cast<int32_t>(row.Length(static_cast<size_t>(at), static_cast<size_t>(p.width)));
            at += len;
            if (t.bitsPerPixel == 32) {
                fn(t.Row32(p.destY + j) + x, static_cast<uint16_t*>(nullptr), index, len, p.step);
            } else {
                fn(static_cast<uint32_t*>(nullptr), t.Row16(p.destY + j) + x, index, len, p.step);
            }
            index += static_cast<size_t>(len);
            x += len * p.step;
        }
    }
}

}  // namespace Plix::surface::detail
