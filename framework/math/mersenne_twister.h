#pragma once

#include <array>
#include <cstdint>

namespace Plix {

// The MT19937 generator. It differs from the reference only in that seed 0 stands for 4357 and Next() clears
// the top bit of each tempered output, giving 31-bit values. Not thread-safe: callers serialise their use.
class MersenneTwister {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    explicit MersenneTwister(uint32_t seed = kDefaultSeed) { Seed(seed); }

    void Seed(uint32_t seed);
    uint32_t Next();
    // max x Next() / (2^31 - 1), in [0, max] with both ends reachable.
    float NextFloat(float max);
    float RandomFloat(float max) { return NextFloat(max); }

private:
    void Twist();

    std::array<uint32_t, 624> state_{};
    int index_ = 624;
};

// The process-wide generator, seeded with 4357 until the application seeds it.
MersenneTwister& GlobalRandom();
float RandFloat(float max);
void SeedRand(uint32_t seed);

}  // namespace Plix
