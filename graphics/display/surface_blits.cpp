#include "graphics/display/surface_blits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/display/simd/surface_kernels.h"
#include "graphics/display/surface_blit_walk.h"
#include "graphics/display/surface_pixels.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "graphics/software/simd/pixel_math.h"
#include "graphics/software/simd/scratch_array.h"
#include "rasterizer/simd/simd_dispatch.h"
#include "rasterizer/simd/simd_level.h"

namespace Plix::surface {

using detail::Masks;
using detail::Placement;

namespace {

enum RunClass { kEmpty, kOpaque, kPartial };

RunClass ClassOf(uint32_t p) {
    const uint32_t a = p >> 24;
    return a == 0 ? kEmpty : (a == 255 ? kOpaque : kPartial);
}

// The words of a run in the order of the destination's addresses (the leftmost pixel of a run is its last
// when mirrored): the source's own words where the run goes left to right unpalettized, else gathered into
// the scratch row.
const uint32_t* WordsOf(const detail::NativePixels& pixels, std::vector<uint32_t>& scratch, size_t index, int count,
                        int step) {
    if (step == 1 && pixels.Direct()) {
        return pixels.Direct() + index;
    }
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<size_t>(step == 1 ? i : count - 1 - i)] = pixels[index + static_cast<size_t>(i)];
    }
    return scratch.data();
}

// The leftmost destination pixel of a run of count pixels whose first lands at first.
template <typename T>
T* Leftmost(T* first, int count, int step) {
    return step == 1 ? first : first - (count - 1);
}

// fn(row) over the run's destination pixels from the leftmost on as words: a 32-bit surface's own, a 16-bit
// surface's widened into the scratch row and their low halves stored back.
template <typename Fn>
void OnWords(uint32_t* dst32, uint16_t* dst16, int count, int step, std::vector<uint32_t>& widened, Fn fn) {
    if (dst32) {
        fn(Leftmost(dst32, count, step));
        return;
    }
    uint16_t* left = Leftmost(dst16, count, step);
    widened.assign(left, left + count);
    fn(widened.data());
    for (size_t i = 0; i < widened.size(); ++i) {
        left[i] = static_cast<uint16_t>(widened[i]);
    }
}

// The colour factors k = a c / 255 of a tint, and whether it is grey (all three equal).
struct Factors {
    uint32_t k[3];
    uint32_t a;
    bool grey;
    explicit Factors(const ClampedColor& c) : a(c.a) {
        for (int ch = 0; ch < 3; ++ch) {
            k[ch] = c.a * c.Channel(ch) / 255;
        }
        grey = k[0] == k[1] && k[1] == k[2];
    }
};

// The blend of one native-alpha word P over D for a run of class cls, per the colour's family.
class NormalBlend {
public:
    NormalBlend(const SurfaceTarget& t, const ClampedColor& c)
        : m_(t), wide_(t.bitsPerPixel == 32), spread_(t.Is565() || t.Is555()), s_(SpreadMask(t.Is565())),
          white_(c.IsWhite()), f_(c) {}

    uint32_t operator()(RunClass cls, uint32_t p, uint32_t d) const {
        const uint32_t a = p >> 24;
        if (white_) {
            if (cls == kOpaque) {
                return p;
            }
            const uint32_t keep = 256 - a;
            if (wide_) {
                return p + ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
            }
            const uint32_t p16 = p & 0xFFFF;
            if (spread_) {
                return Fold((((keep >> 3) * Spread(d, s_)) >> 5) & s_) + p16;
            }
            uint32_t out = p16;
            for (int ch = 0; ch < 3; ++ch) {
                out += (((d & m_[ch]) * keep) >> 8) & m_[ch];
            }
            return out;
        }
        const bool solid = cls == kOpaque && f_.a == 255;
        if (f_.grey && (wide_ || spread_)) {
            const uint32_t k = f_.k[0];
            if (wide_) {
                if (solid) {
                    return (((k * (p & 0xFF00FF)) >> 8) & 0xFF00FF) | ((((p & 0xFF00) * k) >> 8) & 0xFF00);
                }
                const uint32_t w = 256 - a * f_.a / 255;
                return ((((d & 0xFF00FF) * w + (p & 0xFF00FF) * k) >> 8) & 0xFF00FF) |
                       ((((d & 0xFF00) * w + (p & 0xFF00) * k) >> 8) & 0xFF00);
            }
            const uint32_t sp = Spread(p & 0xFFFF, s_);
            if (solid) {
                return Fold((((k >> 3) * sp) >> 5) & s_);
            }
            const uint32_t w = 256 - a * f_.a / 255;
            return Fold(((sp * (k >> 3) + Spread(d, s_) * (w >> 3)) >> 5) & s_);
        }
        uint32_t out = 0;
        if (solid) {
            for (int ch = 0; ch < 3; ++ch) {
                out += (((p & m_[ch]) * f_.k[ch]) >> 8) & m_[ch];
            }
            return out;
        }
        const uint32_t w = 256 - a * f_.a / 255;
        for (int ch = 0; ch < 3; ++ch) {
            out += ((((d & m_[ch]) * w + (p & m_[ch]) * f_.k[ch]) >> 8)) & m_[ch];
        }
        return out;
    }

