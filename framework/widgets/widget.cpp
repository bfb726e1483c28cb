/*
 * Implements the base widget's default behaviour: empty event hooks, translation of mouse click
 * codes into a button and a click count, a growable colour table, changes of place and size, and
 * helpers for drawing text and digits. Changes of visibility, enabled state, position or size set
 * the container's dirty marks and then ask the manager to recheck what lies under the pointer.
 * Geometry changes mark the old area, change the fields, then mark the new area, so both regions
 * are redrawn. The text helpers that interpret colour tags switch the context's flag to
 * gWidgetColoredText only for the length of the call.
 */
#include "framework/widgets/widget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "framework/widgets/widget_manager.h"
#include "framework/widgets/widget_manager_host.h"
#include "platform/window/virtual_keys.h"

namespace Plix {

namespace {

// Click code to (button, click count): 3 middle, negative right, anything else left.
void MapClickCode(int code, int& button, int& count) {
    // For example, code 2 gives left button with count 2, code -2 gives right button with count 2,
    // and code 0 gives left with count 0.
    if (code == WidgetManager::ClickMiddle) {
        button = 2;
        count = 1;
    } else if (code < 0) {
        button = 1;
        count = -code;
    } else {
        button = 0;
        count = code;
    }
}

// Sets the context's coloured-text flag to the widgets' setting for one call.
class ColoredTextScope {
public:
    // The constructor saves the caller's flag and the destructor puts it back on every exit from
    // the scope; copying is deleted so only one restore happens.
    explicit ColoredTextScope(Graphics& g) : mGraphics(g), mSaved(g.mWriteColoredString) {
        g.mWriteColoredString = gWidgetColoredText;
    }
    ~ColoredTextScope() { mGraphics.mWriteColoredString = mSaved; }
    ColoredTextScope(const ColoredTextScope&) = delete;
    ColoredTextScope& operator=(const ColoredTextScope&) = delete;

private:
    Graphics& mGraphics;
    bool mSaved;
};

}  // namespace

Widget::~Widget() {
    // Deleting a widget that is still in a tree must not leave its parent or the manager pointing at it.
    if (parent) {
        parent->RemoveChild(this);
    }
}

void Widget::OnOrderChanged() {}

void Widget::SetVisible(bool show) {
    // Returning on an unchanged value skips the wake, the settling and the redraw marks.
    if (visible == show) {
        return;
    }
    visible = show;
    WakeUpdate();
    SettlePass(true);  // the subtree lies otherwise now: this step's walk may meet its nodes once more
    if (show) {
        MarkDirty();
    } else {
        MarkDirtyFull();  // what lay behind shows again
    }
    // After a show or hide, a different widget may lie under the pointer.
    if (manager) {
        manager->RecheckMouseOver();
    }
}

void Widget::SetColorTable(const int* colorValues, int count) {
    // Clearing first means no old entry survives past count; colorValues must hold 4 * count ints,
    // so entry k reads ints 4k to 4k+3 (count 2 reads 0..3 and 4..7).
    colors.clear();
    for (int k = 0; k < count; ++k) {
        const int* c = colorValues + 4 * k;
        SetColor(k, Color(c[0], c[1], c[2], c[3]));
    }
    MarkDirty();
}

void Widget::SetColorTableRgb(const int* colorValues, int count) {
    // Same as SetColorTable, but with three ints per entry, so colorValues must hold 3 * count
    // ints.
    colors.clear();
    for (int k = 0; k < count; ++k) {
        const int* c = colorValues + 3 * k;
        SetColor(k, Color(c[0], c[1], c[2]));
    }
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0) {
        return;
    }
    // Setting index 5 on an empty table grows it to six entries, with default colours at indices 0
    // to 4.
    if (static_cast<size_t>(index) >= colors.size()) {
        colors.resize(static_cast<size_t>(index) + 1, Color());
    }
    colors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) const {
    if (index >= 0 && static_cast<size_t>(index) < colors.size()) {
        return colors[static_cast<size_t>(index)];
    }
    return fallback;
}

// The out-of-range case returns a static colour so the reference never dangles; a reference into
// colors is invalidated when SetColor grows the vector.
const Color& Widget::GetColor(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < colors.size()) {
        return colors[static_cast<size_t>(index)];
    }
    return Color::Black;
}

