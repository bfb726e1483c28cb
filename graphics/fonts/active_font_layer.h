#pragma once

#include <map>

#include "framework/draw/rect.h"

namespace Plix {

class Image;
struct FontLayerInfo;

// A layer an image font draws with at its current size, scale and tags: the description layer, and the image
// its characters come from, which is either the layer's own (borrowed) or a scaled copy it owns.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An owned image is duplicated, a borrowed one shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // Takes ownership of image (may be null).
    void SetOwnedImage(Image* image);

    FontLayerInfo* mBaseFontLayer = nullptr;
    Image* mScaledImage = nullptr;
    bool mOwnsImage = false;
    std::map<char16_t, Rect> mScaledCharImageRects;  // where each character lies in the image
};

}  // namespace Plix
