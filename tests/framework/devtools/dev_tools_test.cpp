/*
 * Exercises the developer tools: the helpers for screenshot numbering, thumbnails, demo-time text
 * and HTML escaping, then the debug keys handled by the app's OnDebugKey for overlays, profiling,
 * screenshots and the image dump, and finally the leak report. FakeImageTools is installed as the
 * global image-tool hook, so no real encoder runs. It writes each file as one short text line and
 * records the file name, which lets a test check both what was written and in what order. The
 * fixture points the app data folder at a temporary directory so all output lands there, and
 * TearDown puts both globals back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/app/app_data_dir.h"
#include "framework/devtools/dev_image_tools.h"
#include "framework/devtools/dev_tools_text.h"
#include "framework/devtools/leak_table.h"
#include "framework/perf/perf_timer.h"
#include "framework/app/screen_image.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using apptest::FakePlatform;
using apptest::TestApp;

constexpr int kVkShift = 0x10;
constexpr int kVkF2 = 0x71;
constexpr int kVkF3 = 0x72;
constexpr int kVkF10 = 0x79;
constexpr int kVkF11 = 0x7A;

// Reads the screen image and plain images of a known size; "writes" files as a line of their size.
class FakeImageTools : public Plix::DevImageTools {
public:
    // Sizes of zero or less fail, which is how an image with no pixels gets a dump row but no
    // pictures. The screen image yields its real bits, so a pixel the test sets shows up in the
    // written file. Any other image yields the constant fill, which appears as "ff123456".
    bool ReadPixels(Plix::Image& image, std::vector<uint32_t>& pixels) override {
        if (image.width <= 0 || image.height <= 0) return false;
        if (auto* screen = dynamic_cast<Plix::ScreenImage*>(&image)) {
            pixels.assign(screen->GetBits(), screen->GetBits() + size_t(image.width) * image.height);
        } else {
            pixels.assign(size_t(image.width) * image.height, 0xFF123456);
        }
        return true;
    }
    // The map's operator[] gives a default-constructed info for an image the test never set up,
    // such as the empty one in the dump test.
    Plix::ImageMemoryInfo MemoryInfo(Plix::Image& image) override { return infos[&image]; }
    bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels) override {
        return Write(path, width, height, pixels);
    }
    bool WriteJpeg(const std::string& path, int width, int height, const uint32_t* pixels) override {
        return Write(path, width, height, pixels);
    }
    void PrepareOverlayImage(Plix::Image&) override {}
    void MarkChanged(Plix::Image&) override {}

    // The file holds "WxH" and then the first pixel in hex, so pixels must hold at least one
    // value. Only the bare file name is recorded, which keeps the expectations free of the
    // temporary path.
    bool Write(const std::string& path, int width, int height, const uint32_t* pixels) {
        std::ofstream(path) << width << "x" << height << " " << std::hex << pixels[0];
        written.push_back(std::filesystem::path(path).filename().string());
        return true;
    }

    std::map<Plix::Image*, Plix::ImageMemoryInfo> infos;
    std::vector<std::string> written;
};

class DevToolsTest : public ::testing::Test {
protected:
    // The previous data folder is saved before it is replaced so TearDown can restore it. The hook
    // is given the address of a fixture member, so it is valid only while the fixture lives.
    void SetUp() override {
        app = platform.make();
        app->Init();
        saved = Plix::GetAppDataDir();
        Plix::SetAppDataDir(dir.path() + "/");
        Plix::SetDevImageTools(&tools);
    }
    // Runs in the reverse order of SetUp. The hook is cleared first so the global never points at
    // the fixture's tools once they are destroyed.
    void TearDown() override {
        Plix::SetDevImageTools(nullptr);
        Plix::SetAppDataDir(saved);
        app.reset();
    }
    // The shift state is written into the widget manager's key table before the call, because the
    // debug key handler sees shift through that table. Whether the key was handled is kept for the
    // test to check.
    void Key(int key, bool shift) {
        app->GetWidgetManager()->keyDown[kVkShift] = shift ? 1 : 0;
        lastResult = app->OnDebugKey(key);
    }

    // Declared first, so it is destroyed last, after the app and the tools that wrote into it.
    testing_support::TempDir dir;
    FakePlatform platform;
    std::unique_ptr<TestApp> app;
    FakeImageTools tools;
    std::string saved;
    bool lastResult = false;
};

// The next number is one past the highest among names of the form image<digits>.png. With 1, 2, 3
// and 5 present it is 6, not the first gap 4, while photo9.png, image8.jpg and imageX.png are
// ignored. A missing or empty folder starts at 1.
TEST(DevToolsText, ScreenshotNumbersFollowTheHighestInTheFolder) {
    testing_support::TempDir dir;
    EXPECT_EQ(Plix::NextScreenshotNumber(dir.file("missing")), 1);
    EXPECT_EQ(Plix::NextScreenshotNumber(dir.path()), 1);
    for (const char* name : {"image1.png", "image2.png", "image3.png", "image5.png", "photo9.png", "image8.jpg",
                             "imageX.png"}) {
        dir.write(name, "x");
    }
    EXPECT_EQ(Plix::NextScreenshotNumber(dir.path()), 6) << "gaps stay; other names do not count";
}

// The thumbnail is 64 x 64. From a 2 x 1 source, columns 0 to 31 take the first pixel and 32 to 63
// the second, the same on every row, so the bottom-right pixel is 2. A zero size or a null source
// gives an empty vector.
TEST(DevToolsText, ThumbnailsSampleTheNearestSourcePixel) {
    const uint32_t one = 0xFFABCDEF;
    EXPECT_EQ(Plix::MakeThumbnail(&one, 1, 1), std::vector<uint32_t>(64 * 64, one));
    const uint32_t two[] = {1, 2};
    const std::vector<uint32_t> halves = Plix::MakeThumbnail(two, 2, 1);
    EXPECT_EQ(halves[31], 1u);
    EXPECT_EQ(halves[32], 2u);
    EXPECT_EQ(halves[64 * 63 + 63], 2u);
    EXPECT_TRUE(Plix::MakeThumbnail(two, 0, 0).empty()) << "nothing to sample";
    EXPECT_TRUE(Plix::MakeThumbnail(nullptr, 4, 4).empty());
}

// 3723999 ms is 3723 whole seconds: one hour, two minutes and three seconds. The leftover 999 ms
// is dropped rather than rounded up, and a negative time shows as zero.
TEST(DevToolsText, DemoTimeCountsDownAndStopsAtZero) {
    EXPECT_EQ(Plix::FormatDemoTime(3723999), "01:02:03");
    EXPECT_EQ(Plix::FormatDemoTime(59000), "00:00:59");
    EXPECT_EQ(Plix::FormatDemoTime(-5000), "00:00:00");
    EXPECT_EQ(Plix::HtmlEscape("a<b&c>"), "a&lt;b&amp;c&gt;");
}

// Shift+F3 shows the overlay in mode 1, a second Shift+F3 sets mode 0, and plain F3 then hides it.
// F3 reports itself unhandled while F10 reports handled, and an ordinary letter is not handled.
// The first F2 turns profiling on; the second turns it off and reports in exactly one message box
// whose text starts with "Total Time: ".
TEST_F(DevToolsTest, KeysToggleOverlaysAndProfiling) {
    Key(kVkF3, true);
    EXPECT_TRUE(app->mShowDebugOverlay);
    EXPECT_EQ(app->mDebugOverlayMode, 1);
    EXPECT_FALSE(lastResult);
    Key(kVkF3, true);
    EXPECT_EQ(app->mDebugOverlayMode, 0);
    Key(kVkF3, false);
    EXPECT_FALSE(app->mShowDebugOverlay);
    Key(kVkF10, false);
    EXPECT_TRUE(lastResult);
    Key('A', false);
    EXPECT_FALSE(lastResult);

    Key(kVkF2, false);
    EXPECT_TRUE(Plix::PerfIsEnabled());
    Key(kVkF2, false);
    EXPECT_FALSE(Plix::PerfIsEnabled());
    const auto calls = platform.messageBox.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Perf Results");
    EXPECT_EQ(calls[0].text.rfind(u"Total Time: ", 0), 0u);
}

// The first screen pixel is set so the file content can be traced back to the screen. Two presses
// make image1.png and image2.png in _screenshots, each holding the screen size and "ff00ff00".
// Once the hook is cleared, a press writes nothing.
TEST_F(DevToolsTest, ScreenshotsAreNumberedPngsOfTheScreen) {
    auto& screen = dynamic_cast<Plix::ScreenImage&>(*app->GetDisplay()->GetScreenImage());
    screen.GetBits()[0] = 0xFF00FF00;
    Key(kVkF11, false);
    EXPECT_TRUE(lastResult);
    Key(kVkF11, false);
    EXPECT_EQ(tools.written, (std::vector<std::string>{"image1.png", "image2.png"}));
    EXPECT_EQ(testing_support::readWholeFile(dir.file("_screenshots/image2.png")),
              std::to_string(screen.width) + "x" + std::to_string(screen.height) + " ff00ff00");

    Plix::SetDevImageTools(nullptr);
    Key(kVkF11, false);
    EXPECT_FALSE(std::filesystem::exists(dir.file("_screenshots/image3.png"))) << "no tools, no file";
}

// The large image reports 64 bytes of bits plus 1,040 palettized, 1,104 in all, and the small one
// reports 16, so the total is 1,120. The totals row adds the bits column to 80. Rows are sorted by
// size, so the 4 x 4 row comes first. The images are unregistered straight after the key so the
// app keeps no pointers to these locals.
TEST_F(DevToolsTest, ImageDumpListsLargestFirst) {
    Plix::Image small, large, empty;
    small.width = small.height = 2;
    small.filePath = "images/a&b.png";
    large.width = large.height = 4;
    tools.infos[&small].bits = 16;
    tools.infos[&large].bits = 64;
    tools.infos[&large].palettized = 1040;
    tools.infos[&large].hasAlpha = true;
    for (Plix::Image* image : {&small, &large, &empty}) app->AddMemoryImage(image);
    dir.write("_dump/stale.txt", "old");

    Key(kVkF11, true);
    for (Plix::Image* image : {&small, &large, &empty}) app->RemoveMemoryImage(image);

    EXPECT_TRUE(lastResult);
    EXPECT_FALSE(std::filesystem::exists(dir.file("_dump/stale.txt"))) << "the dump folder starts empty";
    const std::string html = testing_support::readWholeFile(dir.file("_dump/imagelist.html"));
    EXPECT_NE(html.find("Total Image Allocation: 1,120 bytes<BR>"), std::string::npos);
    const size_t largeRow = html.find("4 x 4<BR>1,104 bytes");
    const size_t smallRow = html.find("2 x 2<BR>16 bytes");
    ASSERT_NE(largeRow, std::string::npos);
    ASSERT_NE(smallRow, std::string::npos);
    EXPECT_LT(largeRow, smallRow);
    EXPECT_NE(html.find("<TD>Palletized<BR>1,040</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>HasAlpha</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>images/a&amp;b.png</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>&nbsp;</TD>\n</TR>"), std::string::npos) << "a path-less image";
    EXPECT_NE(html.find("<TD>Totals</TD><TD>1,120</TD><TD>80</TD><TD>1,040</TD>"), std::string::npos);
    // Pictures for the two images with pixels; the empty one has its row only.
    EXPECT_EQ(tools.written, (std::vector<std::string>{"thumb0000.jpg", "img0000.png", "thumb0001.jpg",
                                                       "img0001.png"}));
    // Thumbnails are written at 64 x 64 and, since this is not the screen image, hold the constant
    // fill.
    EXPECT_EQ(testing_support::readWholeFile(dir.file("_dump/thumb0000.jpg")), "64x64 ff123456");
}

// No report is written while the static table and flag are unset. The two entries use a local's
// and a fixture field's addresses as keys. One byte is written in the singular, and 2,049 bytes
// show as 2KB, so the kilobyte figure is truncated. Both statics are reset at once because the
// table is a local that dies at the end of the test.
TEST_F(DevToolsTest, LeakReportOnlyWhenEnabledWithATable) {
    app->WriteLeakReport(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.file("mem_leaks.txt")));

    Plix::LeakTable table;
    table.Add(&table, 1, "cup.cpp", 12);
    table.Add(&saved, 2048, "sink.cpp", 7);
    Plix::LeakTable::sTable = &table;
    Plix::LeakTable::sReportEnabled = true;
    app->WriteLeakReport(dir.path());
    Plix::LeakTable::sTable = nullptr;
    Plix::LeakTable::sReportEnabled = false;

    const std::string report = testing_support::readWholeFile(dir.file("mem_leaks.txt"));
    EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
    EXPECT_NE(report.find("cup.cpp(12) : Leak 1 byte\n"), std::string::npos);
    EXPECT_NE(report.find("sink.cpp(7) : Leak 2048 bytes\n"), std::string::npos);
    EXPECT_NE(report.find(std::string(59, '-') + "\nTotal Unfreed: 2049 bytes (2KB)\n\n"), std::string::npos);
}

// With the overlay on and a redraw forced, running the app for 50 clock units must finish without
// a fatal failure, even though no overlay factory has been registered.
TEST_F(DevToolsTest, OverlaysWithoutFactoriesDrawNothing) {
    Key(kVkF3, false);
    ASSERT_TRUE(app->mShowDebugOverlay);
    app->mForceRedraw = true;
    EXPECT_NO_FATAL_FAILURE(apptest::RunFor(*app, platform.clock, 50));
}

}  // namespace
