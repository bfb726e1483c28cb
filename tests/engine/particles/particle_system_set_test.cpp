/*
 * Checks ParticleSystemSet, which groups particle systems by the effect that owns them. Add files
 * a system under an owner pointer and ignores a null system, Update and UpdateAll advance one
 * owner's systems or all of them, ResetAll empties and stops them in place, RemoveOwner deletes
 * one owner's systems, and destroying the set deletes whatever is left. The free functions
 * RegisterParticleSystem and UnregisterParticleSystems reach the set an engine makes, and a
 * KCParticleSystem built with a description and an owner registers itself there. Picture lock
 * counts taken by Draw show when systems are really deleted.
 */
#include "engine/particles/particle_system_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/kc_engine.h"
#include "engine/effects/kc_effect.h"
#include "engine/particles/kc_particle_system.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/particles/particle_test_support.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using particletest::Desc;

// Effects are only keys here: two distinct addresses stand for two effects.
struct Owners {
    // The two ints exist only for their distinct addresses, which are cast to KCEffect pointers
    // and used as owner keys.
    int a = 0, b = 0;
    KCEffect* first() { return reinterpret_cast<KCEffect*>(&a); }
    KCEffect* second() { return reinterpret_cast<KCEffect*>(&b); }
};

// A started system that emits one particle per update of 0.1 s.
KCParticleSystem* Running(TextureRegistry* textures = nullptr) {
    // Rate 10 and life 100: one particle per 0.1 s, and none dies during a test.
    ParticleDesc d = Desc(10, 100);
    d.SetImage("spark");
    // Returned as a raw pointer; the set it is added to deletes it.
    auto* ps = new KCParticleSystem();
    EXPECT_TRUE(ps->Init(&d, textures));
    ps->Start();
    return ps;
}

TEST(ParticleSystemSet, UpdatesByOwnerOrAllAndResetsAll) {
    Owners owners;
    ParticleSystemSet set;
    KCParticleSystem* a1 = Running();
    KCParticleSystem* a2 = Running();
    KCParticleSystem* b1 = Running();
    set.Add(owners.first(), a1);
    set.Add(owners.first(), a2);
    set.Add(owners.second(), b1);
    // A null system is not stored, so Size stays 3.
    set.Add(owners.second(), nullptr);
    EXPECT_EQ(set.Size(), 3u);
    EXPECT_EQ(set.Count(owners.first()), 2u);

    // Only the first owner's two systems advance.
    set.Update(owners.first(), 0.1f);
    EXPECT_EQ(a1->GetLiveCount(), 1);
    EXPECT_EQ(a2->GetLiveCount(), 1);
    EXPECT_EQ(b1->GetLiveCount(), 0);
    set.UpdateAll(0.1f);
    EXPECT_EQ(a1->GetLiveCount(), 2);
    EXPECT_EQ(b1->GetLiveCount(), 1);

    set.ResetAll();
    for (KCParticleSystem* ps : {a1, a2, b1}) {
        EXPECT_EQ(ps->GetLiveCount(), 0);
        EXPECT_FALSE(ps->IsEmitting());
    }
    // A full second after ResetAll emits nothing, because reset systems are stopped and not just
    // emptied.
    set.UpdateAll(1.0f);
    EXPECT_EQ(a1->GetLiveCount(), 0) << "a reset system stays stopped";
    EXPECT_EQ(set.Size(), 3u) << "reset systems stay registered";
}

TEST(ParticleSystemSet, RemoveOwnerDeletesOnlyThatEffectsSystemsAndFreesTheirPictures) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    enginetest::PictureApp app;
    enginetest::WritePicture(dir, "spark.png", 2, 2, 0xFFFFFFFF);
    TextureRegistry registry(&app);
    registry.Register("spark", "spark.png");
    KCImageDesc* picture = registry.Find("spark").GetDesc();

    Owners owners;
    {
        ParticleSystemSet set;
        for (KCEffect* owner : {owners.first(), owners.first(), owners.second()}) {
            KCParticleSystem* ps = Running(&registry);
            // 0.2 s emits two particles; the zero update then gives them colour and scale, so Draw
            // has something to draw.
            ps->Update(0.2f);
            ps->Update(0.0f);
            Plix::MemoryImage screen(&app);
            screen.Create(8, 8);
            Plix::Graphics g(&screen);
            ps->Draw(g);  // takes a lock on the picture
            set.Add(owner, ps);
        }
        EXPECT_EQ(picture->GetLockCount(), 3);

        // Deleting the first owner's two systems drops their two locks, so 3 becomes 1.
        set.RemoveOwner(owners.first());
        EXPECT_EQ(set.Count(owners.first()), 0u);
        EXPECT_EQ(set.Count(owners.second()), 1u);
        EXPECT_EQ(picture->GetLockCount(), 1);
        set.RemoveOwner(owners.first());  // nothing left: nothing happens
        set.UpdateAll(0.1f);
        EXPECT_EQ(set.Size(), 1u);
    }
    EXPECT_EQ(picture->GetLockCount(), 0) << "the set deletes what is left";
}

// The engine makes its set; a system made for an effect registers there, and the effect's end removes it.
TEST(ParticleSystemSet, SystemsOfAnEffectRegisterWithTheEngineAndGoWithTheEffect) {
    // Real effects: a registered system tells its effect that it now has particles to move.
    struct {
        KCEffect a{"a"}, b{"b"};
        KCEffect* first() { return &a; }
        KCEffect* second() { return &b; }
    } owners;
    const ParticleDesc d = Desc(10, 1);
    // With no engine there is no set to register in, so registration fails and unregistering does
    // nothing.
    EXPECT_FALSE(RegisterParticleSystem(owners.first(), nullptr)) << "no engine, no set";
    UnregisterParticleSystems(owners.first());

    testing_support::TempDir content;
    enginetest::EngineOnFakes fakes;
    {
        auto engine = fakes.MakeEngine(content.path());
        ParticleSystemSet* set = engine->GetParticleSystems();
        ASSERT_NE(set, nullptr);
        // This constructor initialises the system from the description and registers it under the
        // owner; the other two are not kept here because the set owns them.
        auto* mine = new KCParticleSystem(&d, owners.first());
        new KCParticleSystem(&d, owners.first());
        new KCParticleSystem(&d, owners.second());
        EXPECT_EQ(set->Count(owners.first()), 2u);
        // Registering marks the owning effect as no longer quiet.
        EXPECT_FALSE(owners.first()->IsQuiet());
        EXPECT_EQ(mine->GetLimit(), 10) << "initialised from the description";

        UnregisterParticleSystems(owners.first());
        EXPECT_EQ(set->Count(owners.first()), 0u);
        EXPECT_EQ(set->Count(owners.second()), 1u);
    }  // the engine deletes the rest (ASan reports a leak otherwise)
    // Once the engine is gone, unregistering the remaining owner finds no set and does nothing.
    UnregisterParticleSystems(owners.second());
}

}  // namespace