    bool White() const { return white_; }
    // Whether an opaque pixel takes the solid form (the tint itself opaque) rather than the blend's.
    bool SolidOpaque() const { return !white_ && f_.a == 255; }

    // A run of class cls through the row kernels (the same bytes as operator()): words[i] over dst[i], the
    // pixels of a 16-bit surface widened to words. Takes is false for a run the kernels do not take: an opaque
    // untinted one, and untinted runs on 16-bit layouts other than 565 and 555.
    bool Takes(RunClass cls) const {
        if (wide_ || spread_) {
            return !(white_ && cls == kOpaque);
        }
        return !white_;
    }
    void Row(RunClass cls, uint32_t* dst, const uint32_t* words, size_t count) const {
        const bool solid = cls == kOpaque && f_.a == 255;
        if (!wide_ && spread_ && (white_ || f_.grey)) {
            using simd::surface_pixel::Spreading;
            const Spreading::Form form = white_ ? Spreading::kWhite : (solid ? Spreading::kGreySolid : Spreading::kGreyOver);
            simd::SurfaceSpreadOver32(dst, words, count, Spreading{s_, f_.k[0], f_.a, form});
            return;
        }
        if (white_) {
            simd::WhiteOver32(dst, words, count);
        } else if (f_.grey && wide_) {
            if (solid) {
                simd::SurfaceGreySolid32(dst, words, count, f_.k[0]);
            } else {
                simd::SurfaceGreyOver32(dst, words, count, f_.k[0], f_.a);
            }
        } else {
            const simd::surface_pixel::Tint t{{m_[0], m_[1], m_[2]}, {f_.k[0], f_.k[1], f_.k[2]}, f_.a};
            if (solid) {
                simd::SurfaceTintSolid32(dst, words, count, t);
            } else {
                simd::SurfaceTintOver32(dst, words, count, t);
            }
        }
    }

private:
    Masks m_;
    bool wide_;
    bool spread_;
    uint32_t s_;
    bool white_;
    Factors f_;
};

// Runs at least this long at the start of a row are worked a run at a time.
constexpr int32_t kLongRun = 32;

