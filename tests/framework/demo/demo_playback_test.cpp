/*
 * Records one whole run on the fake platform and plays it back. Input is posted between updates
 * and logged by a focused Logger widget that covers the window. At set updates the application
 * asks for a random number, a file, a setting and the clipboard. Each entry is logged with its
 * update number into CourseApp's course. Playback runs without the file and the outside answers
 * and with its clock started elsewhere, yet must reproduce the same course and update count. A
 * further case checks that start-up refuses a missing or damaged demo with its message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bits/buffer.h"
#include "framework/demo/demo_format.h"
#include "framework/math/mersenne_twister.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "framework/widgets/widget.h"
#include "platform/files/settings_value_types.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/fakes/fake_clipboard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat::msg;
using apptest::FakePlatform;
using apptest::TestApp;

// Packs x into the low 16 bits and y into the high 16, as window messages carry a position.
// Pos(100, 50) is 50 × 65536 + 100 = 3276900. Negative values wrap within their 16 bits.
int32_t Pos(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

// The course of a run as the application saw it: widget callbacks, outside answers and random numbers, each
// with the update it happened in.
class CourseApp;

class Logger : public Plix::Widget {
public:
    explicit Logger(CourseApp& app) : app_(app) {}
    bool WantsFocus() override { return true; }
    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y, int code) override;
    void OnMouseUp(int x, int y, int code) override;
    void OnKeyDown(int key) override;
    void OnChar(char16_t ch) override;
    void OnMouseWheel(int delta) override;

private:
    CourseApp& app_;
};

class CourseApp : public TestApp {
public:
    using TestApp::TestApp;

    // The update number leads each entry, so comparing courses compares timing as well as content.
    void Log(const std::string& what) { course.push_back(Plix::StrFormat("%d ", mUpdateCount) + what); }

    void OnLoadingFinished() override {
        TestApp::OnLoadingFinished();
        Log("loaded");
    }

    void PerformUpdate() override {
        TestApp::PerformUpdate();
        const int n = mUpdateCount;
        if (n == 3) {
            Log(Plix::StrFormat("random %u", Plix::GlobalRandom().Next()));
        }
        if (n == 5) {
            Plix::Buffer b;
            // The existence flag, the read flag and the byte length are logged before the bytes.
            // When Data() is null, "" supplies a valid pointer for the zero-length string.
            const bool exists = FileExists(dataFile);
            const bool read = ReadBufferFromFile(dataFile, b);
            Log(Plix::StrFormat("file %d %d %d", exists, read, b.ByteLength()) +
                std::string(reinterpret_cast<const char*>(b.Data() ? b.Data() : (const uint8_t*)""),
                            size_t(b.ByteLength())));
        }
        if (n == 8) {
            uint8_t bytes[16] = {};
            uint32_t type = 0, count = sizeof bytes;
            // count goes in as the buffer size (16) and comes back as the value's size, which is
            // logged as 4 for the recorded DWORD.
            const bool ok = RegistryRead("Answer", type, bytes, count);
            Log(Plix::StrFormat("registry %d %u %u %u", ok, type, count, unsigned(bytes[0])));
            Log("clipboard " + GetClipboardText());
        }
        // Playback still asks for every outside answer above, but posts no input; its input must
        // come from the demo.
        if (!live) {
            return;
        }
        const plat::WindowId w = MainWindowId();
        // Input arrives between updates, as a user's would; in playback it is ignored in favour of the demo.
        switch (n) {
        case 2: GetEvents()->postMessage(w, WM_MOUSEMOVE, 0, Pos(100, 50)); break;
        case 4: GetEvents()->postMessage(w, WM_LBUTTONDOWN, 1, Pos(110, 60)); break;
        case 24: GetEvents()->postMessage(w, WM_LBUTTONUP, 0, Pos(111, 58)); break;
        case 40: GetEvents()->postMessage(w, WM_MOUSEMOVE, 0, Pos(600, 400)); break;
        case 41:
            // The right button is expected in the log as code -1 ("down 600 400 -1"), the left as
            // 1.
            GetEvents()->postMessage(w, WM_RBUTTONDOWN, 2, Pos(600, 400));
            GetEvents()->postMessage(w, WM_RBUTTONUP, 0, Pos(600, 400));
            break;
        case 47:
            GetEvents()->postMessage(w, WM_KEYDOWN, 'A', 0);
            GetEvents()->postMessage(w, WM_CHAR, 0x263A, 0);
            // The wheel delta of -240 sits in the high word of wParam and is logged as "wheel -2".
            GetEvents()->postMessage(w, WM_MOUSEWHEEL, uint32_t(uint16_t(-240)) << 16, Pos(600, 400));
            break;
        // The close at update 70 ends the run, which is why the recording must stop between 70 and
        // 80 updates.
        case 70: GetEvents()->postMessage(w, WM_CLOSE, 0, 0); break;
        default: break;
        }
    }

    bool live = true;
    std::string dataFile;
    std::vector<std::string> course;
};

void Logger::OnMouseMove(int x, int y) { app_.Log(Plix::StrFormat("move %d %d", x, y)); }
void Logger::OnMouseDown(int x, int y, int code) { app_.Log(Plix::StrFormat("down %d %d %d", x, y, code)); }
void Logger::OnMouseUp(int x, int y, int code) { app_.Log(Plix::StrFormat("up %d %d %d", x, y, code)); }
void Logger::OnKeyDown(int key) { app_.Log(Plix::StrFormat("key %d", key)); }
void Logger::OnChar(char16_t ch) { app_.Log(Plix::StrFormat("char %d", int(ch))); }
void Logger::OnMouseWheel(int delta) { app_.Log(Plix::StrFormat("wheel %d", delta)); }

struct CourseRun {
    std::vector<std::string> course;
    int updates = 0;
};

// One whole run on the fake platform: recording (the input is posted live) or playing the file back.
CourseRun RunCourse(bool record, const std::string& demoFile, const std::string& dataFile, uint32_t startMs) {
    // startMs sets where the fake clock begins, so recording and playback can start at different
    // times.
    FakePlatform platform(startMs);
    plat::FakeClipboard clipboard;
    Plix::AppServices services = platform.services();
    services.clipboard = &clipboard;
    auto app = platform.make<CourseApp>(std::move(services));
    app->mDemoFileName = demoFile;
    app->dataFile = dataFile;
    app->live = record;
    app->mRecordingDemo = record;
    app->mPlayingDemo = !record;
    // Only the recording has the clipboard text and the setting; playback can only learn them from
    // the demo.
    if (record) {
        clipboard.setText("copied text");
        const uint8_t answer[] = {42, 0, 0, 0};
        platform.settings.write("SOFTWARE\\Tarvik Games\\Test", "Answer", plat::reg::REG_DWORD, answer);
    }
    app->Init();
    Logger logger(*app);
    // The logger covers the whole 1024×768 window, so every posted position lands on it.
    logger.Resize(0, 0, 1024, 768);
    app->GetWidgetManager()->AddChild(&logger);
    app->GetWidgetManager()->SetFocus(&logger);
    app->mLoadingThreadDone = true;
    apptest::RunFor(*app, platform.clock, 3000);
    CourseRun run;
    run.course = app->course;
    run.updates = app->mUpdateCount;
    // The logger is a local of this function, so it leaves the widget manager before the
    // application is destroyed.
    app->GetWidgetManager()->RemoveChild(&logger);
    app.reset();  // writes the recording
    return run;
}

TEST(DemoPlaybackTest, PlaybackRepeatsTheRecordedCourse) {
    testing_support::TempDir dir;
    const std::string demo = dir.file("run.dmo");
    const std::string data = dir.write("data.txt", "hello");

    const CourseRun recorded = RunCourse(true, demo, data, 5000);
    // The recording saw what it was given: input, the file, the setting, the clipboard, and the close.
    const std::string all = [&] {
        std::string s;
        for (const auto& line : recorded.course) s += line + "\n";
        return s;
    }();
    // This entry reads as update 5, the file exists (1), it was read (1), its length is 5, and its
    // bytes are "hello".
    EXPECT_NE(all.find("5 file 1 1 5hello"), std::string::npos) << all;
    EXPECT_NE(all.find("8 registry 1 4 4 42"), std::string::npos) << all;
    EXPECT_NE(all.find("8 clipboard copied text"), std::string::npos) << all;
    EXPECT_NE(all.find("down 110 60 1"), std::string::npos) << all;
    EXPECT_NE(all.find("down 600 400 -1"), std::string::npos) << all;
    EXPECT_NE(all.find("char 9786"), std::string::npos) << all;
    EXPECT_NE(all.find("wheel -2"), std::string::npos) << all;
    EXPECT_GE(recorded.updates, 70);
    EXPECT_LT(recorded.updates, 80);  // the close ended it

    // The file and the outside answers are gone, the clock starts elsewhere: the demo supplies them all.
    std::remove(data.c_str());
    const CourseRun played = RunCourse(false, demo, data, 900000);
    EXPECT_EQ(played.course, recorded.course);
    EXPECT_EQ(played.updates, recorded.updates);
}

TEST(DemoPlaybackTest, StartUpRefusesABadDemoWithItsMessage) {
    testing_support::TempDir dir;
    // Four bytes that do not begin with the demo magic.
    const std::string path = dir.write("bad.dmo", std::string("\x01\x02\x03\x04", 4));
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {dir.file("missing.dmo"), "Demo file not found: " + dir.file("missing.dmo")},
        {path, "Invalid demo file."},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        auto app = platform.make();
        app->mDemoFileName = c.file;
        app->mPlayingDemo = true;
        try {
            // Init refuses the demo by showing the message and ending with code 0, and clears
            // mPlayingDemo on the way.
            app->Init();
            ADD_FAILURE() << "start-up went on";
        } catch (const apptest::AppExit& e) {
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_FALSE(app->mPlayingDemo);
        const auto calls = platform.messageBox.calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().text, Plix::StringToWString(c.message));
    }
}

}  // namespace
