#pragma once

#include <cstdint>

#include "engine/app/engine_random.h"

// The randomness of how the game looks and sounds: particles, animation variants and idle restarts, the wobbles
// of effects, the order of music tracks. It has a source of its own, apart from the engine's, which every random
// number of play comes from: a change of art or music never changes which clients come or what they order.
// The same 15-bit generator as the engine's; any thread.

int CosmeticRandom();
// a + (b - a) * r with r in [0, 1], held between a and b (as RandomFloat).
float CosmeticRandomFloat(float a, float b);
// As RandomInt, from this source.
int CosmeticRandomInt(int a, int b);
// A source set here must outlive its use; nullptr restores the own generator.
void SetCosmeticRandomSource(EngineRandomSource* source);
void SeedCosmeticRandom(std::uint32_t seed);