// An untinted sprite over a 32-bit surface left to right from the source's own words, with vectors. Only the
// long runs at the start of each row are worked run by run (a sprite's clear margin, all of an opaque or a
// translucent image); the rest of the row goes through the row kernel, which copies, skips or blends each
// pixel by its alpha a group at a time: in rows of short runs walking the table run by run costs more than
// the pixels. The same bytes as the walk below (each run's pixels are of its class).
void SpriteRows(const SurfaceTarget& t, const Placement& place, const uint32_t* words, int32_t sourceWidth,
                const RunTable& runs, bool packed, simd::Level level) {
    const auto rest = simd::AtLevel(level, simd::scalar::SurfaceSpriteOver32, simd::sse2::SurfaceSpriteOver32,
                                    simd::avx2::SurfaceSpriteOver32);
    if (packed) {
        // Each stretch of stored runs is a row of its own for the same walk.
        detail::StoredStretches(place, words, runs, [&](int32_t j, size_t x, const uint32_t* p, size_t n, RunCursor c) {
            uint32_t* d = t.Row32(place.destY + j) + place.destX + x;
            for (size_t i = 0; i < n;) {
                const size_t len = c.Length(i, n);
                if (len < static_cast<size_t>(kLongRun)) {
                    rest(d + i, p + i, n - i, c.From(i));
                    break;
                }
                switch (ClassOf(p[i])) {
                    case kEmpty: break;
                    case kOpaque: std::memcpy(d + i, p + i, len * 4); break;
                    case kPartial: simd::WhiteOver32(d + i, p + i, len); break;
                }
                i += len;
            }
        });
        return;
    }
    uint32_t hint = RunTable::kNoHint;
    for (int32_t j = 0; j < place.height; ++j) {
        const size_t index = place.SourceIndex(sourceWidth, j);
        const uint32_t* p = words + index;
        RunCursor r = runs.Row(place.srcY + j, place.srcX, hint);
        uint32_t* d = t.Row32(place.destY + j) + place.destX;
        const int32_t w = place.width;
        int32_t x = 0;
        while (x < w) {
            const int32_t len = static_cast<int32_t>(r.Length(static_cast<size_t>(x), static_cast<size_t>(w)));
            if (len < kLongRun) {
                rest(d + x, p + x, static_cast<size_t>(w - x), r.From(static_cast<size_t>(x)));
                break;
            }
            switch (ClassOf(p[x])) {
                case kEmpty: break;
                case kOpaque: std::memcpy(d + x, p + x, static_cast<size_t>(len) * 4); break;
                case kPartial: simd::WhiteOver32(d + x, p + x, static_cast<size_t>(len)); break;
            }
            x += len;
        }
    }
}

// An untinted sprite mirrored over a 32-bit surface: each row (of a packed source, each stretch of stored runs)
// read into the destination's order, then through the row kernel. Walked run by run, a mirrored sprite paid a
// gather and a call per run, and its rows are mostly short runs. The same bytes as the walk below: the kernel
// takes each pixel by its alpha, which is its run's class.
void MirroredSpriteRows(const SurfaceTarget& t, const Placement& place, const uint32_t* words, int32_t sourceWidth,
                        const RunTable& runs, bool packed, simd::Level level) {
    const auto kernel = simd::AtLevel(level, simd::scalar::SurfaceSpriteOver32, simd::sse2::SurfaceSpriteOver32,
                                      simd::avx2::SurfaceSpriteOver32);
    simd::ScratchArray<uint32_t, 1024> scratch(static_cast<size_t>(place.width));
    uint32_t* const reversed = scratch.data();
    // Source columns [x, x + n) of row j: they land from place.destX - x leftwards.
    const auto row = [&](int32_t j, size_t x, const uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            reversed[i] = p[n - 1 - i];
        }
        kernel(t.Row32(place.destY + j) + place.destX - static_cast<int32_t>(x + n - 1), reversed, n, RunCursor());
    };
    if (packed) {
        detail::StoredStretches(place, words, runs,
                                [&](int32_t j, size_t x, const uint32_t* p, size_t n, RunCursor) { row(j, x, p, n); });
        return;
    }
    for (int32_t j = 0; j < place.height; ++j) {
        row(j, 0, words + place.SourceIndex(sourceWidth, j), static_cast<size_t>(place.width));
    }
}

