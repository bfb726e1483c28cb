#pragma once

// What the particle tests share: descriptions in a line, and the engine generator held to scripted draws.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/app/cosmetic_random.h"
#include "engine/particles/particle_desc.h"

namespace particletest {

// Hands out the draws in turn, round and round; installed for its lifetime.
class CyclingRandom final : public EngineRandomSource {
public:
    explicit CyclingRandom(std::vector<int> draws) : draws_(std::move(draws)) { SetCosmeticRandomSource(this); }
    ~CyclingRandom() override { SetCosmeticRandomSource(nullptr); }
    CyclingRandom(const CyclingRandom&) = delete;
    CyclingRandom& operator=(const CyclingRandom&) = delete;
    int Next() override { return draws_[next_++ % draws_.size()]; }

private:
    std::vector<int> draws_;
    std::size_t next_ = 0;
};

// A point emitter of rate x life particles that stand still, white, at scale 1.
inline ParticleDesc Desc(float rate, float life) {
    ParticleDesc d;
    d.emissionRate = rate;
    d.life = life;
    d.birthScale = 1;
    d.deathScale = 1;
    return d;
}

inline void SetKey(ParticleDesc& d, int index, float age, int red, int green, int blue, int alpha) {
    d.colorKeys[index] = {age, red, green, blue, alpha};
}

}  // namespace particletest
