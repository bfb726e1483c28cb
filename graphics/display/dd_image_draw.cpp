// The display-surface image's drawing: which road each operation takes, and the surface renderers, which lock
// the surface and hand it to the renderers of the surface_* files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/d3d/d3d_interface.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_fills.h"
#include "graphics/display/surface_pixels.h"
#include "graphics/display/surface_rotate.h"
#include "graphics/display/surface_stretch.h"
#include "rasterizer/raster_vertex.h"

// Every operation first asks whether this image is the 3-D screen: those draws belong to the display's 3-D
// device, which draws its sources from their textures. Without a device they go to the memory copy like any
// other draw that cannot use the surface.

namespace Plix {

namespace {

// Where triangles can reach: their vertices' box (a pixel of slack around it for filtering), within the clip;
// the clip alone where a vertex is no usable number.
Rect TrianglesBox(const RasterVertex* vertices, int triangleCount, const Rect& clip, float offsetX, float offsetY) {
    if (!vertices || triangleCount <= 0) {
        return Rect();
    }
    if (triangleCount > (1 << 18)) {
        return clip;  // the list draws so many at once, unkept
    }
    PointBounds bounds;
    for (int i = 0; i < triangleCount * 3; ++i) {
        if (!bounds.Add(vertices[i].x + offsetX, vertices[i].y + offsetY)) {
            return clip;
        }
    }
    return bounds.Box(1, clip);
}

// A line along one axis as the rectangle it covers: {trunc(min x), trunc(y), trunc(max x) - trunc(min x) + 1, 1}
// or its vertical twin, truncating toward zero. False for any other line, and for coordinates no line has.
bool AxisLineRect(double x1, double y1, double x2, double y2, Rect& rect) {
    using surface::detail::Trunc;
    using surface::detail::UsableCoordinate;
    if (!UsableCoordinate(x1) || !UsableCoordinate(y1) || !UsableCoordinate(x2) || !UsableCoordinate(y2)) {
        return false;
    }
    if (y1 == y2) {
        const int64_t left = Trunc(std::min(x1, x2));
        rect = Rect(static_cast<int>(left), static_cast<int>(Trunc(y1)),
                    static_cast<int>(Trunc(std::max(x1, x2)) - left + 1), 1);
        return true;
    }
    if (x1 == x2) {
        const int64_t top = Trunc(std::min(y1, y2));
        rect = Rect(static_cast<int>(Trunc(x1)), static_cast<int>(top), 1,
                    static_cast<int>(Trunc(std::max(y1, y2)) - top + 1));
        return true;
    }
    return false;
}

// The part of a w x h block at source (sx, sy) and destination (dx, dy) that lies inside both surfaces.
bool ClipBlock(const plat::Surface& dst, const plat::Surface& src, int64_t& dx, int64_t& dy, int64_t& sx,
               int64_t& sy, int64_t& w, int64_t& h) {
    const int64_t left = std::max<int64_t>({0, -dx, -sx});
    const int64_t top = std::max<int64_t>({0, -dy, -sy});
    dx += left, sx += left, w -= left;
    dy += top, sy += top, h -= top;
    w = std::min<int64_t>({w, dst.width() - dx, src.width() - sx});
    h = std::min<int64_t>({h, dst.height() - dy, src.height() - sy});
    return w > 0 && h > 0;
}

// The modes the surface renderers draw in; any other draws nothing there.
bool DrawsOnSurface(int mode) { return mode == DrawModeNormal || mode == DrawModeAdditive; }

// A nearest stretch of a rectangle onto one of its own size takes every source pixel once: the blits draw it,
// skipping the source's transparent runs, with the same bytes wherever their arithmetic is the stretch's. The
// stretch stays for a tint of full alpha over an opaque pixel (the blit replaces such a pixel, the stretch keeps
// a trace of what lay under it) and, on a 16-bit surface, for every blend (the blit blends in its own spread
// form there): only plain copies of opaque and clear pixels take the blit.
bool BlitDrawsStretch(const Rect& destRect, const Rect& sourceRect, const Color& tint, int mode, bool sourceHasAlpha,
                      int bitsPerPixel) {
    if (destRect.width != sourceRect.width || destRect.height != sourceRect.height || !DrawsOnSurface(mode)) {
        return false;
    }
    if (mode == DrawModeAdditive) {
        return true;
    }
    const ClampedColor c(tint);
    if (bitsPerPixel != 32) {
        return c.IsWhite() && !sourceHasAlpha;
    }
    return c.IsWhite() || c.a < 255;
}

// Columns of rect [x, x + w) of a source flipped left to right; pixels outside the source read as
// transparent black.
std::vector<uint32_t> FlippedPixels(MemoryImage& source, const Rect& rect) {
    std::vector<uint32_t> out(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height), 0u);
    const uint32_t* bits = source.GetBits();
    if (!bits) {
        return out;
    }
    for (int j = 0; j < rect.height; ++j) {
        const int64_t sy = static_cast<int64_t>(rect.y) + j;
        if (sy < 0 || sy >= source.height) {
            continue;
        }
        for (int i = 0; i < rect.width; ++i) {
            const int64_t sx = static_cast<int64_t>(rect.x) + rect.width - 1 - i;
            if (sx >= 0 && sx < source.width) {
                out[static_cast<size_t>(j) * static_cast<size_t>(rect.width) + static_cast<size_t>(i)] =
                    bits[static_cast<size_t>(sy) * static_cast<size_t>(source.width) + static_cast<size_t>(sx)];
            }
        }
    }
    return out;
}

}  // namespace

