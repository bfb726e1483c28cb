/*
 * Tests the system layer: how a command line is joined and quoted, what SdlSystem reports about
 * the running program and the desktop, debug output switched by QUILLORY_DEBUG, the SDL and fake
 * clipboards, and holding off the screen saver. The SdlDesktop tests rely on SDL video having been
 * started for the whole test program.
 */
#include "platform/system/clipboard.h"
#include "platform/system/system.h"
#include "tests/support/fakes/fake_clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

namespace {

TEST(CommandLine, QuotesTheProgramAndArgumentsThatNeedIt) {
    // The program is always quoted, even without blanks.
    EXPECT_EQ(plat::joinCommandLine({"/opt/quillory/quillory"}), "\"/opt/quillory/quillory\"");
    // An argument gets quotes only if it has blanks, is empty or holds quotes; inner quotes are
    // escaped with a backslash.
    EXPECT_EQ(plat::joinCommandLine({"/a b/q", "-x", "two words", "", "say \"hi\""}),
              "\"/a b/q\" -x \"two words\" \"\" \"say \\\"hi\\\"\"");
}

TEST(SdlSystem, ReportsTheRunningProgramAndInertDesktopFacts) {
    plat::SdlSystem system;
    const std::string line = system.commandLine();
    EXPECT_TRUE(line.starts_with("\"")) << line;
    // With no arguments set, the line names the running test binary, platform_tests, in quotes.
    EXPECT_NE(line.find("platform_tests\""), std::string::npos) << line;
    EXPECT_FALSE(system.isTabletPc());
    EXPECT_FALSE(system.screenSaverEnabled());

    const char* args[] = {"/games/quillory", "--windowed"};
    // setArguments replaces the reported line with the given argc and argv.
    system.setArguments(2, args);
    EXPECT_EQ(system.commandLine(), "\"/games/quillory\" --windowed");
}

TEST(SdlSystem, DebugOutputOnlyWhenAskedFor) {
    const char* old = std::getenv("QUILLORY_DEBUG");
    const std::string saved = old ? old : "";

    unsetenv("QUILLORY_DEBUG");
    plat::SdlSystem quiet;
    setenv("QUILLORY_DEBUG", "1", 1);
    // The variable is read when the object is made: quiet is built without it and talkative with
    // it, and both keep that choice after it is restored.
    plat::SdlSystem talkative;
    if (old) {
        setenv("QUILLORY_DEBUG", saved.c_str(), 1);
    } else {
        unsetenv("QUILLORY_DEBUG");
    }

    testing::internal::CaptureStderr();
    quiet.debugOutput("hidden line\r\n");
    talkative.debugOutput("Avg FPS       = 60\r\n");
    // Only the talkative object's line reaches stderr, unchanged with its CR LF.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Avg FPS       = 60\r\n");
}

// SDL's video system is started once for the whole test program (sdl_test_environment.cpp).
class SdlDesktop : public testing::Test {};

TEST_F(SdlDesktop, ClipboardCarriesUtf8BothWays) {
    plat::SdlClipboard clipboard;
    ASSERT_TRUE(clipboard.setText("Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"));
    EXPECT_EQ(clipboard.text(), "Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80");
    // The text is carried as a C string, so an embedded NUL cuts it short and only the part before
    // it comes back.
    ASSERT_TRUE(clipboard.setText(std::string("cut\0here", 8)));
    EXPECT_EQ(clipboard.text(), "cut");

    plat::FakeClipboard fake;
    // A new fake clipboard holds empty text.
    EXPECT_EQ(fake.text(), "");
    fake.setText("x");
    EXPECT_EQ(fake.text(), "x");
}

TEST_F(SdlDesktop, ScreenSaverCanBeHeldOffAndAllowedAgain) {
    plat::SdlSystem system;
    // Each call must change SDL's screen-saver state in the matching direction.
    system.allowScreenSaver(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    system.allowScreenSaver(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
