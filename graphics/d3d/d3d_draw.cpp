// The 3-D device's drawing operations: fills, lines and polygons, and the textured blits, which prepare the
// source's texture set and hand the geometry to it.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "graphics/d3d/clip_vertex_list.h"
#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "graphics/display/dd_interface.h"
#include "graphics/software/memory_image.h"

namespace Plix {

namespace {

// Builds a vertex with z 0 and the next field 1, the colour as diffuse, then 0 and the texture
// coordinates. The untextured operations leave u and v at 0, since no texture is bound for them.
TexturedVertex Vertex(float x, float y, uint32_t color, float u = 0.0f, float v = 0.0f) {
    return TexturedVertex{x, y, 0.0f, 1.0f, color, 0u, u, v};
}

// The set without its registration: the device's clean-up walks its own image set while it destroys them.
void DestroySetOnly(MemoryImage* image) {
    if (image) {
        // The pointer is cleared after the delete so that the image refers to no freed set. A
        // later PrepareImage then sees no set and makes a new one.
        delete image->mTextureSet;
        image->mTextureSet = nullptr;
    }
}

}  // namespace

// Each channel is clamped to 0..255 and packed with alpha in the top byte. For example, red 300,
// green -5, blue 128 and alpha 255 give 0xFFFF0080.
uint32_t PackColor(const Color& c) {
    const auto ch = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return ch(c.alpha) << 24 | ch(c.red) << 16 | ch(c.green) << 8 | ch(c.blue);
}

void ReleaseImageTextureSet(MemoryImage& image) {
    ImageTextureSet* set = image.mTextureSet;
    if (!set) {
        return;
    }
    // The owner is read before the delete, because the set's memory is gone afterwards.
    D3DInterface* owner = set->mOwner;
    // The image is detached before its set is freed, so it never holds a pointer to a deleted set.
    image.mTextureSet = nullptr;
    delete set;
    if (owner) {
        // Unregistering takes the display lock when there is a display, the same way PrepareImage
        // registers. This keeps the device's image set consistent with other users of that lock.
        if (owner->mDisplay) {
            std::lock_guard<plat::RecursiveMutex> lock(owner->mDisplay->Lock());
            owner->UnregisterImage(&image);
        } else {
            owner->UnregisterImage(&image);
        }
    }
}

template <typename V>
void DrawClippedFan(D3DInterface& d3d, const Rect& clip, const ClipVertexList<V>& list) {
    // The list is copied because it is const and ClipAgainstPlane rewrites its list in place.
    ClipVertexList<V> fan = list;
    const float left = static_cast<float>(clip.x), top = static_cast<float>(clip.y);
    // Right and bottom are summed in 64 bits, so a large clip.x plus width cannot overflow int.
    const float right = static_cast<float>(static_cast<int64_t>(clip.x) + clip.width);
    const float bottom = static_cast<float>(static_cast<int64_t>(clip.y) + clip.height);
    // Left and top keep coordinates >= the edge and right and bottom keep coordinates < the edge,
    // the same half-open range as OutsideClip. A triangle wholly left of clip.x loses every vertex
    // on the first plane, and each later plane then gets an empty list.
    ClipAgainstPlane(fan, 0, left, true);
    ClipAgainstPlane(fan, 1, top, true);
    ClipAgainstPlane(fan, 0, right, false);
    ClipAgainstPlane(fan, 1, bottom, false);
    // Fewer than 3 vertices enclose no area, so nothing is drawn; nothing is drawn either when
    // there is no device.
    if (fan.Size() > 2 && d3d.GetDevice()) {
        d3d.CheckResult(d3d.GetDevice()->drawPrimitive(plat::kPrimTriangleFan, VertexFormatOf(fan.Data()),
                                                       fan.Data(), static_cast<uint32_t>(fan.Size())),
                        "DrawPrimitive (Tri) 2");
    }
}
// These explicit instantiations exist because the template is only declared in the header. Callers
// using either vertex layout link against these two.
template void DrawClippedFan(D3DInterface&, const Rect&, const ClipVertexList<TexturedVertex>&);
template void DrawClippedFan(D3DInterface&, const Rect&, const ClipVertexList<TwoTextureVertex>&);

void ClipToTextureRange(ClipVertexList<TexturedVertex>& list) {
    // The planes are clipped in the order u >= 0, v >= 0, u < 1, v < 1; position and colour are
    // lerped at each cut. For example, an edge with u going from -0.5 to 0.5 is cut at t = 0.5,
    // halfway along its screen positions.
    ClipAgainstPlane(list, 3, 0.0f, true);
    ClipAgainstPlane(list, 4, 0.0f, true);
    ClipAgainstPlane(list, 3, 1.0f, false);
    ClipAgainstPlane(list, 4, 1.0f, false);
}

bool D3DInterface::PrepareImage(MemoryImage& image) {
    // This check comes before anything touches mTextureSet, so every caller must test the result
    // first.
    if (!mDevice || image.width <= 0 || image.height <= 0) {
        return false;  // a picture without pixels has no grid to draw from
    }
    // This installs the hook that Cleanup uses, so sets are destroyed there without unregistering
    // during its walk.
    if (!sDestroyTextureSet) {
        sDestroyTextureSet = DestroySetOnly;
    }
    bool made = false;
    if (!image.mTextureSet) {
        image.mTextureSet = new ImageTextureSet(mDevice);
        image.mTextureSet->mOwner = this;
        made = true;
        if (mDisplay) {
            std::lock_guard<plat::RecursiveMutex> lock(mDisplay->Lock());
            RegisterImage(&image);
        } else {
            RegisterImage(&image);
        }
    }
    // Purging happens only on the call that created the set. Later calls find the textures already
    // made and leave the bits as they are.
    const bool purge = made && image.mPurgeBits;
    image.mTextureSet->CheckCreateTextures(image, *this);
    // A format of TextureFormatNone means CheckCreateTextures found no usable texture. The image
    // is then reported as not drawable, and is not purged.
    const bool usable = image.mTextureSet->mFormat != TextureFormatNone;
    // The textures now hold the pixels: a purgeable image lets its memory copy go.
    if (purge && usable) {
        image.PurgeBits();
    }
    return usable;
}

bool D3DInterface::RecoverBits(MemoryImage& image) {
    // Without a texture set or a bits buffer to write into, there is nothing to recover, and the
    // result is false.
    return image.mTextureSet && image.mBits && image.mTextureSet->RecoverBits(image, image.mBits, this);
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int mode) {
    if (!BeginDraw()) {
        return;
    }
    SetupDrawMode(mode);
    // The texture is unbound so that the vertex colour alone is drawn.
    CheckResult(mDevice->setTexture(0, 0), "SetTexture NULL");
    const uint32_t c = PackColor(color);
    // Each corner is shifted by half a pixel before the strip is built.
    const float x = static_cast<float>(rect.x) - 0.5f, y = static_cast<float>(rect.y) - 0.5f;
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    // The strip order (top-left, bottom-left, top-right, bottom-right) yields two triangles that
    // cover the rectangle.
    const TexturedVertex v[4] = {Vertex(x, y, c), Vertex(x, y + h, c), Vertex(x + w, y, c),
                                 Vertex(x + w, y + h, c)};
    CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, v, 4), "DrawPrimitive (Rect)");
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) {
    if (!BeginDraw()) {
        return;
    }
    SetupDrawMode(mode);
    CheckResult(mDevice->setTexture(0, 0), "SetTexture NULL");
    const uint32_t c = PackColor(color);
    const float ex = static_cast<float>(x2), ey = static_cast<float>(y2);
    // The extra half-pixel step past the end point makes the last pixel drawn too.
    const TexturedVertex v[3] = {Vertex(static_cast<float>(x1), static_cast<float>(y1), c), Vertex(ex, ey, c),
                                 Vertex(ex + 0.5f, ey + 0.5f, c)};
    CheckResult(mDevice->drawPrimitive(plat::kPrimLineStrip, plat::kFvfTex1, v, 3), "DrawPrimitive (Line)");
}