// A tinted sprite over a 32-bit surface, mirrored or not, a row (of a packed source, each stretch of stored runs)
// at a time: the whole row through the kernel of partly transparent runs and, where the tint is opaque, through
// that of opaque runs aside, then each pixel kept by its own alpha (a clear one as it was). Walked run by run, a
// tinted sprite paid a call and a dispatch per run, and its rows are mostly short runs. The same bytes as the
// walk below: the kernels work each pixel on its own, and a pixel's alpha is its run's class.
void TintedRows(const SurfaceTarget& t, const Placement& place, const uint32_t* words, int32_t sourceWidth,
                const RunTable& runs, bool packed, const NormalBlend& blend) {
    const size_t width = static_cast<size_t>(place.width);
    const bool solidOpaque = blend.SolidOpaque();
    simd::ScratchArray<uint32_t, 1024> reversedScratch(place.step == 1 ? 0 : width), keptScratch(width),
        solidScratch(solidOpaque ? width : 0);
    uint32_t* const kept = keptScratch.data();
    uint32_t* const solid = solidOpaque ? solidScratch.data() : nullptr;
    // Source columns [x, x + n) of row j: from place.destX + x rightwards, or leftwards when mirrored.
    const auto row = [&](int32_t j, size_t x, const uint32_t* p, size_t n) {
        uint32_t* d = t.Row32(place.destY + j) + place.destX;
        if (place.step == 1) {
            d += x;
        } else {
            uint32_t* reversed = reversedScratch.data();
            for (size_t i = 0; i < n; ++i) {
                reversed[i] = p[n - 1 - i];
            }
            p = reversed;
            d -= static_cast<std::ptrdiff_t>(x + n - 1);
        }
        std::memcpy(kept, d, n * 4);
        blend.Row(kPartial, d, p, n);
        if (solid) {
            blend.Row(kOpaque, solid, p, n);
        }
        simd::SurfacePickByAlpha32(d, p, n, kept, solid);
    };
    if (packed) {
        detail::StoredStretches(place, words, runs,
                                [&](int32_t j, size_t x, const uint32_t* p, size_t n, RunCursor) { row(j, x, p, n); });
        return;
    }
    for (int32_t j = 0; j < place.height; ++j) {
        row(j, 0, words + place.SourceIndex(sourceWidth, j), width);
    }
}

// The same onto a 16-bit surface of 565 or 555 (s: its spread mask): a row's long clear runs at its start are
// skipped, the rest goes through the row kernel.
void SpriteRows16(const SurfaceTarget& t, const Placement& place, const uint32_t* words, int32_t sourceWidth,
                  const RunTable& runs, bool packed, uint32_t s, simd::Level level) {
    const auto rest = simd::AtLevel(level, simd::scalar::SurfaceSpriteOver16, simd::sse2::SurfaceSpriteOver16,
                                    simd::avx2::SurfaceSpriteOver16);
    if (packed) {
        detail::StoredStretches(place, words, runs, [&](int32_t j, size_t x, const uint32_t* p, size_t n, RunCursor) {
            rest(t.Row16(place.destY + j) + place.destX + x, p, n, s);
        });
        return;
    }
    uint32_t hint = RunTable::kNoHint;
    for (int32_t j = 0; j < place.height; ++j) {
        const size_t index = place.SourceIndex(sourceWidth, j);
        const uint32_t* p = words + index;
        RunCursor r = runs.Row(place.srcY + j, place.srcX, hint);
        uint16_t* d = t.Row16(place.destY + j) + place.destX;
        const int32_t w = place.width;
        int32_t x = 0;
        while (x < w && p[x] >> 24 == 0) {
            x += static_cast<int32_t>(r.Length(static_cast<size_t>(x), static_cast<size_t>(w)));
        }
        if (x < w) {
            rest(d + x, p + x, static_cast<size_t>(w - x), s);
        }
    }
}

// A keyed copy of a row of w words p onto a 32-bit surface at d, left to right (r: the row's runs from p[0] on):
// the runs of transparent words are skipped, the others (their words have some alpha) copied as they are, as the
// word-by-word test copies them.
void KeyedRow(uint32_t* d, const uint32_t* p, int32_t w, RunCursor r) {
    const auto length = [&](int32_t x) {
        return static_cast<int32_t>(r.Length(static_cast<size_t>(x), static_cast<size_t>(w)));
    };
    for (int32_t x = 0; x < w;) {
        if (!(p[x] >> 24)) {
            x += length(x);
            continue;
        }
        // The opaque and the partial runs that follow each other go in one copy.
        int32_t end = x;
        while (end < w && p[end] >> 24) {
            end += length(end);
        }
        std::memcpy(d + x, p + x, static_cast<size_t>(end - x) * 4);
        x = end;
    }
}

