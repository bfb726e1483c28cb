/*
 * Exercises KCParticleSystem and its ParticlePool. Init checks a ParticleDesc and sizes a pool
 * from rate times life, Start and Stop switch emission, and each Update adds the elapsed time to
 * an accumulator, emits one particle per interval of 1 / rate, then ages, moves, colours and
 * scales the live particles and drops those past their life. Where a case needs exact positions,
 * random draws are scripted with CyclingRandom lists; otherwise the seeded generator is used.
 * Drawing is checked on real software and display surfaces, with the picture supplied by a
 * TextureRegistry over files in a temporary folder.
 */
#include "engine/particles/kc_particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/particles/particle.h"
#include "engine/particles/particle_pool.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/scripted_random.h"
#include "tests/engine/particles/particle_test_support.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/graphics/display/dd_image_test_support.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using particletest::CyclingRandom;
using particletest::Desc;
using particletest::SetKey;

// Starts the system on the description and runs it until its first particle is out (rate 1: one second);
// that particle, or null (with a failure) when none came.
const Particle* EmitFirst(KCParticleSystem& ps, const ParticleDesc& d) {
    // A refused description ends the helper with a recorded failure.
    if (!ps.Init(&d)) {
        ADD_FAILURE() << "Init refused the description";
        return nullptr;
    }
    ps.Start();
    ps.Update(1.0f);
    if (ps.GetLiveCount() != 1) {
        ADD_FAILURE() << ps.GetLiveCount() << " particles after the first second";
        return nullptr;
    }
    // The particle comes back as emitted: age 0, not yet coloured or scaled by any update.
    return ps.GetParticles()[0];
}

TEST(ParticleSystem, LiveCountNeverPassesTheLimitOfRateTimesLife) {
    const struct {
        const char* name;
        std::vector<int> draws;  // empty: the seeded generator
    } cases[] = {
        {"every life the longest (1.5 s)", {kEngineRandomMax}},
        {"lives, scales and speeds at random", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded for each case, so the random case repeats exactly.
        SeedCosmeticRandom(7);
        enginetest::NoPlayDraws noPlay;
        std::unique_ptr<CyclingRandom> scripted;
        // An empty draw list leaves the seeded generator in charge.
        if (!c.draws.empty()) scripted = std::make_unique<CyclingRandom>(c.draws);

        ParticleDesc d = Desc(30, 1.0f);
        d.speed = 50;
        d.randomFactor = 0.5f;
        // With randomFactor 0.5 a life can reach 1.5 s, longer than the 1 s the limit is computed
        // from, so without the limit up to 45 would be alive at once.
        d.randomFlags = ParticleDesc::kRandomBirthScale | ParticleDesc::kRandomDeathScale |
                        ParticleDesc::kRandomSpeed | ParticleDesc::kRandomLife;
        KCParticleSystem ps;
        ASSERT_TRUE(ps.Init(&d));
        EXPECT_EQ(ps.GetLimit(), 30);
        // The pool holds one block more than the limit: 31 blocks for a limit of 30.
        EXPECT_EQ(ps.GetPool()->GetBlockCount(), 31u);
        ps.Start();
        int most = 0;
        // 300 frames of 1/60 s run five seconds, well past the longest life, so the count has time
        // to reach its ceiling.
        for (int frame = 0; frame < 300; ++frame) {
            ps.Update(1.0f / 60);
            most = std::max(most, ps.GetLiveCount());
            ASSERT_LE(ps.GetLiveCount(), 30) << "frame " << frame;
        }
        EXPECT_EQ(most, 30);
        // Every particle came from the pool's blocks; none needed the heap fallback.
        EXPECT_EQ(ps.GetPool()->GetHeapCount(), 0u) << "emission never falls back to the heap";
    }
}

TEST(ParticleSystem, EmitsOneParticlePerIntervalOfAccumulatedTime) {
    // Rate 10 gives an interval of 0.1 s, and a life of 100 keeps every particle alive throughout.
    ParticleDesc d = Desc(10, 100);
    KCParticleSystem ps;
    ASSERT_TRUE(ps.Init(&d));
    // An update before Start emits nothing.
    ps.Update(1.0f);
    EXPECT_EQ(ps.GetLiveCount(), 0) << "not started";
    ps.Start();
    // 20 steps of 0.05 s make 1.0 s, which is ten intervals and so ten particles.
    for (int i = 0; i < 20; ++i) ps.Update(0.05f);
    EXPECT_EQ(ps.GetLiveCount(), 10);
    // 0.35 s more covers three intervals (13 in all) and leaves 0.05 s in the accumulator towards
    // the next one.
    ps.Update(0.35f);
    EXPECT_EQ(ps.GetLiveCount(), 13);
    EXPECT_NEAR(ps.GetAccumulator(), 0.05f, 1e-5f);
}

TEST(ParticleSystem, StopLetsParticlesFinishAndStartResumesWithAnEmptyAccumulator) {
    ParticleDesc d = Desc(10, 1.0f);
    KCParticleSystem ps;
    ASSERT_TRUE(ps.Init(&d));
    ps.Start();
    // Rate 10 and life 1: 0.5 s emits five particles, and the next 0.05 s is half an interval, so
    // it emits none.
    ps.Update(0.5f);
    ps.Update(0.05f);  // half an interval waiting
    const int live = ps.GetLiveCount();
    EXPECT_EQ(live, 5);

    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    // While stopped, ages still advance but no particle is emitted.
    ps.Update(0.3f);
    EXPECT_EQ(ps.GetLiveCount(), live) << "nothing new, nothing dies early";
    ps.Update(0.7f);
    // After 0.3 + 0.7 + 0.1 = 1.1 s more, even the youngest of the five is older than its 1 s
    // life.
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetLiveCount(), 0);

    // Start clears the accumulator, so the half interval held since before Stop counts for nothing
    // and a full 0.1 s is needed again.
    ps.Start();
    ps.Update(0.05f);
    EXPECT_EQ(ps.GetLiveCount(), 0) << "the half interval from before the stop is gone";
    ps.Update(0.05f);
    EXPECT_EQ(ps.GetLiveCount(), 1);
}