// --- roads ---

D3DInterface* DDImage::Screen3D() const {
    return Is3DDrawSurface() && mDDInterface ? mDDInterface->mD3DInterface : nullptr;
}

DDImage::Road DDImage::LockForDraw() {
    if (LockSurface()) {
        return Road::Surface;
    }
    if (!mSurface) {
        return Road::Memory;
    }
    // A surface that cannot be locked now: when the memory copy holds the same pixels it takes over;
    // otherwise the surface holds the only pixels and the draw is left out rather than lose them.
    if (!mAttached && HasMemoryCopy()) {
        ReleaseSurface();
        return Road::Memory;
    }
    return Road::None;
}

bool DDImage::PrepareMemoryRoad() { return GetBits() != nullptr; }

template <typename OnSurface, typename Memory>
void DDImage::RoadDraw(OnSurface onSurface, Memory memory) {
    switch (LockForDraw()) {
        case Road::None:
            return;
        case Road::Memory:
            if (PrepareMemoryRoad()) {
                memory();
            }
            return;
        case Road::Surface:
            break;
    }
    onSurface();
    UnlockSurface();
    ContentChanged();
    // The surface was made from the pixels and drawn on (or left as it was): it holds the current picture.
    DropMemoryCopies();
}

template <typename Normal, typename Additive, typename Memory>
void DDImage::SurfaceDraw(int mode, Normal normal, Additive additive, Memory memory) {
    // Any other mode draws nothing, so it takes no road at all: no surface is made and the memory copy stays
    // (dropping it would read back a colour-keyed picture as opaque).
    if (!DrawsOnSurface(mode)) {
        return;
    }
    RoadDraw(
        [&] {
            if (mode == DrawModeNormal) {
                normal();
            } else {
                additive();
            }
        },
        memory);
}

