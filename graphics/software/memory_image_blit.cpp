#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/software/blend.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "graphics/software/simd/pixel_math.h"
#include "rasterizer/simd/simd_level.h"
#include "rasterizer/triangle_driver.h"

namespace Plix {

namespace {

using blend::Add;
using blend::Alpha;
using blend::Blue;
using blend::Green;
using blend::Pack;
using blend::Red;

// --- source pixels -------------------------------------------------------------------------------------------
// A blit reads its source either as ARGB words or, for a palettized image, through the index buffer and the
// palette, so that drawing a palettized image does not expand it. The row loops are instantiated for both.

struct DirectRow {
    const uint32_t* pixels;
    uint32_t operator[](int x) const { return pixels[x]; }
};

struct PaletteRow {
    const uint8_t* indices;
    const uint32_t* palette;
    uint32_t operator[](int x) const { return palette[indices[x]]; }
};

struct DirectSource {
    const uint32_t* origin;
    size_t pitch;
    DirectRow Row(int y) const { return {origin + static_cast<size_t>(y) * pitch}; }
};

struct PaletteSource {
    const uint8_t* origin;
    const uint32_t* palette;
    size_t pitch;
    PaletteRow Row(int y) const { return {origin + static_cast<size_t>(y) * pitch, palette}; }
};

// Runs shorter than this (the edges of glyphs and sprites) are worked in place: a call through the level's
// kernel or a library copy costs more than their few pixels.
constexpr int kShortRun = 8;

void CopyRun(uint32_t* dest, const DirectRow& source, int from, int count) {
    if (count < kShortRun) {
        for (int x = from; x < from + count; ++x) {
            dest[x] = source.pixels[x];
        }
        return;
    }
    std::memcpy(dest + from, source.pixels + from, static_cast<size_t>(count) * sizeof(uint32_t));
}

void CopyRun(uint32_t* dest, const PaletteRow& source, int from, int count) {
    for (int x = from; x < from + count; ++x) {
        dest[x] = source[x];
    }
}

// A translucent run over the opaque destination: the source colour weighted by its own alpha.
void MixRun(uint32_t* dest, const DirectRow& source, int from, int count) {
    if (count < kShortRun) {
        for (int x = from; x < from + count; ++x) {
            dest[x] = simd::pixel::MixOverOpaque(dest[x], source.pixels[x]);
        }
        return;
    }
    simd::MixOverOpaque(dest + from, source.pixels + from, static_cast<size_t>(count));
}

void MixRun(uint32_t* dest, const PaletteRow& source, int from, int count) {
    for (int x = from; x < from + count; ++x) {
        const uint32_t s = source[x];
        dest[x] = 0xFF000000u | blend::MixSplitBlue(s, Alpha(s), dest[x]);
    }
}

// Calls fn with the source rectangle's pixels as a DirectSource or a PaletteSource. An image drawn onto itself
// is read as it was before the draw, from a copy of the rectangle: the row kernels (and a library copy) must
// not write where they read.
template <typename Fn>
void WithSourcePixels(MemoryImage& source, const MemoryImage& dest, const Rect& rect, Fn fn) {
    const size_t pitch = static_cast<size_t>(source.width);
    const size_t offset = static_cast<size_t>(rect.y) * pitch + static_cast<size_t>(rect.x);
    if (&source == &dest) {
        const size_t w = static_cast<size_t>(rect.width);
        std::vector<uint32_t> copy(w * static_cast<size_t>(rect.height));
        const uint32_t* from = source.GetBits() + offset;
        for (size_t y = 0; y < static_cast<size_t>(rect.height); ++y) {
            std::memcpy(copy.data() + y * w, from + y * pitch, w * sizeof(uint32_t));
        }
        fn(DirectSource{copy.data(), w});
    } else if (!source.mBits && source.mPalette && source.mColorIndices) {
        fn(PaletteSource{source.mColorIndices + offset, source.mPalette, pitch});
    } else {
        fn(DirectSource{source.GetBits() + offset, pitch});
    }
}

// Every destination pixel of the rectangle becomes op(source pixel, destination pixel).
template <typename Source, typename Op>
void BlendRows(uint32_t* dest, size_t destPitch, const Source& source, int w, int h, Op op) {
    for (int y = 0; y < h; ++y, dest += destPitch) {
        const auto row = source.Row(y);
        for (int x = 0; x < w; ++x) {
            dest[x] = op(row[x], dest[x]);
        }
    }
}

// The length of the run at x, cut to the w pixels drawn; without a run table every pixel is a run of its own.
int RunLength(RunCursor& run, int x, int w) {
    return run ? static_cast<int>(run.Length(static_cast<size_t>(x), static_cast<size_t>(w))) : 1;
}

// Runs at least this long at the start of a row are worked a run at a time by the vector levels.
constexpr int kLongRun = 32;

// The opaque-destination path for an ARGB source. Pixel by pixel, the walk over the run table copies, skips or
// blends each run whole. With vectors only the long runs at the start of the row are worked that way (all of
// an opaque or a translucent image, the clear margin of a sprite); the rest goes through the level's kernel,
// which copies, skips or blends each pixel by its alpha a group at a time: in rows of short runs (text, the
// edges of sprites) walking the table run by run costs more than the pixels.
void RunRow(uint32_t* dest, const DirectRow& row, RunCursor run, int w) {
    const bool vectors = simd::ActiveLevel() != simd::Level::Scalar;
    int x = 0;
    while (x < w) {
        const int len = RunLength(run, x, w);
        if (vectors && (!run || len < kLongRun)) {
            simd::SourceOverOpaque32(dest + x, row.pixels + x, static_cast<size_t>(w - x),
                                     run ? run.From(static_cast<size_t>(x)) : RunCursor());
            return;
        }
        const uint32_t a = Alpha(row[x]);
        if (a == 255) {
            // Without a table, opaque pixels that follow one another are one copy.
            int end = x + len;
            while (end < w && Alpha(row[end]) == 255) {
                end += RunLength(run, end, w);
            }
            CopyRun(dest, row, x, end - x);
            x = end;
            continue;
        }
        if (a != 0) {
            MixRun(dest, row, x, len);
        }
        x += len;
    }
}

// The same for a palettized source: opaque runs are copied, transparent runs are skipped without touching the
// destination, translucent runs are blended pixel by pixel. Without a run cache every pixel is a run of its own.
void RunRow(uint32_t* dest, const PaletteRow& row, RunCursor run, int w) {
    int x = 0;
    while (x < w) {
        const int len = RunLength(run, x, w);
        const uint32_t a = Alpha(row[x]);
        if (a == 255) {
            CopyRun(dest, row, x, len);
        } else if (a != 0) {
            MixRun(dest, row, x, len);
        }
        x += len;
    }
}

// The rows of the source rectangle from (x, y) on, w x h, through the source's run table.
template <typename Source>
void RunRows(uint32_t* dest, size_t destPitch, const Source& source, const RunTable* runs, int x, int y, int w,
             int h) {
    uint32_t hint = RunTable::kNoHint;
    for (int j = 0; j < h; ++j, dest += destPitch) {
        RunRow(dest, source.Row(j), runs ? runs->Row(y + j, x, hint) : RunCursor(), w);
    }
}

template <typename Source>
void BlitNormal(uint32_t* dest, size_t destPitch, const Source& source, int w, int h, bool untinted,
                const blend::ClampedTint& t) {
    const bool grey = t.r == t.g && t.g == t.b;
    if constexpr (std::is_same_v<Source, DirectSource>) {
        const size_t n = static_cast<size_t>(w);
        for (int y = 0; y < h; ++y, dest += destPitch) {
            const uint32_t* row = source.Row(y).pixels;
            if (untinted) {
                simd::CompositeOver32(dest, row, n);
            } else if (grey) {
                simd::GreyTintOver32(dest, row, n, t.r, t.a);
            } else {
                simd::ColourTintOver32(dest, row, n, t.r, t.g, t.b, t.a);
            }
        }
    } else if (untinted) {
        BlendRows(dest, destPitch, source, w, h, [](uint32_t s, uint32_t d) { return simd::pixel::CompositeOver(d, s); });
    } else if (grey) {
        BlendRows(dest, destPitch, source, w, h,
                  [k = t.r, ta = t.a](uint32_t s, uint32_t d) { return simd::pixel::GreyTintOver(d, s, k, ta); });
    } else {
        BlendRows(dest, destPitch, source, w, h, [t](uint32_t s, uint32_t d) {
            return simd::pixel::ColourTintOver(d, s, t.r, t.g, t.b, t.a);
        });
    }
}

template <typename Source>
void BlitAdditive(uint32_t* dest, size_t destPitch, const Source& source, int w, int h, bool untinted,
                  bool sourceHasAlpha, const blend::ClampedTint& t) {
    if (untinted && sourceHasAlpha) {
        if constexpr (std::is_same_v<Source, DirectSource>) {
            for (int y = 0; y < h; ++y, dest += destPitch) {
                simd::AddScaled32(dest, source.Row(y).pixels, static_cast<size_t>(w));
            }
        } else {
            BlendRows(dest, destPitch, source, w, h, [](uint32_t s, uint32_t d) {
                const uint32_t sa = Alpha(s);
                return Pack(Alpha(d), Add(Red(d), (Red(s) * sa) >> 8), Add(Green(d), (Green(s) * sa) >> 8),
                            Add(Blue(d), (Blue(s) * sa) >> 8));
            });
        }
    } else if (untinted) {
        // The source alpha is not read: a transparent pixel adds its colour.
        BlendRows(dest, destPitch, source, w, h, [](uint32_t s, uint32_t d) {
            return Pack(Alpha(d), Add(Red(d), Red(s)), Add(Green(d), Green(s)), Add(Blue(d), Blue(s)));
        });
    } else {
        const uint32_t kr = t.r * t.a / 255;
        const uint32_t kg = t.g * t.a / 255;
        const uint32_t kb = t.b * t.a / 255;
        if (sourceHasAlpha) {
            BlendRows(dest, destPitch, source, w, h, [kr, kg, kb](uint32_t s, uint32_t d) {
                const uint32_t sa = Alpha(s);
                return Pack(Alpha(d), Add(Red(d), (Red(s) * kr * sa) >> 16), Add(Green(d), (Green(s) * kg * sa) >> 16),
                            Add(Blue(d), (((Blue(s) * kb) >> 8) * sa) >> 8));
            });
        } else {
            BlendRows(dest, destPitch, source, w, h, [kr, kg, kb](uint32_t s, uint32_t d) {
                return Pack(Alpha(d), Add(Red(d), (Red(s) * kr) >> 8), Add(Green(d), (Green(s) * kg) >> 8),
                            Add(Blue(d), (Blue(s) * kb) >> 8));
            });
        }
    }
}

// --- the rasteriser's view of a texture image ----------------------------------------------------------------

// Called by the driver before it reads the texture: the image's flags become current and its texels exist. A
// picture held as premultiplied words is read as they are, so no ARGB copy of it is made.
void CommitTexture(void* owner, RasterTexture& view) {
    auto& image = *static_cast<MemoryImage*>(owner);
    image.CommitBits();
    const uint32_t* premultiplied = image.PremultipliedPixels();
    view.texels = premultiplied ? premultiplied : image.GetBits();
    view.premultiplied = premultiplied != nullptr;
    view.width = image.width;
    view.height = image.height;
    view.hasAlpha = image.HasAlpha;
    view.hasTrans = image.HasTrans;
}

RasterTexture TextureOf(MemoryImage& image) {
    RasterTexture texture;
    texture.commit = CommitTexture;
    texture.owner = &image;
    return texture;
}

FillerColor FillerColorOf(const Color& tint) {
    const blend::ClampedTint t(tint);
    return {static_cast<int32_t>(t.a), static_cast<int32_t>(t.r), static_cast<int32_t>(t.g),
            static_cast<int32_t>(t.b)};
}

RasterTarget TargetOf(void* bits, int pitch, int format, const Rect& clip, const Rect& writable = Rect()) {
    const bool limited = writable.width > 0 && writable.height > 0;
    return {bits, pitch, format, {clip.x, clip.y, clip.width, clip.height}, limited,
            {writable.x, writable.y, writable.width, writable.height}};
}

}  // namespace

void MemoryImage::DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) {
    source.drawn = true;
    if (mode == DrawModeNormal) {
        DrawImageNormal(source, x, y, sourceRect, tint);
    } else if (mode == DrawModeAdditive) {
        DrawImageAdditive(source, x, y, sourceRect, tint);
    }
}