TEST(ParticleSystem, ColourKeysInterpolateBetweenTheKeysAroundTheAge) {
    ParticleDesc d = Desc(1, 1.0f);
    d.birthScale = 1;
    d.deathScale = 3;
    d.colorKeyCount = 3;
    // Keys take an age fraction and r, g, b, a. The first key sits at 0 and the last one past 1,
    // which Init requires (see the refused cases below).
    SetKey(d, 0, 0.0f, 0, 10, 0, 1);
    SetKey(d, 1, 0.1f, 201, 20, 0, 255);
    SetKey(d, 2, 1.01f, 0, 30, 0, 1);
    KCParticleSystem ps;
    const Particle* first = EmitFirst(ps, d);
    ASSERT_NE(first, nullptr);
    const Particle& p = *first;
    EXPECT_EQ(p.color, Color(0, 0, 0, 0)) << "a newborn is transparent until its first update";
    EXPECT_EQ(p.scale, 0.0f);

    ps.Update(0.05f);  // m = 0.05: halfway between the first two keys
    // (0 + 201) / 2 = 100.5 gives 100, (10 + 20) / 2 = 15 and (1 + 255) / 2 = 128, so channels
    // truncate; keyIndex names the upper key of the pair, and scale runs from birth 1 to death 3
    // by age over life: 1 + 2 × 0.05 = 1.1.
    EXPECT_EQ(p.color, Color(100, 15, 0, 128));
    EXPECT_EQ(p.keyIndex, 1);
    EXPECT_FLOAT_EQ(p.scale, 1.1f);

    ps.Update(0.45f);  // m = 0.5: t = 0.4 / 0.91 between the last two
    // t ≈ 0.4396: 201 − 201t ≈ 112.6 gives 112, 20 + 10t ≈ 24.4 gives 24, and 255 − 254t ≈ 143.3
    // gives 143; scale is 1 + 2 × 0.5 = 2.
    EXPECT_EQ(p.color, Color(112, 24, 0, 143));
    EXPECT_EQ(p.keyIndex, 2);
    EXPECT_FLOAT_EQ(p.scale, 2.0f);
}

