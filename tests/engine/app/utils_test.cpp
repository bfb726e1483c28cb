/*
 * Checks the engine's free helpers: random numbers, pinned at their ends through a scripted source
 * and then sampled from the seeded generator; line intersection and the cases it refuses; vector
 * arithmetic and lerp; the log, gated by the debug master switch; and saving a PNG, which is read
 * back to compare pixels. The log test swaps the process-wide data folder and working directory,
 * and restores the data folder at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_math.h"
#include "engine/app/engine_random.h"
#include "engine/app/engine_utils.h"
#include "framework/app/app_data_dir.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/scripted_random.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using enginetest::ScopedRandomSource;
using enginetest::ScriptedRandom;

TEST(EngineUtils, RandomNumbersStayInRangeAtBothEnds)
{
    // The extreme draws decide the ends; the rest are the engine's own generator.
    ScriptedRandom extremes({0, kEngineRandomMax, 16383, 16384, 0, kEngineRandomMax});
    {
        // The six calls in this block use the six scripted draws in order, one draw each; after
        // the block the engine's own generator is back.
        ScopedRandomSource scoped(&extremes);
        EXPECT_EQ(RandomFloat(4.1f, 15.54f), 4.1f);
        EXPECT_EQ(RandomFloat(4.1f, 15.54f), 15.54f);  // a + (b - a) rounds one step past b here
        EXPECT_EQ(RandomInt(0, 1), 0);             // 16383: the last draw that gives a
        EXPECT_EQ(RandomInt(0, 1), 1);
        // Here the span is wider than the draw range: the expectation on the next line shows the
        // largest draw added to a unscaled, not stretched to reach b.
        EXPECT_EQ(RandomInt(-5, 100000), -5);
        EXPECT_EQ(RandomInt(-5, 100000), -5 + kEngineRandomMax);
    }

    // Seeded only once the scripted source is gone, so the loop below is repeatable from run to
    // run.
    SeedEngineRandom(12345);
    int ones = 0;
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 4000; ++i) {
        const float f = RandomFloat(-3.0f, 5.0f);
        ASSERT_GE(f, -3.0f);
        ASSERT_LE(f, 5.0f);
        ones += RandomInt(0, 1);
        const int four = RandomInt(0, 4);
        ASSERT_GE(four, 0);
        ASSERT_LE(four, 4);
        ++seen[static_cast<std::size_t>(four)];
    }
    EXPECT_NEAR(ones, 2000, 200);
    // Over these draws 4 never comes up, while each of 0 to 3 comes up more than 800 times of the
    // 1000 an even split would give.
    EXPECT_EQ(seen[4], 0);
    for (int v = 0; v < 4; ++v)
        EXPECT_GT(seen[static_cast<std::size_t>(v)], 800);

    EXPECT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(RandomInt(3, 3), 3);   // no division by zero
    EXPECT_EQ(RandomInt(7, -2), 7);
    EXPECT_GE(RandomInt(-2147483647 - 1, 2147483647), -2147483647 - 1);  // span beyond int
}

TEST(EngineUtils, IntersectLines)
{
    int point[2] = {-1, -1};
    // The first line leaves (0,0) at -23 degrees and the second leaves (100,0) at 203 degrees, its
    // mirror image about x = 50, so they meet at x = 50 with a positive y.
    ASSERT_TRUE(IntersectLines(0, 0, -23.0f, 100, 0, 203.0f, point));
    EXPECT_GT(point[1], 0);
    EXPECT_GT(point[0], 0);
    EXPECT_LT(point[0], 100);
    EXPECT_EQ(point[0], 50);
    EXPECT_EQ(point[1], 21);  // 50 * tan(23 degrees), truncated

    struct Refused {
        float angle1;
        float angle2;
    };
    // Parallel, and so nearly parallel that the meeting point has no int.
    for (const Refused r : {Refused{30.0f, 30.0f}, Refused{10.0f, 190.0f}, Refused{45.0f, 45.0001f}}) {
        // The 7 and 8 show that a refused intersection writes nothing; 10 and 190 degrees lie
        // along one direction, pointing opposite ways.
        int untouched[2] = {7, 8};
        EXPECT_FALSE(IntersectLines(0, 0, r.angle1, 1000000, 0, r.angle2, untouched)) << r.angle1 << " " << r.angle2;
        EXPECT_EQ(untouched[0], 7);
        EXPECT_EQ(untouched[1], 8);
    }
}

TEST(EngineUtils, VectorArithmeticAndLerp)
{
    PlixVector2 a{1.0f, 2.0f};
    const PlixVector2 b{4.0f, -2.0f};
    EXPECT_EQ((a + b).x, 5.0f);
    EXPECT_EQ((a - b).y, 4.0f);
    EXPECT_EQ((b * 0.5f).x, 2.0f);
    a -= b;
    EXPECT_EQ(a.x, -3.0f);
    EXPECT_EQ(a.y, 4.0f);
    EXPECT_EQ(Lerp(0.25f, 2.0f, 6.0f), 3.0f);
    const PlixVector2 mid = LerpVector(0.5f, PlixVector2{0, 0}, PlixVector2{2, 4});
    EXPECT_EQ(mid.x, 1.0f);
    EXPECT_EQ(mid.y, 2.0f);
    EXPECT_EQ(Point().x, 0);
    EXPECT_EQ(PlixVector2().y, 0.0f);
}

// The log writes nothing at all while the master switch is off, and only into the user data folder when on.
TEST(EngineUtils, LogWritesOnlyWithTheMasterSwitchAndOnlyToTheUserDataFolder)
{
    testing_support::TempDir data;
    testing_support::TempDir program;
    const std::string savedData = Plix::GetAppDataDir();
    // The log must land in this temporary data folder; the working directory moves to a second
    // empty folder, so a write by relative path would show up there.
    Plix::SetAppDataDir(data.path() + "/");
    const pak_test::CurrentDir inProgram(program.path());
    DebugSettings* settings = DebugSettings::Get();
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(settings->Master);

    LogMessage("WARNING: %s", "off");
    LogTimed("timed %d", 1);
    EXPECT_FALSE(std::filesystem::exists(data.file("casual.log")));
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));

    settings->Master = true;
    LogMessage("line %d", 1);
    // The 3000-character message is cut to 1024 characters in the file, as the expected text below
    // shows; the two lines written while the switch was off are absent.
    LogMessage("%s", std::string(3000, 'x').c_str());
    settings->Master = false;
    EXPECT_EQ(testing_support::readWholeFile(data.file("casual.log")), "line 1\n" + std::string(1024, 'x') + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));

    Plix::SetAppDataDir(savedData);
}

TEST(EngineUtils, SaveImageFileWritesAPng)
{
    testing_support::TempDir dir;
    Plix::MemoryImage image(nullptr);
    image.Create(3, 2);
    uint32_t* bits = image.GetBits();
    // Pixel i is opaque with i * 40 in its lowest byte, so pixel 2 reads back as 0xFF000050 (80).
    for (int i = 0; i < 6; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 40);
    bits[5] = 0x80FF0000u;
    image.BitsChanged();
    ASSERT_TRUE(SaveImageFile(image, dir.file("shot.png")));
    const std::unique_ptr<ImageLib::Image> back = ReadPngImage(dir.file("shot.png"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetWidth(), 3);
    ASSERT_EQ(back->GetHeight(), 2);
    EXPECT_EQ(back->GetBits()[2], 0xFF000050u);
    EXPECT_EQ(back->GetBits()[5], 0x80FF0000u);
    EXPECT_FALSE(SaveImageFile(image, dir.file("no/such/folder/shot.png")));
}

}  // namespace