void D3DInterface::FillPolygon(const int* points, int count, const Rect* clip, const Color& color, int mode,
                               int offsetX, int offsetY) {
    if (!points || count < 3 || !BeginDraw()) {
        return;
    }
    SetupDrawMode(mode);
    CheckResult(mDevice->setTexture(0, 0), "SetTexture NULL");
    const uint32_t c = PackColor(color);
    ClipVertexList<TexturedVertex> list;
    for (int i = 0; i < count; ++i) {
        // Points are x, y pairs, and count counts pairs. The offsets are added in 64 bits so that
        // large values do not overflow int.
        const int64_t x = static_cast<int64_t>(points[2 * i]) + offsetX;
        const int64_t y = static_cast<int64_t>(points[2 * i + 1]) + offsetY;
        list.Append(Vertex(static_cast<float>(x), static_cast<float>(y), c));
    }
    if (clip) {
        DrawClippedFan(*this, *clip, list);
    } else {
        // With no clip, the points go straight to the device as a fan, so they must already
        // describe a convex polygon.
        CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleFan, plat::kFvfTex1, list.Data(),
                                           static_cast<uint32_t>(list.Size())),
                    "DrawPrimitive (FillPoly)");
    }
}

void D3DInterface::Blt(MemoryImage& image, float x, float y, const Rect& source, const Color& color, int mode,
                       bool linear) {
    // PrepareImage must succeed before mTextureSet is used; it also creates that set on first use.
    if (!BeginDraw() || !PrepareImage(image)) {
        return;
    }
    SetupDrawMode(mode);
    SetLinearFilter(linear);
    image.mTextureSet->DrawPieces(*this, x, y, source, PackColor(color));
}

