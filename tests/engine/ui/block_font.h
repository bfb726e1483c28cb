#pragma once

// A font whose characters are solid blocks in the drawing colour, so that which characters were drawn, and where,
// can be told from the pixels. Each test gives the geometry it reads back.

#include <memory>
#include <string>

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"

namespace uitest {

class BlockFont : public Plix::Font {
public:
    struct Shape {
        int cell = 8;             // the advance of a character
        int ascent = 8;           // the block's top is this far above the baseline
        int height = 10;
        int blockHeight = 10;     // the painted rows, from the block's top down
        int insetLeft = 0;        // unpainted columns at the left of each cell
        int insetRight = 0;       // and at its right
        bool blankSpace = false;  // a space is an empty cell
        // The advance of a character where it is not `cell`; 0: the character is not drawn.
        int (*widthOf)(char16_t) = nullptr;
    };

    explicit BlockFont(const Shape& shape) : mShape(shape)
    {
        mAscent = shape.ascent;
        mHeight = shape.height;
    }

    int Width(char16_t ch) const { return mShape.widthOf ? mShape.widthOf(ch) : mShape.cell; }

    int GetStringWidth(const std::u16string& text) const override
    {
        int w = 0;
        for (char16_t ch : text) {
            w += Width(ch);
        }
        return w;
    }
    void DrawString(Plix::Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                    const Rect&) override
    {
        const Color saved = g.GetColor();
        g.SetColor(color);
        for (char16_t ch : text) {
            const int w = Width(ch);
            if (w > 0 && !(mShape.blankSpace && ch == u' ')) {
                g.FillRect(x + mShape.insetLeft, y - mAscent, w - mShape.insetLeft - mShape.insetRight,
                           mShape.blockHeight);
            }
            x += w;
        }
        g.SetColor(saved);
    }
    std::unique_ptr<Plix::Font> Clone() const override { return std::make_unique<BlockFont>(*this); }

private:
    Shape mShape;
};

}  // namespace uitest
