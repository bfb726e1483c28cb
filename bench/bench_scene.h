#pragma once

// The geometry both sides of the rasteriser benchmark draw: textured quads on a 1024 x 768 target, with
// their texels and the number of pixels they cover.

#include <cstdint>
#include <vector>

#include "rasterizer/filler_types.h"

namespace bench {

inline constexpr int kTargetWidth = 1024;
inline constexpr int kTargetHeight = 768;

enum class Shape {
    FullScreen,  // one quad over the whole target, texture 1024 x 768 at 1:1
    Sprite0,     // 80 sprites of 64 x 64, axis-aligned, texture 64 x 64 at 1:1
    Sprite30,    // the same sprites rotated by 30 degrees about their centres
    Particle,    // 1024 particles of 8 x 8, texture 8 x 8 at 1:1
    Blit256,     // one 256 x 256 sprite scaled by 1.25 and rotated by 30 degrees (drawn through the driver)
};

const char* ShapeName(Shape shape);

// One quad, corners in drawing order (top-left, top-right, bottom-right, bottom-left before any rotation).
// x, y in target pixels with pixel centres at whole numbers; u, v from 0 to 1 across the texture.
struct BenchQuad {
    float x[4];
    float y[4];
    float u[4];
    float v[4];
};

struct Scene {
    Shape shape;
    int textureWidth;
    int textureHeight;
    std::vector<BenchQuad> quads;  // never overlapping, so their covered pixels add up
    int64_t coveredPixels;         // per drawing of every quad, counted with our own coverage rule
    int64_t Triangles() const { return static_cast<int64_t>(quads.size()) * 2; }
};

// Built once per shape and kept for the whole run.
const Scene& GetScene(Shape shape);

// ARGB texels for the scene's texture: a fixed pseudo-random colour per texel, every alpha equal to `alpha`.
// Built once per (shape, alpha).
const std::vector<uint32_t>& GetTexels(Shape shape, int alpha);

// Per-corner vertex colours for the members and peer draws that use them (near white, so the texture
// still decides the result), with the given alpha.
uint32_t CornerColour(int corner, int alpha);

// The scene as triangles for direct filler calls: (0, 1, 2), (0, 2, 3) of every quad, three records each.
// u, v are scaled to texels; the colour channels are set from CornerColour(corner, vertexAlpha).
std::vector<FixedVertex> FixedTriangles(const Scene& scene, int vertexAlpha);

// The texture record a filler reads, set up as the driver sets it up.
FillerTexture MakeFillerTexture(const std::vector<uint32_t>& texels, int width, int height);

}  // namespace bench
