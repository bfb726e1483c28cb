/*
 * A 15-bit generator separate from the engine's but stepping the same way; an installed source
 * replaces it while it is set.
 */
#include "engine/app/cosmetic_random.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<std::uint32_t> gCosmeticState{1};
std::atomic<EngineRandomSource*> gCosmeticSource{nullptr};

int NextCosmetic()
{
    std::uint32_t state = gCosmeticState.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        // Each step is taken modulo 2^32, and the compare-exchange retries until no other thread
        // has moved the state. Bits 16..30 of the new state give 0..32767.
        next = state * 214013U + 2531011U;
    } while (!gCosmeticState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFFU);
}

}  // namespace

int CosmeticRandom()
{
    if (EngineRandomSource* source = gCosmeticSource.load(std::memory_order_acquire))
        return source->Next();
    return NextCosmetic();
}

float CosmeticRandomFloat(float a, float b)
{
    const float r = static_cast<float>(CosmeticRandom()) / static_cast<float>(kEngineRandomMax);
    // Taking the bounds through min and max lets the clamp work when b < a, and it catches
    // rounding past either end.
    return std::clamp(a + (b - a) * r, std::min(a, b), std::max(a, b));
}

int CosmeticRandomInt(int a, int b)
{
    return b <= a ? a : RandomIntOfDraw(CosmeticRandom(), a, b);
}

void SetCosmeticRandomSource(EngineRandomSource* source)
{
    gCosmeticSource.store(source, std::memory_order_release);
}

void SeedCosmeticRandom(std::uint32_t seed)
{
    gCosmeticState.store(seed, std::memory_order_relaxed);
}
