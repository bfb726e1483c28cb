#pragma once

#include <cstdint>

#include "framework/draw/image.h"
#include "graphics/display/surface_target.h"

// Fills and lines drawn straight into a locked 16- or 32-bit display surface, each with its own integer
// packing of the colour and its own blend (the one-unit differences between them are part of the picture:
// an opaque white fill is 0xFFFF on 565 but 254 per channel on 32 bits, an opaque white line (30, 62, 30) on
// 565). Colour components are held to 0..255 first. Nothing is written outside the surface: rectangles and
// spans are cut to it and line pixels outside it are skipped.
namespace Plix::surface {

void FillRectNormal(const SurfaceTarget& target, const SurfaceFormat& format, const Rect& rect, const Color& color);
void FillRectAdditive(const SurfaceTarget& target, const SurfaceFormat& format, const Rect& rect,
                      const Color& color);

// Bresenham walks on real endpoints, stopped where a minor step would leave the endpoints' bounding box.
void DrawLineNormal(const SurfaceTarget& target, const SurfaceFormat& format, double x1, double y1, double x2,
                    double y2, const Color& color);
void DrawLineAdditive(const SurfaceTarget& target, const SurfaceFormat& format, double x1, double y1, double x2,
                      double y2, const Color& color);
// The anti-aliased line: a 16.16 accumulator shares each step between the pixel on the line and its side
// neighbour.
void DrawLineSmoothNormal(const SurfaceTarget& target, const SurfaceFormat& format, double x1, double y1,
                          double x2, double y2, const Color& color);

// Spans weighted by a coverage map (origin coverageX/Y, rows coveragePitch bytes apart, coverageHeight rows).
// Pixels whose coverage byte would lie outside the map are left alone.
void FillSpansCoverage(const SurfaceTarget& target, const SurfaceFormat& format, const Span* spans, int count,
                       const Color& color, const uint8_t* coverage, int coverageX, int coverageY,
                       int coveragePitch, int coverageHeight);

}  // namespace Plix::surface
