/*
 * Tests MersenneTwister against std::mt19937: each output must equal the standard one with the top
 * bit cleared. Fixed outputs pin down the default seed and seed 5489, and seed 0 must behave as
 * 4357. It also checks that floats stay within 0 to max inclusive, and that the global generator
 * reseeded by SeedRand yields what a local generator with that seed would.
 */
#include "framework/math/mersenne_twister.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Plix::MersenneTwister;

TEST(MersenneTwister, AgreesWithTheStandardGeneratorMaskedTo31Bits) {
    // Includes the standard default seed 5489 and the largest 32-bit seed.
    for (const uint32_t seed : {4357u, 5489u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        MersenneTwister mt(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(mt.Next(), static_cast<uint32_t>(reference()) & 0x7FFFFFFFu) << "output " << i;
    }
}

TEST(MersenneTwister, KnownOutputs) {
    MersenneTwister mt;
    EXPECT_EQ(mt.Next(), 2146374468u);
    EXPECT_EQ(mt.Next(), 699692587u);
    EXPECT_EQ(mt.Next(), 1213834231u);

    mt.Seed(5489);
    EXPECT_EQ(mt.Next(), 1351727964u);
    EXPECT_EQ(mt.Next(), 581869302u);
    EXPECT_EQ(mt.Next(), 1742863086u);
    // Three outputs have already been read, so after this loop the next call gives the 10000th
    // output since seeding.
    for (int i = 4; i < 10000; ++i)
        mt.Next();
    EXPECT_EQ(mt.Next(), 1976176347u);

    // Seed 0 stands for 4357, and reseeding restarts the sequence.
    MersenneTwister zero(0);
    MersenneTwister def(4357);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(zero.Next(), def.Next());
}

TEST(MersenneTwister, FloatsCoverZeroToMaxInclusive) {
    MersenneTwister mt(4357);
    // The first float from seed 4357 is pinned exactly.
    EXPECT_EQ(mt.NextFloat(1.0f), 0.999483526f);
    for (int i = 0; i < 10000; ++i) {
        const float f = mt.RandomFloat(1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(MersenneTwister, GlobalGeneratorFollowsItsSeed) {
    // Seed 0 must give the same first float as seed 4357 did above.
    Plix::SeedRand(0);
    EXPECT_EQ(Plix::RandFloat(1.0f), 0.999483526f);
    Plix::SeedRand(5489);
    MersenneTwister reference(5489);
    EXPECT_EQ(Plix::RandFloat(10.0f), reference.NextFloat(10.0f));
    EXPECT_EQ(Plix::GlobalRandom().Next(), reference.Next());
}

}  // namespace
