/*
 * Draws into the image's 32-bit ARGB pixels: solid and translucent rectangle fills, clears,
 * aliased and anti-aliased lines, and span fills weighted by a coverage map. Every entry point
 * takes the pixels from GetBits and, once it has written them, calls BitsChanged either itself or
 * through the method that called it. Lines that lie along one row or one column become rectangles
 * and go through FillRect. Other lines are stepped pixel by pixel by StepLine and StepAlongMajor
 * with an integer error term, and a plot callback blends each pixel. Double coordinates are
 * truncated through TruncToInt, which saturates instead of overflowing.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "graphics/software/blend.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "graphics/software/simd/solid_fill.h"

namespace Plix {

namespace {

// Truncation toward zero that saturates instead of overflowing (and reads NaN as 0).
int32_t TruncToInt(double value) {
    // NaN fails every comparison below, so it has to be caught first; casting it to int32_t would
    // be undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Casting a value outside int32_t's range is undefined; for example, 3e9 becomes 2147483647
    // here.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The line painters read their channels from this copy, so channel values outside ClampChannel's
// range never reach the blends.
Color ClampedColor(const Color& c) {
    return Color(blend::ClampChannel(c.red), blend::ClampChannel(c.green), blend::ClampChannel(c.blue),
                 blend::ClampChannel(c.alpha));
}

// Lines along a row or a column are rectangles. Returns false when the line is neither.
bool StraightLineRect(double x1, double y1, double x2, double y2, Rect& rect) {
    // The width covers both truncated ends. For x1 = 2.7, x2 = 9.2 and y = 4 this gives x = 2,
    // width 9 - 2 + 1 = 8 and height 1.
    if (y1 == y2) {
        rect.x = TruncToInt(std::min(x1, x2));
        rect.y = TruncToInt(y1);
        rect.width = TruncToInt(std::max(x1, x2)) - rect.x + 1;
        rect.height = TruncToInt(y2 - y1 + 1.0);
        return true;
    }
    // This is the column case, mirroring the row case: x1 = x2 = 5 with y from 1 to 3 gives a 1 x
    // 3 rectangle at (5, 1).
    if (x1 == x2) {
        rect.x = TruncToInt(x1);
        rect.y = TruncToInt(std::min(y1, y2));
        rect.width = TruncToInt(x2 - x1 + 1.0);
        rect.height = TruncToInt(std::max(y1, y2)) - rect.y + 1;
        return true;
    }
    return false;
}

// The stepping along the major axis u (|du| >= |dv|) with the minor axis v. `fractional` adds the start
// point's fraction to the initial error term. plot(u, v) is called for every pixel of the line.
template <typename Plot>
void StepAlongMajor(double u1, double v1, double u2, double v2, bool fractional, Plot plot) {
    // The bounding box is taken before the ends are swapped; the loop stops once a diagonal step
    // leaves it.
    const double umin = std::min(u1, u2);
    const double umax = std::max(u1, u2);
    const double vmin = std::min(v1, v2);
    const double vmax = std::max(v1, v2);
    double du = u2 - u1;
    double dv = v2 - v1;
    // The ends are swapped so that u always counts upward; dv's sign is then carried by vstep.
    if (du < 0) {
        std::swap(u1, u2);
        std::swap(v1, v2);
        du = -du;
        dv = -dv;
    }
    int vstep = 1;
    if (dv < 0) {
        vstep = -1;
        dv = -dv;
    }
    int v = TruncToInt(v1);
    plot(TruncToInt(u1), v);
    // Traced for (0,0) to (4,2): m = 0, straight = 4 and diagonal = -4, so the pixels plotted are
    // (0,0), (1,0), (2,1), (3,1) and (4,2).
    int32_t m = fractional ? TruncToInt((v1 - TruncToInt(v1)) * TruncToInt(2 * dv) + TruncToInt(2 * dv - du))
                           : TruncToInt(2 * dv - du);
    const int32_t straight = TruncToInt(2 * dv);
    const int32_t diagonal = TruncToInt(2 * (dv - du));
    for (int u = TruncToInt(u1 + 1); u <= u2; ++u) {
        if (m > 0) {
            v += vstep;
            m += diagonal;
            // Only a diagonal step moves v, so only this branch can leave the box.
            if (u < umin || v < vmin || u > umax || v > vmax) {
                break;
            }
        } else {
            m += straight;
        }
        plot(u, v);
    }
}

// The stepping shared by the plain and the additive line: along x when the line is wider than tall, else
// along y. plot(x, y) is called for every pixel of the line.
template <typename Plot>
void StepLine(double x1, double y1, double x2, double y2, bool fractional, Plot plot) {
    // When |dx| equals |dy|, y is the major axis; the lambda swaps the coordinates back to (x, y).
    if (std::fabs(x2 - x1) > std::fabs(y2 - y1)) {
        StepAlongMajor(x1, y1, x2, y2, fractional, plot);
    } else {
        StepAlongMajor(y1, x1, y2, x2, fractional, [&](int y, int x) { plot(x, y); });
    }
}

}  // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& color, int /*mode*/) {
    // Outlines issue fills of height -1; an alpha of 0 would divide by a zero result alpha.
    if (rect.width <= 0 || rect.height <= 0 || color.alpha <= 0) {
        return;
    }
    uint32_t* bits = GetBits();
    const uint32_t p = color.ToArgb();
    const size_t pitch = static_cast<size_t>(width);
    uint32_t* row = bits + static_cast<size_t>(rect.y) * pitch + rect.x;
    // Opaque colours overwrite the pixels outright; anything else is composited with the colour's
    // alpha as the weight.
    if (color.alpha >= 255) {
        for (int y = 0; y < rect.height; ++y, row += pitch) {
            simd::FillSolid32(row, static_cast<size_t>(rect.width), p);
        }
    } else {
        const uint32_t m = static_cast<uint32_t>(color.alpha);
        for (int y = 0; y < rect.height; ++y, row += pitch) {
            simd::CompositeFill32(row, static_cast<size_t>(rect.width), p, m);
        }
    }
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    uint32_t* bits = GetBits();
    const size_t pitch = static_cast<size_t>(width);
    uint32_t* row = bits + static_cast<size_t>(rect.y) * pitch + rect.x;
    for (int y = 0; y < rect.height; ++y, row += pitch) {
        // Cleared pixels become the word 0, which has alpha 0 and colour 0.
        simd::FillSolid32(row, static_cast<size_t>(rect.width), 0u);
    }
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) {
    Rect rect;
    // FillRect returns early for alpha 0 and calls BitsChanged itself, so the code returns here.
    if (StraightLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, mode);
        return;
    }
    // Modes other than these two draw nothing, but BitsChanged is still called.
    if (mode == DrawModeNormal) {
        DrawLineNormal(x1, y1, x2, y2, color);
    } else if (mode == DrawModeAdditive) {
        DrawLineAdditive(x1, y1, x2, y2, color);
    }
    BitsChanged();
}

void MemoryImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int mode) {
    Rect rect;
    if (StraightLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, mode);
        return;
    }
    // Only the normal mode has a smooth path; any other mode draws nothing here.
    if (mode == DrawModeNormal) {
        DrawLineSmoothNormal(x1, y1, x2, y2, color);
    }
    BitsChanged();
}

void MemoryImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    const Color c = ClampedColor(color);
    const uint32_t a = static_cast<uint32_t>(c.alpha);
    const uint32_t comp[3] = {static_cast<uint32_t>(c.red), static_cast<uint32_t>(c.green),
                              static_cast<uint32_t>(c.blue)};
    uint32_t term[3];
    for (int i = 0; i < 3; ++i) {
        // The colour is premultiplied and then scaled by 255/256. With a = 128 and a channel of
        // 200, c1 = 100 and term = 100; over a destination of 200 with keep = 128, the result is
        // 100 + 100 = 200.
        const uint32_t c1 = a == 255 ? comp[i] : (a * comp[i] + 128) >> 8;
        term[i] = (255 * c1 + 127) >> 8;
    }
    // Every pixel this function writes is left with alpha 255, whether it is overwritten or
    // blended.
    const uint32_t opaque = blend::Pack(255, term[0], term[1], term[2]);
    const uint32_t keep = 256 - a;
    const int w = width;
    [[maybe_unused]] const int h = height;
    // Callers pass lines inside the image; the stepping never leaves the line's bounding box.
    const auto at = [&](int x, int y) -> uint32_t& {
        assert(x >= 0 && x < w && y >= 0 && y < h);
        return bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    if (a == 255) {
        StepLine(x1, y1, x2, y2, true, [&](int x, int y) { at(x, y) = opaque; });
    } else {
        StepLine(x1, y1, x2, y2, true, [&](int x, int y) {
            uint32_t& d = at(x, y);
            d = blend::Pack(255, ((blend::Red(d) * keep + 127) >> 8) + term[0],
                            ((blend::Green(d) * keep + 127) >> 8) + term[1],
                            ((blend::Blue(d) * keep + 127) >> 8) + term[2]);
        });
    }
}

void MemoryImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    // Components are clamped first: the sums go through the 512-entry table.
    const Color c = ClampedColor(color);
    // The channels are premultiplied by truncating division: red 200 at alpha 128 gives 25600 /
    // 255 = 100.
    const uint32_t kr = static_cast<uint32_t>(c.red * c.alpha / 255);
    const uint32_t kg = static_cast<uint32_t>(c.green * c.alpha / 255);
    const uint32_t kb = static_cast<uint32_t>(c.blue * c.alpha / 255);
    const int w = width;
    [[maybe_unused]] const int h = height;
    // Unlike the normal line, the error term does not start with the start point's fraction.
    StepLine(x1, y1, x2, y2, false, [&](int x, int y) {
        assert(x >= 0 && x < w && y >= 0 && y < h);
        uint32_t& d = bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        d = blend::Pack(255, blend::Add(blend::Red(d), kr), blend::Add(blend::Green(d), kg),
                        blend::Add(blend::Blue(d), kb));
    });
}