// The same over the placement's rows; of a packed source, over each stretch of its stored runs.
void KeyedRows(const SurfaceTarget& t, const Placement& place, const uint32_t* words, int32_t sourceWidth,
               const RunTable& runs, bool packed) {
    if (packed) {
        detail::StoredStretches(place, words, runs, [&](int32_t j, size_t x, const uint32_t* p, size_t n, RunCursor c) {
            KeyedRow(t.Row32(place.destY + j) + place.destX + x, p, static_cast<int32_t>(n), c);
        });
        return;
    }
    uint32_t hint = RunTable::kNoHint;
    for (int32_t j = 0; j < place.height; ++j) {
        KeyedRow(t.Row32(place.destY + j) + place.destX, words + place.SourceIndex(sourceWidth, j), place.width,
                 runs.Row(place.srcY + j, place.srcX, hint));
    }
}

// An additive draw's runs: the runs of the source's alpha table, each cut into its pieces of words that add
// something (a clear run adds nothing, nor does a black word in another run: both are left as they are), so that
// the additive draw needs no table of its own beside the one the other blits read.
template <typename Fn>
void WalkAddingRuns(const SurfaceTarget& target, const Placement& place, int32_t sourceWidth, const RunTable& runs,
                    const detail::NativePixels& pixels, Fn fn) {
    detail::WalkRuns(target, place, sourceWidth, runs, pixels.Packed(),
                     [&](uint32_t* dst32, uint16_t* dst16, size_t index, int count, int step) {
                         if (!(pixels[index] >> 24)) {
                             return;  // a clear run
                         }
                         for (int i = 0; i < count;) {
                             if ((pixels[index + static_cast<size_t>(i)] & 0xFFFFFF) == 0) {
                                 ++i;
                                 continue;
                             }
                             int end = i + 1;
                             while (end < count && (pixels[index + static_cast<size_t>(end)] & 0xFFFFFF) != 0) {
                                 ++end;
                             }
                             fn(dst32 ? dst32 + i * step : nullptr, dst16 ? dst16 + i * step : nullptr,
                                index + static_cast<size_t>(i), end - i, step);
                             i = end;
                         }
                     });
}

}  // namespace

void BlitNormal(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                const Rect& sourceRect, const Color& color, bool mirrored) {
    source.drawn = true;
    const Placement place = Placement::Of(target, source, x, y, sourceRect, mirrored);
    if (!place.Valid()) {
        return;
    }
    source.CommitBits();
    const detail::NativePixels pixels = detail::NativePixels::Of(source, format);
    const RunTable* table = source.BuildRLAlpha();
    if (!pixels.Valid() || !table) {
        return;
    }
    const RunTable& runs = *table;
    const NormalBlend blend(target, ClampedColor(color));
    // An untinted opaque run on a 32-bit surface left to right is a plain copy of its words.
    const bool copyOpaque = blend.White() && target.bitsPerPixel == 32 && !mirrored && !pixels.Palettized();
    // At a vector level the 32-bit runs go through the row kernels; the scalar level keeps the loop below.
    const simd::Level level = simd::ActiveLevel();
    const bool rows = level != simd::Level::Scalar;
    if (rows && copyOpaque) {
        SpriteRows(target, place, pixels.Direct(), source.width, runs, pixels.Packed(), level);
        return;
    }
    if (rows && blend.White() && target.bitsPerPixel == 32 && mirrored && !pixels.Palettized()) {
        MirroredSpriteRows(target, place, pixels.Direct(), source.width, runs, pixels.Packed(), level);
        return;
    }
    if (rows && blend.White() && (target.Is565() || target.Is555()) && !mirrored && !pixels.Palettized()) {
        SpriteRows16(target, place, pixels.Direct(), source.width, runs, pixels.Packed(), SpreadMask(target.Is565()),
                     level);
        return;
    }
    if (rows && !blend.White() && target.bitsPerPixel == 32 && !pixels.Palettized()) {
        TintedRows(target, place, pixels.Direct(), source.width, runs, pixels.Packed(), blend);
        return;
    }
    std::vector<uint32_t> scratch, widened;
    detail::WalkRuns(target, place, source.width, runs, pixels.Packed(),
                     [&](uint32_t* dst32, uint16_t* dst16, size_t index, int count, int step) {
                         const RunClass cls = ClassOf(pixels[index]);
                         if (cls == kEmpty) {
                             return;
                         }
                         if (cls == kOpaque && copyOpaque && dst32) {
                             std::memcpy(dst32, pixels.Direct() + index, static_cast<size_t>(count) * 4);
                             return;
                         }
                         if (cls == kOpaque && blend.White() && dst16) {
                             // Untinted opaque words are stored as they are: their low 16 bits.
                             if (step == 1 && pixels.Direct()) {
                                 const uint32_t* words = pixels.Direct() + index;
                                 for (int i = 0; i < count; ++i) {
                                     dst16[i] = static_cast<uint16_t>(words[i]);
                                 }
                                 return;
                             }
                             for (int i = 0; i < count; ++i) {
                                 dst16[i * step] = static_cast<uint16_t>(pixels[index + static_cast<size_t>(i)]);
                             }
                             return;
                         }
                         if (blend.White() && dst32 && step == 1 && pixels.Direct()) {
                             simd::WhiteOver32(dst32, pixels.Direct() + index, static_cast<size_t>(count));
                             return;
                         }
                         if (rows && dst32 && cls == kOpaque && blend.White()) {
                             // Mirrored or palettized: the words gathered in the destination's order, then copied.
                             std::memcpy(Leftmost(dst32, count, step), WordsOf(pixels, scratch, index, count, step),
                                         static_cast<size_t>(count) * 4);
                             return;
                         }
                         if (rows && blend.Takes(cls)) {
                             const uint32_t* words = WordsOf(pixels, scratch, index, count, step);
                             OnWords(dst32, dst16, count, step, widened, [&](uint32_t* row) {
                                 blend.Row(cls, row, words, static_cast<size_t>(count));
                             });
                             return;
                         }
                         for (int i = 0; i < count; ++i) {
                             const uint32_t p = pixels[index + static_cast<size_t>(i)];
                             if (dst32) {
                                 dst32[i * step] = blend(cls, p, dst32[i * step]);
                             } else {
                                 dst16[i * step] = static_cast<uint16_t>(blend(cls, p, dst16[i * step]));
                             }
                         }
                     });
}

