#pragma once

#include <cstddef>
#include <map>
#include <memory>

class KCEffect;
class KCParticleSystem;

// Every particle system of the engine, filed under the effect that made it, and their owner: a system lives
// until its effect goes (RemoveOwner, from the effect's destructor) or the set does. Main thread only.
class ParticleSystemSet {
public:
    ParticleSystemSet();
    ~ParticleSystemSet();
    ParticleSystemSet(const ParticleSystemSet&) = delete;
    ParticleSystemSet& operator=(const ParticleSystemSet&) = delete;

    // Takes ownership of the system under owner. Null is ignored.
    void Add(KCEffect* owner, KCParticleSystem* system);
    // Updates every system of the owner by dt seconds.
    void Update(KCEffect* owner, float dt);
    void UpdateAll(float dt);
    // Every system empty and not emitting (a level starts).
    void ResetAll();
    // Deletes every system of the owner: nothing else can reach them once the effect is gone, and a new
    // effect at the same address must not adopt them.
    void RemoveOwner(KCEffect* owner);

    size_t Count(KCEffect* owner) const { return mSystems.count(owner); }
    size_t Size() const { return mSystems.size(); }

private:
    std::multimap<KCEffect*, std::unique_ptr<KCParticleSystem>> mSystems;
};

// Adds the system to the engine's set under owner, which from then on owns it. False, and nothing owns the
// system, while no engine with a set exists.
bool RegisterParticleSystem(KCEffect* owner, KCParticleSystem* system);
// Deletes the owner's systems from the engine's set (an effect's destructor calls it); nothing without an engine.
void UnregisterParticleSystems(KCEffect* owner);