bool DDImage::FillPolygon(const int* points, int count, const Rect& clip, const Color& color, int mode, int offsetX,
                          int offsetY) {
    if (mDrawList) {
        mDrawList->Direct();  // its answer is wanted now
    }
    // Polygons are filled only by the 3-D device; there is no software polygon fill.
    if (D3DInterface* d3d = Screen3D()) {
        d3d->FillPolygon(points, count, &clip, color, mode, offsetX, offsetY);
        return true;
    }
    return false;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int mode) {
    if (mDrawList && mDrawList->FillRect(rect, color, mode) == DrawList::Take::Kept) {
        return;
    }
    if (D3DInterface* d3d = Screen3D()) {
        d3d->FillRect(rect, color, mode);
        return;
    }
    CommitBits();
    if (Is3DDrawSurface() || HasAlpha || HasTrans || Display3D()) {
        if (PrepareMemoryRoad()) {
            MemoryImage::FillRect(rect, color, mode);
        }
        return;
    }
    SurfaceDraw(
        mode, [&] { FillRectNormal(rect, color); }, [&] { FillRectAdditive(rect, color); },
        [&] { MemoryImage::FillRect(rect, color, mode); });
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) {
    if (mDrawList) {
        mDrawList->Direct();
    }
    if (D3DInterface* d3d = Screen3D()) {
        d3d->DrawLine(x1, y1, x2, y2, color, mode);
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            MemoryImage::DrawLine(x1, y1, x2, y2, color, mode);
        }
        return;
    }
    Rect rect;
    if (AxisLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, mode);
        return;
    }
    CommitBits();
    if (HasAlpha || HasTrans || Display3D()) {
        if (PrepareMemoryRoad()) {
            MemoryImage::DrawLine(x1, y1, x2, y2, color, mode);
        }
        return;
    }
    SurfaceDraw(
        mode, [&] { DrawLineNormal(x1, y1, x2, y2, color); }, [&] { DrawLineAdditive(x1, y1, x2, y2, color); },
        [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, mode); });
}

void DDImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int mode) {
    if (mDrawList) {
        mDrawList->Direct();
    }
    if (D3DInterface* d3d = Screen3D()) {
        d3d->DrawLine(x1, y1, x2, y2, color, mode);
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            MemoryImage::DrawLine(x1, y1, x2, y2, color, mode);
        }
        return;
    }
    CommitBits();
    if (HasAlpha || HasTrans || Display3D()) {
        // Off the surface a smooth line is drawn plain.
        if (PrepareMemoryRoad()) {
            MemoryImage::DrawLine(x1, y1, x2, y2, color, mode);
        }
        return;
    }
    Rect rect;
    if (AxisLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, mode);
        return;
    }
    SurfaceDraw(
        mode, [&] { DrawLineSmoothNormal(x1, y1, x2, y2, color); },
        [&] { DrawLineSmoothAdditive(x1, y1, x2, y2, color); },
        [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, mode); });
}

void DDImage::FillSpansCoverage(const Span* spans, int count, const Color& color, int mode, const uint8_t* coverage,
                                int coverageX, int coverageY, int coveragePitch, int coverageHeight) {
    if (mDrawList && mDrawList->FillSpansCoverage(spans, count, color, mode, coverage, coverageX, coverageY,
                                                         coveragePitch, coverageHeight) == DrawList::Take::Kept) {
        return;
    }
    if (count <= 0 || !spans) {
        return;
    }
    if (Is3DDrawSurface()) {
        // The 3-D screen cannot be written pixel by pixel: the spans are filled into a temporary image the
        // size of their bounding box, which is then drawn like any image.
        int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
        int64_t maxEnd = std::numeric_limits<int64_t>::min(), maxY = maxEnd;
        for (int i = 0; i < count; ++i) {
            minX = std::min<int64_t>(minX, spans[i].x);
            minY = std::min<int64_t>(minY, spans[i].y);
            maxEnd = std::max<int64_t>(maxEnd, static_cast<int64_t>(spans[i].x) + spans[i].width);
            maxY = std::max<int64_t>(maxY, spans[i].y);
        }
        const int64_t w = maxEnd - minX, h = maxY - minY + 1;
        if (w <= 0 || h <= 0 || w > plat::Surface::kMaxSide || h > plat::Surface::kMaxSide) {
            return;
        }
        std::vector<Span> moved(spans, spans + count);
        for (Span& s : moved) {
            s.x -= static_cast<int32_t>(minX);
            s.y -= static_cast<int32_t>(minY);
        }
        MemoryImage temp(nullptr);
        temp.Create(static_cast<int>(w), static_cast<int>(h));
        temp.FillSpansCoverage(moved.data(), count, color, mode, coverage, coverageX - static_cast<int>(minX),
                               coverageY - static_cast<int>(minY), coveragePitch, coverageHeight);
        DrawImage(temp, static_cast<int>(minX), static_cast<int>(minY), Rect(0, 0, temp.width, temp.height),
                  Color::White, mode);
        return;
    }
    const auto memory = [&] {
        MemoryImage::FillSpansCoverage(spans, count, color, mode, coverage, coverageX, coverageY, coveragePitch,
                                       coverageHeight);
    };
    RoadDraw(
        [&] {
            surface::FillSpansCoverage(LockedTarget(), Format(), spans, count, color, coverage, coverageX, coverageY,
                                       coveragePitch, coverageHeight);
        },
        memory);
}