void MemoryImage::DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    const Color c = ClampedColor(color);
    const uint32_t p = c.ToArgb();
    const uint32_t alpha = static_cast<uint32_t>(c.alpha);
    const int w = width;
    const int h = height;
    // The neighbour tests below keep most plots inside the image; the stepping can still drift a pixel past
    // an end point, so each plot checks its position.
    const auto plot = [&](int x, int y, uint32_t weight) {
        if (x < 0 || x >= w || y < 0 || y >= h) {
            return;
        }
        // The coverage weight is scaled by alpha + 1: alpha 128 at weight 255 gives 129 * 255 >> 8
        // = 128.
        const uint32_t m = alpha == 255 ? weight : ((alpha + 1) * weight) >> 8;
        if (m == 0) {
            return;
        }
        uint32_t& d = bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        d = blend::Composite(p, m, d);
    };

    // The ends are ordered so that the line runs downward, because y only ever steps by +1 below.
    if (TruncToInt(y1) > TruncToInt(y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double xs = x1, ys = y1, xe = x2, ye = y2;
    const int ixs = TruncToInt(xs), iys = TruncToInt(ys), ixe = TruncToInt(xe), iye = TruncToInt(ye);
    int ndx = ixe - ixs;
    const int ndy = iye - iys;
    int dir = 1;
    double dx = xe - xs;
    if (ndx < 0) {
        dir = -1;
        ndx = -ndx;
        dx = -dx;
    }
    // acc is a fraction in 16.16 fixed point, seeded with the product of the start point's
    // fractional x and y. Its top byte (bits 8 to 15) is the share of coverage given to the
    // neighbour pixel.
    uint32_t acc = static_cast<uint32_t>(TruncToInt(std::fabs(xs - ixs) * std::fabs(ys - iys) * 65536.0));
    plot(ixs, iys, 255 - ((acc >> 8) & 255));
    int x = ixs;
    int y = iys;
    // Steep case: each row adds dx/dy in 16.16 to acc. For dx = 1 and dy = 4 the step is 16384, so
    // x moves one column every four rows.
    if (ndx < ndy) {
        const uint32_t step = static_cast<uint32_t>(TruncToInt(dx / (ye - ys) * 65536.0));
        // Only the ndy - 1 inner rows are stepped here; the two end pixels are plotted outside the
        // loop.
        for (int i = 0; i < ndy - 1; ++i) {
            acc += step;
            if (acc >= 65536u) {
                acc &= 65535u;
                x += dir;
            }
            y += 1;
            const uint32_t f = (acc >> 8) & 255;
            plot(x, y, 255 - f);
            // The pixel and its neighbour split the row's coverage as 255 - f and f. The neighbour
            // plot is skipped at the right edge and, when the line runs leftward, at column 0.
            if (x < w - 1 && (dir != -1 || x > 0)) {
                plot(x + dir, y, f);
            }
        }
    } else if (ndx > 1) {
        // (With ndx of 0 or 1 there are no inner pixels, and dx may be 0.)
        const uint32_t step = static_cast<uint32_t>(TruncToInt((ye - ys) / dx * 65536.0));
        // Shallow case, the mirror of the steep one: acc steps y down by one row, and the
        // neighbour is the pixel below.
        for (int i = 0; i < ndx - 1; ++i) {
            acc += step;
            if (acc >= 65536u) {
                acc &= 65535u;
                y += 1;
            }
            x += dir;
            const uint32_t f = (acc >> 8) & 255;
            plot(x, y, 255 - f);
            if (y < h - 1) {
                plot(x, y + 1, f);
            }
        }
    }
    // The end pixel takes its weight from the last value of acc.
    plot(ixe, iye, 255 - ((acc >> 8) & 255));
}

void MemoryImage::FillSpansCoverage(const Span* spans, int count, const Color& color, int /*mode*/,
                                    const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                    [[maybe_unused]] int coverageHeight) {
    uint32_t* bits = GetBits();
    const uint32_t p = color.ToArgb();
    const uint32_t alpha = static_cast<uint32_t>(blend::ClampChannel(color.alpha));
    const size_t pitch = static_cast<size_t>(width);
    for (int s = 0; s < count; ++s) {
        const Span& span = spans[s];
        if (span.width <= 0) {
            continue;
        }
        // Callers pass coverage maps that cover their spans.
        assert(span.y - coverageY >= 0 && span.y - coverageY < coverageHeight);
        assert(span.x - coverageX >= 0 && span.x - coverageX + span.width <= coveragePitch);
        const uint8_t* cov = coverage + static_cast<ptrdiff_t>(span.y - coverageY) * coveragePitch +
                             (span.x - coverageX);
        uint32_t* row = bits + static_cast<size_t>(span.y) * pitch + span.x;
        for (int i = 0; i < span.width; ++i) {
            // Coverage plus one lets full coverage at alpha 255 give m = 255, while coverage 0
            // gives 255 >> 8 = 0.
            const uint32_t m = (alpha * (cov[i] + 1u)) >> 8;
            // Pixels with a weight of zero are left untouched rather than composited.
            if (m != 0) {
                row[i] = blend::Composite(p, m, row[i]);
            }
        }
    }
    BitsChanged();
}

}  // namespace Plix
