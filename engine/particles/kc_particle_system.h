#pragma once

#include <memory>
#include <vector>

#include "engine/particles/particle_desc.h"
#include "engine/textures/image_handle.h"

class KCEffect;
class ParticlePool;
class TextureRegistry;
struct Particle;

namespace Plix {
class Graphics;
}

// A sprite emitter: particles from a fixed pool sized for the description, emitted from an accumulator while
// emitting, aged, moved, coloured by the description's colour keys and scaled between birth and death; drawn as
// the description's picture, tinted and stretched, centred on each particle. Main thread only.
class KCParticleSystem {
public:
    // The most particles one system holds, whatever its rate and life (far beyond any effect's need).
    static constexpr int kMaxParticles = 1 << 16;

    // Empty: no pool, no picture, not emitting. Init makes it usable.
    KCParticleSystem();
    // Initialised from the description (null: left empty) with the engine's textures, then registered with the
    // engine's particle systems under the owner effect, which from then on own it (RegisterParticleSystem). The
    // effect functions make their emitters this way, always while the engine runs.
    KCParticleSystem(const ParticleDesc* desc, KCEffect* owner);
    ~KCParticleSystem();
    KCParticleSystem(const KCParticleSystem&) = delete;
    KCParticleSystem& operator=(const KCParticleSystem&) = delete;

    // Drops every particle and the pool, copies the description, checks its colour keys and sizes the pool for
    // ceil(rate x life) live particles. False, with an error in the developer log, for bad colour keys: the
    // system then has no pool and neither emits nor draws. A null description changes nothing and gives true.
    // textures: where the picture is looked up (null: the engine's registry).
    bool Init(const ParticleDesc* desc, TextureRegistry* textures = nullptr);

    // Emission on. Stop: emission off with an empty accumulator; live particles finish their lives.
    void Start() { mEmitting = true; }
    void Stop();
    // Emission off, accumulator empty, every particle gone.
    void Reset();
    // Every particle gone, the pool deleted, the picture given back.
    void Clear();

    // Ages and moves the live particles by dt seconds, removes the dead, then emits what the time allows.
    void Update(float dt);
    // Emits as many particles as the accumulator holds whole intervals, up to the limit.
    void Emit();
    void Draw(Plix::Graphics& g);

    bool IsEmitting() const { return mEmitting; }
    int GetLimit() const { return mLimit; }
    int GetLiveCount() const { return static_cast<int>(mParticles.size()); }
    float GetAccumulator() const { return mAccumulator; }
    const ParticleDesc& GetDesc() const { return mDesc; }
    const std::vector<Particle*>& GetParticles() const { return mParticles; }
    const ParticlePool* GetPool() const { return mPool.get(); }

private:
    void LoadImage(TextureRegistry* textures);
    void CreatePool();
    // x varied by up to +/- the random factor.
    float Randomize(float x) const;
    void Spawn(Particle& p) const;
    void Colorize(Particle& p, float m) const;

    std::vector<Particle*> mParticles;  // in no particular order
    std::unique_ptr<ParticlePool> mPool;
    ParticleDesc mDesc;
    int mLimit = 0;
    float mAccumulator = 0;  // seconds not yet turned into particles
    bool mEmitting = false;
    ImageHandle mImage;  // locked on the first draw
};
