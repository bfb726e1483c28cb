// A texture set's drawing: the 1:1 blit, the matrix blit and textured triangles, cell by cell.

#include <algorithm>
#include <cmath>

#include "graphics/d3d/clip_vertex_list.h"
#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "rasterizer/raster_vertex.h"

namespace Plix {

namespace {

// The part of the source rectangle that lies on the image; false when none does.
bool SourceOnImage(const Rect& source, int width, int height, Rect& walk) {
    // The sums use 64 bits, so x + width cannot overflow. For example, source (-10, 5, 50, 50) on
    // a 30 x 40 image gives (0, 5, 30, 35).
    const int64_t left = std::max<int64_t>(source.x, 0), top = std::max<int64_t>(source.y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(source.x) + source.width, width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(source.y) + source.height, height);
    if (right <= left || bottom <= top) {
        return false;
    }
    walk = Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top));
    return true;
}

// Calls each(cell, cx, cy, w, h, uL, vT, uR, vB) for the part of every cell that the source rectangle covers on
// the image, row by row: (cx, cy) is the part's first image pixel, w x h its size, uL..uR, vT..vB its texture
// coordinates.
template <typename Each>
void ForEachCellPart(const ImageTextureSet& set, const Rect& source, Each&& each) {
    Rect walk;
    // Sources that are empty or lie off the image call nothing.
    if (source.width <= 0 || source.height <= 0 || !SourceOnImage(source, set.mWidth, set.mHeight, walk)) {
        return;
    }
    const int endX = walk.x + walk.width, endY = walk.y + walk.height;
    for (int cy = walk.y; cy < endY;) {
        int rowHeight = 0;
        for (int cx = walk.x; cx < endX;) {
            // Requests the rest of the walk rectangle, which GetTexture cuts down to the current
            // cell.
            int w = endX - cx, h = endY - cy;
            float uL, vT, uR, vB;
            const TexturePiece& cell = set.GetTexture(cx, cy, w, h, uL, vT, uR, vB);
            // A part of no size means the point has left the grid, and the walk stops instead of
            // spinning in place.
            if (w <= 0 || h <= 0) {
                return;
            }
            each(cell, cx, cy, w, h, uL, vT, uR, vB);
            cx += w;
            // The row advances by the height of its last part.
            rowHeight = h;
        }
        cy += rowHeight;
    }
}

}  // namespace

void ImageTextureSet::DrawPieces(D3DInterface& d3d, float x, float y, const Rect& source, uint32_t color) {
    // A set without a device draws nothing.
    if (!mDevice) {
        return;
    }
    ForEachCellPart(*this, source, [&](const TexturePiece& cell, int cx, int cy, int w, int h, float uL, float vT,
                                       float uR, float vB) {
        // Texel centres on pixel centres.
        const float sx = x + static_cast<float>(cx - source.x) - 0.5f;
        const float sy = y + static_cast<float>(cy - source.y) - 0.5f;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The strip order is top-left, bottom-left, top-right, bottom-right, making two triangles
        // that cover the part.
        const TexturedVertex v[4] = {{sx, sy, 0, 1, color, 0, uL, vT},
                                     {sx, sy + fh, 0, 1, color, 0, uL, vB},
                                     {sx + fw, sy, 0, 1, color, 0, uR, vT},
                                     {sx + fw, sy + fh, 0, 1, color, 0, uR, vB}};
        // Each part binds its own cell's texture, because its coordinates are relative to that
        // cell.
        d3d.CheckResult(mDevice->setTexture(0, cell.texture), "SetTexture gTexture");
        d3d.CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, v, 4),
                        "DrawPrimitive (Tri) 1");
    });
}

void ImageTextureSet::BltTransformed(D3DInterface& d3d, const Matrix3x3& m, const Rect& source, uint32_t color,
                                     const Rect* clip, float x, float y) {
    if (!mDevice) {
        return;
    }
    ForEachCellPart(*this, source, [&](const TexturePiece& cell, int cx, int cy, int w, int h, float uL, float vT,
                                       float uR, float vB) {
        // Corners are in source-local pixels, so the matrix maps the source rectangle's origin
        // onto (x, y).
        const float lx = static_cast<float>(cx - source.x), ly = static_cast<float>(cy - source.y);
        const auto corner = [&](float px, float py, float u, float v) {
            const Vector2 p = m.TransformPoint({px, py});
            return TexturedVertex{p.x + (x - 0.5f), p.y + (y - 0.5f), 0, 1, color, 0, u, v};
        };
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const TexturedVertex c0 = corner(lx, ly, uL, vT), c1 = corner(lx, ly + fh, uL, vB);
        const TexturedVertex c2 = corner(lx + fw, ly, uR, vT), c3 = corner(lx + fw, ly + fh, uR, vB);
        // The clip path is used only when some corner lies outside the clip; otherwise the quad is
        // sent as it is.
        const bool needsClip = clip && (OutsideClip(*clip, c0.x, c0.y) || OutsideClip(*clip, c1.x, c1.y) ||
                                        OutsideClip(*clip, c2.x, c2.y) || OutsideClip(*clip, c3.x, c3.y));
        d3d.CheckResult(mDevice->setTexture(0, cell.texture), "SetTexture gTexture");
        // Stage 0 reads coordinate set 0, and stage 1 is emptied and disabled so only this cell's
        // texture colours the quad.
        mDevice->setTextureStageState(0, plat::kTssTexCoordIndex, 0);
        d3d.CheckResult(mDevice->setTexture(1, 0), "SetTexture gTexture");
        mDevice->setTextureStageState(1, plat::kTssColorOp, plat::kTopDisable);
        mDevice->setTextureStageState(1, plat::kTssAlphaOp, plat::kTopDisable);
        if (needsClip) {
            // The fan goes round the quad as c0, c1, c3, c2, unlike the zigzag order the strip
            // uses.
            ClipVertexList<TexturedVertex> fan;
            fan.Append(c0);
            fan.Append(c1);
            fan.Append(c3);
            fan.Append(c2);
            DrawClippedFan(d3d, *clip, fan);
        } else {
            const TexturedVertex v[4] = {c0, c1, c2, c3};
            d3d.CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, v, 4),
                            "DrawPrimitive (Tri) 3");
        }
    });
}