void BlitCopy(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
              const Rect& sourceRect, bool skipTransparent) {
    source.drawn = true;
    const Placement place = Placement::Of(target, source, x, y, sourceRect, false);
    if (!place.Valid()) {
        return;
    }
    source.CommitBits();
    const bool keyed = target.bitsPerPixel == 32 && skipTransparent;
    const detail::NativePixels pixels = detail::NativePixels::Of(source, format);
    if (!pixels.Valid()) {
        return;
    }
    if (keyed && pixels.Direct()) {
        // Keyed: the source's run table says where the transparent words lie, so that the rest is copied a run
        // at a time (a keyed backdrop is mostly long opaque runs) instead of word by word.
        if (const RunTable* runs = source.BuildRLAlpha()) {
            KeyedRows(target, place, pixels.Direct(), source.width, *runs, pixels.Packed());
            return;
        }
    }
    // The word-by-word copies read a packed source's rows one at a time, its clear columns as 0; an unkeyed copy
    // onto 32 bits reads them straight into the surface.
    const bool straight = pixels.Packed() && target.bitsPerPixel == 32 && !skipTransparent;
    simd::ScratchArray<uint32_t, 1024> rowScratch(pixels.Packed() && !straight ? static_cast<size_t>(place.width) : 0);
    uint32_t hint = RunTable::kNoHint;
    const auto sourceRow = [&](int j) -> const uint32_t* {
        if (!pixels.Packed()) {
            return pixels.Direct() + place.SourceIndex(source.width, j);
        }
        source.ReadNativeAlphaRow(place.srcY + j, place.srcX, place.width, rowScratch.data(), hint);
        return rowScratch.data();
    };
    if (target.bitsPerPixel == 32 && pixels.Direct()) {
        // Rows of words: copied whole, or word by word where the transparent ones stay out.
        for (int j = 0; j < place.height; ++j) {
            uint32_t* to = target.Row32(place.destY + j) + place.destX;
            if (straight) {
                source.ReadNativeAlphaRow(place.srcY + j, place.srcX, place.width, to, hint);
                continue;
            }
            const uint32_t* from = sourceRow(j);
            if (!skipTransparent) {
                std::memcpy(to, from, static_cast<size_t>(place.width) * 4);
                continue;
            }
            for (int i = 0; i < place.width; ++i) {
                to[i] = from[i] >> 24 ? from[i] : to[i];
            }
        }
        return;
    }
    for (int j = 0; j < place.height; ++j) {
        const uint32_t* from = pixels.Direct() ? sourceRow(j) : nullptr;
        const size_t row = place.SourceIndex(source.width, j);
        for (int i = 0; i < place.width; ++i) {
            const uint32_t p = from ? from[i] : pixels[row + static_cast<size_t>(i)];
            if (skipTransparent && (p >> 24) == 0) {
                continue;
            }
            detail::WritePixel(target, place.destX + i, place.destY + j, p);
        }
    }
}

