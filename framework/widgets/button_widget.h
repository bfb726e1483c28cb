#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/draw/rect.h"
#include "framework/widgets/widget.h"

namespace Plix {

class ButtonListener;
class Font;
class Graphics;
class Image;

// The framework's push button. Drawn from state images (each optionally a source rectangle of its image) or,
// without a normal and a down image, as a plain bevelled box from its colour table; it turns the manager's
// mouse events into calls on its listener.
//
// Colours: 0 label, 1 label under the pointer, 2 dark bevel, 3 light bevel, 4 inner shadow line, 5 background.
class ButtonWidget : public Widget {
public:
    // listener must outlive the button. A null one is a caller's fault; the button then reports nothing.
    ButtonWidget(intptr_t id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void SetDisabled(bool disable) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int mx, int my) override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void OnMouseButtonUp(int mx, int my, int button, int clickCount) override;

    // Draws the rectangle of the image, or the whole image for a rectangle of width 0. Nothing without an
    // image.
    virtual void DrawButtonImage(Graphics& g, Image* image, const Rect& sourceRect, int drawX, int drawY);
    // The button uses the font without owning it; the caller keeps it alive while the button draws.
    virtual void SetFont(Font* newFont);
    virtual bool IsPressedInside();

    bool HasNormalImage() const { return normalImage || normalRect.width != 0; }
    bool HasOverImage() const { return overImage || overRect.width != 0; }
    bool HasDownImage() const { return downImage || downRect.width != 0; }
    bool HasDisabledImage() const { return disabledImage || disabledRect.width != 0; }

    // Label justification: 0 centred, 1 right-aligned, any other value at x = 0.
    static constexpr int JustifyCentre = 0;
    static constexpr int JustifyRight = 1;
    static constexpr int JustifyLeft = -1;

    intptr_t id;
    std::u16string label;
    int32_t labelJustification = JustifyCentre;
    Font* font = nullptr;
    Image* normalImage = nullptr;
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    Rect normalRect;
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    bool inverted = false;  // swaps the pressed and the released look
    bool noDraw = false;
    bool noFrame = false;  // the plain look without background and bevel
    ButtonListener* listener;
    double overAlpha = 0;    // strength of the over highlight while it fades, 0 to 1
    double fadeOutStep = 0;  // per update after the pointer left
    double fadeInStep = 0;   // per update while the pointer is over

protected:
    // Makes the default font through the application's font factory when the button has a label but no
    // font; the button owns what it makes here.
    void MakeDefaultFont(int pointSize, int charSet);
    void DrawLabel(Graphics& g, int labelX, int labelY);

private:
    void MarkDirtyOnHoverChange();

    std::unique_ptr<Font> mOwnedFont;
};

}  // namespace Plix