void ImageTextureSet::DrawTriangles(D3DInterface& d3d, const RasterVertex* triangles, int count, uint32_t color,
                                    float ox, float oy) {
    // count is a number of triangles, so triangles must hold 3 x count vertices.
    if (!mDevice || !triangles || count <= 0 || mCells.empty()) {
        return;
    }
    const auto vertex = [&](const RasterVertex& r) {
        // A non-zero vertex colour overrides color. u and v, which span the whole image, become
        // piece units through mMaxU and mMaxV.
        return TexturedVertex{r.x + ox, r.y + oy, 0, 1, r.colour ? r.colour : color, 0, r.u * mMaxU, r.v * mMaxV};
    };
    // When the image fits in one piece both ways, every triangle samples cell 0 and is batched
    // without splitting.
    if (mMaxU <= 1.0f && mMaxV <= 1.0f) {
        constexpr int kBatch = 100;
        TexturedVertex batch[kBatch * 3];
        d3d.CheckResult(mDevice->setTexture(0, mCells[0].texture), "SetTexture gTexture");
        int filled = 0;
        for (int t = 0; t < count; ++t) {
            for (int k = 0; k < 3; ++k) {
                batch[filled * 3 + k] = vertex(triangles[t * 3 + k]);
            }
            // Flushes every 100 triangles and at the last one, so 250 triangles go out as 100, 100
            // and 50.
            if (++filled == kBatch || t == count - 1) {
                d3d.CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleList, plat::kFvfTex1, batch,
                                                       static_cast<uint32_t>(filled * 3)),
                                "DrawPrimitive (TriList)");
                filled = 0;
            }
        }
        return;
    }
    for (int t = 0; t < count; ++t) {
        TexturedVertex v[3];
        float minU = 0, maxU = 0, minV = 0, maxV = 0;
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            v[k] = vertex(triangles[t * 3 + k]);
            finite = finite && std::isfinite(v[k].u) && std::isfinite(v[k].v);
            minU = k ? std::min(minU, v[k].u) : v[k].u;
            maxU = k ? std::max(maxU, v[k].u) : v[k].u;
            minV = k ? std::min(minV, v[k].v) : v[k].v;
            maxV = k ? std::max(maxV, v[k].v) : v[k].v;
        }
        // Triangles with non-finite texture coordinates are skipped.
        if (!finite) {
            continue;
        }
        // Only cells the triangle's texture range touches (bounded before any conversion to int).
        const int c0 = static_cast<int>(std::clamp(std::floor(minU), 0.0f, static_cast<float>(mColumns)));
        const int c1 = static_cast<int>(std::clamp(std::ceil(maxU), 0.0f, static_cast<float>(mColumns)));
        const int r0 = static_cast<int>(std::clamp(std::floor(minV), 0.0f, static_cast<float>(mRows)));
        const int r1 = static_cast<int>(std::clamp(std::ceil(maxV), 0.0f, static_cast<float>(mRows)));
        // Example: u from 0.5 to 1.3 gives c0 = 0 and c1 = 2, so columns 0 and 1 each get the
        // triangle, clipped to their part.
        for (int r = r0; r < r1; ++r) {
            for (int c = c0; c < c1; ++c) {
                const TexturePiece& cell = mCells[static_cast<size_t>(r * mColumns + c)];
                ClipVertexList<TexturedVertex> list;
                for (const TexturedVertex& src : v) {
                    TexturedVertex p = src;
                    // Moves the coordinates into the cell's own frame, where 0..1 spans one piece.
                    p.u -= static_cast<float>(c);
                    p.v -= static_cast<float>(r);
                    // Coordinates count whole pieces; a remainder cell's texture is smaller.
                    if (r == mRows - 1) {
                        p.v *= static_cast<float>(mPieceHeight) / static_cast<float>(cell.height);
                    }
                    if (c == mColumns - 1) {
                        // With 256-wide pieces and a 64-wide remainder texture, the factor is 4: a
                        // local u of 0.1 (25.6 pixels) becomes 0.4 of the 64 texels.
                        p.u *= static_cast<float>(mPieceWidth) / static_cast<float>(cell.width);
                    }
                    list.Append(p);
                }
                // Cuts the triangle to this cell's texture range. Fewer than three vertices left
                // means the triangle misses the cell.
                ClipToTextureRange(list);
                if (list.Size() > 2) {
                    d3d.CheckResult(mDevice->setTexture(0, cell.texture), "SetTexture gTexture");
                    // The clipped polygon is sent as one fan with this cell's texture.
                    d3d.CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleFan, plat::kFvfTex1, list.Data(),
                                                           static_cast<uint32_t>(list.Size())),
                                    "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

}  // namespace Plix