void BlitAdditive(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                  const Rect& sourceRect, const Color& color, bool mirrored) {
    source.drawn = true;
    const Placement place = Placement::Of(target, source, x, y, sourceRect, mirrored);
    if (!place.Valid()) {
        return;
    }
    source.CommitBits();
    const detail::NativePixels pixels = detail::NativePixels::Of(source, format);
    const RunTable* table = source.BuildRLAlpha();
    if (!pixels.Valid() || !table) {
        return;
    }
    const RunTable& runs = *table;
    const ClampedColor c(color);
    const bool white = c.IsWhite();
    uint32_t k[3];
    for (int ch = 0; ch < 3; ++ch) {
        k[ch] = c.a * c.Channel(ch) / 255;
    }
    const Masks m(target);
    // The saturation table's entry for an index is min(index, the channel's largest value).
    uint32_t shift[3], limit[3];
    for (int ch = 0; ch < 3; ++ch) {
        shift[ch] = format.Shift(ch);
        limit[ch] = format.Limit(ch);
    }
    const auto walk = [&](auto add) {
        WalkAddingRuns(target, place, source.width, runs, pixels,
                       [&](uint32_t* dst32, uint16_t* dst16, size_t index, int count, int step) {
                             for (int i = 0; i < count; ++i) {
                                 const uint32_t p = pixels[index + static_cast<size_t>(i)];
                                 if (dst32) {
                                     dst32[i * step] = add(p, dst32[i * step]);
                                 } else {
                                     dst16[i * step] = static_cast<uint16_t>(add(p, dst16[i * step]));
                                 }
                             }
                         });
    };
    // On a 32-bit surface whose channels are whole bytes in the low three, the white form is a saturating byte
    // add.
    bool bytes = target.bitsPerPixel == 32;
    for (int ch = 0; ch < 3; ++ch) {
        bytes = bytes && m[ch] == 0xFFu << shift[ch] && limit[ch] == 255;
    }
    bytes = bytes && (m[0] | m[1] | m[2]) == 0xFFFFFF;
    const bool vectors = simd::ActiveLevel() != simd::Level::Scalar;
    const simd::surface_pixel::Additive masked{
        {m[0], m[1], m[2]}, {shift[0], shift[1], shift[2]}, {limit[0], limit[1], limit[2]}, {k[0], k[1], k[2]},
        white, false};
    if (vectors && ((bytes && !white) || (!bytes && simd::surface_pixel::Fits(masked)))) {
        // The tint's factors by byte, red's place first, for the byte form.
        uint32_t byByte[3] = {};
        for (int ch = 0; bytes && ch < 3; ++ch) {
            byByte[(16 - shift[ch]) / 8] = k[ch];
        }
        std::vector<uint32_t> scratch, widened;
        WalkAddingRuns(target, place, source.width, runs, pixels,
                       [&](uint32_t* dst32, uint16_t* dst16, size_t index, int count, int step) {
                             const uint32_t* words = WordsOf(pixels, scratch, index, count, step);
                             const size_t n = static_cast<size_t>(count);
                             OnWords(dst32, dst16, count, step, widened, [&](uint32_t* row) {
                                 if (bytes) {
                                     simd::SurfaceAddTinted32(row, words, n, byByte, false);
                                 } else {
                                     simd::SurfaceAddMasked32(row, words, n, masked);
                                 }
                             });
                         });
    } else if (white && bytes) {
        std::vector<uint32_t> scratch;
        WalkAddingRuns(target, place, source.width, runs, pixels,
                       [&](uint32_t* dst32, uint16_t*, size_t index, int count, int step) {
                             simd::AddSaturate32(Leftmost(dst32, count, step),
                                                 WordsOf(pixels, scratch, index, count, step),
                                                 static_cast<size_t>(count));
                         });
    } else if (white) {
        walk([&](uint32_t p, uint32_t d) {
            uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                out |= std::min(((d & m[ch]) + (p & m[ch])) >> shift[ch], limit[ch]) << shift[ch];
            }
            return out;
        });
    } else {
        walk([&](uint32_t p, uint32_t d) {
            uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t index = ((d & m[ch]) >> shift[ch]) + k[ch] * ((p & m[ch]) >> shift[ch]) / 256;
                out |= std::min(index, limit[ch]) << shift[ch];
            }
            return out;
        });
    }
}