void MemoryImage::DrawImageNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& tint) {
    auto* src = ReadableSource(source);
    if (!src || sourceRect.width <= 0 || sourceRect.height <= 0) {
        return;
    }
    const size_t destPitch = static_cast<size_t>(width);
    uint32_t* dest = GetBits() + static_cast<size_t>(y) * destPitch + static_cast<size_t>(x);
    const bool untinted = tint == Color::White;
    const int w = sourceRect.width;
    const int h = sourceRect.height;
    // The destination's flags are taken as they stand (not rescanned): drawing keeps an opaque image opaque.
    if (!HasAlpha && !HasTrans && untinted) {
        const RunTable* runs = src->BuildRLAlpha();
        WithSourcePixels(*src, *this, sourceRect, [&](const auto& pixels) {
            RunRows(dest, destPitch, pixels, runs, sourceRect.x, sourceRect.y, w, h);
        });
    } else {
        const blend::ClampedTint t(tint);
        WithSourcePixels(*src, *this, sourceRect,
                         [&](const auto& pixels) { BlitNormal(dest, destPitch, pixels, w, h, untinted, t); });
    }
    BitsChanged();
}

void MemoryImage::DrawImageAdditive(Image& source, int x, int y, const Rect& sourceRect, const Color& tint) {
    auto* src = ReadableSource(source);
    if (!src || sourceRect.width <= 0 || sourceRect.height <= 0) {
        return;
    }
    const size_t destPitch = static_cast<size_t>(width);
    uint32_t* dest = GetBits() + static_cast<size_t>(y) * destPitch + static_cast<size_t>(x);
    const bool untinted = tint == Color::White;
    const bool sourceHasAlpha = src->HasAlpha;
    const blend::ClampedTint t(tint);
    WithSourcePixels(*src, *this, sourceRect, [&](const auto& pixels) {
        BlitAdditive(dest, destPitch, pixels, sourceRect.width, sourceRect.height, untinted, sourceHasAlpha, t);
    });
    BitsChanged();
}