TEST(ParticleSystem, ParticleWithoutLifeStaysOnItsKeys) {
    // A randomised life can come out as 0; at age 0 its age over life is 0 / 0.
    CyclingRandom lowest({0});
    ParticleDesc d = Desc(10, 1.0f);
    d.randomFactor = 1;
    // With randomFactor 1, draw 0 brings the life down to 0, as the check on life below shows.
    d.randomFlags = ParticleDesc::kRandomLife;
    d.colorKeyCount = 2;
    SetKey(d, 0, 0.0f, 10, 20, 30, 40);
    SetKey(d, 1, 1.5f, 50, 60, 70, 80);
    KCParticleSystem ps;
    ASSERT_TRUE(ps.Init(&d));
    ps.Start();
    ps.Update(0.1f);
    ASSERT_EQ(ps.GetLiveCount(), 1);
    // Stopped, so no second particle joins before the checks.
    ps.Stop();
    // An update of 0 leaves age 0 with life 0. The particle takes its first key's colour and a
    // scale of 1 rather than a 0 / 0 fraction, while keyIndex already points at the second key.
    ps.Update(0);
    const Particle& p = *ps.GetParticles()[0];
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_EQ(p.keyIndex, 1);
    EXPECT_EQ(p.color, Color(10, 20, 30, 40));
    EXPECT_EQ(p.scale, 1.0f);
    ps.Update(0.01f);
    // Any positive age is past a life of 0, so the particle is gone.
    EXPECT_EQ(ps.GetLiveCount(), 0);
}