void DDImage::DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) {
    if (mDrawList && mDrawList->DrawImage(source, x, y, sourceRect, tint, mode) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    if (D3DInterface* d3d = Screen3D()) {
        // Every source goes through its textures: the render target is not this image's surface, so a
        // platform blit onto the surface would never be seen.
        if (auto* src = ReadableSource(source)) {
            d3d->Blt(*src, static_cast<float>(x), static_cast<float>(y), sourceRect, tint, mode, false);
        }
        return;
    }
    CommitBits();
    const auto memory = [&] { MemoryImage::DrawImage(source, x, y, sourceRect, tint, mode); };
    if (Is3DDrawSurface() || HasAlpha || HasTrans || (Display3D() && !IsCursorArea())) {
        if (PrepareMemoryRoad()) {
            memory();
        }
        return;
    }
    SurfaceDraw(
        mode, [&] { DrawImageNormal(source, x, y, sourceRect, tint); },
        [&] { DrawImageAdditive(source, x, y, sourceRect, tint); }, memory);
}

void DDImage::DrawImageMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) {
    if (mDrawList && mDrawList->DrawImageMirrored(source, x, y, sourceRect, tint, mode) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    if (D3DInterface* d3d = Screen3D()) {
        if (auto* src = ReadableSource(source)) {
            d3d->BltMirror(*src, static_cast<float>(x), static_cast<float>(y), sourceRect, tint, mode, false);
        }
        return;
    }
    CommitBits();
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            MemoryMirrored(source, x, y, sourceRect, tint, mode);
        }
        return;
    }
    SurfaceDraw(
        mode, [&] { DrawImageMirroredNormal(source, x, y, sourceRect, tint); },
        [&] { DrawImageMirroredAdditive(source, x, y, sourceRect, tint); },
        [&] { MemoryMirrored(source, x, y, sourceRect, tint, mode); });
}

void DDImage::DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                         const Color& tint, int mode) {
    if (mDrawList && mDrawList->DrawImageF(source, x, y, sourceRect, clip, tint, mode) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    if (D3DInterface* d3d = Screen3D()) {
        auto* src = ReadableSource(source);
        if (!src) {
            return;
        }
        const DoubleRect dest(x, y, sourceRect.width, sourceRect.height);
        const DoubleRect part = dest.Intersection(DoubleRect(clip.x, clip.y, clip.width, clip.height));
        if (part.width == dest.width && part.height == dest.height) {
            d3d->Blt(*src, x, y, sourceRect, tint, mode, true);
        } else if (part.width != 0 && part.height != 0) {
            d3d->BltF(*src, x, y, sourceRect, clip, tint, mode);
        }
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            MemoryImage::DrawImageF(source, x, y, sourceRect, clip, tint, mode);
        }
        return;
    }
    DrawImageRotated(source, x, y, sourceRect, clip, tint, mode, 0.0, 0.0f, 0.0f);
}