// The draw mode and the mask arguments are not read: the rasteriser draws every triangle normally, and masks
// exist only on the 3-D screen.
void MemoryImage::DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                  const Color& tint, int mode, const Rect& sourceRect, bool linearBlend,
                                  Image* /*mask*/, const Rect& /*maskSourceRect*/, const Rect& /*maskRect*/,
                                  const Matrix3x3& /*maskMatrix*/) {
    source.drawn = true;
    // The rasteriser writes anywhere inside its clip, so the clip is kept inside this image.
    const Rect bounds = clip.Intersection(Rect(0, 0, width, height));
    BltMatrixHelper(source, x, y, matrix, bounds, tint, mode, sourceRect, GetBits(), width * 4, RasterFormat(),
                    linearBlend, replayArea);
    BitsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image& source, const RasterVertex* vertices, int triangleCount,
                                        const Rect& clip, const Color& tint, int mode, float offsetX,
                                        float offsetY, bool linearBlend) {
    source.drawn = true;
    const Rect bounds = clip.Intersection(Rect(0, 0, width, height));
    BltTrianglesHelper(source, vertices, triangleCount, bounds, tint, mode, GetBits(), width * 4, RasterFormat(),
                       offsetX, offsetY, linearBlend);
    BitsChanged();
}

void MemoryImage::BltMatrixHelper(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                  const Color& tint, int mode, const Rect& sourceRect, void* bits, int pitch,
                                  int format, bool linearBlend, const Rect& writable) {
    auto* src = ReadableSource(source);
    if (!src || src->width <= 0 || src->height <= 0) {
        return;
    }
    const float imageWidth = static_cast<float>(src->width);
    const float imageHeight = static_cast<float>(src->height);
    const float sx = static_cast<float>(sourceRect.x);
    const float sy = static_cast<float>(sourceRect.y);
    const float sw = static_cast<float>(sourceRect.width);
    const float sh = static_cast<float>(sourceRect.height);
    const float left = sx / imageWidth;
    const float right = (sx + sw) / imageWidth;
    const float top = sy / imageHeight;
    const float bottom = (sy + sh) / imageHeight;
    RasterVertex strip[4] = {{0, 0, left, top, 0xFFFFFFFFu},
                             {sw, 0, right, top, 0xFFFFFFFFu},
                             {0, sh, left, bottom, 0xFFFFFFFFu},
                             {sw, sh, right, bottom, 0xFFFFFFFFu}};
    // Pixel centres lie at whole numbers: the corner of the source's first pixel goes half a pixel up-left.
    // The third component is not divided out.
    for (RasterVertex& v : strip) {
        const Vector3 p = matrix.TransformVector({v.x, v.y, 1.0f});
        v.x = p.x + x - 0.5f;
        v.y = p.y + y - 0.5f;
    }
    RasterTexture texture = TextureOf(*src);
    RasterizeTriangleStrip(strip, 4, &texture, FillerColorOf(tint), mode,
                           TargetOf(bits, pitch, format, clip, writable), linearBlend, false);
}

