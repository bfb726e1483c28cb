/*
 * Draws a push button and turns mouse events into listener calls. Draw chooses between two looks:
 * an image look, used when a normal or down image is set, and a bevelled box painted from the
 * six-entry colour table that the constructor installs. Both looks place the label from the font
 * metrics. The mouse handlers repaint and report to the listener. Update reports a held press and
 * steps overAlpha, the strength of the over highlight, towards 1 while the pointer is over and
 * towards 0 after it leaves.
 */
#include "framework/widgets/button_widget.h"

#include <algorithm>
#include <cassert>

#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/widget_app.h"
#include "framework/widgets/widget_manager.h"
#include "framework/widgets/widget_manager_host.h"

namespace Plix {

namespace {

// Indices into the colour table; each names one RGB triplet of kButtonColors, in the same order.
constexpr int kColorLabel = 0;
constexpr int kColorLabelOver = 1;
constexpr int kColorDark = 2;
constexpr int kColorLight = 3;
constexpr int kColorShadow = 4;
constexpr int kColorBackground = 5;

constexpr int kButtonColors[] = {
    0, 0, 0,        // label
    0, 0, 0,        // label under the pointer
    0, 0, 0,        // dark bevel
    255, 255, 255,  // light bevel
    132, 132, 132,  // inner shadow line
    212, 212, 212,  // background
};

}  // namespace

ButtonWidget::ButtonWidget(intptr_t buttonId, ButtonListener* buttonListener)
    : id(buttonId), listener(buttonListener) {
    assert(listener && "a button needs a listener");
    hasAlpha = true;
    // Six triplets, one per index above; a derived button may install its own table after this.
    SetColorTableRgb(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::SetFont(Font* newFont) {
    font = newFont;
    // Setting another font drops the default font, so the button never holds a font it no longer
    // draws with; setting the same pointer again keeps it.
    if (mOwnedFont && mOwnedFont.get() != newFont) {
        mOwnedFont.reset();  // nothing points at the default any more
    }
}

// The pressed look shows only while the button is held with the pointer still over it; a disabled
// button never looks pressed.
bool ButtonWidget::IsPressedInside() { return isDown && isOver && !disabled; }

void ButtonWidget::MakeDefaultFont(int pointSize, int charSet) {
    // A font that is already set, owned or not, is kept, and an empty label needs no font. Without
    // the application or its font factory the button stays without a font, and Draw then leaves
    // the label position at 0, 0.
    if (font || label.empty()) {
        return;
    }
    WidgetManagerHost* app = AppOfWidget(*this);
    FontFactory* factory = app ? app->GetFontFactory() : nullptr;
    if (!factory) {
        return;
    }
    mOwnedFont = factory->MakeSysFont("Arial Unicode MS", pointSize, charSet, false, false, false);
    font = mOwnedFont.get();
}

void ButtonWidget::DrawButtonImage(Graphics& g, Image* image, const Rect& sourceRect, int drawX, int drawY) {
    if (!image) {
        return;
    }
    // A rectangle of width 0 means the whole image.
    if (sourceRect.width != 0) {
        g.DrawImagePart(*image, drawX, drawY, sourceRect);
    } else {
        g.DrawImage(*image, drawX, drawY);
    }
}

void ButtonWidget::DrawLabel(Graphics& g, int labelX, int labelY) {
    g.SetColor(GetColor(isOver ? kColorLabelOver : kColorLabel));
    g.DrawString(label, labelX, labelY);
}

void ButtonWidget::Draw(Graphics& g) {
    if (noDraw) {
        return;
    }
    MakeDefaultFont(10, 0);
    // inverted flips the state: a pressed button with inverted set gets the released look, and a
    // released one gets the pressed look.
    const bool pressed = IsPressedInside() != inverted;

    int labelX = 0;
    int labelY = 0;
    if (font) {
        const int textWidth = font->GetStringWidth(label);
        // Centred example: width 100 and text 40 wide give x = 30. Right-aligned gives 60. Any
        // other justification keeps 0.
        if (labelJustification == JustifyCentre) {
            labelX = (width - textWidth) / 2;
        } else if (labelJustification == JustifyRight) {
            labelX = width - textWidth;
        }
        // This baseline centres the font's line: height 24, font height 14 and ascent 11 give (24
        // - 14) / 2 + 11 = 16.
        labelY = (height - font->GetHeight()) / 2 + font->GetAscent();
    }
    g.SetFont(font);

    // Any normal or down image selects the image look, and the box and bevel below are then not
    // drawn.
    if (HasNormalImage() || HasDownImage()) {
        if (!pressed) {
            // The released look is chosen in this order: the disabled image, the fading over
            // image, the over image while the pointer is over or the button is held, then the
            // normal image.
            if (disabled && HasDisabledImage()) {
                DrawButtonImage(g, disabledImage, disabledRect, 0, 0);
            } else if (overAlpha > 0 && HasOverImage()) {
                // While the highlight is only partly faded in, the normal image goes underneath so
                // that the over image blends onto it; at full strength only the over image is
                // drawn.
                if (HasNormalImage() && overAlpha < 1) {
                    DrawButtonImage(g, normalImage, normalRect, 0, 0);
                }
                g.SetColorizeImages(true);
                // The over image is tinted white with overAlpha as its alpha: 0.5 gives 127.
                g.SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255.0)));
                DrawButtonImage(g, overImage, overRect, 0, 0);
                g.SetColorizeImages(false);
            } else if ((isOver || isDown) && HasOverImage()) {
                DrawButtonImage(g, overImage, overRect, 0, 0);
            } else if (HasNormalImage()) {
                DrawButtonImage(g, normalImage, normalRect, 0, 0);
            }
            DrawLabel(g, labelX, labelY);
        } else {
            if (HasDownImage()) {
                DrawButtonImage(g, downImage, downRect, 0, 0);
            } else if (HasOverImage()) {
                DrawButtonImage(g, overImage, overRect, 0, 0);
            } else {
                // Without a down or over image, the pressed look is the normal image moved one
                // pixel right and down.
                DrawButtonImage(g, normalImage, normalRect, 1, 1);
            }
            // A pressed image button always uses the label-under-pointer colour and does not shift
            // its label.
            g.SetColor(GetColor(kColorLabelOver));
            g.DrawString(label, labelX, labelY);
        }
        return;
    }

