#pragma once

#include <cstdint>
#include <vector>

#include "framework/draw/image.h"

namespace Plix {

// A drawing surface of ARGB pixels in memory: what the 2-D display presents. It fills rectangles itself;
// every other drawing operation keeps the base image's behaviour.
class ScreenImage : public Image {
public:
    ScreenImage(int width, int height);

    void FillRect(const Rect& rect, const Color& color, int mode) override;
    void ClearRect(const Rect& rect) override;

    uint32_t* GetBits() { return mPixels.data(); }
    const uint32_t* GetBits() const { return mPixels.data(); }
    uint32_t GetPixel(int x, int y) const;
    // Bumped by every change, so the presenter can tell a changed surface.
    uint32_t mChangeCount = 0;

private:
    // The part of rect inside the image; false when nothing is left.
    bool ClipToImage(const Rect& rect, Rect& out) const;

    std::vector<uint32_t> mPixels;
};

}  // namespace Plix
