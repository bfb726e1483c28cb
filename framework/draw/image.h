#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/draw/color.h"
#include "framework/draw/image_animation.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

// The rasteriser's vertex record; only pointers to it cross this interface.
struct RasterVertex;

namespace Plix {

// One horizontal run of pixels: row y, from x, width pixels.
struct Span {
    int32_t y = 0;
    int32_t x = 0;
    int32_t width = 0;
};

// The drawable image: a named, sized picture with a frame grid and an optional animation, and the virtual
// drawing operations through which every draw of a Graphics context reaches pixels. Coordinates arrive in
// destination pixels with the context's translation already added and, where the context says so, already
// clipped. A tint equal to Color::White means untinted; mode is a DrawMode.
//
// The base class draws nothing itself except outlines and spans, which it builds from FillRect. It is also
// the empty placeholder that a context without a destination draws into.
class DrawList;

class Image {
public:
    Image() : drawSerial(NextDrawSerial()) {}
    // Size, grid and a deep copy of the animation; the path is left empty and drawn false.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Rows, columns and a deep copy of the source's animation (or none). Size and path are not touched.
    void CopyAttributes(const Image& source);

    // Fills a polygon given as count (x, y) pairs; true when it filled.
    virtual bool FillPolygon(const int* points, int count, const Rect& clip, const Color& color, int mode,
                             int offsetX, int offsetY);
    virtual void FillRect(const Rect& rect, const Color& color, int mode);
    // One-pixel outline covering width + 1 by height + 1 pixels, from four FillRect calls.
    virtual void DrawRect(const Rect& rect, const Color& color, int mode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode);
    virtual void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int mode);
    // One FillRect of (x, y, width, 1) per span, in array order.
    virtual void FillSpans(const Span* spans, int count, const Color& color, int mode);
    virtual void FillSpansCoverage(const Span* spans, int count, const Color& color, int mode,
                                   const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                   int coverageHeight);
    virtual void DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode);
    virtual void DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                            const Color& tint, int mode);
    virtual void DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                  const Color& tint, int mode, double angle, float centerX, float centerY);
    virtual void DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect,
                                    const Rect& clip, const Color& tint, int mode, bool fastStretch);
    // mask may be null; the three mask arguments are then unused.
    virtual void DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                 const Color& tint, int mode, const Rect& sourceRect, bool linearBlend,
                                 Image* mask, const Rect& maskSourceRect, const Rect& maskRect,
                                 const Matrix3x3& maskMatrix);
    // triangleCount triangles of three vertices each.
    virtual void DrawTexturedTriangles(Image& source, const RasterVertex* vertices, int triangleCount,
                                       const Rect& clip, const Color& tint, int mode, float offsetX,
                                       float offsetY, bool linearBlend);
    virtual void DrawImageMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint,
                                   int mode);
    virtual void DrawImageStretchedMirrored(Image& source, const Rect& destRect, const Rect& sourceRect,
                                            const Rect& clip, const Color& tint, int mode, bool fastStretch);

    // What the application's walks over its software images ask of each (software images override them; the
    // base has no stores or caches): restore the compact form after a display change, drop the caches in the
    // display's format, drop every cache and texture.
    virtual void Reinitialize() {}
    virtual void DropNativeAlpha() {}
    virtual void DropExtraBuffers() {}

    // True only for the display's screen image while the display draws in 3-D; a drawing context reads it
    // once when it is built.
    virtual bool IsScreen3D() const { return false; }

    // The list this image's draws are kept in while a frame is drawn onto it (only the display's screen has
    // one); null: every draw reaches the pixels at once.
    virtual DrawList* GetDrawList() { return nullptr; }
    // Every change of the pixels counts here, so that a draw of this picture can be known to show the same
    // pixels as before (see DrawList).
    void ContentChanged() { ++contentVersion; }

    // While a draw list draws a kept draw through a matrix again within a damaged rectangle, or a draw through a
    // matrix is cut to the part it can change (Graphics::DrawImageMatrixWithin), that rectangle: the draw writes
    // only the pixels within it, placed and stepped as the whole draw (its clip is its own), so each pixel written
    // gets the value of the whole draw there. No area otherwise.
    Rect replayArea;

    // A number no other image of the process had: addresses come back, serials do not.
    const uint64_t drawSerial;
    uint32_t contentVersion = 0;

    bool drawn = false;  // set by the blit operations on their source image
    std::string filePath;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rows = 1;
    int32_t columns = 1;
    std::unique_ptr<ImageAnimation> animation;

private:
    static uint64_t NextDrawSerial();
};

}  // namespace Plix