void DDImage::DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                               const Color& tint, int mode, double angle, float centerX, float centerY) {
    if (mDrawList && mDrawList->DrawImageRotated(source, x, y, sourceRect, clip, tint, mode, angle, centerX,
                                                        centerY) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    if (mNoSoftwareDrawing) {
        return;
    }
    CommitBits();
    if (D3DInterface* d3d = Screen3D()) {
        if (auto* src = ReadableSource(source)) {
            d3d->BltRotated(*src, x, y, clip, tint, mode, angle, centerX, centerY, sourceRect);
        }
        return;
    }
    const auto memory = [&] {
        MemoryImage::DrawImageRotated(source, x, y, sourceRect, clip, tint, mode, angle, centerX, centerY);
    };
    if (Is3DDrawSurface() || HasAlpha || HasTrans || Display3D()) {
        if (PrepareMemoryRoad()) {
            memory();
        }
        return;
    }
    DoubleRect box;
    if (!RotatedBoundingBox(x, y, sourceRect, clip, angle, box, centerX, centerY)) {
        return;
    }
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    src->CommitBits();
    RoadDraw(
        [&] {
            surface::BlitRotated(LockedTarget(), Format(), *src, x, y, sourceRect, clip, tint, mode, angle, centerX,
                                 centerY);
        },
        memory);
}

void DDImage::DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                 const Color& tint, int mode, bool fastStretch) {
    if (mDrawList && mDrawList->DrawImageStretched(source, destRect, sourceRect, clip, tint, mode, fastStretch,
                                                          false) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    CommitBits();
    const auto memory = [&](bool fast) {
        MemoryImage::DrawImageStretched(source, destRect, sourceRect, clip, tint, mode, fast);
    };
    if (D3DInterface* d3d = Screen3D()) {
        if (auto* src = ReadableSource(source)) {
            d3d->BltStretched(*src, destRect, sourceRect, clip, tint, mode, fastStretch, false);
        }
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            memory(fastStretch);
        }
        return;
    }
    DoubleRect part;
    Rect cd;
    if (!surface::ClipStretchRects(sourceRect, clip, destRect, part, cd, false)) {
        return;
    }
    auto* src = ReadableSource(source);
    const bool white = ClampedColor(tint).IsWhite();
    if (fastStretch && src && OneToOneOnSurface(destRect, sourceRect, tint, mode, *src)) {
        DrawImage(source, cd.x, cd.y, PartRect(part, cd), tint, mode);
        return;
    }
    if (!fastStretch && (HasAlpha || HasTrans || Display3D())) {
        if (PrepareMemoryRoad()) {
            memory(false);
        }
        return;
    }
    if (!src) {
        return;
    }
    if (fastStretch && white && mode == DrawModeNormal) {
        // A plain opaque copy between two surfaces is the platform's scaled blit.
        auto* dsrc = dynamic_cast<DDImage*>(src);
        if (dsrc && !dsrc->HasAlpha && dsrc->GetSurface() && GetSurface()) {
            using surface::detail::Trunc;
            const Rect from(static_cast<int>(Trunc(part.x)), static_cast<int>(Trunc(part.y)),
                            static_cast<int>(Trunc(part.x + part.width) - Trunc(part.x)),
                            static_cast<int>(Trunc(part.y + part.height) - Trunc(part.y)));
            if (PlatformBlit(cd, *dsrc->mSurface, from, dsrc->HasTrans)) {
                DropMemoryCopies();
                return;
            }
        }
    }
    if (!fastStretch && !DrawsOnSurface(mode)) {
        // The filtered road draws nothing in any other mode; it leaves the image as it is.
        return;
    }
    src->CommitBits();
    RoadDraw(
        [&] {
            if (fastStretch) {
                surface::StretchNearest(LockedTarget(), Format(), *src, cd, part, tint, mode, false);
            } else {
                surface::StretchFiltered(LockedTarget(), Format(), *src, cd, part, tint, mode);
            }
        },
        [&] { memory(fastStretch); });
}

