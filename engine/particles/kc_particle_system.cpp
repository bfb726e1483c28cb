/*
 * Runs one particle emitter on a fixed-size pool. Init copies and checks a ParticleDesc, sizes the
 * pool and finds the picture. Update then ages, moves, colours and scales the live particles and,
 * while emitting, lets Emit turn the accumulated time into new particles made by Spawn. Draw
 * stretches the picture over each particle with its tint. Live particles are raw pointers into
 * mPool, so they are given back to the pool before it is deleted.
 */
#include "engine/particles/kc_particle_system.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/app/engine_log.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/kc_engine.h"
#include "engine/particles/particle.h"
#include "engine/particles/particle_pool.h"
#include "engine/particles/particle_system_set.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/graphics.h"
#include "engine/app/engine_math.h"
#include "framework/draw/image.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

KCParticleSystem::KCParticleSystem() = default;

KCParticleSystem::KCParticleSystem(const ParticleDesc* desc, KCEffect* owner) {
    // Init's result is not checked: with bad colour keys the system is still passed to
    // RegisterParticleSystem, just without a pool.
    Init(desc);
    RegisterParticleSystem(owner, this);
}

KCParticleSystem::~KCParticleSystem() { Clear(); }

bool KCParticleSystem::Init(const ParticleDesc* desc, TextureRegistry* textures) {
    // A null description returns before Clear, so a system already set up keeps its particles,
    // pool and picture.
    if (!desc) {
        return true;
    }
    Clear();
    mAccumulator = 0;
    mDesc = *desc;
    // mLimit is zeroed before the checks and Clear has already deleted the pool, so a failed check
    // leaves nothing to emit or draw.
    mLimit = 0;

    const int keys = mDesc.colorKeyCount;
    if (keys != 0) {
        if (keys < 2) {
            LogMessage("ERROR: [PS: ] age color count less than 2 !..");
            return false;
        }
        // The keys live in a fixed array: a larger count would read past it.
        if (keys > ParticleDesc::kMaxColorKeys) {
            LogMessage("ERROR: [PS: ] age color count more than %d !..", ParticleDesc::kMaxColorKeys);
            return false;
        }
        if (mDesc.colorKeys[0].age > 0) {
            LogMessage("ERROR: [PS: ] first color age must be equal to 0!..");
            return false;
        }
        if (!(mDesc.colorKeys[keys - 1].age > 1)) {
            LogMessage("ERROR: [PS: ] last color age must be greater than 1!..");
            return false;
        }
    }

    // No rate or no life makes no room; a rate and life beyond reason are held to the system's maximum.
    const float room = std::ceil(mDesc.emissionRate * mDesc.life);
    mLimit = room > 0 ? static_cast<int>(std::min(room, static_cast<float>(kMaxParticles))) : 0;
    CreatePool();
    LoadImage(textures);
    return true;
}

void KCParticleSystem::Stop() {
    mEmitting = false;
    mAccumulator = 0;
}

void KCParticleSystem::Reset() {
    Stop();
    for (Particle* p : mParticles) {
        mPool->Free(p);
    }
    mParticles.clear();
}

void KCParticleSystem::Clear() {
    // Particles go back to the pool before it is deleted. When Init calls this with no pool, the
    // list is already empty, so mPool is never touched.
    for (Particle* p : mParticles) {
        mPool->Free(p);
    }
    mParticles.clear();
    mPool.reset();
    mImage.Release();
}

void KCParticleSystem::LoadImage(TextureRegistry* textures) {
    mImage.Release();
    const std::string_view id = mDesc.GetImage();
    if (id.empty()) {
        return;
    }
    if (!textures && gKCEngine) {
        textures = gKCEngine->GetTextureRegistry();
    }
    if (textures) {
        mImage = textures->Find(std::string(id));
    }
}

void KCParticleSystem::CreatePool() {
    mParticles.reserve(static_cast<size_t>(mLimit));
    mPool = std::make_unique<ParticlePool>(sizeof(Particle), static_cast<size_t>(mLimit) + 1);
}

float KCParticleSystem::Randomize(float x) const {
    // Example: with randomFactor 0.2, x 100 gives 80 when CosmeticRandom returns 0 and 120 when it
    // returns kEngineRandomMax.
    return x * (1.0f + (2.0f * static_cast<float>(CosmeticRandom()) / kEngineRandomMax - 1.0f) * mDesc.randomFactor);
}

void KCParticleSystem::Update(float dt) {
    for (size_t i = 0; i < mParticles.size();) {
        Particle& p = *mParticles[i];
        p.age += dt;
        if (p.age > p.life) {
            // The last particle takes the dead one's place and is processed next.
            mParticles[i] = mParticles.back();
            mParticles.pop_back();
            mPool->Free(&p);
            continue;
        }
        // speedFadeLeft counts down from speedFadeTime to 0, so the particle's own speed fades
        // linearly. With a fade time of 2 and 1.5 left, it moves at 0.75 of its speed; drift
        // always applies in full.
        p.speedFadeLeft = std::max(p.speedFadeLeft - dt, 0.0f);
        // Without a fade time the own speed has faded at once (the ratio would be 0 / 0).
        const float fade = mDesc.speedFadeTime > 0 ? p.speedFadeLeft / mDesc.speedFadeTime : 0.0f;
        p.x += dt * (fade * p.speed * p.directionX);
        p.x += dt * mDesc.driftX;
        p.y += dt * (fade * p.speed * p.directionY);
        p.y += dt * mDesc.driftY;

        float m = p.age / p.life;
        if (!(m >= 0)) {
            m = 0;  // a particle without life at age 0 (0 / 0)
        }
        Colorize(p, m);
        // Example: birth scale 1 and death scale 3 at half its life (m 0.5) give scale 2.
        p.scale = p.birthScale + m * (p.deathScale - p.birthScale);
        ++i;
    }
    // Emission comes after the loop, so new particles skip this frame's ageing and keep Spawn's
    // scale 0, which Draw skips, until the next Update.
    if (mEmitting) {
        mAccumulator += dt;
        Emit();
    }
}

