/*
 * Turns float triangle strips into clipped 16.16 fixed-point fans and hands each triangle to the
 * filler that a table picks by texture, alpha, vertex-colour, modulate, format and bilinear flags.
 * RasterizeTriangleStrip commits the texture and builds the fillers' texture view, then derives
 * inclusive clip bounds for the clipper and a half-open rectangle for the fillers, narrowed to the
 * writable rectangle when limited. Each strip triangle is clipped to a polygon, its vertices are
 * converted to fixed point, and the polygon is drawn as a fan. The overloads without a table
 * forward to gTriangleFillers.
 */
#include "rasterizer/triangle_driver.h"

#include <algorithm>
#include <cmath>

#include "rasterizer/clipper.h"

namespace {

// Pixel coordinates the 16.16 vertices can hold.
constexpr int64_t kCoordinateLimit = 32767;

// The clamp to ±32767 keeps a coordinate times 65536 inside int32, so the bounds survive
// conversion to 16.16; for example, 40000 becomes 32767.
int32_t LimitCoordinate(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// Truncation toward zero of a value already scaled to 16.16; NaN reads as 0 and values beyond the int32
// range saturate.
int32_t ToFixed(float scaled) {
    // NaN is tested first because every comparison with it is false. The range tests come before
    // the cast because converting an out-of-range float to int32 is undefined; 2147483648.0f is
    // exactly 2^31.
    if (std::isnan(scaled)) return 0;
    if (scaled <= -2147483648.0f) return INT32_MIN;
    if (scaled >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

// Counts floor(log2(width)) and returns 16 minus it. A width of 256 or 300 gives 8, and a width of
// 1 or less gives 16.
int32_t WidthShift(int32_t width) {
    int halvings = 0;
    for (int32_t w = width; w > 1; w >>= 1) ++halvings;
    return 16 - halvings;
}

}  // namespace

void SelectTriangleFiller(const TriangleFillerTable& table, bool textured, bool alpha, bool vertexColours,
                          bool modulate, const FixedVertex* vertices, void* destBits, int32_t pitch,
                          const FillerTexture* texture, const FillerColor* colour, int32_t format, bool bilinear,
                          const FillerBounds* bounds) {
    const TriangleFiller filler =
        table[TriangleFillerIndex(textured, alpha, vertexColours, modulate, format, bilinear)];
    // A caller-supplied table may hold null entries, which are skipped silently.
    if (filler) filler(vertices, destBits, pitch, texture, colour, bounds);
}

void SelectTriangleFiller(bool textured, bool alpha, bool vertexColours, bool modulate, const FixedVertex* vertices,
                          void* destBits, int32_t pitch, const FillerTexture* texture, const FillerColor* colour,
                          int32_t format, bool bilinear, const FillerBounds* bounds) {
    SelectTriangleFiller(gTriangleFillers, textured, alpha, vertexColours, modulate, vertices, destBits, pitch,
                         texture, colour, format, bilinear, bounds);
}

void RasterizeTriangleStrip(const RasterVertex* vertices, int32_t count, RasterTexture* texture,
                            const FillerColor& colour, int32_t drawMode, const RasterTarget& target, bool bilinear,
                            bool vertexColours) {
    RasterizeTriangleStrip(gTriangleFillers, vertices, count, texture, colour, drawMode, target, bilinear,
                           vertexColours);
}

void RasterizeTriangleStrip(const TriangleFillerTable& table, const RasterVertex* vertices, int32_t count,
                            RasterTexture* texture, const FillerColor& colour, [[maybe_unused]] int32_t drawMode,
                            const RasterTarget& target, bool bilinear, bool vertexColours) {
    // modulate is false only when all four fields are 255.
    const bool modulate = colour.a != 255 || colour.r != 255 || colour.g != 255 || colour.b != 255;
    const bool textured = texture != nullptr;
    bool alpha = false;
    FillerTexture filler{};
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    if (textured) {
        // The owner brings its texels and flags up to date before anything reads them.
        if (texture->commit) texture->commit(texture->owner, *texture);
        // Bilinear sampling always selects an alpha filler for textured draws, even for an opaque
        // texture.
        alpha = texture->hasAlpha || texture->hasTrans || bilinear;
        const int32_t width = texture->width;
        const int32_t height = texture->height;
        filler.texels = texture->texels;
        filler.shift = WidthShift(width);
        // The shift is done on unsigned so that (width - 1) << 16 cannot overflow a signed value;
        // a width of 64 gives 63 << 16 = 4128768.
        filler.maxU = static_cast<int32_t>(static_cast<uint32_t>(width - 1) << 16);
        filler.maxV = static_cast<int32_t>(static_cast<uint32_t>(height - 1) << 16);
        filler.width = width;
        filler.height = height;
        filler.premultiplied = texture->premultiplied;
        const bool readable = texture->texels && width > 0 && height > 0;
        // texelCount stays 0 when the texels are missing or either dimension is not positive. The
        // product is taken in unsigned.
        filler.texelCount = readable ? static_cast<uint32_t>(width) * static_cast<uint32_t>(height) : 0;
        textureWidth = static_cast<float>(width);
        textureHeight = static_cast<float>(height);
    }
    if (count < 3 || !vertices) return;

    // Inclusive clip bounds for the clipper; the fillers get the clip as a half-open pixel rectangle, the
    // last line of defence against any write outside it.
    const RasterRect& clip = target.clip;
    const int32_t left = LimitCoordinate(clip.x);
    const int32_t top = LimitCoordinate(clip.y);
    // The sum is formed in int64 so a large x plus width cannot overflow. For x 10 and width 100,
    // right is 109 and the fillers' x1 becomes 110.
    const int32_t right = LimitCoordinate(int64_t{clip.x} + clip.width - 1);
    const int32_t bottom = LimitCoordinate(int64_t{clip.y} + clip.height - 1);
    if (right < left || bottom < top) return;
    FillerBounds bounds{left, top, right + 1, bottom + 1};
    if (target.limited) {
        const RasterRect& w = target.writable;
        // This intersects with writable, again in int64. An empty intersection returns before any
        // triangle is clipped.
        bounds.x0 = int32_t(std::max<int64_t>(bounds.x0, w.x));
        bounds.y0 = int32_t(std::max<int64_t>(bounds.y0, w.y));
        bounds.x1 = int32_t(std::min<int64_t>(bounds.x1, int64_t{w.x} + w.width));
        bounds.y1 = int32_t(std::min<int64_t>(bounds.y1, int64_t{w.y} + w.height));
        if (bounds.x1 <= bounds.x0 || bounds.y1 <= bounds.y0) return;
    }
    const float leftF = static_cast<float>(left);
    const float rightF = static_cast<float>(right);
    const float topF = static_cast<float>(top);
    const float bottomF = static_cast<float>(bottom);

    ClipPool pool;
    const RasterVertex* clipped[kClipListSize];
    FixedVertex fixed[kMaxClipVertices];
    for (int32_t i = 3; i <= count; ++i) {
        const int32_t j = i - 3;
        const RasterVertex* triangle[3] = {&vertices[j], &vertices[j + 1], &vertices[j + 2]};
        // Reversing every odd triangle keeps the strip's winding consistent: j = 1 yields (1, 3,
        // 2).
        if (j & 1) std::swap(triangle[1], triangle[2]);
        const int n = ClipPolygonToRect(triangle, clipped, leftF, rightF, topF, bottomF, pool);
        // Fewer than 3 vertices means the clipper left nothing to draw, for example a triangle
        // wholly outside the clip.
        if (n < 3) continue;

        for (int k = 0; k < n; ++k) {
            const RasterVertex& in = *clipped[k];
            FixedVertex& out = fixed[k];
            out = FixedVertex{};
            // The clamp holds each clipped vertex inside the inclusive bounds even where clipping
            // arithmetic overshoots them slightly.
            out.x = ToFixed(std::clamp(in.x, leftF, rightF) * 65536.0f);
            out.y = ToFixed(std::clamp(in.y, topF, bottomF) * 65536.0f);
            if (textured) {
                out.u = ToFixed(in.u * textureWidth * 65536.0f);
                out.v = ToFixed(in.v * textureHeight * 65536.0f);
            }
            if (vertexColours) {
                // The colour word is read as A R G B bytes from high to low, each moved to 16.16;
                // 0x80FF0000 gives a = 128 << 16 and r = 255 << 16.
                out.a = static_cast<int32_t>((in.colour >> 24) << 16);
                out.r = static_cast<int32_t>(((in.colour >> 16) & 0xFF) << 16);
                out.g = static_cast<int32_t>(((in.colour >> 8) & 0xFF) << 16);
                out.b = static_cast<int32_t>((in.colour & 0xFF) << 16);
            }
        }

        // fan[0] stays the polygon's first vertex while the other two advance, so n vertices give
        // n - 2 triangles.
        FixedVertex fan[3] = {fixed[0], fixed[1], fixed[2]};
        for (int k = 2; k < n; ++k) {
            fan[1] = fixed[k - 1];
            fan[2] = fixed[k];
            SelectTriangleFiller(table, textured, alpha, vertexColours, modulate, fan, target.bits, target.pitch,
                                 textured ? &filler : nullptr, &colour, target.format, bilinear, &bounds);
        }
    }
}
