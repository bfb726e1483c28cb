#include "framework/draw/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/draw/font.h"
#include "framework/draw/image.h"

namespace Plix {

namespace {

// Whether a source rectangle lies wholly inside the image and is not empty. Frame rectangles computed from
// animation data are the usual source of bad ones; a renderer must never be asked to read outside its source.
bool SourceInside(const Image& image, const Rect& src) {
    return src.x >= 0 && src.y >= 0 && src.width > 0 && src.height > 0 &&
           static_cast<int64_t>(src.x) + src.width <= image.width &&
           static_cast<int64_t>(src.y) + src.height <= image.height;
}

// A coordinate held to the int range: positions and sizes come from description files, and a sum of far-off
// ones (or a translation built from them) may leave it. Not-a-number counts as 0.
int GraphicsHeldInt(double value) {
    if (!(value == value)) {
        return 0;
    }
    if (value <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (value >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int>(value);
}

int GraphicsHeldInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A picture tinted to no opacity shows nothing in either draw mode, and is not drawn at all: a blend at no
// opacity still costs the whole draw, its rounding leaves the pixels beneath a step off, and on a screen that
// draws only its changes it marks everything beneath it as changed (a splash that fades in from four times its
// size would have most of the screen drawn again in its first frame).
bool TintHidesAll(const GraphicsState& state) { return state.mColorizeImages && state.mColor.alpha == 0; }

}  // namespace

Image& PlaceholderImage() {
    static Image placeholder;
    return placeholder;
}

Graphics::Graphics(Image* dest) {
    mDestImage = dest ? dest : &PlaceholderImage();
    mClipRect = Rect(0, 0, mDestImage->width, mDestImage->height);
    mIs3D = dest && dest->IsScreen3D();
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

Graphics* Graphics::Create() const { return new Graphics(*this); }

void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState() {
    if (mStateStack.empty()) {
        return;
    }
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

// The float translation plus the int, summed without rounding to float, truncated toward zero (and held to the
// int range).
int Graphics::TransX(int x) const { return GraphicsHeldInt(static_cast<double>(mTransX) + x); }
int Graphics::TransY(int y) const { return GraphicsHeldInt(static_cast<double>(mTransY) + y); }

const Color& Graphics::Tint() const { return mColorizeImages ? mColor : Color::White; }

void Graphics::Translate(int dx, int dy) {
    mTransX += static_cast<float>(dx);
    mTransY += static_cast<float>(dy);
}

void Graphics::SetClipRect(int x, int y, int width, int height) {
    mClipRect = Rect(0, 0, mDestImage->width, mDestImage->height)
                    .Intersection(Rect(TransX(x), TransY(y), width, height));
}

void Graphics::ClipRect(int x, int y, int width, int height) {
    mClipRect = mClipRect.Intersection(Rect(TransX(x), TransY(y), width, height));
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (mColor.alpha == 0) {
        return;
    }
    const Rect r = Rect(TransX(x), TransY(y), width, height).Intersection(mClipRect);
    mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.alpha == 0) {
        return;
    }
    const Rect outline(TransX(x), TransY(y), GraphicsHeldInt(int64_t{width} + 1),
                       GraphicsHeldInt(int64_t{height} + 1));
    // With a negative size the image's own outline reaches up or left of (x, y), outside the rectangle tested
    // here: only a proper outline is handed over whole.
    if (width >= 0 && height >= 0 && outline.Intersection(mClipRect) == outline) {
        mDestImage->DrawRect(Rect(outline.x, outline.y, width, height), mColor, mDrawMode);
        return;
    }
    const int across = GraphicsHeldInt(int64_t{width} + 1);
    const int down = GraphicsHeldInt(int64_t{height} - 1);
    const int below = GraphicsHeldInt(int64_t{y} + 1);
    FillRect(x, y, across, 1);
    FillRect(x, GraphicsHeldInt(int64_t{y} + height), across, 1);
    FillRect(x, below, 1, down);
    FillRect(GraphicsHeldInt(int64_t{x} + width), below, 1, down);
}

// The limits are the first and last pixel column and row inside the clip. An endpoint is tested against the
// same limit it is clipped to: clipping one axis leaves fractional coordinates on the other (and a translation
// may be fractional), and an endpoint between the last pixel and the clip's edge, if it were let through, would
// make the other axis's clip extrapolate past the segment's end and out of the clip.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const double cx = mClipRect.x;
    const double cy = mClipRect.y;
    const double r = static_cast<double>(mClipRect.x) + mClipRect.width - 1;
    const double b = static_cast<double>(mClipRect.y) + mClipRect.height - 1;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < cx) {
        if (x2 < cx) {
            return false;
        }
        y1 += (y2 - y1) / (x2 - x1) * (cx - x1);
        x1 = cx;
    }
    if (x2 > r) {
        if (x1 > r) {
            return false;
        }
        y2 += (y2 - y1) / (x2 - x1) * (r - x2);
        x2 = r;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < cy) {
        if (y2 < cy) {
            return false;
        }
        x1 += (x2 - x1) / (y2 - y1) * (cy - y1);
        y1 = cy;
    }
    if (y2 > b) {
        if (y1 > b) {
            return false;
        }
        x2 += (x2 - x1) / (y2 - y1) * (b - y2);
        y2 = b;
    }
    return true;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    double ax = x1 + static_cast<double>(mTransX);
    double ay = y1 + static_cast<double>(mTransY);
    double bx = x2 + static_cast<double>(mTransX);
    double by = y2 + static_cast<double>(mTransY);
    if (!ClipLine(ax, ay, bx, by)) {
        return;
    }
    mDestImage->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

void Graphics::DrawImage(Image& image, int x, int y) {
    if (TintHidesAll(*this)) {
        return;
    }
    if (mScaleX != 1.0f || mScaleY != 1.0f) {
        DrawImagePart(image, x, y, Rect(0, 0, image.width, image.height));
        return;
    }
    const int px = TransX(x);
    const int py = TransY(y);
    const Rect visible = Rect(px, py, image.width, image.height).Intersection(mClipRect);
    if (visible.width < 1 || visible.height < 1) {
        return;
    }
    mDestImage->DrawImage(image, visible.x, visible.y,
                          Rect(visible.x - px, visible.y - py, visible.width, visible.height), Tint(), mDrawMode);
}

void Graphics::DrawImagePart(Image& image, int x, int y, const Rect& src) {
    if (TintHidesAll(*this)) {
        return;
    }
    if (!SourceInside(image, src)) {
        return;
    }
    const int px = TransX(x);
    const int py = TransY(y);
    if (mScaleX == 1.0f && mScaleY == 1.0f) {
        const Rect visible = Rect(px, py, src.width, src.height).Intersection(mClipRect);
        if (visible.width <= 0 || visible.height <= 0) {
            return;
        }
        mDestImage->DrawImage(image, visible.x, visible.y,
                              Rect(src.x + visible.x - px, src.y + visible.y - py, visible.width, visible.height),
                              Tint(), mDrawMode);
        return;
    }
    // Single precision throughout: every product and every floor or ceiling is a float before the next step.
    const float left = std::floor(static_cast<float>(static_cast<float>(px) - mScaleOrigX) * mScaleX);
    const float top = std::floor(static_cast<float>(static_cast<float>(py) - mScaleOrigY) * mScaleY);
    const Rect dest(GraphicsHeldInt(static_cast<double>(left + mScaleOrigX)),
                    GraphicsHeldInt(static_cast<double>(top + mScaleOrigY)),
                    GraphicsHeldInt(static_cast<double>(std::ceil(static_cast<float>(src.width) * mScaleX))),
                    GraphicsHeldInt(static_cast<double>(std::ceil(static_cast<float>(src.height) * mScaleY))));
    mDestImage->DrawImageStretched(image, dest, src, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageSized(Image& image, int x, int y, int width, int height) {
    if (TintHidesAll(*this)) {
        return;
    }
    if (!SourceInside(image, Rect(0, 0, image.width, image.height))) {
        return;
    }
    mDestImage->DrawImageStretched(image, Rect(TransX(x), TransY(y), width, height),
                                   Rect(0, 0, image.width, image.height), mClipRect, Tint(), mDrawMode,
                                   mFastStretch);
}

void Graphics::DrawImageStretched(Image& image, const Rect& dest, const Rect& src) {
    if (TintHidesAll(*this)) {
        return;
    }
    if (!SourceInside(image, src)) {
        return;
    }
    mDestImage->DrawImageStretched(image, Rect(TransX(dest.x), TransY(dest.y), dest.width, dest.height), src,
                                   mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedMirror(Image& image, const Rect& dest, const Rect& src, bool mirror) {
    if (TintHidesAll(*this)) {
        return;
    }
    if (!mirror) {
        DrawImageStretched(image, dest, src);
        return;
    }
    if (!SourceInside(image, src)) {
        return;
    }
    mDestImage->DrawImageStretchedMirrored(image, Rect(TransX(dest.x), TransY(dest.y), dest.width, dest.height),
                                           src, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMatrix(Image& image, const Matrix3x3& matrix, const Rect& src, float x, float y) {
    if (TintHidesAll(*this)) {
        return;
    }
    const int savedX = GraphicsHeldInt(static_cast<double>(mTransX));
    const int savedY = GraphicsHeldInt(static_cast<double>(mTransY));
    mTransX = 0;
    mTransY = 0;
    mDestImage->DrawImageMatrix(image, x, y, matrix, mClipRect, Tint(), mDrawMode, src, mLinearBlend,
                                mSecondImage, mSecondSrcRect, mSecondRect, mSecondMatrix);
    mTransX = static_cast<float>(savedX);
    mTransY = static_cast<float>(savedY);
}

void Graphics::DrawImageMatrixWithin(Image& image, const Matrix3x3& matrix, const Rect& src, float x, float y,
                                     const Rect& writable) {
    const Rect outer = mDestImage->replayArea;
    const Rect within = outer.width > 0 && outer.height > 0 ? outer.Intersection(writable) : writable;
    if (within.width <= 0 || within.height <= 0) {
        return;
    }
    mDestImage->replayArea = within;
    DrawImageMatrix(image, matrix, src, x, y);
    mDestImage->replayArea = outer;
}

void Graphics::DrawTiledBox(const Rect& src, const Rect& dest, Image& image) {
    if (src.width <= 0 || src.height <= 0) {
        return;
    }
    const int e = src.width / 3;
    const int h = src.height / 3;
    const int mw = src.width - 2 * e;
    const int mh = src.height - 2 * h;
    const int midX = src.x + e;
    const int rightX = src.x + e + mw;
    const int midY = src.y + h;
    const int bottomY = src.y + h + mh;

    DrawImagePart(image, dest.x, dest.y, Rect(src.x, src.y, e, h));
    DrawImagePart(image, dest.x + dest.width - e, dest.y, Rect(rightX, src.y, e, h));
    DrawImagePart(image, dest.x, dest.y + dest.height - h, Rect(src.x, bottomY, e, h));
    DrawImagePart(image, dest.x + dest.width - e, dest.y + dest.height - h, Rect(rightX, bottomY, e, h));

    const int n = (dest.width - 2 * e + mw - 1) / mw;
    const int m = (dest.height - 2 * h + mh - 1) / mh;
    {
        Graphics edges(*this);
        edges.ClipRect(dest.x + e, dest.y, dest.width - 2 * e, dest.height);
        for (int i = 0; i < n; ++i) {
            edges.DrawImagePart(image, dest.x + e + i * mw, dest.y, Rect(midX, src.y, mw, h));
            edges.DrawImagePart(image, dest.x + e + i * mw, dest.y + dest.height - h, Rect(midX, bottomY, mw, h));
        }
    }
    {
        Graphics edges(*this);
        edges.ClipRect(dest.x, dest.y + h, dest.width, dest.height - 2 * h);
        for (int j = 0; j < m; ++j) {
            edges.DrawImagePart(image, dest.x, dest.y + h + j * mh, Rect(src.x, midY, e, mh));
            edges.DrawImagePart(image, dest.x + dest.width - e, dest.y + h + j * mh, Rect(rightX, midY, e, mh));
        }
    }
    Graphics centre(*this);
    centre.ClipRect(dest.x + e, dest.y + h, dest.width - 2 * e, dest.height - 2 * h);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            centre.DrawImagePart(image, dest.x + e + i * mw, dest.y + h + j * mh, Rect(midX, midY, mw, mh));
        }
    }
}

void Graphics::DrawTiledBox(const Rect& dest, Image& image) {
    DrawTiledBox(Rect(0, 0, image.width, image.height), dest, image);
}

void Graphics::DrawString(const std::u16string& text, int x, int y) {
    if (mFont) {
        mFont->DrawString(*this, x, y, text, mColor, mClipRect);
    }
}

}  // namespace Plix
