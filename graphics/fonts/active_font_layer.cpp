#include "graphics/fonts/active_font_layer.h"

#include "graphics/software/memory_image.h"

namespace Plix {

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledCharImageRects(other.mScaledCharImageRects) {
    if (!other.mOwnsImage) {
        mScaledImage = other.mScaledImage;
        return;
    }
    // A pixel-exact copy: a copy drawn through a context would round every channel.
    if (const auto* memory = dynamic_cast<const MemoryImage*>(other.mScaledImage)) {
        SetOwnedImage(new MemoryImage(*memory));
    }
}

ActiveFontLayer::~ActiveFontLayer() { SetOwnedImage(nullptr); }

void ActiveFontLayer::SetOwnedImage(Image* image) {
    if (mOwnsImage) {
        delete mScaledImage;
    }
    mScaledImage = image;
    mOwnsImage = image != nullptr;
}

}  // namespace Plix
