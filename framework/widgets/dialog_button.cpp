/*
 * Draws a dialog's push button from one component image, tiled as a box over the button, with the
 * label centred on it. Without that image it falls back to the plain push button look. normalRect
 * selects the mode: width 0 tiles the whole image for every state and shifts it when pressed;
 * otherwise the state rectangles are tiled as regions of the image.
 */
#include "framework/widgets/dialog_button.h"

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"

namespace Plix {

namespace {

// White labels over the component image.
constexpr int kDialogButtonColors[] = {
    255, 255, 255,  // label
    255, 255, 255,  // label under the pointer
    0, 0, 0,        // dark bevel
    255, 255, 255,  // light bevel
    132, 132, 132,  // inner shadow line
    212, 212, 212,  // background
};

}  // namespace

DialogButton::DialogButton(Image* image, intptr_t buttonId, ButtonListener* buttonListener)
    : ButtonWidget(buttonId, buttonListener), componentImage(image) {
    // Shows the hand cursor over the button; the colour table gives white labels in place of the
    // base button's black ones.
    handCursor = true;
    SetColorTableRgb(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics& g) {
    if (noDraw) {
        return;
    }
    if (!componentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    // The default font is 12 points with character set 1, made only when the button has a label
    // and no font.
    MakeDefaultFont(12, 1);
    const bool pressed = IsPressedInside();
    const Rect box(0, 0, width, height);

    if (normalRect.width == 0) {
        // One picture for every state: a pressed button shows it shifted.
        if (pressed) {
            // The shift comes before the box, so the box and the label both move; it is undone at
            // the end.
            g.Translate(pressedShiftX, pressedShiftY);
        }
        g.DrawTiledBox(box, *componentImage);
    } else {
        // A disabled rectangle counts only when both its width and height are positive.
        if (disabled && disabledRect.width > 0 && disabledRect.height > 0) {
            g.DrawTiledBox(disabledRect, box, *componentImage);
        } else if (pressed) {
            g.DrawTiledBox(downRect, box, *componentImage);
        } else if (overAlpha > 0) {
            // A partly faded highlight draws the normal region underneath and the over region,
            // tinted at overAlpha, on top.
            if (overAlpha < 1) {
                g.DrawTiledBox(normalRect, box, *componentImage);
            }
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255.0)));
            g.DrawTiledBox(overRect, box, *componentImage);
            g.SetColorizeImages(false);
        } else {
            g.DrawTiledBox(isOver ? overRect : normalRect, box, *componentImage);
        }
        // Here the shift comes after the box, so only the label moves.
        if (pressed) {
            g.Translate(pressedShiftX, pressedShiftY);
        }
    }

    if (font) {
        g.SetFont(font);
        const int ascent = font->GetAscent();
        const int labelX = (width - font->GetStringWidth(label)) / 2 + labelOffsetX;
        // Example: height 30, ascent 12 and ascent padding 2 give a baseline of (30 - 2 - 2 - 1 +
        // 12) / 2 = 18.
        const int labelY = labelOffsetY + (height - ascent / 6 - font->GetAscentPadding() - 1 + ascent) / 2;
        DrawLabel(g, labelX, labelY);
    }
    // Each branch shifts once when pressed, so this single undo balances them.
    if (pressed) {
        g.Translate(-pressedShiftX, -pressedShiftY);
    }
}

}  // namespace Plix
