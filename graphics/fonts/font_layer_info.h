#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/app/shared_image.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"

namespace Plix {

class FontData;

// One character of a font layer. A character no command named has all fields 0: no picture, no advance.
struct GlyphInfo {
    Rect mImageRect;  // in the layer image
    int mOffsetX = 0;
    int mOffsetY = 0;
    std::map<char16_t, int8_t> mKerningOffsets;  // by the character that follows
    int mWidth = 0;                              // the advance
    int mOrder = 0;                              // drawing order, added to the layer's base order
};

// One layer of an image font: a picture of characters, their rectangles and metrics, and when it is used.
struct FontLayerInfo {
    explicit FontLayerInfo(FontData* fontData) : mFontData(fontData) {}

    FontData* mFontData;                      // the owner
    std::vector<std::string> mRequiredTags;   // upper case
    std::vector<std::string> mExcludedTags;   // upper case
    std::map<char16_t, GlyphInfo> mGlyphMap;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    SharedImageHandle mImage;
    int mDrawMode = -1;  // -1: the drawing context's own
    int mOffsetX = 0;
    int mOffsetY = 0;
    int mSpacing = 0;          // between characters
    int mMinPointSize = -1;
    int mMaxPointSize = -1;    // -1: no maximum
    int mPointSize = 0;        // the size the pixels are drawn for; 0: scaled by the font's scale only
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;           // 0: the default height
    int mDefaultHeight = 0;    // from the image map
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

}  // namespace Plix