void KCParticleSystem::Colorize(Particle& p, float m) const {
    const int count = mDesc.colorKeyCount;
    if (count == 0) {
        p.color = Color(255, 255, 255, 255);
        return;
    }
    // The first key whose age is above m. The last key's age is above 1, so it is always found while the
    // particle lives; the search still stops at the last key, whatever m is.
    int i = std::max(p.keyIndex, 1);
    while (i < count - 1 && !(mDesc.colorKeys[i].age > m)) {
        ++i;
    }
    p.keyIndex = i;
    const ParticleColorKey& a = mDesc.colorKeys[i - 1];
    const ParticleColorKey& b = mDesc.colorKeys[i];
    float t = (m - a.age) / (b.age - a.age);
    if (!(t >= 0)) {
        t = 0;
    } else if (t > 1) {
        t = 1;
    }
    auto channel = [t](int from, int to) { return static_cast<int>(static_cast<float>(from) + (to - from) * t); };
    p.color = Color(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                    channel(a.alpha, b.alpha));
}

void KCParticleSystem::Emit() {
    // Without a rate the interval would be endless: nothing is emitted.
    if (!mPool || !(mDesc.emissionRate > 0)) {
        return;
    }
    const float interval = 1.0f / mDesc.emissionRate;
    const float whole = mAccumulator / interval;
    // Example: rate 50 gives an interval of 0.02 s. An accumulator of 0.05 holds 2.5 intervals, so
    // 2 particles are made and 0.01 s is kept for the next call.
    const int n = whole >= static_cast<float>(mLimit) ? mLimit : static_cast<int>(whole);
    for (int k = 0; k < n; ++k) {
        // Time that cannot be spent while the system is full stays in the accumulator, so
        // particles come out as soon as room frees, up to mLimit in one call.
        if (static_cast<int>(mParticles.size()) >= mLimit || !mPool->HasFree()) {
            break;
        }
        Particle* p = new (mPool->Alloc()) Particle();
        Spawn(*p);
        mParticles.push_back(p);
        mAccumulator -= interval;
    }
}

void KCParticleSystem::Spawn(Particle& p) const {
    const ParticleDesc& d = mDesc;
    p.speed = (d.randomFlags & ParticleDesc::kRandomSpeed) ? Randomize(d.speed) : d.speed;
    p.x = std::trunc(d.emitterX);
    p.y = std::trunc(d.emitterY);
    p.age = 0;
    p.speedFadeLeft = d.speedFadeTime;
    p.color = Color(0, 0, 0, 0);
    p.scale = 0;
    p.keyIndex = 0;
    p.birthScale = (d.randomFlags & ParticleDesc::kRandomBirthScale) ? Randomize(d.birthScale) : d.birthScale;
    p.deathScale = (d.randomFlags & ParticleDesc::kRandomDeathScale) ? Randomize(d.deathScale) : d.deathScale;
    p.life = (d.randomFlags & ParticleDesc::kRandomLife) ? Randomize(d.life) : d.life;

    if (d.spawnShape == ParticleDesc::kSpawnRect) {
        p.x += std::trunc(Randomize(d.width) - d.width / 2);
        p.y += std::trunc(Randomize(d.height) - d.height / 2);
    } else if (d.spawnShape == ParticleDesc::kSpawnHalfDisc) {
        // Below the emitter: y grows downwards.
        const float a = static_cast<float>(CosmeticRandom()) * kPi / kEngineRandomMax;
        const float r = static_cast<float>(CosmeticRandom()) * d.radius / kEngineRandomMax;
        p.x += std::trunc(r * std::cos(a));
        p.y += std::trunc(r * std::sin(a));
    }

    const float r = static_cast<float>(CosmeticRandom()) / kEngineRandomMax;
    // The angle is the direction plus or minus half the spread, in degrees. A direction of 0 gives
    // (0, 1), moving down; 90 gives (-1, 0), moving left.
    const float angle = ((r - 0.5f) * d.spread + d.direction) * kRadiansPerDegree;
    p.directionX = -std::sin(angle);
    p.directionY = std::cos(angle);
}

void KCParticleSystem::Draw(Plix::Graphics& g) {
    if (mParticles.empty() || mImage.IsEmpty()) {
        return;
    }
    Plix::Image* image = mImage.GetImage();
    if (!image) {
        return;
    }
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const Rect source(0, 0, width, height);
    // The caller's colourising setting and colour are saved here and put back after the loop.
    const bool colorize = g.GetColorizeImages();
    const Color color = g.GetColor();
    g.SetColorizeImages(true);
    for (const Particle* p : mParticles) {
        // Example: a 32 x 32 picture at scale 0.5 is drawn 16 x 16 from x - 8, y - 8.
        const int w = HoldCoordinate(width * p->scale);
        const int h = HoldCoordinate(height * p->scale);
        if (w <= 0 || h <= 0) {
            continue;  // nothing to see: newborn (scale 0) or shrunk away
        }
        g.SetColor(p->color);
        g.DrawImageStretched(*image, Rect(HoldCoordinate(p->x - w / 2), HoldCoordinate(p->y - h / 2), w, h), source);
    }
    g.SetColorizeImages(colorize);
    g.SetColor(color);
}