void DDImage::DrawImageStretchedMirrored(Image& source, const Rect& destRect, const Rect& sourceRect,
                                         const Rect& clip, const Color& tint, int mode, bool fastStretch) {
    if (mDrawList && mDrawList->DrawImageStretched(source, destRect, sourceRect, clip, tint, mode, fastStretch,
                                                          true) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    CommitBits();
    if (D3DInterface* d3d = Screen3D()) {
        if (auto* src = ReadableSource(source)) {
            d3d->BltStretched(*src, destRect, sourceRect, clip, tint, mode, fastStretch, true);
        }
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            MemoryStretchedMirrored(source, destRect, sourceRect, clip, tint, mode, fastStretch);
        }
        return;
    }
    DoubleRect part;
    Rect cd;
    if (!surface::ClipStretchRects(sourceRect, clip, destRect, part, cd, true)) {
        return;
    }
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    // At its own size the mirrored blit places the stretch's pixels, walking the source's runs.
    if (OneToOneOnSurface(destRect, sourceRect, tint, mode, *src)) {
        DrawImageMirrored(source, cd.x, cd.y, PartRect(part, cd), tint, mode);
        return;
    }
    src->CommitBits();
    RoadDraw(
        [&] {
            surface::StretchNearest(LockedTarget(), Format(), *src, cd, part, tint, mode, true);
        },
        [&] {
            // Nearest, like the surface road.
            MemoryStretchedMirrored(source, destRect, sourceRect, clip, tint, mode, true);
        });
}

void DDImage::DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& tint, int mode, const Rect& sourceRect, bool linearBlend, Image* mask,
                              const Rect& maskSourceRect, const Rect& maskRect, const Matrix3x3& maskMatrix) {
    if (mDrawList && mDrawList->DrawImageMatrix(source, x, y, matrix, clip, tint, mode, sourceRect, linearBlend, mask,
                                                       maskSourceRect, maskRect, maskMatrix,
                                                       replayArea) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    const auto memory = [&] {
        MemoryImage::DrawImageMatrix(source, x, y, matrix, clip, tint, mode, sourceRect, linearBlend, mask,
                                     maskSourceRect, maskRect, maskMatrix);
    };
    if (D3DInterface* d3d = Screen3D()) {
        auto* src = ReadableSource(source);
        MemoryImage* maskImage = mask ? ReadableSource(*mask) : nullptr;
        if (src && (!mask || maskImage)) {
            d3d->BltTransformed(*src, &clip, tint, mode, sourceRect, matrix, linearBlend, x, y, maskImage,
                                maskSourceRect, maskRect, maskMatrix);
        }
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            memory();
        }
        return;
    }
    if (dynamic_cast<DDImage*>(&source) && !ReadableSource(source)) {
        return;
    }
    RoadDraw(
        [&] {
            const SurfaceTarget t = LockedTarget();
            // The surface road, like the software one, ignores the mask.
            if (t.Drawable() && t.RasterFormat() != 0) {
                BltMatrixHelper(source, x, y, matrix, t.Clip(clip), tint, mode, sourceRect, t.bits, t.pitch,
                                t.RasterFormat(), linearBlend, replayArea);
            }
        },
        memory);
}

void DDImage::DrawTexturedTriangles(Image& source, const RasterVertex* vertices, int triangleCount,
                                    const Rect& clip, const Color& tint, int mode, float offsetX, float offsetY,
                                    bool linearBlend) {
    if (mDrawList && mDrawList->DrawTexturedTriangles(source, vertices, sizeof(RasterVertex), triangleCount, clip, tint,
                                                       mode, offsetX, offsetY, linearBlend,
                                                       TrianglesBox(vertices, triangleCount, clip, offsetX,
                                                                    offsetY)) == DrawList::Take::Kept) {
        return;
    }
    source.drawn = true;
    const auto memory = [&] {
        MemoryImage::DrawTexturedTriangles(source, vertices, triangleCount, clip, tint, mode, offsetX, offsetY,
                                           linearBlend);
    };
    if (D3DInterface* d3d = Screen3D()) {
        // The device draws the triangles unclipped, as the rasteriser's callers place them inside the screen.
        if (auto* src = ReadableSource(source)) {
            d3d->DrawTrianglesTex(vertices, triangleCount, tint, mode, *src, offsetX, offsetY, linearBlend);
        }
        return;
    }
    if (Is3DDrawSurface()) {
        if (PrepareMemoryRoad()) {
            memory();
        }
        return;
    }
    if (dynamic_cast<DDImage*>(&source) && !ReadableSource(source)) {
        return;
    }
    RoadDraw(
        [&] {
            const SurfaceTarget t = LockedTarget();
            if (t.Drawable() && t.RasterFormat() != 0) {
                BltTrianglesHelper(source, vertices, triangleCount, t.Clip(clip), tint, mode, t.bits, t.pitch,
                                   t.RasterFormat(), offsetX, offsetY, linearBlend);
            }
        },
        memory);
}

