#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/point.h"
#include "framework/draw/rect.h"
#include "framework/widgets/widget_container.h"

namespace Plix {

class Graphics;
class Image;

// Whether widgets interpret colour tags in the text they draw; on for the whole run.
inline bool gWidgetColoredText = true;

// The base of every visible element. Mouse positions given to the event operations are in the widget's own
// coordinates, except those given to OnMouseUp, which are the screen point minus the widget's position in its
// parent (the two agree for top-level widgets). Buttons: 0 left, 1 right, 2 middle.
class Widget : public WidgetContainer {
public:
    Widget() = default;
    // A widget still in a tree is removed from its parent first.
    ~Widget() override;

    virtual void OnOrderChanged();
    virtual void SetVisible(bool show);
    // count groups of four ints (r, g, b, a) / three ints (r, g, b).
    virtual void SetColorTable(const int* colorValues, int count);
    virtual void SetColorTableRgb(const int* colorValues, int count);
    // Grows the table with opaque black up to index + 1 entries. A negative index is ignored.
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback) const;
    // Opaque black for an index outside the table.
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool disable);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeToRect(const Rect& rect);
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    virtual void Move(int newX, int newY);
    // Resize's work for a move along the widget's rows (only x changes) inside a batch of moves that finds the
    // pointer off the widget before and after (WidgetManager::SlideStaysOffPointer); false, and nothing done,
    // otherwise.
    bool SlideOffPointer(int newX);
    // Resize's work for a change of place or size, the pointer looked at before and after (the way of every change
    // but such a slide).
    void ResizeLooked(int newX, int newY, int newWidth, int newHeight);
    virtual bool WantsFocus();
    virtual void DrawOverlayLayer(Graphics& g, int priority);
    virtual void DrawOverlay(Graphics& g);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void OnChar(char16_t ch);
    // TAB moves the focus to tabNext, Shift+TAB to tabPrev.
    virtual void OnKeyDown(int key);
    virtual void OnKeyUp(int key);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int mx, int my);
    virtual void OnMouseButtonDown(int mx, int my, int button, int clickCount);
    // Click code 1/2 left single/double, -1/-2 right single/double, 3 middle.
    virtual void OnMouseDown(int mx, int my, int code);
    virtual void OnMouseButtonUp(int mx, int my, int button, int clickCount);
    virtual void OnMouseUp(int mx, int my, int code);
    virtual void OnMouseRelease(int mx, int my);
    virtual void OnMouseDrag(int mx, int my);
    virtual void OnMouseWheel(int delta);
    // Final refinement of the hit test, in widget coordinates.
    virtual bool AcceptsPoint(int mx, int my);
    virtual Rect DrawCenteredTextShadowed(Graphics& g, int textY, const std::u16string& text,
                                          const Color& textColor, const Color& shadowColor,
                                          const Point& shadowOffset);
    virtual Rect DrawCenteredText(Graphics& g, int textY, const std::u16string& text);
    virtual int DrawColoredText(Graphics& g, const std::u16string& text, int textX, int textY, int boxWidth,
                                int justification, bool draw, int start, int length);
    virtual int DrawWrappedText(Graphics& g, const Rect& rect, const std::u16string& text, int lineSpacing,
                                int justification);
    virtual int MeasureWrappedText(Graphics& g, int wrapWidth, const std::u16string& text, int lineSpacing);
    // Decimal digits of a non-negative number; 1 for a negative one.
    virtual int CountDigits(int number);
    // strip holds the ten digits side by side in equal cells. A negative number draws nothing.
    virtual void DrawNumberStrip(Graphics& g, int number, int stripX, int stripY, Image& strip, int spacing);
    // In the parent's coordinates, right and bottom edges exclusive.
    virtual bool ContainsPoint(int px, int py);
    // The rectangle less the insets, in the parent's coordinates.
    virtual Rect GetInnerRect();

    // Counted, as the position: they decide which widget lies under the pointer.
    HitVisibility visible = true;
    HitInput<bool> mouseVisible = true;
    HitInput<bool> disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    bool hasTransparency = false;
    std::vector<Color> colors;
    HitInsets insets;
    bool handCursor = false;
    bool wantsFocus = false;
    Widget* tabPrev = nullptr;
    Widget* tabNext = nullptr;
};

}  // namespace Plix