void Widget::SetDisabled(bool disable) {
    if (disabled == disable) {
        return;
    }
    PayCoastOwed();  // owed steps ran while it was as it was
    disabled = disable;
    WakeUpdate();
    if (disable && manager) {
        manager->ForgetWidget(this);  // loses hover, press and focus at once
    }
    MarkDirty();
    // On enabling, replaying the last pointer position lets the widget take the hover it lost at
    // disabling.
    if (!disable && manager && ContainsPoint(manager->lastMouseX, manager->lastMouseY)) {
        manager->SetMousePosition(manager->lastMouseX, manager->lastMouseY);
    }
}

// Does nothing while the widget is detached or its manager has no application.
void Widget::ShowHandCursor(bool show) {
    if (manager && manager->app) {
        manager->app->SetCursor(show ? WidgetManagerHost::CursorHand : WidgetManagerHost::CursorPointer);
    }
}

void Widget::ResizeToRect(const Rect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int newX, int newY, int newWidth, int newHeight) {
    if (x == newX && y == newY && width == newWidth && height == newHeight) {
        return;
    }
    // A move of x alone, say (10,20,50,50) to (15,20,50,50), first tries the slide path, which
    // skips the pointer check; if it refuses, the full path runs.
    if (newY == y && newWidth == width && newHeight == height && SlideOffPointer(newX)) {
        return;
    }
    ResizeLooked(newX, newY, newWidth, newHeight);
}

void Widget::ResizeLooked(int newX, int newY, int newWidth, int newHeight) {
    // Read before the fields change, since the manager compares this with the pointer after the
    // move; without a manager it counts as on.
    const bool pointerWasOn = !manager || manager->MayBeUnderPointer(*this);
    if (manager && manager->ParentChainMarked(*this)) {
        dirty = true;  // what MarkDirtyFull marks below the parent's chain
    } else {
        MarkDirtyFull();  // the old area
    }
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    MarkDirty();  // the new area
    if (manager) {
        manager->RecheckMouseOverAfterMove(*this, pointerWasOn);
    }
}

bool Widget::SlideOffPointer(int newX) {
    // The pointer lies off the widget before and after the slide: nothing under it changes.
    if (!manager || !manager->SlideStaysOffPointer(*this, newX)) {
        return false;
    }
    // The same marking as ResizeLooked, for the old area and then the new one.
    if (manager->ParentChainMarked(*this)) {
        dirty = true;
    } else {
        MarkDirtyFull();
    }
    x = newX;
    MarkDirty();
    manager->NoteSlideOffPointer(*this);
    return true;
}

void Widget::Move(int newX, int newY) { Resize(newX, newY, width, height); }

bool Widget::WantsFocus() { return wantsFocus; }

void Widget::DrawOverlayLayer(Graphics& g, int) { DrawOverlay(g); }

void Widget::DrawOverlay(Graphics&) {}

void Widget::OnFocusGained() { hasFocus = true; }

void Widget::OnFocusLost() { hasFocus = false; }

void Widget::OnChar(char16_t) {}

void Widget::OnKeyDown(int key) {
    if (key != static_cast<int>(plat::vk::VK_TAB) || !manager) {
        return;
    }
    // keyDown is indexed by virtual key code; with no neighbour in that direction the focus stays.
    Widget* target = manager->keyDown[static_cast<int>(plat::vk::VK_SHIFT)] ? tabPrev : tabNext;
    if (target) {
        manager->SetFocus(target);
    }
}

void Widget::OnKeyUp(int) {}

void Widget::OnMouseEnter() {}

void Widget::OnMouseLeave() {}

void Widget::OnMouseMove(int, int) {}

void Widget::OnMouseButtonDown(int, int, int, int) {}

void Widget::OnMouseDown(int mx, int my, int code) {
    int button = 0;
    int count = 0;
    MapClickCode(code, button, count);
    OnMouseButtonDown(mx, my, button, count);
}

void Widget::OnMouseButtonUp(int, int, int, int) {}

void Widget::OnMouseUp(int mx, int my, int code) {
    // The release hook runs before the button hook for every button, the middle one included.
    OnMouseRelease(mx, my);
    int button = 0;
    int count = 0;
    MapClickCode(code, button, count);
    OnMouseButtonUp(mx, my, button, count);
}

void Widget::OnMouseRelease(int, int) {}

void Widget::OnMouseDrag(int, int) {}

void Widget::OnMouseWheel(int) {}

bool Widget::AcceptsPoint(int, int) { return true; }