// --- 1:1 stretches ---

bool DDImage::OneToOneOnSurface(const Rect& destRect, const Rect& sourceRect, const Color& tint, int mode,
                                MemoryImage& source) {
    // Only where the blit takes the surface road too: its memory road is not the stretch's.
    if (Is3DDrawSurface() || HasAlpha || HasTrans || Display3D() || mNoSoftwareDrawing) {
        return false;
    }
    // A volatile source is blitted from its ARGB pixels, in the direct road's own arithmetic.
    if (source.Volatile) {
        return false;
    }
    source.CommitBits();
    return BlitDrawsStretch(destRect, sourceRect, tint, mode, source.HasAlpha, Format().Display().mRGBBits);
}

Rect DDImage::PartRect(const DoubleRect& part, const Rect& clippedDest) {
    // At 1:1 the clip cuts whole pixels: the part starts on a pixel and has the clipped rectangle's size.
    using surface::detail::Trunc;
    return Rect(static_cast<int>(Trunc(part.x)), static_cast<int>(Trunc(part.y)), clippedDest.width,
                clippedDest.height);
}

// --- memory road of the mirrored blits ---

void DDImage::MemoryMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) {
    auto* src = dynamic_cast<MemoryImage*>(&source);
    if (!src || sourceRect.width <= 0 || sourceRect.height <= 0) {
        return;
    }
    MemoryImage flipped(nullptr);
    const std::vector<uint32_t> pixels = FlippedPixels(*src, sourceRect);
    flipped.SetBits(pixels.data(), sourceRect.width, sourceRect.height, true);
    MemoryImage::DrawImage(flipped, x, y, Rect(0, 0, sourceRect.width, sourceRect.height), tint, mode);
}

void DDImage::MemoryStretchedMirrored(Image& source, const Rect& destRect, const Rect& sourceRect,
                                      const Rect& clip, const Color& tint, int mode, bool fastStretch) {
    auto* src = dynamic_cast<MemoryImage*>(&source);
    if (!src || sourceRect.width <= 0 || sourceRect.height <= 0) {
        return;
    }
    // The flipped copy drawn plainly is the mirrored drawing: destination column j from the left shows the
    // source column j from the right.
    MemoryImage flipped(nullptr);
    const std::vector<uint32_t> pixels = FlippedPixels(*src, sourceRect);
    flipped.SetBits(pixels.data(), sourceRect.width, sourceRect.height, true);
    MemoryImage::DrawImageStretched(flipped, destRect, Rect(0, 0, sourceRect.width, sourceRect.height), clip, tint,
                                    mode, fastStretch);
}

// --- platform blits ---

bool DDImage::PlatformBlit(const Rect& destRect, plat::Surface& src, const Rect& sourceRect, bool keyed) {
    plat::Surface* dst = mSurface.get();
    if (!dst) {
        return false;
    }
    const bool held = mLockCount > 0 && mLockDesc.pixels;
    if (held) {
        dst->unlock();
    }
    const plat::Rect to{destRect.x, destRect.y, destRect.width, destRect.height};
    const plat::Rect from{sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height};
    const int32_t result = dst->blit(to, src, from, keyed ? plat::kBlitKeySource : 0u);
    if (held && dst->lock(mLockDesc) != 0) {
        // Nothing more can be drawn under this lock; the count still unwinds normally.
        mLockDesc = plat::LockedPixels();
    }
    return result == 0;
}

