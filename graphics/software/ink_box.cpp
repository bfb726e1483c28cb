#include "graphics/software/ink_box.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/software/memory_image.h"

namespace Plix {

Rect InkBox(MemoryImage& image) {
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0) {
        return Rect();
    }
    image.CommitBits();
    const uint32_t* bits = image.GetBits();
    if (!bits || (!image.HasAlpha && !image.HasTrans)) {
        return Rect(0, 0, w, h);
    }
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(w);
        int first = 0;
        while (first < w && (row[first] >> 24) == 0) {
            ++first;
        }
        if (first == w) {
            continue;
        }
        int last = w - 1;
        while ((row[last] >> 24) == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) {
            top = y;
        }
        bottom = y;
    }
    if (top < 0) {
        return Rect();
    }
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

Rect InkClip(const Matrix3x3& matrix, const Rect& ink) {
    if (ink.width <= 0 || ink.height <= 0) {
        return Rect();
    }
    // A texel more each way: a filtered sample reads the next, a nearest one may round onto it.
    const float l = static_cast<float>(ink.x - 1);
    const float t = static_cast<float>(ink.y - 1);
    const float r = static_cast<float>(ink.x + ink.width + 1);
    const float b = static_cast<float>(ink.y + ink.height + 1);
    const Vector2 corners[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = matrix.TransformPoint(corners[i]);
        minX = i == 0 ? p.x : std::min(minX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y);
        maxX = i == 0 ? p.x : std::max(maxX, p.x);
        maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    // Beyond these (or not numbers at all) nothing is cut.
    constexpr int kFar = 1 << 28;
    const auto near = [](float v) { return std::isfinite(v) && std::fabs(v) < static_cast<float>(kFar); };
    if (!near(minX) || !near(minY) || !near(maxX) || !near(maxY)) {
        return Rect(-kFar, -kFar, 2 * kFar, 2 * kFar);
    }
    // The draw puts the image's corner half a pixel up-left of its place; a pixel more each way for the steps.
    const int left = static_cast<int>(std::floor(minX - 0.5f)) - 1;
    const int top = static_cast<int>(std::floor(minY - 0.5f)) - 1;
    const int right = static_cast<int>(std::ceil(maxX - 0.5f)) + 2;
    const int bottom = static_cast<int>(std::ceil(maxY - 0.5f)) + 2;
    return Rect(left, top, right - left, bottom - top);
}

}  // namespace Plix