Rect Widget::DrawCenteredTextShadowed(Graphics& g, int textY, const std::u16string& text, const Color& textColor,
                                      const Color& shadowColor, const Point& shadowOffset) {
    Font* font = g.GetFont();
    if (!font) {
        return Rect();
    }
    const int textWidth = font->GetStringWidth(text);
    // Integer centring within the widget's width: width 100 and text 41 gives x 29; text wider
    // than the widget gives a negative x.
    const int textX = (width - textWidth) / 2;
    // The shadow is drawn first so the text covers it where they overlap.
    g.SetColor(shadowColor);
    g.DrawString(text, textX + shadowOffset.x, textY + shadowOffset.y);
    g.SetColor(textColor);
    g.DrawString(text, textX, textY);
    // The rect covers both copies, with textY as the baseline: offset (2,-1) gives x textX, top
    // textY - ascent - 1, width textWidth + 2 and height font height + 1.
    return Rect(textX + std::min(shadowOffset.x, 0), textY - font->GetAscent() + std::min(shadowOffset.y, 0),
                textWidth + std::abs(shadowOffset.x), font->GetHeight() + std::abs(shadowOffset.y));
}

Rect Widget::DrawCenteredText(Graphics& g, int textY, const std::u16string& text) {
    Font* font = g.GetFont();
    // Without a font nothing is drawn and an empty rect is returned.
    if (!font) {
        return Rect();
    }
    const int textWidth = font->GetStringWidth(text);
    const int textX = (width - textWidth) / 2;
    g.DrawString(text, textX, textY);
    return Rect(textX, textY - font->GetAscent(), textWidth, font->GetHeight());
}

int Widget::DrawColoredText(Graphics& g, const std::u16string& text, int textX, int textY, int boxWidth,
                            int justification, bool draw, int start, int length) {
    ColoredTextScope scope(g);
    return g.DrawTaggedString(text, textX, textY, boxWidth, justification, draw, start, length, -1);
}

int Widget::DrawWrappedText(Graphics& g, const Rect& rect, const std::u16string& text, int lineSpacing,
                            int justification) {
    ColoredTextScope scope(g);
    return g.DrawWrappedText(rect, text, lineSpacing, justification, nullptr, -1, nullptr);
}

int Widget::MeasureWrappedText(Graphics& g, int wrapWidth, const std::u16string& text, int lineSpacing) {
    // Unlike the drawing helpers, this leaves the context's coloured-text flag as the caller set
    // it.
    return g.MeasureWrappedText(wrapWidth, text, lineSpacing, nullptr);
}

int Widget::CountDigits(int number) {
    // Powers of ten in 64 bits, so every int has its count.
    int count = 1;
    // power is 64-bit so it cannot overflow before passing any int. Tracing 1000: powers 10, 100
    // and 1000 pass, giving 4. A negative number never enters the loop.
    for (int64_t power = 10; power <= number; power *= 10) {
        ++count;
    }
    return count;
}

void Widget::DrawNumberStrip(Graphics& g, int number, int stripX, int stripY, Image& strip, int spacing) {
    if (number < 0) {
        return;
    }
    // Integer division drops the remainder when the strip width is not a multiple of ten.
    const int cellWidth = strip.width / 10;
    const int digits = CountDigits(number);
    int64_t divisor = 1;
    // divisor becomes 10^(digits-1), for example 100 for 407, so the loop below yields 4, 0 and
    // then 7.
    for (int k = 1; k < digits; ++k) {
        divisor *= 10;
    }
    int offset = 0;
    for (; divisor > 0; divisor /= 10) {
        const int digit = static_cast<int>(number / divisor % 10);
        // Each digit gets its own copy of the context, so its clip neither narrows g nor carries
        // over to the next digit.
        Graphics cell(g);
        cell.ClipRect(stripX + offset, stripY, cellWidth, strip.height);
        // Shifting the strip left by cellWidth * digit puts that digit's cell inside the clip:
        // cell width 12 and digit 7 draw the strip at stripX + offset - 84.
        cell.DrawImage(strip, stripX + offset - cellWidth * digit, stripY);
        offset += cellWidth + spacing;
    }
}

bool Widget::ContainsPoint(int px, int py) {
    // At x 5 with width 10, x values 5 to 14 are inside and 15 is not.
    return px >= x && px < x + width && py >= y && py < y + height;
}

Rect Widget::GetInnerRect() {
    // Insets larger than the size give a negative width or height; nothing clamps them.
    return Rect(x + insets.left, y + insets.top, width - insets.left - insets.right,
                height - insets.top - insets.bottom);
}

}  // namespace Plix
