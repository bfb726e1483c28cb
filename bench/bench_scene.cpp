/*
 * Builds the benchmark scenes, one per Shape, as textured quads with their texture size, and
 * caches each one in a static map on first request. BuildScene lays out the quads, shifts them
 * half a pixel, then counts their coverage by pushing FixedTriangles through one filler. GetTexels
 * depends on the scene's texture size, so it builds the scene first when it is missing.
 * FixedTriangles turns quads into 16.16 fixed-point vertices. MakeFillerTexture fills the texture
 * record a filler reads.
 */
#include "bench/bench_scene.h"

#include <cmath>
#include <map>
#include <utility>

#include "rasterizer/triangle_fillers.h"

namespace bench {
namespace {

BenchQuad AxisQuad(float x, float y, float w, float h) {
    // u and v run from 0 to 1, so the whole texture spans the quad whatever w and h are.
    return {{x, x + w, x + w, x}, {y, y, y + h, y + h}, {0, 1, 1, 0}, {0, 0, 1, 1}};
}

// The quad of size w x h centred on (cx, cy), scaled and rotated about its centre.
BenchQuad TurnedQuad(float cx, float cy, float w, float h, float scale, float degrees) {
    // Worked example for Blit256 (30 degrees, scale 1.25): c is about 1.0825 and s is 0.625, so
    // the corner (-128, -128) lands at about (453.44, 165.44).
    const double angle = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(angle) * scale;
    const double s = std::sin(angle) * scale;
    const float ox[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const float oy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    // Only the u and v of this quad are kept; the loop overwrites every x and y.
    BenchQuad q = AxisQuad(0, 0, w, h);
    for (int k = 0; k < 4; ++k) {
        q.x[k] = static_cast<float>(cx + c * ox[k] - s * oy[k]);
        q.y[k] = static_cast<float>(cy + s * ox[k] + c * oy[k]);
    }
    return q;
}

std::vector<BenchQuad> SpriteGrid(float degrees) {
    // 96-pixel cells hold a 64 x 64 sprite at any rotation (its diagonal is 90.5 pixels).
    std::vector<BenchQuad> quads;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 10; ++col)
            quads.push_back(TurnedQuad(48.0f + 96.0f * col, 48.0f + 96.0f * row, 64, 64, 1.0f, degrees));
    return quads;
}

// Covered pixels of every triangle, by drawing them opaque into an empty buffer and counting what changed.
int64_t CountCoverage(const Scene& scene) {
    // Opaque white into a zeroed buffer makes every touched pixel nonzero, so counting nonzero
    // pixels counts coverage, overlaps included once.
    std::vector<uint32_t> pixels(static_cast<size_t>(kTargetWidth) * kTargetHeight, 0);
    const std::vector<FixedVertex> triangles = FixedTriangles(scene, 255);
    const TriangleFiller fill =
        gTriangleFillers[TriangleFillerIndex(false, false, true, false, kRasterFormatARGB8888, false)];
    const FillerColor white{255, 255, 255, 255};
    const FillerBounds bounds{0, 0, kTargetWidth, kTargetHeight};
    // Steps one triangle (three vertices) at a time. Scenes hold six vertices per quad, so no
    // partial triangle is left over.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        fill(&triangles[i], pixels.data(), kTargetWidth * 4, nullptr, &white, &bounds);
    int64_t covered = 0;
    for (uint32_t p : pixels) covered += p != 0;
    return covered;
}

Scene BuildScene(Shape shape) {
    Scene scene{shape, 0, 0, {}, 0};
    switch (shape) {
        case Shape::FullScreen:
            scene.textureWidth = kTargetWidth;
            scene.textureHeight = kTargetHeight;
            scene.quads.push_back(AxisQuad(0, 0, kTargetWidth, kTargetHeight));
            break;
        case Shape::Sprite0:
        case Shape::Sprite30:
            scene.textureWidth = scene.textureHeight = 64;
            scene.quads = SpriteGrid(shape == Shape::Sprite0 ? 0.0f : 30.0f);
            break;
        case Shape::Particle:
            scene.textureWidth = scene.textureHeight = 8;
            for (int row = 0; row < 32; ++row)
                for (int col = 0; col < 32; ++col)
                    scene.quads.push_back(AxisQuad(256.0f + 16.0f * col, 128.0f + 16.0f * row, 8, 8));
            break;
        case Shape::Blit256:
            scene.textureWidth = scene.textureHeight = 256;
            scene.quads.push_back(TurnedQuad(512.0f, 384.0f, 256, 256, 1.25f, 30.0f));
            break;
    }
    // Corners half a pixel up-left of the pixel centres, as the image blits place them: an axis-aligned quad
    // then samples each texel at its centre (the 1:1 copy the framework issues), not across texel edges.
    for (BenchQuad& q : scene.quads) {
        for (int k = 0; k < 4; ++k) {
            q.x[k] -= 0.5f;
            q.y[k] -= 0.5f;
        }
    }
    // Counted once per scene, since GetScene keeps the result.
    scene.coveredPixels = CountCoverage(scene);
    return scene;
}

}  // namespace

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::FullScreen: return "full";
        case Shape::Sprite0: return "sprite0";
        case Shape::Sprite30: return "sprite30";
        case Shape::Particle: return "particle";
        case Shape::Blit256: return "blit256";
    }
    // Reached only for a value outside the enum's named cases.
    return "?";
}

