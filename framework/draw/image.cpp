/*
 * Most drawing operations of the base image do nothing, so a plain image such as the placeholder
 * takes every draw without effect and returns false from FillPolygon. DrawRect and FillSpans are
 * built only from the virtual FillRect, so a subclass that overrides FillRect gets outlines and
 * spans too. Every image, copies included, takes its serial from one process-wide counter.
 */
#include "framework/draw/image.h"

#include <atomic>

namespace Plix {

// A relaxed fetch_add is enough because only uniqueness is needed; serials start at 1 and never
// repeat within the process.
uint64_t Image::NextDrawSerial() {
    // Images are made on the loading threads too.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A copy gets a fresh serial instead of the source's, while filePath, drawn, contentVersion and
// replayArea keep their defaults.
Image::Image(const Image& other)
    : drawSerial(NextDrawSerial()),
      width(other.width),
      height(other.height),
      rows(other.rows),
      columns(other.columns),
      animation(other.animation ? std::make_unique<ImageAnimation>(*other.animation) : nullptr) {}

Image::~Image() = default;

void Image::CopyAttributes(const Image& source) {
    rows = source.rows;
    columns = source.columns;
    animation = source.animation ? std::make_unique<ImageAnimation>(*source.animation) : nullptr;
}

bool Image::FillPolygon(const int*, int, const Rect&, const Color&, int, int, int) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

// For r = (10, 20, 4, 3): top (10, 20, 5, 1), bottom (10, 23, 5, 1), left (10, 21, 1, 2), right
// (14, 21, 1, 2); the sides skip the corner rows.
void Image::DrawRect(const Rect& r, const Color& color, int mode) {
    // Each corner pixel is filled once.
    FillRect(Rect(r.x, r.y, r.width + 1, 1), color, mode);
    FillRect(Rect(r.x, r.y + r.height, r.width + 1, 1), color, mode);
    FillRect(Rect(r.x, r.y + 1, 1, r.height - 1), color, mode);
    FillRect(Rect(r.x + r.width, r.y + 1, 1, r.height - 1), color, mode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineSmooth(double, double, double, double, const Color&, int) {}

// A count of zero or less fills nothing.
void Image::FillSpans(const Span* spans, int count, const Color& color, int mode) {
    for (int i = 0; i < count; ++i) {
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, mode);
    }
}

void Image::FillSpansCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}

void Image::DrawImage(Image&, int, int, const Rect&, const Color&, int) {}

void Image::DrawImageF(Image&, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::DrawImageRotated(Image&, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                             float) {}

void Image::DrawImageStretched(Image&, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::DrawImageMatrix(Image&, float, float, const Matrix3x3&, const Rect&, const Color&, int, const Rect&,
                            bool, Image*, const Rect&, const Rect&, const Matrix3x3&) {}

void Image::DrawTexturedTriangles(Image&, const RasterVertex*, int, const Rect&, const Color&, int, float, float,
                                  bool) {}

void Image::DrawImageMirrored(Image&, int, int, const Rect&, const Color&, int) {}

void Image::DrawImageStretchedMirrored(Image&, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

}  // namespace Plix
