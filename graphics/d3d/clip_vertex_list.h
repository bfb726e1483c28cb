#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/draw/rect.h"
#include "platform/gl/gl_device.h"

namespace Plix {

class D3DInterface;

// The two pre-transformed vertex layouts the drawing operations send: one texture (0x1C4) and two (0x244).
using TexturedVertex = plat::GLVertexTex1;
using TwoTextureVertex = plat::GLVertexTex2;

// Coordinates by index: 0 x, 1 y, 2 z, 3 u, 4 v (and 5 s, 6 t with two textures).
inline float& VertexCoord(TexturedVertex& v, int k) {
    float* f[5] = {&v.x, &v.y, &v.z, &v.u, &v.v};
    return *f[k];
}
inline float& VertexCoord(TwoTextureVertex& v, int k) {
    float* f[7] = {&v.x, &v.y, &v.z, &v.u, &v.v, &v.s, &v.t};
    return *f[k];
}
inline float VertexCoord(const TexturedVertex& v, int k) { return VertexCoord(const_cast<TexturedVertex&>(v), k); }
inline float VertexCoord(const TwoTextureVertex& v, int k) {
    return VertexCoord(const_cast<TwoTextureVertex&>(v), k);
}
inline constexpr uint32_t VertexFormatOf(const TexturedVertex*) { return plat::kFvfTex1; }
inline constexpr uint32_t VertexFormatOf(const TwoTextureVertex*) { return plat::kFvfTex2; }

// A vertex list with room for 100 vertices inside it, so clipping a quad or a triangle allocates nothing;
// beyond that the capacity doubles on the heap.
template <typename V>
class ClipVertexList {
public:
    static constexpr size_t kInline = 100;

    ClipVertexList() = default;
    ClipVertexList(const ClipVertexList& other) { *this = other; }
    ClipVertexList& operator=(const ClipVertexList& other) {
        if (this != &other) {
            mSize = 0;
            for (size_t i = 0; i < other.mSize; ++i) {
                Append(other[i]);
            }
        }
        return *this;
    }

    void Append(const V& v) {
        if (mSize == mCapacity) {
            Grow();
        }
        Data()[mSize++] = v;
    }
    void Clear() { mSize = 0; }
    size_t Size() const { return mSize; }
    V* Data() { return mHeap ? mHeap.get() : mInlineStore; }
    const V* Data() const { return mHeap ? mHeap.get() : mInlineStore; }
    V& operator[](size_t i) { return Data()[i]; }
    const V& operator[](size_t i) const { return Data()[i]; }

private:
    void Grow() {
        const size_t capacity = mCapacity * 2;
        std::unique_ptr<V[]> heap(new V[capacity]);
        std::copy(Data(), Data() + mSize, heap.get());
        mHeap = std::move(heap);
        mCapacity = capacity;
    }

    V mInlineStore[kInline];
    std::unique_ptr<V[]> mHeap;
    size_t mSize = 0;
    size_t mCapacity = kInline;
};

// a + (b - a) t for position and texture coordinates; z, rhw and specular stay a's; a diffuse colour that
// differs is interpolated per 8-bit channel, truncated toward zero.
template <typename V>
V LerpVertex(const V& a, const V& b, float t) {
    V r = a;
    constexpr int kCoords = sizeof(V) == sizeof(TexturedVertex) ? 5 : 7;
    for (int k = 0; k < kCoords; ++k) {
        if (k == 2) {
            continue;
        }
        VertexCoord(r, k) = VertexCoord(a, k) + (VertexCoord(b, k) - VertexCoord(a, k)) * t;
    }
    if (a.diffuse != b.diffuse) {
        uint32_t packed = 0;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const float ca = static_cast<float>(a.diffuse >> shift & 0xFF);
            const float cb = static_cast<float>(b.diffuse >> shift & 0xFF);
            const int c = std::clamp(static_cast<int>(ca + (cb - ca) * t), 0, 255);
            packed |= static_cast<uint32_t>(c) << shift;
        }
        r.diffuse = packed;
    }
    return r;
}

// Sutherland-Hodgman against one plane: coordinate k kept where >= value (keepAtLeast) or < value.
template <typename V>
void ClipAgainstPlane(ClipVertexList<V>& list, int k, float value, bool keepAtLeast) {
    ClipVertexList<V> out;
    const size_t n = list.Size();
    if (n >= 2) {
        const auto inside = [&](V& v) {
            return keepAtLeast ? VertexCoord(v, k) >= value : VertexCoord(v, k) < value;
        };
        for (size_t i = 0; i < n; ++i) {
            V& a = list[(i + n - 1) % n];
            V& b = list[i];
            const bool ina = inside(a), inb = inside(b);
            if (ina != inb) {
                const float t = (value - VertexCoord(a, k)) / (VertexCoord(b, k) - VertexCoord(a, k));
                out.Append(LerpVertex(a, b, t));
            }
            if (inb) {
                out.Append(b);
            }
        }
    }
    list = out;
}

// Whether a screen position lies outside clip.x <= x < clip.x + width, clip.y <= y < clip.y + height.
inline bool OutsideClip(const Rect& clip, float x, float y) {
    return x < static_cast<float>(clip.x) || y < static_cast<float>(clip.y) ||
           x >= static_cast<float>(static_cast<int64_t>(clip.x) + clip.width) ||
           y >= static_cast<float>(static_cast<int64_t>(clip.y) + clip.height);
}

// Keeps the part of a convex fan inside the clip rectangle and draws it as a fan when 3 or more remain.
template <typename V>
void DrawClippedFan(D3DInterface& d3d, const Rect& clip, const ClipVertexList<V>& list);

// Keeps u and v within [0, 1) (textured triangles cut per cell).
void ClipToTextureRange(ClipVertexList<TexturedVertex>& list);

}  // namespace Plix