// --- the surface renderers ---

void DDImage::FillRectNormal(const Rect& rect, const Color& color) {
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::FillRectNormal(LockedTarget(), Format(), rect, color);
    UnlockSurface();
}

void DDImage::FillRectAdditive(const Rect& rect, const Color& color) {
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::FillRectAdditive(LockedTarget(), Format(), rect, color);
    UnlockSurface();
}

void DDImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color) {
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::DrawLineNormal(LockedTarget(), Format(), x1, y1, x2, y2, color);
    UnlockSurface();
}

void DDImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::DrawLineAdditive(LockedTarget(), Format(), x1, y1, x2, y2, color);
    UnlockSurface();
}

void DDImage::DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color) {
    if (!LockSurface()) {
        return;
    }
    surface::DrawLineSmoothNormal(LockedTarget(), Format(), x1, y1, x2, y2, color);
    UnlockSurface();
}

void DDImage::DrawLineSmoothAdditive(double, double, double, double, const Color&) {}

void DDImage::DrawImageNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& color) {
    source.drawn = true;
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    src->CommitBits();
    auto* dsrc = dynamic_cast<DDImage*>(src);
    const bool white = ClampedColor(color).IsWhite();
    // A volatile source changes too often for caches: blended straight from its ARGB pixels.
    if (src->Volatile && !(dsrc && dsrc->mSurface) && !mNoSoftwareDrawing && white) {
        if (!LockSurface()) {
            return;
        }
        surface::BlitDirect(LockedTarget(), Format(), *src, x, y, sourceRect);
        UnlockSurface();
        return;
    }
    if (src->HasAlpha || !white) {
        if (mNoSoftwareDrawing || !LockSurface()) {
            return;
        }
        surface::BlitNormal(LockedTarget(), Format(), *src, x, y, sourceRect, color);
        UnlockSurface();
        return;
    }
    // A plain copy: from the source's own surface when it has one, keyed when it has transparent pixels.
    if (dsrc && dsrc->mSurface && (mVideoMemory || !dsrc->mVideoMemory) && GetSurface()) {
        int64_t dx = x, dy = y, sx = sourceRect.x, sy = sourceRect.y, w = sourceRect.width, h = sourceRect.height;
        if (!ClipBlock(*mSurface, *dsrc->mSurface, dx, dy, sx, sy, w, h)) {
            return;
        }
        const Rect to(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(w), static_cast<int>(h));
        const Rect from(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h));
        if (PlatformBlit(to, *dsrc->mSurface, from, dsrc->HasTrans)) {
            return;
        }
        // The source surface is busy: copy from its memory form instead.
    }
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::BlitCopy(LockedTarget(), Format(), *src, x, y, sourceRect, src->HasTrans);
    UnlockSurface();
}

void DDImage::DrawImageAdditive(Image& source, int x, int y, const Rect& sourceRect, const Color& color) {
    source.drawn = true;
    auto* src = ReadableSource(source);
    if (mNoSoftwareDrawing || !src || !LockSurface()) {
        return;
    }
    surface::BlitAdditive(LockedTarget(), Format(), *src, x, y, sourceRect, color, false);
    UnlockSurface();
}

void DDImage::DrawImageMirroredNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& color) {
    source.drawn = true;
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    src->CommitBits();
    if (mNoSoftwareDrawing || !LockSurface()) {
        return;
    }
    surface::BlitNormal(LockedTarget(), Format(), *src, x, y, sourceRect, color, true);
    UnlockSurface();
}

void DDImage::DrawImageMirroredAdditive(Image& source, int x, int y, const Rect& sourceRect, const Color& color) {
    source.drawn = true;
    auto* src = ReadableSource(source);
    if (mNoSoftwareDrawing || !src || !LockSurface()) {
        return;
    }
    surface::BlitAdditive(LockedTarget(), Format(), *src, x, y, sourceRect, color, true);
    UnlockSurface();
}

}  // namespace Plix