TEST(ParticleSystem, DirectionAndSpreadAimTheParticles) {
    const struct {
        const char* name;
        float direction, spread;
        int draw;  // the one random draw of the direction
        double dx, dy;  // motion over 0.5 s at 100 px/s
    } cases[] = {
        {"0 degrees: straight down", 0, 0, 16383, 0, 50},
        {"180 degrees: straight up", 180, 0, 16383, 0, -50},
        {"90 degrees: to the left", 90, 0, 16383, -50, 0},
        {"spread 360, lowest draw: up", 0, 360, 0, 0, -50},
        {"spread 360, a quarter: to the right", 0, 360, 8192, 50, 0},
        {"spread 360, highest draw: up", 0, 360, kEngineRandomMax, 0, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Direction is in degrees from straight down (positive y) towards −x, and spread is
        // centred on it. With spread 360 the lowest draw gives direction − 180 (up), a quarter of
        // the range gives −90 (right), and the highest draw comes round to up again.
        CyclingRandom draws({c.draw});
        ParticleDesc d = Desc(1, 10);
        d.speed = 100;
        // A huge fade time keeps the speed near 100 px/s, so 0.5 s moves about 50 px.
        d.speedFadeTime = 1e9f;  // no fade to speak of
        d.direction = c.direction;
        d.spread = c.spread;
        d.emitterX = 200;
        d.emitterY = 100;
        KCParticleSystem ps;
        const Particle* p = EmitFirst(ps, d);
        ASSERT_NE(p, nullptr);
        ps.Update(0.5f);
        EXPECT_NEAR(p->x - 200, c.dx, 0.02);
        EXPECT_NEAR(p->y - 100, c.dy, 0.02);
    }
}

TEST(ParticleSystem, SpeedFadesOverItsTimeWhileDriftStaysConstant) {
    // A middle draw with the default direction and no spread aims straight down.
    CyclingRandom middle({16383});
    ParticleDesc d = Desc(1, 10);
    d.speed = 100;
    // Speed fades over 1 s, while the drift of 10 px/s in x is untouched by the fade.
    d.speedFadeTime = 1;
    d.driftX = 10;
    d.emitterY = 0;
    KCParticleSystem ps;
    const Particle* first = EmitFirst(ps, d);
    ASSERT_NE(first, nullptr);
    ps.Stop();
    const Particle& p = *first;
    ps.Update(0.5f);  // half faded: 0.5 x 100 x 0.5
    // Each step moves by the speed faded to the end of that step: 0.5 × 100 × (1 − 0.5) = 25.
    EXPECT_NEAR(p.y, 25, 1e-3);
    EXPECT_NEAR(p.x, 5, 1e-3);
    ps.Update(0.5f);  // faded out
    ps.Update(1.0f);
    // The second step ends at full fade and adds no y, so y stays 25 while drift over 0.5 + 0.5 +
    // 1.0 = 2 s brings x to 20.
    EXPECT_NEAR(p.y, 25, 1e-3);
    EXPECT_NEAR(p.x, 20, 1e-3);

    // Without a fade time the particle's own speed is gone at once (not 0 / 0).
    d.speedFadeTime = 0;
    // Init on a used system starts it empty, since EmitFirst finds exactly one particle again.
    const Particle* second = EmitFirst(ps, d);
    ASSERT_NE(second, nullptr);
    ps.Update(1.0f);
    const Particle& q = *second;
    // A fade time of 0 leaves the particle no speed of its own, so y stays exactly 0 and only
    // drift moves x.
    EXPECT_EQ(q.y, 0.0);
    EXPECT_NEAR(q.x, 10, 1e-3);
}

TEST(ParticleSystem, SpawnShapesPlaceParticlesAroundTheTruncatedEmitter) {
    const struct {
        const char* name;
        int shape;
        int draw;
        double x, y;
    } cases[] = {
        {"point", ParticleDesc::kSpawnPoint, 16383, 100, 50},
        {"rectangle, widest draw", ParticleDesc::kSpawnRect, kEngineRandomMax, 160, 80},
        {"rectangle, narrowest draw", ParticleDesc::kSpawnRect, 0, 80, 40},
        {"half disc, middle draw: below", ParticleDesc::kSpawnHalfDisc, 16383, 100, 69},
        {"half disc, highest draw: left", ParticleDesc::kSpawnHalfDisc, kEngineRandomMax, 60, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CyclingRandom draws({c.draw});
        ParticleDesc d = Desc(1, 10);
        d.spawnShape = c.shape;
        d.width = 40;
        d.height = 20;
        d.radius = 40;
        d.randomFactor = 1;
        // The emitter's fractions are cut off, so a point spawn lands exactly on (100, 50) and
        // shape offsets are added to those whole pixels; the exact comparisons depend on this.
        d.emitterX = 100.7f;
        d.emitterY = 50.2f;
        KCParticleSystem ps;
        const Particle* p = EmitFirst(ps, d);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
    }
}

TEST(ParticleSystem, InitRefusesBadColourKeysAndNothingEmitsWithoutRate) {
    const struct {
        const char* name;
        int count;
        float firstAge, lastAge;
        float rate;
        bool ok;
        int limit;
        int live;  // after two seconds of emission
    } cases[] = {
        {"no keys", 0, 0, 0, 30, true, 30, 30},
        {"two good keys", 2, 0, 1.01f, 30, true, 30, 30},
        {"one key", 1, 0, 1.01f, 30, false, 0, 0},
        {"a negative count", -3, 0, 1.01f, 30, false, 0, 0},
        {"more keys than the record holds", 9, 0, 1.01f, 30, false, 0, 0},
        {"first key after 0", 2, 0.1f, 1.01f, 30, false, 0, 0},
        {"last key at 1", 2, 0, 1.0f, 30, false, 0, 0},
        {"rate 0", 0, 0, 0, 0, true, 0, 0},
        {"a negative rate", 0, 0, 0, -5, true, 0, 0},
        {"a rate beyond reason", 0, 0, 0, 1e30f, true, KCParticleSystem::kMaxParticles,
         KCParticleSystem::kMaxParticles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rate comes from the case and the life is 1 s, so the expected limit equals the rate.
        ParticleDesc d = Desc(c.rate, 1.0f);
        d.colorKeyCount = c.count;
        // Ages are set only where the count fits the key array, so the refused counts (negative,
        // 9) never index past it.
        if (c.count >= 2 && c.count <= ParticleDesc::kMaxColorKeys) {
            d.colorKeys[0].age = c.firstAge;
            d.colorKeys[c.count - 1].age = c.lastAge;
        }
        KCParticleSystem ps;
        // A refused description leaves limit 0 and no pool. A rate of 0 or below is accepted but
        // gives limit 0, and a huge rate is capped at kMaxParticles.
        EXPECT_EQ(ps.Init(&d), c.ok);
        EXPECT_EQ(ps.GetLimit(), c.limit);
        EXPECT_EQ(ps.GetPool() != nullptr, c.ok);
        // A refused system, or one without rate, stays empty whatever it is asked to do.
        ps.Start();
        ps.Update(2.0f);
        EXPECT_EQ(ps.GetLiveCount(), c.live);
    }
    KCParticleSystem ps;
    // Init(nullptr) returns true and builds no pool.
    EXPECT_TRUE(ps.Init(nullptr)) << "a null description changes nothing";
    EXPECT_EQ(ps.GetPool(), nullptr);
}

TEST(ParticleSystem, ResetEmptiesAndStopsAndClearGivesBackThePool) {
    ParticleDesc d = Desc(10, 5);
    KCParticleSystem ps;
    ASSERT_TRUE(ps.Init(&d));
    ps.Start();
    // Rate 10 over 1.05 s gives ten particles, with 0.05 s left in the accumulator.
    ps.Update(1.05f);
    EXPECT_EQ(ps.GetLiveCount(), 10);
    // Reset kills every particle, stops emission, empties the accumulator and returns all blocks,
    // but keeps the pool.
    ps.Reset();
    EXPECT_EQ(ps.GetLiveCount(), 0);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(ps.GetAccumulator(), 0.0f);
    EXPECT_EQ(ps.GetPool()->GetUsedCount(), 0u);
    // Clear releases the pool itself; later updates find no pool and do nothing.
    ps.Clear();
    EXPECT_EQ(ps.GetPool(), nullptr);
    ps.Update(1.0f);  // no pool: nothing happens
    EXPECT_EQ(ps.GetLiveCount(), 0);
}

TEST(ParticlePool, HandsOutItsBlocksThenFallsBackToTheHeap) {
    // Two blocks, each big enough for a Particle.
    ParticlePool pool(sizeof(Particle), 2);
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    EXPECT_FALSE(pool.HasFree());
    EXPECT_EQ(pool.GetHeapCount(), 0u);
    void* c = pool.Alloc();
    EXPECT_EQ(pool.GetHeapCount(), 1u);
    EXPECT_EQ(pool.GetUsedCount(), 3u);
    // Every block, from the pool or the heap, is aligned for any type, and pool blocks lie exactly
    // one block size apart, so the block size is the stride between them.
    for (void* block : {a, b, c})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), static_cast<ptrdiff_t>(pool.GetBlockSize()));

    pool.Free(c);  // deleted, not stacked (ASan sees a leak or a double free otherwise)
    EXPECT_EQ(pool.GetHeapCount(), 0u);
    EXPECT_FALSE(pool.HasFree());
    pool.Free(a);
    // Freeing null does nothing.
    pool.Free(nullptr);
    EXPECT_TRUE(pool.HasFree());
    EXPECT_EQ(pool.Alloc(), a) << "the block given back last is handed out next";
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.GetUsedCount(), 0u);

    // With no blocks at all, every Alloc goes to the heap and Free deletes it.
    ParticlePool none(sizeof(Particle), 0);
    void* heap = none.Alloc();
    EXPECT_EQ(none.GetHeapCount(), 1u);
    none.Free(heap);
}

