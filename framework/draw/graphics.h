#pragma once

#include <string>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

namespace Plix {

class Font;
class Image;

// The process-wide empty image (0 x 0) that a context without a destination draws into: nothing reaches
// pixels, but text can still be measured.
Image& PlaceholderImage();

// The copyable state of a drawing context.
struct GraphicsState {
    Image* mDestImage = nullptr;  // not owned; never null in a built context
    float mTransX = 0;
    float mTransY = 0;
    float mScaleX = 1;  // magnification of DrawImagePart about the scale origin
    float mScaleY = 1;
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
    Rect mClipRect;
    Color mColor;
    Font* mFont = nullptr;  // not owned
    int mDrawMode = DrawModeNormal;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mWriteColoredString = true;  // colour tags of tagged text are interpreted
    bool mLinearBlend = false;
    bool mIs3D = false;  // the destination is the display's screen image drawing in 3-D
};

// A drawing context: a destination image plus translation, clip, colour, font, draw mode and flags. Every
// draw call converts its arguments into destination coordinates, clips them and calls one drawing operation
// of the destination image; the context never touches pixels itself.
class Graphics : public GraphicsState {
public:
    // A null destination selects the placeholder image.
    explicit Graphics(Image* dest = nullptr);
    // Copies the state, not the stack of saved states; the mask fields start empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A heap copy as above, owned by the caller.
    Graphics* Create() const;

    void PushState();
    // Restores the whole last saved state (destination included); nothing when none is saved.
    void PopState();

    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    const Color& GetColor() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    int GetDrawMode() const { return mDrawMode; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearBlend(bool on) { mLinearBlend = on; }
    bool GetLinearBlend() const { return mLinearBlend; }

    void Translate(int dx, int dy);
    // The destination's full rectangle intersected with the translated rectangle: the clip can grow back.
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect(const Rect& rect) { SetClipRect(rect.x, rect.y, rect.width, rect.height); }
    // The current clip intersected with the translated rectangle: the clip can only shrink.
    void ClipRect(int x, int y, int width, int height);

    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.x, rect.y, rect.width, rect.height); }
    // Outline covering width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.x, rect.y, rect.width, rect.height); }
    void DrawLine(int x1, int y1, int x2, int y2);
    // Clips a segment to the clip rectangle in place; false when nothing of it is visible.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    void DrawImage(Image& image, int x, int y);
    // The part and stretched draws draw nothing for a source rectangle that is empty or not wholly inside the
    // image.
    void DrawImagePart(Image& image, int x, int y, const Rect& sourceRect);
    void DrawImageSized(Image& image, int x, int y, int width, int height);
    void DrawImageStretched(Image& image, const Rect& destRect, const Rect& sourceRect);
    void DrawImageStretchedMirror(Image& image, const Rect& destRect, const Rect& sourceRect, bool mirror);
    // Placed entirely by the matrix and (x, y) in destination coordinates; the translation is not applied,
    // and a fractional translation loses its fraction.
    void DrawImageMatrix(Image& image, const Matrix3x3& matrix, const Rect& sourceRect, float x, float y);
    // The same draw writing only the pixels within writable (and the clip), placed and stepped as the whole draw,
    // so that each pixel written gets the value the whole draw gives it (Image::replayArea): a draw cut to where
    // its picture can change anything. Nothing is drawn for a writable rectangle without area.
    void DrawImageMatrixWithin(Image& image, const Matrix3x3& matrix, const Rect& sourceRect, float x, float y,
                               const Rect& writable);
    // Nine-part box: corners once, edges and centre repeated to fill.
    void DrawTiledBox(const Rect& sourceRect, const Rect& destRect, Image& image);
    void DrawTiledBox(const Rect& destRect, Image& image);

    // In the current font and colour, y the baseline; nothing without a font.
    void DrawString(const std::u16string& text, int x, int y);

    // Text layout with colour tags and word wrap. start colour: packed ARGB, or -1 for the current colour.
    int DrawTaggedString(const std::u16string& text, int x, int y, int boxWidth, int justification, bool draw,
                         int start = 0, int length = -1, int startColor = -1);
    int DrawWrappedText(const Rect& layout, const std::u16string& text, int lineSpacing = -1,
                        int justification = -1, int* maxWidth = nullptr, int lengthLimit = -1,
                        int* lastLineWidth = nullptr);
    int DrawWrappedTextAt(const std::u16string& text, int x, int y, int width, int lineSpacing = -1,
                          int justification = -1, int* maxWidth = nullptr);
    int MeasureWrappedText(int width, const std::u16string& text, int lineSpacing = -1,
                           int* maxWidth = nullptr) const;

    // Mask of the next DrawImageMatrix; the caller stores and clears them.
    Image* mSecondImage = nullptr;
    Rect mSecondSrcRect;
    Rect mSecondRect;
    Matrix3x3 mSecondMatrix;  // the identity until a caller sets it

private:
    int TransX(int x) const;
    int TransY(int y) const;
    const Color& Tint() const;

    std::vector<GraphicsState> mStateStack;
};

}  // namespace Plix
