/*
 * Owns particle systems filed under their effect in a multimap, and updates or resets them per
 * effect or all together. Two free functions connect effects to the running engine's set:
 * registering hands a system over, and unregistering deletes every system of an owner.
 */
#include "engine/particles/particle_system_set.h"

#include "engine/app/kc_engine.h"
#include "engine/effects/kc_effect.h"
#include "engine/particles/kc_particle_system.h"

ParticleSystemSet::ParticleSystemSet() = default;

ParticleSystemSet::~ParticleSystemSet() = default;

void ParticleSystemSet::Add(KCEffect* owner, KCParticleSystem* system) {
    if (system) {
        // The system is wrapped at once so that the set deletes it. An owner may file several
        // systems, and each emplace adds one more.
        mSystems.emplace(owner, std::unique_ptr<KCParticleSystem>(system));
    }
}

void ParticleSystemSet::Update(KCEffect* owner, float dt) {
    const auto range = mSystems.equal_range(owner);
    for (auto it = range.first; it != range.second; ++it) {
        it->second->Update(dt);
    }
}

void ParticleSystemSet::UpdateAll(float dt) {
    for (auto& entry : mSystems) {
        entry.second->Update(dt);
    }
}

void ParticleSystemSet::ResetAll() {
    for (auto& entry : mSystems) {
        entry.second->Reset();
    }
}

void ParticleSystemSet::RemoveOwner(KCEffect* owner) { mSystems.erase(owner); }

bool RegisterParticleSystem(KCEffect* owner, KCParticleSystem* system) {
    ParticleSystemSet* set = gKCEngine ? gKCEngine->GetParticleSystems() : nullptr;
    if (!set) {
        return false;
    }
    set->Add(owner, system);
    // The effect is told only when a real system went to a real owner.
    if (owner && system) {
        owner->ParticlesAdded();
    }
    return true;
}

void UnregisterParticleSystems(KCEffect* owner) {
    if (ParticleSystemSet* set = gKCEngine ? gKCEngine->GetParticleSystems() : nullptr) {
        set->RemoveOwner(owner);
    }
}