// Real images drawn through the real drawing context; the picture comes from the texture registry.
class ParticleDrawTest : public testing::Test {
protected:
    ParticleDrawTest() : here(dir.path()) {
        // A 4 × 2 white picture, so the particle's tint alone decides its colour wherever tinting
        // is applied.
        enginetest::WritePicture(dir, "spark.png", 4, 2, 0xFFFFFFFF);
        registry.Register("spark", "spark.png");
        // A 64 × 64 software canvas that starts all zero, as the pixel checks assume.
        screen.Create(64, 64);
    }

    // One red particle of 12 x 6 pixels at (20, 30), coloured and scaled (it was emitted by the update before).
    void Emit(KCParticleSystem& ps) {
        ParticleDesc d = Desc(1, 10);
        d.SetImage("spark");
        // Scale 3 stretches the 4 × 2 picture to 12 × 6.
        d.birthScale = d.deathScale = 3;
        d.emitterX = 20;
        d.emitterY = 30;
        d.colorKeyCount = 2;
        SetKey(d, 0, 0.0f, 255, 0, 0, 255);
        // Both keys are opaque red, so the colour stays the same through the whole life.
        SetKey(d, 1, 1.5f, 255, 0, 0, 255);
        ASSERT_TRUE(ps.Init(&d, &registry));
        ps.Start();
        // At rate 1, one second emits the single particle.
        ps.Update(1.0f);
        ASSERT_EQ(ps.GetLiveCount(), 1);
    }

