/*
 * Creates, starts, stops and draws particle emitters bound to an effect. Emitter returns the
 * emitter already bound under an id, or builds one from a ParticleDesc (GoalStars for the goal
 * stars, WorkSmoke for a station's smoke), registers it with RegisterParticleSystem and binds it,
 * so later calls reuse it instead of building another. FuncOnGoalExpertPSEffect and
 * FuncOnWorkerWorkingPSEffect start emitters; RenderPSFunc draws and StopPSFunc stops whatever is
 * bound from kBindEmitterFirst to kBindEmitterLast. Both descriptions begin and end their white
 * colour keys at kWhiteFaint.
 */
#include "engine/app/content_names.h"
#include "engine/effects/particle_effect_functions.h"

#include <memory>
#include <string>

#include "engine/effects/kc_effect.h"
#include "engine/particles/kc_particle_system.h"
#include "engine/particles/particle_desc.h"
#include "engine/particles/particle_system_set.h"
#include "framework/draw/graphics.h"

namespace {

constexpr int kWhiteFaint = 1;  // alpha of the first and last colour keys: particles fade in and out
constexpr int kOpaque = 255;

void AddKey(ParticleDesc& desc, float age, int alpha)
{
    // Appends a white key at colorKeyCount and advances it; each description here adds three or
    // four keys.
    desc.colorKeys[desc.colorKeyCount++] = {age, 255, 255, 255, alpha};
}

ParticleDesc GoalStars(bool big)
{
    ParticleDesc desc;
    // The two star sizes differ in texture, speed, life and drift; both emit from the fixed point
    // 400, 300 with a spread of 360.
    desc.SetImage(big ? names::texture::kFxGoalStarBig : names::texture::kFxGoalStarSmall);
    desc.emissionRate = 30;
    desc.speed = big ? 300.0f : 400.0f;
    desc.birthScale = 0.3f;
    desc.deathScale = 1.2f;
    desc.life = big ? 0.8f : 1.0f;
    desc.spawnShape = ParticleDesc::kSpawnPoint;
    desc.emitterX = 400;
    desc.emitterY = 300;
    desc.driftY = big ? 50.0 : 20.0;
    desc.direction = 0;
    desc.spread = 360;
    desc.speedFadeTime = 1.3f;
    desc.randomFactor = 0.5f;
    desc.randomFlags = ParticleDesc::kRandomBirthScale | ParticleDesc::kRandomDeathScale |
                       ParticleDesc::kRandomSpeed | ParticleDesc::kRandomLife;
    AddKey(desc, 0.0f, kWhiteFaint);
    AddKey(desc, 0.1f, kOpaque);
    AddKey(desc, 1.01f, kWhiteFaint);
    return desc;
}

// Where a station's smoke rises: its corner and direction for the way the part faces.
struct SmokeCorner {
    float dx, dy, direction;
};

SmokeCorner CornerFor(const std::string& orient, bool mirrored)
{
    // Mirroring flips dx and picks another direction. Any other orient, including the empty string
    // used when none is bound, gives no offset and direction 0.
    if (orient == "tr")
        return mirrored ? SmokeCorner{-25, -5, 139} : SmokeCorner{25, -5, 228};
    if (orient == "br")
        return mirrored ? SmokeCorner{-24, 2, 20} : SmokeCorner{24, 2, -60};
    return {0, 0, 0};
}

ParticleDesc WorkSmoke(float x, float y, const SmokeCorner& corner)
{
    ParticleDesc desc;
    desc.SetImage(names::texture::kFxWorkSmoke);
    desc.emissionRate = 5;
    desc.speed = 30;
    desc.birthScale = 0.5f;
    desc.deathScale = 1.0f;
    desc.life = 1.5f;
    desc.spawnShape = ParticleDesc::kSpawnPoint;
    desc.emitterX = x + corner.dx;
    desc.emitterY = y + corner.dy;
    desc.direction = corner.direction;
    desc.spread = 180;
    desc.speedFadeTime = 1.5f;
    desc.randomFactor = 0.5f;
    desc.randomFlags = ParticleDesc::kRandomDeathScale | ParticleDesc::kRandomLife;
    AddKey(desc, 0.0f, kWhiteFaint);
    AddKey(desc, 0.2f, kOpaque);
    AddKey(desc, 0.8f, kOpaque);
    AddKey(desc, 1.01f, kWhiteFaint);
    return desc;
}

KCParticleSystem* BoundEmitter(const KCEffect& effect, int id)
{
    return static_cast<KCParticleSystem*>(effect.GetBinding(id));
}

// The emitter bound under id, made from the description when there is none yet. Null while no engine keeps
// particle systems: an emitter nobody owned would outlive its effect.
KCParticleSystem* Emitter(KCEffect& effect, int id, const ParticleDesc& desc)
{
    if (KCParticleSystem* bound = BoundEmitter(effect, id))
        return bound;
    // Held in a unique_ptr so a refused registration destroys it on return; once registered and
    // bound, release hands it on.
    auto system = std::make_unique<KCParticleSystem>();
    system->Init(&desc);
    if (!RegisterParticleSystem(&effect, system.get()))
        return nullptr;
    effect.Bind(id, system.get());
    return system.release();
}

}  // namespace

