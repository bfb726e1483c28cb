#pragma once

#include <cstdint>

#include "engine/app/engine_random.h"

// The random source of a headless café run: a linear congruential generator with 15-bit results, seeded once, so
// that the same seed gives the same arrivals, orders and idle pauses on every machine. The harness puts it in
// place of the engine's generator for the run (the survival generator's reseeding then changes nothing).
class HarnessRandom final : public EngineRandomSource {
public:
    explicit HarnessRandom(std::uint32_t seed) : mState(seed) {}

    int Next() override
    {
        ++mDraws;
        mState = mState * 1103515245u + 12345u;
        return static_cast<int>((mState >> 16) & 0x7FFFu);
    }

    // How many numbers were drawn so far.
    std::uint64_t Draws() const { return mDraws; }

private:
    std::uint32_t mState;
    std::uint64_t mDraws = 0;
};