void MemoryImage::BltTrianglesHelper(Image& source, const RasterVertex* vertices, int triangleCount,
                                     const Rect& clip, const Color& tint, int mode, void* bits, int pitch,
                                     int format, float offsetX, float offsetY, bool linearBlend) {
    auto* src = ReadableSource(source);
    RasterTexture texture;
    if (src) {
        texture = TextureOf(*src);
    }
    const FillerColor colour = FillerColorOf(tint);
    const RasterTarget target = TargetOf(bits, pitch, format, clip);
    for (int i = 0; i < triangleCount; ++i) {
        RasterVertex triangle[3];
        bool vertexColours = false;
        for (int k = 0; k < 3; ++k) {
            triangle[k] = vertices[3 * i + k];
            triangle[k].x += offsetX;
            triangle[k].y += offsetY;
            vertexColours = vertexColours || triangle[k].colour != 0;
        }
        RasterizeTriangleStrip(triangle, 3, src ? &texture : nullptr, colour, mode, target, linearBlend,
                               vertexColours);
    }
}

int MemoryImage::RasterFormat() const {
    // An image forced opaque keeps no alpha, so the rasteriser need not maintain it.
    return Forced && !HasAlpha && !HasTrans ? 0x888 : 0x8888;
}

}  // namespace Plix