int FuncOnGoalExpertPSEffect(CallBackArgs* args)
{
    if (!args || !args->effect)
        return 1;
    KCEffect& effect = *args->effect;
    // Exact comparisons: only calls at t = 0 and t = 1 act. A later start reuses the bound
    // emitters instead of making new ones.
    if (args->t == 0.0f) {
        for (const bool big : {false, true}) {
            if (KCParticleSystem* stars = Emitter(effect, kBindEmitterFirst + (big ? 1 : 0), GoalStars(big)))
                stars->Start();
        }
    } else if (args->t == 1.0f) {
        // An emitter never made is not found, so nothing is stopped for it.
        for (const int id : {int{kBindEmitterFirst}, kBindEmitterFirst + 1}) {
            if (KCParticleSystem* stars = BoundEmitter(effect, id))
                stars->Stop();
        }
    }
    return 1;
}

int FuncOnWorkerWorkingPSEffect(KCEffect* effect)
{
    if (!effect)
        return 1;
    KCParticleSystem* smoke = BoundEmitter(*effect, kBindEmitterFirst);
    // Position, orient and mirror are read only when the emitter is first made; later calls
    // restart it where it was first placed.
    if (!smoke) {
        const auto* orient = static_cast<const std::string*>(effect->GetBinding(kBindPartOrient));
        const auto* mirror = static_cast<const bool*>(effect->GetBinding(kBindPartMirror));
        // No orient binding gives the empty string and so the zero corner; no mirror binding
        // counts as not mirrored.
        const SmokeCorner corner = CornerFor(orient ? *orient : std::string(), mirror && *mirror);
        const auto x = static_cast<float>(effect->GetBindingInt(kBindPartX));
        const auto y = static_cast<float>(effect->GetBindingInt(kBindPartY));
        smoke = Emitter(*effect, kBindEmitterFirst, WorkSmoke(x, y, corner));
    }
    if (smoke)
        smoke->Start();
    return 1;
}

int RenderPSFunc(KCEffect* effect)
{
    auto* g = effect ? static_cast<Plix::Graphics*>(effect->GetBinding(kBindGraphics)) : nullptr;
    if (!g)
        return 0;
    // Walks the whole id range and skips ids with nothing bound.
    for (int id = kBindEmitterFirst; id <= kBindEmitterLast; ++id) {
        if (KCParticleSystem* emitter = BoundEmitter(*effect, id))
            emitter->Draw(*g);
    }
    return 1;
}

int StopPSFunc(KCEffect* effect)
{
    // The drawing context is bound only for the length of one draw; what counts here is that one ever was.
    if (!effect || !effect->WasGraphicsBound())
        return 0;
    for (int id = kBindEmitterFirst; id <= kBindEmitterLast; ++id) {
        if (KCParticleSystem* emitter = BoundEmitter(*effect, id))
            emitter->Stop();
    }
    return 1;
}
