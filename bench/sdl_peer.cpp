/*
 * Measures SDL2's software renderer drawing one benchmark scene. RunPeer makes a surface of the
 * given format and a software renderer on it. For every draw but Fill it also makes a static
 * ARGB8888 texture of the scene's texels. It then turns the scene's quads into one vertex and
 * index list, which each iteration draws and flushes. The helpers in the anonymous namespace
 * choose the blend mode and vertex colours from the PeerDraw member.
 */
#include "bench/sdl_peer.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/sdl_handles.h"

namespace bench {
namespace {


// Only Fill draws without a texture.
bool Textured(PeerDraw draw) { return draw != PeerDraw::Fill; }

// Fill blends only for a translucent vertex alpha: 128 gives BLEND, 255 gives NONE. Copy, CopyTint
// and CopyColours fall to the default and draw with NONE.
bool Blends(PeerDraw draw, int alpha) {
    switch (draw) {
        case PeerDraw::Fill: return alpha < 255;
        case PeerDraw::Blend:
        case PeerDraw::BlendTint:
        case PeerDraw::BlendColours: return true;
        default: return false;
    }
}

// Gives the colour of corner 0..3. The tint members get the tint at each corner. Fill passes
// CornerColour its vertex alpha, while the textured colour members pass 255 because their alpha
// lives in the texels. Copy and Blend get white.
SDL_Color VertexColour(PeerDraw draw, int corner, int alpha) {
    switch (draw) {
        case PeerDraw::CopyTint:
        case PeerDraw::BlendTint: return {kTintR, kTintG, kTintB, kTintA};
        case PeerDraw::Fill:
        case PeerDraw::CopyColours:
        case PeerDraw::BlendColours: {
            const uint32_t c = CornerColour(corner, draw == PeerDraw::Fill ? alpha : 255);
            // Unpacks ARGB: alpha is bits 24..31, red 16..23, green 8..15 and blue 0..7.
            return {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                    static_cast<Uint8>(c >> 24)};
        }
        default: return {255, 255, 255, 255};
    }
}

}  // namespace

const char* PeerDrawName(PeerDraw draw) {
    switch (draw) {
        case PeerDraw::Fill: return "fill";
        case PeerDraw::Copy: return "copy";
        case PeerDraw::CopyTint: return "copy+tint";
        case PeerDraw::CopyColours: return "copy+colours";
        case PeerDraw::Blend: return "blend";
        case PeerDraw::BlendTint: return "blend+tint";
        case PeerDraw::BlendColours: return "blend+colours";
    }
    // Reached only for a value that is none of the enumerators.
    return "?";
}

void RunPeer(benchmark::State& state, uint32_t sdlFormat, PeerDraw draw, int alpha, Shape shape, bool linear) {
    const Scene& scene = GetScene(shape);
    Surface surface(
        SDL_CreateRGBSurfaceWithFormat(0, kTargetWidth, kTargetHeight, SDL_BITSPERPIXEL(sdlFormat), sdlFormat));
    if (!surface) {
        state.SkipWithError((std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError()).c_str());
        return;
    }
    // Fills the surface once, outside the timing; the draws pile up on it across iterations.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0x33, 0x66, 0x99, 0xFF));
    Renderer renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        state.SkipWithError((std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError()).c_str());
        return;
    }
    // The one mode serves both the texture and the draw colour.
    const SDL_BlendMode mode = Blends(draw, alpha) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;

    Texture texture;
    if (Textured(draw)) {
        texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        scene.textureWidth, scene.textureHeight));
        const std::vector<uint32_t>& texels = GetTexels(shape, alpha);
        // The pitch is width * 4 because each texel is a 32-bit ARGB value.
        if (!texture || SDL_UpdateTexture(texture.get(), nullptr, texels.data(), scene.textureWidth * 4) != 0 ||
            SDL_SetTextureBlendMode(texture.get(), mode) != 0 ||
            SDL_SetTextureScaleMode(texture.get(), linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) != 0) {
            state.SkipWithError((std::string("SDL texture: ") + SDL_GetError()).c_str());
            return;
        }
    } else if (SDL_SetRenderDrawBlendMode(renderer.get(), mode) != 0) {
        state.SkipWithError((std::string("SDL_SetRenderDrawBlendMode: ") + SDL_GetError()).c_str());
        return;
    }

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const BenchQuad& q : scene.quads) {
        // base is this quad's first vertex. Indices 0,1,2 and 0,2,3 split the quad along its 0–2
        // diagonal, so the second quad gives 4,5,6,4,6,7.
        const int base = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k)
            vertices.push_back({{q.x[k], q.y[k]}, VertexColour(draw, k, alpha), {q.u[k], q.v[k]}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }

    for (auto _ : state) {
        // The flush makes the renderer carry out its queued drawing inside the timed iteration.
        if (SDL_RenderGeometry(renderer.get(), texture.get(), vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size())) != 0 ||
            SDL_RenderFlush(renderer.get()) != 0) {
            state.SkipWithError((std::string("SDL_RenderGeometry: ") + SDL_GetError()).c_str());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.coveredPixels);
    // kIsIterationInvariantRate multiplies the triangle count by the iterations and divides by the
    // time; kInvert then turns that rate into seconds per triangle.
    state.counters["per_tri"] = benchmark::Counter(static_cast<double>(scene.Triangles()),
                                               benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

}  // namespace bench
