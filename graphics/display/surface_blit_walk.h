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

// The source's native-alpha words: indexed like its pixels (per pixel, or per palette entry through the index
// bytes), or, for a packed source, the packed words indexed as the run table's places say (Packed).
class NativePixels {
public:
    // The words as the source holds them: a blit that walks the runs reads packed words in step.
    static NativePixels Of(MemoryImage& source, const SurfaceFormat& format) {
        NativePixels n;
        if (const uint32_t* packed = source.PackedNativeAlpha(&format.Display())) {
            n.direct_ = packed;
            n.packed_ = true;
            return n;
        }
        return Unpacked(source, format);
    }
    bool Valid() const { return direct_ || (palette_ && indices_); }
    bool Palettized() const { return indices_ != nullptr; }
    bool Packed() const { return packed_; }
    const uint32_t* Direct() const { return direct_; }
    uint32_t operator[](size_t i) const { return direct_ ? direct_[i] : palette_[indices_[i]]; }

private:
    static NativePixels Unpacked(MemoryImage& source, const SurfaceFormat& format) {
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

    const uint32_t* direct_ = nullptr;
    const uint32_t* palette_ = nullptr;
    const uint8_t* indices_ = nullptr;
    bool packed_ = false;
};

// For every row of the placement, the runs of the table from the first source pixel on, each cut to what is
// left of the row: fn(dst32, dst16, source index, count, step) with the destination of the run's first pixel
// (one of the two pointers is null); pixel i of the run is at dst[i * step]. With packed, the index is that of
// the packed words (NativePixels::Packed), and the clear runs they leave out are not handed to fn: they draw
// nothing in any blit that walks runs.
template <typename Fn>
void WalkRuns(const SurfaceTarget& t, const Placement& p, int32_t sourceWidth, const RunTable& runs, bool packed,
              Fn fn) {
    uint32_t hint = RunTable::kNoHint, stretchHint = RunTable::kNoHint;
    const auto draw = [&](int32_t j, RunCursor& row, int32_t from, int32_t to, size_t index) {
        int32_t x = p.destX + from * p.step;
        for (int32_t at = from; at < to;) {
            const int32_t len = static_cast<int32_t>(row.Length(static_cast<size_t>(at), static_cast<size_t>(to)));
            if (t.bitsPerPixel == 32) {
                fn(t.Row32(p.destY + j) + x, static_cast<uint16_t*>(nullptr), index, len, p.step);
            } else {
                fn(static_cast<uint32_t*>(nullptr), t.Row16(p.destY + j) + x, index, len, p.step);
            }
            at += len;
            index += static_cast<size_t>(len);
            x += len * p.step;
        }
    };
    for (int32_t j = 0; j < p.height; ++j) {
        if (!packed) {
            RunCursor row = runs.Row(p.srcY + j, p.srcX, hint);
            draw(j, row, 0, p.width, p.SourceIndex(sourceWidth, j));
            continue;
        }
        runs.Stretches(p.srcY + j, static_cast<uint32_t>(p.srcX), static_cast<uint32_t>(p.width), stretchHint,
                       [&](uint32_t at, uint32_t word, uint32_t count, RunCursor from) {
                           // The stretch's cursor reads from its own first column: counted from the placement's.
                           RunCursor row = from.Back(at);
                           draw(j, row, static_cast<int32_t>(at), static_cast<int32_t>(at + count), word);
                       });
    }
}

// For every row of the placement, every stretch of a packed source's stored runs that follow each other (their
// words follow each other too): fn(j, x, p, n, runs) with the row j, the stretch's first column x counted from
// the placement's, its n words p and the row's runs from x on. The clear runs between them are not stored.
template <typename Fn>
void StoredStretches(const Placement& place, const uint32_t* words, const RunTable& runs, Fn fn) {
    uint32_t hint = RunTable::kNoHint;
    for (int32_t j = 0; j < place.height; ++j) {
        runs.Stretches(place.srcY + j, static_cast<uint32_t>(place.srcX), static_cast<uint32_t>(place.width), hint,
                       [&](uint32_t at, uint32_t word, uint32_t count, RunCursor from) {
                           fn(j, static_cast<size_t>(at), words + word, static_cast<size_t>(count), from);
                       });
    }
}

}  // namespace Plix::surface::detail
