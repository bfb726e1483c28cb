/*
 * Checks how demo files are chosen and driven. FindNumberedDemos counts the numbered recordings in
 * a folder and deletes the lowest-numbered one once the limit is reached. DemoJumpTargetForText
 * turns typed time text into an update to jump to. The command-line options pick which file to
 * record or play. The playback keys set jump targets, single steps, speed, pause and free running.
 * Also checks that the platform's joined command line reaches the options unquoted.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/demo/numbered_demos.h"
#include "framework/text/path_util.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using apptest::FakePlatform;

// The files with a letter instead of a number, another prefix or another extension must not be
// counted.
TEST(NumberedDemosTest, CountsTheRollingSetAndDeletesOnlyTheOldest) {
    testing_support::TempDir dir;
    for (int i = 1; i <= 7; ++i) dir.write("plixapp" + std::to_string(i) + ".dmo", "x");
    dir.write("plixappx.dmo", "x");
    dir.write("other3.dmo", "x");
    dir.write("plixapp9.txt", "x");
    const std::string folder = dir.path() + "/";
    // With a limit of 8 and 7 files, nothing is deleted. With a limit of 7 the count is still 7,
    // but plixapp1 goes and plixapp2 stays.
    EXPECT_EQ(Plix::FindNumberedDemos(folder, "plixapp", 8, true), 7);  // fewer than 8: nothing goes
    EXPECT_TRUE(Plix::FileExists(dir.file("plixapp1.dmo")));
    EXPECT_EQ(Plix::FindNumberedDemos(folder, "plixapp", 7, true), 7);
    EXPECT_FALSE(Plix::FileExists(dir.file("plixapp1.dmo")));
    EXPECT_TRUE(Plix::FileExists(dir.file("plixapp2.dmo")));
    // A folder that does not exist counts as no demos.
    EXPECT_EQ(Plix::FindNumberedDemos(folder + "none/", "plixapp", 1, true), 0);
}

// Each case counts back from update 100000 with the third argument 10: "90" and "1:30" both give
// 9100 updates back, "5" gives 600, and an empty text gives 100. So a second is 100 updates on top
// of a base of 100. An overlong number saturates to INT32_MIN.
TEST(NumberedDemosTest, JumpTextsCountBackFromTheEnd) {
    struct Case {
        std::u16string text;
        int target;
    } cases[] = {
        {u"90", 100000 - 9100},
        {u"1:30", 100000 - 9100},
        {u"5", 100000 - 600},
        {u"", 100000 - 100},
        {u"99999999999999999999999999", INT32_MIN},  // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plix::DemoJumpTargetForText(c.text, 100000, 10), c.target);
    }
}

TEST(DemoOptionsTest, OptionTable) {
    testing_support::TempDir dir;
    FakePlatform platform;
    auto app = platform.make();
    app->mAppDataFolder = dir.path() + "/";
    dir.write("plixapp3.dmo", "x");

    // Whatever keep value is given, the recording goes to the number after the highest one present
    // (3, so 4), in the app data folder.
    for (const char* keep : {"0", "-3", "x"}) {
        app->HandleCommandLineOption("-recnum", keep);
        EXPECT_EQ(app->mDemoFileName, dir.file("plixapp4.dmo")) << keep;
        EXPECT_TRUE(app->mRecordingDemo);
        EXPECT_FALSE(app->mPlayingDemo);
    }
    // -playnum picks the highest existing number, 3.
    app->HandleCommandLineOption("-playnum", "0");
    EXPECT_EQ(app->mDemoFileName, dir.file("plixapp3.dmo"));
    EXPECT_TRUE(app->mPlayingDemo);
    EXPECT_FALSE(app->mRecordingDemo);

    // A bare name is placed in the app data folder. "/abs/x.dmo" and "C:x.dmo" are kept as given.
    app->HandleCommandLineOption("-demofile", "x.dmo");
    EXPECT_EQ(app->mDemoFileName, dir.file("x.dmo"));
    app->HandleCommandLineOption("-demofile", "/abs/x.dmo");
    EXPECT_EQ(app->mDemoFileName, "/abs/x.dmo");
    app->HandleCommandLineOption("-demofile", "C:x.dmo");
    EXPECT_EQ(app->mDemoFileName, "C:x.dmo");

    try {
        // An unknown option shows a message box and then ends the program; the fake platform
        // raises that end as AppExit.
        app->HandleCommandLineOption("-bogus", "");
        ADD_FAILURE() << "an unknown option went on";
    } catch (const apptest::AppExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    const auto calls = platform.messageBox.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, u"Invalid command line parameter: -bogus");
}

TEST(DemoOptionsTest, PlaybackKeys) {
    FakePlatform platform;
    auto app = platform.make();
    app->mPlayingDemo = true;
    app->mDemoLength = 100000;
    app->mUpdateCount = 50;
    struct Case {
        char16_t key;
        int target;
    } cases[] = {{u'7', 100000 - 3000}, {u'4', 100000 - 12000}, {u'9', 100000 - 500}, {u'0', 100000},
                 {u'n', 51}};
    for (const Case& c : cases) {
        app->HandleDemoPlaybackChar(c.key);
        EXPECT_EQ(app->mDemoJumpTarget, c.target) << char(c.key);
    }
    EXPECT_TRUE(app->mDemoStep);
    app->HandleDemoPlaybackChar(u'+');
    // '+' raises the multiplier from 1.0 to 1.5, and '=' sets it back to 1.0.
    EXPECT_DOUBLE_EQ(app->mUpdateMultiplier, 1.5);
    app->HandleDemoPlaybackChar(u'=');
    EXPECT_DOUBLE_EQ(app->mUpdateMultiplier, 1.0);
    app->HandleDemoPlaybackChar(u'P');
    EXPECT_TRUE(app->mDemoPaused);
    app->HandleDemoPlaybackChar(u'm');
    EXPECT_TRUE(app->mDemoRunFree);
}

// An application that takes the framework's own options from its command line, as the game does.
class OptionsApp : public apptest::TestApp {
public:
    using TestApp::TestApp;
    void HandleCommandLine(const std::string& text) override { HandleCommandLineOptions(text); }
};

TEST(DemoOptionsTest, TheCommandLineReachesTheOptionsAsTheProgramWasStarted) {
    // The text as the platform joins the program's arguments: blanks inside one argument are quoted.
    FakePlatform platform;
    // The platform quotes an argument that contains blanks and escapes its inner quotes. The
    // -demofile=value form must come out with the quotes removed and the blank kept.
    platform.system.setCommandLine(R"("/opt/q/quillory" -play -demofast "-demofile=/tmp/a b/\"x\".dmo")");
    auto app = platform.make<OptionsApp>(platform.services());
    // Cleared so that ParseCommandLine reads the text set on the fake platform.
    app->mSkipCommandLine = false;
    app->ParseCommandLine();
    EXPECT_TRUE(app->mPlayingDemo);
    EXPECT_TRUE(app->mDemoFastToEnd);
    EXPECT_EQ(app->mDemoFileName, "/tmp/a b/\"x\".dmo");

    // An application that takes no options of the framework's ignores its arguments (its own, for instance).
    FakePlatform plain;
    // The base application's HandleCommandLine takes none of the framework's options, so neither
    // -play nor the folder argument changes anything or raises a message.
    plain.system.setCommandLine(R"("/opt/q/app" /some/folder -play)");
    auto other = plain.make();
    other->mSkipCommandLine = false;
    other->ParseCommandLine();
    EXPECT_FALSE(other->mPlayingDemo);
    EXPECT_TRUE(plain.messageBox.calls().empty());
}

}  // namespace
