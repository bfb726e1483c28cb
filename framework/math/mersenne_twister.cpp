/*
 * Produces 31-bit pseudorandom integers and floats from a 624-word state, and keeps one
 * process-wide generator for the free functions. Seed fills the state and marks it used up, so the
 * first Next() calls Twist before reading. After that, each Next() takes one word and tempers it,
 * and a new Twist follows every 624 draws.
 */
#include "framework/math/mersenne_twister.h"

#include <cstddef>

namespace Plix {

namespace {

constexpr std::size_t kN = 624;
constexpr std::size_t kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

}  // namespace

void MersenneTwister::Seed(uint32_t seed) {
    // So Seed(0) and Seed(4357) give the same sequence.
    if (seed == 0)
        seed = kDefaultSeed;
    state_[0] = seed;
    for (std::size_t i = 1; i < kN; ++i) {
        const uint32_t prev = state_[i - 1];
        state_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    index_ = static_cast<int>(kN);
}

void MersenneTwister::Twist() {
    for (std::size_t i = 0; i < kN; ++i) {
        // The modulo wraps the last words onto ones already rewritten earlier in this same pass.
        const uint32_t y = (state_[i] & kUpperMask) | (state_[(i + 1) % kN] & kLowerMask);
        state_[i] = state_[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    index_ = 0;
}

uint32_t MersenneTwister::Next() {
    if (index_ >= static_cast<int>(kN))
        Twist();
    uint32_t y = state_[static_cast<std::size_t>(index_++)];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & kLowerMask;
}

float MersenneTwister::NextFloat(float max) {
    // Computed in double; a Next() of 2147483647 gives max itself.
    return static_cast<float>(static_cast<double>(max) * (static_cast<double>(Next()) / 2147483647.0));
}

MersenneTwister& GlobalRandom() {
    // Built on first use, so that static initialisers in other files may already draw from it; until the
    // application seeds it, its sequence is the one for 4357.
    static MersenneTwister generator(MersenneTwister::kDefaultSeed);
    return generator;
}

float RandFloat(float max) { return GlobalRandom().RandomFloat(max); }

void SeedRand(uint32_t seed) { GlobalRandom().Seed(seed); }

}  // namespace Plix