void D3DInterface::BltTransformed(MemoryImage& image, const Rect* clip, const Color& color, int mode,
                                  const Rect& source, const Matrix3x3& m, bool linear, float x, float y,
                                  MemoryImage* mask, const Rect& maskSource, const Rect& maskPlace,
                                  const Matrix3x3& maskMatrix) {
    // The mask needs its own texture set as well. If either image cannot be prepared, nothing is
    // drawn.
    if (!BeginDraw() || !PrepareImage(image) || (mask && !PrepareImage(*mask))) {
        return;
    }
    SetupDrawMode(mode);
    SetLinearFilter(linear);
    const uint32_t c = PackColor(color);
    if (mask) {
        image.mTextureSet->BltTransformedMasked(*this, m, source, c, clip, x, y, *mask->mTextureSet, maskSource,
                                                maskPlace, maskMatrix);
    } else {
        image.mTextureSet->BltTransformed(*this, m, source, c, clip, x, y);
    }
}

void D3DInterface::BltF(MemoryImage& image, float x, float y, const Rect& source, const Rect& clip,
                        const Color& color, int mode) {
    Matrix3x3 m;
    m.Translate(x, y);
    // The translation is carried by the matrix, so the extra offsets are 0. Filtering is always
    // linear here, and there is no mask.
    BltTransformed(image, &clip, color, mode, source, m, true, 0.0f, 0.0f, nullptr, Rect(), Rect(), Matrix3x3());
}

void D3DInterface::BltMirror(MemoryImage& image, float x, float y, const Rect& source, const Color& color, int mode,
                             bool linear) {
    Matrix3x3 m;
    // Read in call order, a source column sx lands at x + width - sx. With width 10 and x 100,
    // column 0 goes to 110 and column 10 goes to 100.
    m.Translate(-static_cast<float>(source.width), 0.0f);
    m.Scale(-1.0f, 1.0f);
    m.Translate(x, y);
    BltTransformed(image, nullptr, color, mode, source, m, linear, 0.0f, 0.0f, nullptr, Rect(), Rect(),
                   Matrix3x3());
}

void D3DInterface::BltStretched(MemoryImage& image, const Rect& dest, const Rect& source, const Rect& clip,
                                const Color& color, int mode, bool fastStretch, bool mirrored) {
    if (source.width <= 0 || source.height <= 0) {
        return;  // no scale maps an empty source
    }
    // For example, a dest width of 200 over a source width of 100 gives sx 2. Mirroring first
    // shifts by -width and then negates the scale, so the image flips within its own width.
    float sx = static_cast<float>(dest.width) / static_cast<float>(source.width);
    const float sy = static_cast<float>(dest.height) / static_cast<float>(source.height);
    Matrix3x3 m;
    if (mirrored) {
        m.Translate(-static_cast<float>(source.width), 0.0f);
        sx = -sx;
    }
    m.Scale(sx, sy);
    m.Translate(static_cast<float>(dest.x), static_cast<float>(dest.y));
    // fastStretch asks for point filtering, so linear is its negation.
    BltTransformed(image, &clip, color, mode, source, m, !fastStretch, 0.0f, 0.0f, nullptr, Rect(), Rect(),
                   Matrix3x3());
}

void D3DInterface::BltRotated(MemoryImage& image, float x, float y, const Rect& clip, const Color& color, int mode,
                              double angle, float centerX, float centerY, const Rect& source) {
    Matrix3x3 m;
    // The matrix moves the centre to the origin, rotates by angle in radians, then moves back and
    // adds x, y, so the image turns about (centerX, centerY).
    m.Translate(-centerX, -centerY);
    m.RotateRadians(static_cast<float>(angle));
    m.Translate(centerX + x, centerY + y);
    BltTransformed(image, &clip, color, mode, source, m, true, 0.0f, 0.0f, nullptr, Rect(), Rect(), Matrix3x3());
}

void D3DInterface::DrawTrianglesTex(const RasterVertex* triangles, int count, const Color& color, int mode,
                                    MemoryImage& image, float offsetX, float offsetY, bool linear) {
    if (!triangles || count <= 0 || !BeginDraw() || !PrepareImage(image)) {
        return;
    }
    SetupDrawMode(mode);
    SetLinearFilter(linear);
    // The count is handed on unchanged, and the offsets shift every triangle.
    image.mTextureSet->DrawTriangles(*this, triangles, count, PackColor(color), offsetX, offsetY);
}

}  // namespace Plix