    if (!noFrame) {
        g.SetColor(GetColor(kColorBackground));
        g.FillRect(0, 0, width, height);
        // Light and dark edges swap when pressed; the inner shadow moves to the top left.
        g.SetColor(GetColor(pressed ? kColorDark : kColorLight));
        // The top and left edges stop one pixel short, so the bottom and right edges drawn after
        // them own those corners.
        g.FillRect(0, 0, width - 1, 1);
        g.FillRect(0, 0, 1, height - 1);
        g.SetColor(GetColor(pressed ? kColorLight : kColorDark));
        g.FillRect(0, height - 1, width, 1);
        g.FillRect(width - 1, 0, 1, height);
        g.SetColor(GetColor(kColorShadow));
        if (pressed) {
            // The shadow line sits one pixel inside the outer edge: along the top and left when
            // pressed, along the bottom and right when released.
            g.FillRect(1, 1, width - 3, 1);
            g.FillRect(1, 1, 1, height - 3);
        } else {
            g.FillRect(1, height - 2, width - 2, 1);
            g.FillRect(width - 2, 1, 1, height - 2);
        }
    }
    // The label moves one pixel right and down with the pressed bevel; it is drawn even with
    // noFrame.
    DrawLabel(g, pressed ? labelX + 1 : labelX, pressed ? labelY + 1 : labelY);
}

void ButtonWidget::SetDisabled(bool disable) {
    Widget::SetDisabled(disable);
    // Only a disabled image changes the look here, so only then is a repaint asked for.
    if (HasDisabledImage()) {
        MarkDirty();
    }
}

void ButtonWidget::MarkDirtyOnHoverChange() {
    // A hover change repaints only when the look depends on it: while the button is held (the
    // pressed look needs isOver), when there is an over image, or when the two label colours
    // differ.
    if (isDown || HasOverImage() || GetColor(kColorLabel) != GetColor(kColorLabelOver)) {
        MarkDirty();
    }
}

void ButtonWidget::OnMouseEnter() {
    // Without a fade-in, entering clears any strength left over from a fade-out, and Draw falls
    // back to the plain over image.
    if (fadeInStep == 0 && overAlpha > 0) {
        overAlpha = 0;
    }
    MarkDirtyOnHoverChange();
    if (listener) {
        listener->OnButtonEnter(id);
    }
}

void ButtonWidget::OnMouseLeave() {
    // Without a fade-out the highlight vanishes at once; with one, it starts from full strength so
    // that Update can step it down.
    if (fadeOutStep == 0 && overAlpha > 0) {
        overAlpha = 0;
    } else if (fadeOutStep > 0 && overAlpha == 0) {
        overAlpha = 1;  // the fade-out starts from full
    }
    MarkDirtyOnHoverChange();
    if (listener) {
        listener->OnButtonLeave(id);
    }
}

void ButtonWidget::OnMouseMove(int mx, int my) {
    if (listener) {
        listener->OnButtonHover(id, mx, my);
    }
}

void ButtonWidget::OnMouseButtonDown(int, int, int, int clickCount) {
    if (listener) {
        listener->OnButtonPressCount(id, clickCount);
    }
    MarkDirty();
}

void ButtonWidget::OnMouseButtonUp(int, int, int, int) {
    // Released off the button, or while the application is in the background: no click.
    if (isOver && manager && manager->appHasFocus && listener) {
        listener->OnButtonRelease(id);
    }
    MarkDirty();
}

void ButtonWidget::Update() {
    Widget::Update();
    // This is reported on every update while the button is held with the pointer over it, not just
    // once.
    if (isDown && isOver && listener) {
        listener->OnButtonHeld(id);
    }
    if (!isDown && !isOver) {
        if (overAlpha > 0) {
            // Fade-out example: a step of 0.25 from 1 gives 0.75, 0.5, 0.25 and 0 over four
            // updates, each one repainting. With no step the strength drops to 0 at once.
            overAlpha = fadeOutStep > 0 ? std::max(0.0, overAlpha - fadeOutStep) : 0.0;
            MarkDirty();
        }
    } else if (isOver) {
        // While the button is held with the pointer off it, neither branch runs, so the strength
        // stays where it is.
        if (fadeInStep > 0 && overAlpha < 1) {
            // The fade-in stops at 1: a step of 0.3 from 0 gives 0.3, 0.6, 0.9 and then 1.
            overAlpha = std::min(1.0, overAlpha + fadeInStep);
            MarkDirty();
        }
    }
}

}  // namespace Plix
