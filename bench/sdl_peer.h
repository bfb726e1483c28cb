#pragma once

// The outside yardstick: SDL2's software renderer drawing the benchmark scenes through SDL_RenderGeometry
// onto a memory surface of the same pixel format, with a texture holding the same texels.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/bench_scene.h"

namespace bench {

enum class PeerDraw {
    Fill,          // no texture, per-corner colours; blend mode BLEND below vertex alpha 255, else NONE
    Copy,          // texture, blend mode NONE, white vertices
    CopyTint,      // texture, blend mode NONE, every vertex the global tint
    CopyColours,   // texture, blend mode NONE, per-corner colours
    Blend,         // texture, blend mode BLEND, white vertices
    BlendTint,     // texture, blend mode BLEND, every vertex the global tint
    BlendColours,  // texture, blend mode BLEND, per-corner colours
};

const char* PeerDrawName(PeerDraw draw);

// The tint that the modulating members of our side use as their global colour.
inline constexpr uint8_t kTintA = 255, kTintR = 230, kTintG = 200, kTintB = 170;

// One benchmark: every quad of the scene in one SDL_RenderGeometry call, flushed, per iteration. `alpha` is
// the texel alpha (the vertex alpha for Fill); `linear` asks for linear texture scaling.
void RunPeer(benchmark::State& state, uint32_t sdlFormat, PeerDraw draw, int alpha, Shape shape, bool linear);

}  // namespace bench