    // Pixels are 32-bit words stored row by row, 64 per row.
    uint32_t At(int x, int y) { return screen.GetBits()[y * 64 + x]; }

    // The rectangle (20 - 6, 30 - 3) to (25, 32), and the pixels just outside it.
    static constexpr std::pair<int, int> kInside[] = {{14, 27}, {25, 27}, {14, 32}, {25, 32}, {20, 30}};
    static constexpr std::pair<int, int> kOutside[] = {{13, 27}, {26, 27}, {14, 26}, {14, 33}};

    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    enginetest::PictureApp app;
    TextureRegistry registry{&app};
    Plix::MemoryImage screen{&app};
};

TEST_F(ParticleDrawTest, DrawsThePictureStretchedAndCentredOnEachParticle) {
    KCParticleSystem ps;
    Emit(ps);
    {
        Plix::Graphics g(&screen);
        ps.Draw(g);
    }
    EXPECT_EQ(At(20, 30), 0u) << "a newborn has scale 0 until its first update";
    EXPECT_EQ(registry.Find("spark").GetDesc()->GetLockCount(), 1) << "locked by the first draw";

    // An update of 0 ages nothing but gives the particle its key colour and its scale of 3.
    ps.Update(0);
    Plix::Graphics g(&screen);
    g.SetColor(Color(1, 2, 3, 4));
    ps.Draw(g);
    EXPECT_FALSE(g.GetColorizeImages()) << "the context's tint setting is given back";
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    // A software image takes stretched pictures untinted; the display's surfaces tint them (below).
    for (auto [x, y] : kInside) EXPECT_EQ(At(x, y) >> 24, 0xFFu) << x << "," << y;
    for (auto [x, y] : kOutside) EXPECT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(ParticleDrawTest, OnTheDisplaysSurfaceEachParticleTintsThePicture) {
    ddtest::App display(ddtest::Layout::k8888);
    // An 8888 display surface filled with opaque black.
    std::unique_ptr<Plix::DDImage> surface = display.Filled(64, 64, 0xFF000000);
    KCParticleSystem ps;
    Emit(ps);
    ps.Update(0);
    Plix::Graphics g(surface.get());
    g.SetFastStretch(true);  // as the screen is drawn on a 2-D display
    ps.Draw(g);
    for (auto [x, y] : kInside) {
        const uint32_t rgb = ddtest::SurfaceWord(*surface, x, y) & 0xFFFFFF;
        // Inside, red is near full and green and blue are zero: the white picture took the
        // particle's red tint.
        EXPECT_GE(rgb >> 16, 0xF0u) << x << "," << y;
        EXPECT_EQ(rgb & 0xFFFF, 0u) << x << "," << y;
    }
    for (auto [x, y] : kOutside) EXPECT_EQ(ddtest::SurfaceWord(*surface, x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(ParticleDrawTest, WithoutAPictureNothingIsDrawn) {
    // An empty id and an unknown id both leave the system without a picture, yet Init still
    // accepts them.
    for (const char* id : {"", "not-registered"}) {
        SCOPED_TRACE(id);
        ParticleDesc d = Desc(1, 10);
        d.SetImage(id);
        KCParticleSystem ps;
        ASSERT_TRUE(ps.Init(&d, &registry));
        ps.Start();
        ps.Update(1.0f);
        ps.Update(0);
        Plix::Graphics g(&screen);
        ps.Draw(g);
        // Every pixel is still zero.
        EXPECT_EQ(std::count(screen.GetBits(), screen.GetBits() + 64 * 64, 0u), 64 * 64);
    }
}

TEST(ParticleDescTest, ImageIdIsCutToItsFieldAndAlwaysTerminated) {
    ParticleDesc d;
    // 300 characters are cut short to leave room for the terminator.
    d.SetImage(std::string(300, 'x'));
    EXPECT_EQ(d.GetImage().size(), sizeof d.image - 1);
    std::memset(d.image, 'y', sizeof d.image);  // filled in code without a terminator
    // With the field full and no terminator, GetImage stops at the end of the field.
    EXPECT_EQ(d.GetImage().size(), sizeof d.image);
}

}  // namespace
