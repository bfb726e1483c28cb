#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/draw/color.h"
#include "framework/draw/rect.h"

namespace Plix {

class Graphics;

// The interface through which all text is measured and drawn. Widths are in pixels; characters are UTF-16
// code units, processed one by one. y positions are baselines.
class Font {
public:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    virtual int GetAscent() const { return mAscent; }
    virtual int GetAscentPadding() const { return mAscentPadding; }
    virtual int GetDescent() const { return mHeight - mAscent; }
    virtual int GetHeight() const { return mHeight; }
    virtual int GetLineSpacingOffset() const { return mLineSpacingOffset; }
    virtual int GetLineSpacing() const { return mHeight + mLineSpacingOffset; }

    virtual int GetStringWidth(const std::u16string& text) const;
    virtual int GetCharWidth(char16_t ch) const;
    // The previous character is ignored here; fonts with kerning override this.
    virtual int GetCharWidthKerned(char16_t ch, char16_t previous) const;
    // x is the left edge of the first character, y the baseline; the font applies the context's translation.
    virtual void DrawString(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                            const Rect& clip);
    // A copy owned by the caller.
    virtual std::unique_ptr<Font> Clone() const = 0;

    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;
    int32_t mLineSpacingOffset = 0;
};

}  // namespace Plix