const Scene& GetScene(Shape shape) {
    static std::map<Shape, Scene> scenes;
    auto it = scenes.find(shape);
    // Node-based std::map entries do not move, so references returned earlier stay valid as more
    // shapes are added.
    if (it == scenes.end()) it = scenes.emplace(shape, BuildScene(shape)).first;
    return it->second;
}

const std::vector<uint32_t>& GetTexels(Shape shape, int alpha) {
    static std::map<std::pair<Shape, int>, std::vector<uint32_t>> textures;
    auto it = textures.find({shape, alpha});
    if (it == textures.end()) {
        const Scene& scene = GetScene(shape);
        std::vector<uint32_t> texels(static_cast<size_t>(scene.textureWidth) * scene.textureHeight);
        // The same seed for every shape and alpha. Textures of equal size get the same colours and
        // differ only in their alpha byte.
        uint32_t state = 0x2545F491u;
        for (uint32_t& t : texels) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the linear congruential state become RGB.
            t = (static_cast<uint32_t>(alpha) << 24) | (state >> 8);
        }
        it = textures.emplace(std::make_pair(shape, alpha), std::move(texels)).first;
    }
    return it->second;
}

uint32_t CornerColour(int corner, int alpha) {
    static constexpr uint32_t kRgb[4] = {0xFFFFFF, 0xFFE0C8, 0xE0FFE0, 0xC8E0FF};
    // The & 3 keeps any corner number inside the four-entry table.
    return (static_cast<uint32_t>(alpha) << 24) | kRgb[corner & 3];
}

std::vector<FixedVertex> FixedTriangles(const Scene& scene, int vertexAlpha) {
    // 16.16 fixed point: 1.5 becomes 98304.
    auto fixed = [](float value) { return static_cast<int32_t>(value * 65536.0f); };
    std::vector<FixedVertex> out;
    out.reserve(scene.quads.size() * 6);
    for (const BenchQuad& q : scene.quads) {
        // Splits each quad along the 0-2 diagonal.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const uint32_t c = CornerColour(k, vertexAlpha);
            // Each channel is widened to 16.16: alpha 255 becomes 16711680. A u of 1 on a 64-wide
            // texture becomes 64.0, which is 4194304.
            out.push_back(FixedVertex{fixed(q.x[k]), fixed(q.y[k]), static_cast<int32_t>((c >> 24) << 16),
                                      static_cast<int32_t>(((c >> 16) & 0xFF) << 16),
                                      static_cast<int32_t>(((c >> 8) & 0xFF) << 16),
                                      static_cast<int32_t>((c & 0xFF) << 16),
                                      fixed(q.u[k] * static_cast<float>(scene.textureWidth)),
                                      fixed(q.v[k] * static_cast<float>(scene.textureHeight))});
        }
    }
    return out;
}

FillerTexture MakeFillerTexture(const std::vector<uint32_t>& texels, int width, int height) {
    int halvings = 0;
    // Counts how often the width halves before reaching 1: 64 gives 6, so the second field is 10.
    // A width of 8 gives 3 and 13.
    for (int w = width; w > 1; w >>= 1) ++halvings;
    // The next fields hold the last texel column and row in 16.16 (63 << 16 for a width of 64),
    // then the width, the texel count and the height.
    return FillerTexture{texels.data(),
                         16 - halvings,
                         static_cast<int32_t>(static_cast<uint32_t>(width - 1) << 16),
                         static_cast<int32_t>(static_cast<uint32_t>(height - 1) << 16),
                         width,
                         static_cast<uint32_t>(width) * static_cast<uint32_t>(height),
                         height};
}

}  // namespace bench