void BlitDirect(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                const Rect& sourceRect) {
    source.drawn = true;
    const Placement place = Placement::Of(target, source, x, y, sourceRect, false);
    if (!place.Valid()) {
        return;
    }
    const bool palettized = !source.mBits && source.mPalette && source.mColorIndices;
    const uint32_t* bits = palettized ? nullptr : source.GetBits();
    const auto argb = [&](size_t i) { return palettized ? source.mPalette[source.mColorIndices[i]] : bits[i]; };
    const Masks m(target);
    const bool rgb = format.RgbOrder();
    const bool spread = rgb && (target.Is565() || target.Is555());
    const bool is565 = target.Is565();
    const uint32_t s = SpreadMask(is565);
    const bool packed = rgb && target.bitsPerPixel == 32;
    const uint32_t shifts[3] = {16, 8, 0};
    // One loop per blend form and pixel size, so that no per-pixel test chooses among them.
    const auto rows = [&](auto blend) {
        for (int j = 0; j < place.height; ++j) {
            const size_t row = place.SourceIndex(source.width, j);
            if (target.bitsPerPixel == 16) {
                uint16_t* d = target.Row16(place.destY + j) + place.destX;
                for (int i = 0; i < place.width; ++i) {
                    d[i] = static_cast<uint16_t>(blend(argb(row + static_cast<size_t>(i)), d[i]));
                }
            } else {
                uint32_t* d = target.Row32(place.destY + j) + place.destX;
                for (int i = 0; i < place.width; ++i) {
                    d[i] = blend(argb(row + static_cast<size_t>(i)), d[i]);
                }
            }
        }
    };
    if (spread) {
        rows([&](uint32_t q, uint32_t d) -> uint32_t {
            const uint32_t xs = Spread(d, s);
            const uint32_t ys = is565 ? ((q & 0xFC00) << 11) + ((q >> 3) & 0x1F) + ((q >> 8) & 0xF800)
                                      : ((q >> 3) & 0x1F) | ((q >> 9) & 0x7C00) | ((q & 0xF800) << 10);
            return Fold(((((ys - xs) * (q >> 27)) >> 5) + xs) & s);
        });
    } else if (packed && !palettized && bits && simd::ActiveLevel() != simd::Level::Scalar) {
        for (int j = 0; j < place.height; ++j) {
            simd::SurfaceDirectOver32(target.Row32(place.destY + j) + place.destX,
                                      bits + place.SourceIndex(source.width, j), static_cast<size_t>(place.width));
        }
    } else if (packed) {
        rows([&](uint32_t q, uint32_t d) -> uint32_t {
            const uint32_t a = q >> 24;
            return (((((q & 0xFF00FF) - (d & 0xFF00FF)) * a >> 8) + (d & 0xFF00FF)) & 0xFF00FF) |
                   (((((q & 0xFF00) - (d & 0xFF00)) * a >> 8) + (d & 0xFF00)) & 0xFF00);
        });
    } else {
        rows([&](uint32_t q, uint32_t d) -> uint32_t {
            const uint32_t a = q >> 24;
            uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t c = (q >> shifts[ch]) & 0xFF;
                const uint32_t term = target.bitsPerPixel == 16 ? (c * a * m[ch]) >> 8 : m[ch] * ((c * a) >> 8);
                out += (((d & m[ch]) * (256 - a) + term + (m[ch] >> 1)) >> 8) & m[ch];
            }
            return out;
        });
    }
}

}  // namespace Plix::surface
