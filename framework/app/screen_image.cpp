/*
 * Keeps an in-memory ARGB surface as one row-major vector of pixels, with width and height clamped
 * to zero or more and every pixel starting as opaque black. Rectangle fills and clears first clip
 * the rectangle to the surface using 64-bit arithmetic, then touch only the rows inside it. Each
 * call that changes pixels bumps mChangeCount. A fill at full alpha writes the colour directly,
 * while partial alpha blends each channel, and the result stays opaque either way.
 */
#include "framework/app/screen_image.h"

#include <algorithm>

namespace Plix {

ScreenImage::ScreenImage(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    mPixels.assign(size_t(width) * size_t(height), 0xFF000000u);
}

// Coordinates outside the surface return 0 instead of indexing out of range.
uint32_t ScreenImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    return mPixels[size_t(y) * size_t(width) + size_t(x)];
}

bool ScreenImage::ClipToImage(const Rect& rect, Rect& out) const {
    const int64_t x0 = std::max<int64_t>(rect.x, 0);
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    // Each end is summed in 64 bits, so a huge width cannot overflow. For example, x = -5 with
    // width 10 on a 100-wide image clips to columns 0 to 4.
    const int64_t x1 = std::min<int64_t>(int64_t(rect.x) + rect.width, width);
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, height);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    out = Rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    return true;
}

void ScreenImage::FillRect(const Rect& rect, const Color& color, int) {
    Rect r;
    if (color.alpha <= 0 || !ClipToImage(rect, r)) {
        return;
    }
    const int a = std::min(color.alpha, 255);
    const uint32_t solid = 0xFF000000u | (uint32_t(color.red & 0xFF) << 16) | (uint32_t(color.green & 0xFF) << 8) |
                           uint32_t(color.blue & 0xFF);
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = &mPixels[size_t(y) * size_t(width)];
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (a == 255) {
                row[x] = solid;
                continue;
            }
            const uint32_t d = row[x];
            // Blends each channel as dst*(255-a) + src*a, divided by 255 and truncated. For
            // example, red 255 at a = 128 over black gives 128.
            auto mix = [a](uint32_t dst, int src) { return uint32_t((int(dst) * (255 - a) + (src & 0xFF) * a) / 255); };
            row[x] = 0xFF000000u | (mix((d >> 16) & 0xFF, color.red) << 16) | (mix((d >> 8) & 0xFF, color.green) << 8) |
                     mix(d & 0xFF, color.blue);
        }
    }
    ++mChangeCount;
}

void ScreenImage::ClearRect(const Rect& rect) {
    Rect r;
    if (!ClipToImage(rect, r)) {
        return;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        std::fill_n(&mPixels[size_t(y) * size_t(width) + size_t(r.x)], r.width, 0xFF000000u);
    }
    ++mChangeCount;
}

}  // namespace Plix
