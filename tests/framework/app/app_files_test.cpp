// Whole-file reads, the clipboard, web links, the version and crash text, and the command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "framework/bits/buffer.h"
#include "framework/pak/pak_file.h"
#include "framework/text/path_util.h"
#include "platform/system/clipboard.h"
#include "platform/files/paths.h"
#include "platform/system/shell.h"
#include "platform/system/threads.h"
#include "platform/window/video.h"
#include "platform/window/window_messages.h"
#include "platform/window/window_system.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/fakes/fake_clipboard.h"
#include "tests/support/fakes/recording_shell.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat::msg;
using apptest::FakePlatform;
using apptest::TestApp;

// The length is checked first so Data() is not read at all for an empty buffer.
std::string BufferText(const Plix::Buffer& buffer) {
    return buffer.ByteLength() ? std::string(reinterpret_cast<const char*>(buffer.Data()), size_t(buffer.ByteLength()))
                               : std::string();
}

// The optional tells "never handed anything" (nullopt) apart from "handed empty text" ("").
class CommandLineApp : public TestApp {
public:
    using TestApp::TestApp;
    void HandleCommandLine(const std::string& text) override { handed = text; }
    std::optional<std::string> handed;
};

TEST(AppCommandLine, ArgumentsAfterTheProgramPathAreHandedOver) {
    struct Case {
        const char* line;
        std::optional<std::string> handed;
    };
    // Traced: "x.exe " drops the program and one space, handing ""; "x.exe  -a" drops only one of
    // the two spaces, handing " -a"; a quoted path with spaces stays one token; an unclosed quote,
    // a lone path and an empty line hand nothing.
    const Case cases[] = {
        {R"("C:\a b\x.exe")", std::nullopt},
        {"x.exe ", ""},
        {R"("x.exe)", std::nullopt},
        {"x.exe -a  b", "-a  b"},
        {"x.exe  -a", " -a"},
        {R"("/opt/a b/quillory" -w 1)", "-w 1"},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakePlatform platform;
        platform.system.setCommandLine(c.line);
        auto app = platform.make<CommandLineApp>();
        // Forced false so ParseCommandLine does its work; afterwards it is expected to be true in
        // every case, including those that hand nothing over.
        app->mSkipCommandLine = false;
        app->ParseCommandLine();
        EXPECT_EQ(app->handed, c.handed);
        EXPECT_TRUE(app->mSkipCommandLine);
    }
}

// The temp directory becomes the current directory so relative names resolve inside it; members
// are destroyed in reverse order, so the old directory is restored before the temp directory is
// removed.
class FileReadTest : public ::testing::Test {
protected:
    FakePlatform platform;
    std::unique_ptr<TestApp> app = platform.make();
    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
};

TEST_F(FileReadTest, ReadsLooseFilesAndArchiveEntries) {
    dir.write("empty.bin", "");
    dir.write("Data/Levels/L001.xml", "<level/>");
    dir.write("cfg/ui.xml", "loose");

    Plix::Buffer buffer;
    // An empty file is a successful read of zero length, not a failure.
    EXPECT_TRUE(app->ReadBufferFromFile("empty.bin", buffer));
    EXPECT_EQ(buffer.BitLength(), 0);
    // Content names come with "\" and in any case.
    EXPECT_TRUE(app->ReadBufferFromFile("data\\levels\\l001.XML", buffer));
    EXPECT_EQ(BufferText(buffer), "<level/>");
    // "<level/>" is 8 bytes, so 64 bits.
    EXPECT_EQ(buffer.BitLength(), 8 * 8);
    EXPECT_TRUE(app->FileExists("DATA\\LEVELS\\L001.xml"));

    // A missing file fails and leaves the buffer alone.
    EXPECT_FALSE(app->ReadBufferFromFile("missing.bin", buffer));
    EXPECT_EQ(BufferText(buffer), "<level/>");
    EXPECT_FALSE(app->FileExists("missing.bin"));

    // An archive entry comes before a loose file of the same name.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(pak_test::WritePak(dir, "data.pak", {{"cfg\\ui.xml", "packed"}})));
    EXPECT_TRUE(app->ReadBufferFromFile("cfg/ui.xml", buffer));
    EXPECT_EQ(BufferText(buffer), "packed");

    // The application's existence test sees archive entries; the plain-file one sees only the disk.
    ASSERT_TRUE(pak.AddPakFile(pak_test::WritePak(dir, "more.pak", {{"images\\packed.png", "png"}})));
    EXPECT_TRUE(app->FileExists("images/packed.png"));
    // Plix::FileExists checks the disk only, so a name that exists only in an archive is false
    // here while the loose cfg/ui.xml is true.
    EXPECT_FALSE(Plix::FileExists("images/packed.png"));
    EXPECT_TRUE(Plix::FileExists("cfg/ui.xml"));
}

// An archive layer whose files claim one length and deliver another, or cannot tell where they end.
class LyingPak final : public PakInterfaceBase {
public:
    // Publishing in the constructor and withdrawing in the destructor make each loop iteration's
    // instance the one FindPakInterface returns, and only for that iteration.
    LyingPak() { PakPublication::Publish(this); }
    ~LyingPak() { PakPublication::Withdraw(this); }

    PakFileHandle* FOpen(std::string_view, std::string_view) override { return new PakFileHandle; }
    int FClose(PakFileHandle* handle) override {
        delete handle;
        return 0;
    }
    int FSeek(PakFileHandle*, int64_t, int) override { return 0; }
    // Reports the claimed length whatever was sought, which is how a file can claim one size and
    // deliver another.
    int64_t FTell(PakFileHandle*) override { return claimed; }
    size_t FRead(void* buffer, size_t size, size_t count, PakFileHandle*) override {
        // Copies no more than delivered holds and reports whole elements; with size 1 and claimed
        // 8 against "abcd", 4 is returned.
        const size_t n = std::min(size * count, delivered.size());
        std::copy_n(delivered.data(), n, static_cast<char*>(buffer));
        return n / size;
    }
    // Every other call reports failure or end of file.
    int FGetC(PakFileHandle*) override { return -1; }
    char16_t FGetWC(PakFileHandle*) override { return 0xFFFF; }
    int UngetC(int, PakFileHandle*) override { return -1; }
    char16_t* FGetWS(char16_t*, int, PakFileHandle*) override { return nullptr; }
    char* FGetS(char*, int, PakFileHandle*) override { return nullptr; }
    int FEof(PakFileHandle*) override { return 1; }
    PakFindHandle* FindFirst(std::string_view, PakFindData*) override { return nullptr; }
    int FindNext(PakFindHandle*, PakFindData*) override { return 0; }
    int FindEnd(PakFindHandle*) override { return 0; }

    int64_t claimed = 0;
    std::string delivered;
};

TEST_F(FileReadTest, LengthsThatDoNotHoldFailTheRead) {
    struct Case {
        const char* name;
        int64_t claimed;
        std::string delivered;
        bool ok;
    };
    // "whole" claims 4 and delivers 4; "short read" claims 8 and delivers 4; -1 is a tell that
    // fails; the last claims one byte beyond kMaxByteLength and delivers nothing.
    const Case cases[] = {
        {"whole", 4, "abcd", true},
        {"short read", 8, "abcd", false},
        {"position unknown", -1, "abcd", false},
        {"beyond what a buffer holds", int64_t(Plix::Buffer::kMaxByteLength) + 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyingPak pak;
        ASSERT_EQ(FindPakInterface(), &pak);
        pak.claimed = c.claimed;
        pak.delivered = c.delivered;
        Plix::Buffer buffer;
        // Pre-filled so the failing cases can show the buffer is left as it was, while success
        // replaces it with exactly the delivered bytes.
        buffer.WriteString("kept");
        const std::string before = BufferText(buffer);
        EXPECT_EQ(app->ReadBufferFromFile("any.bin", buffer), c.ok);
        EXPECT_EQ(BufferText(buffer), c.ok ? c.delivered : before);
    }
}

TEST(AppClipboard, TextIsWellFormedUtf8BothWays) {
    FakePlatform platform;
    plat::FakeClipboard clipboard;
    Plix::AppServices s = platform.services();
    s.clipboard = &clipboard;
    auto app = platform.make(s);
    app->Init();

    app->CopyToClipboard("Caf\xC3\xA9");
    EXPECT_EQ(clipboard.text(), "Caf\xC3\xA9");
    EXPECT_EQ(app->GetClipboardText(), "Caf\xC3\xA9");
    // A stray byte is replaced, a zero byte ends the text.
    app->CopyToClipboard(std::string("ab\xFF" "c\0d", 6));
    EXPECT_EQ(clipboard.text(), "ab\xEF\xBF\xBD" "c");
    clipboard.setText("x\xC3");
    // A truncated sequence read back from the clipboard is replaced the same way.
    EXPECT_EQ(app->GetClipboardText(), "x\xEF\xBF\xBD");
}

TEST(AppClipboard, RoundTripOnTheHeadlessDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Video is started before the app exists and stopped only after the app's scope closes, so the
    // app is destroyed while the driver is still up.
    plat::SdlVideo video;
    ASSERT_TRUE(video.init()) << video.lastError();
    {
        FakePlatform platform;
        Plix::AppServices services = platform.services();
        services.windowSystem = &plat::sdlWindowSystem();
        auto app = platform.make(std::move(services));  // no clipboard given: the window system's
        app->CopyToClipboard("");
        EXPECT_EQ(app->GetClipboardText(), "");
        app->CopyToClipboard("cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e");
        EXPECT_EQ(app->GetClipboardText(), "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e");
    }
    video.quit();
}

// A program without a window system (the headless tools): what only a window system offers is out of reach, and
// a start that would need it ends with the box saying why instead of reaching a backend the program never linked.
TEST(AppWithoutWindowSystem, HasNoClipboardNorBrowserAndRefusesToStartAWindow) {
    FakePlatform platform;
    auto app = platform.make();  // fakes for the window's services, none for the clipboard and the browser
    app->CopyToClipboard("latte");
    EXPECT_EQ(app->GetClipboardText(), "");
    EXPECT_FALSE(app->OpenUrl("https://example.org/", false));

    FakePlatform bare;
    // These services leave out the system and the window system; Init is expected to show exactly
    // one box and exit with code 1 through the thrown AppExit.
    Plix::AppServices services;
    services.messageBox = &bare.messageBox;
    services.settings = &bare.settings;
    services.instance = &bare.instance;
    services.exitProcess = [](int code) { throw apptest::AppExit{code}; };
    auto windowless = bare.make(std::move(services));
    try {
        windowless->Init();
        // Reaching this line means Init returned normally, which is the failure being tested.
        FAIL() << "started without a video system";
    } catch (const apptest::AppExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    const auto calls = bare.messageBox.calls();
    ASSERT_EQ(calls.size(), 1u);
    // Message box text is UTF-16, so the search uses a u"" literal.
    EXPECT_NE(calls[0].text.find(u"no window system"), std::u16string::npos);
}

class UrlApp : public TestApp {
public:
    using TestApp::TestApp;
    // Each outcome is recorded and then handed on to the base, so its handling, such as starting a
    // shutdown, still happens.
    void OnUrlOpenSucceeded(const std::string& url) override {
        outcomes.push_back("ok " + url);
        TestApp::OnUrlOpenSucceeded(url);
    }
    void OnUrlOpenFailed(const std::string& url) override {
        outcomes.push_back("failed " + url);
        TestApp::OnUrlOpenFailed(url);
    }
    std::vector<std::string> outcomes;
};

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Plix::AppServices s = platform.services();
        s.shell = &shell;
        app = platform.make<UrlApp>(s);
        app->Init();
        // The app is activated first so a later WM_ACTIVATEAPP with 0 is a loss of activation;
        // mInMainLoop is set here and cleared in TearDown before the app is destroyed.
        Send(WM_ACTIVATEAPP, 1);
        app->mInMainLoop = true;
    }
    void TearDown() override { app->mInMainLoop = false; }

    void Send(uint32_t msg, uint32_t wParam = 0) {
        // The message goes through the window procedure, then the queue is drained without
        // waiting, so its effects are visible when Send returns.
        Plix::MainWindowProc(app.get(), plat::WinMsg{app->MainWindowId(), msg, wParam, 0});
        app->ProcessQueuedMessages(false);
    }
    // Timer messages every 100 ms for the given time.
    void Tick(uint32_t ms) {
        // Tick(12000) sends 120 timer messages 100 ms apart; Tick(200) sends two more.
        for (uint32_t t = 0; t < ms; t += 100) {
            platform.clock.advance(100);
            Send(WM_TIMER, Plix::PlixAppBase::kWindowTimerId);
        }
    }

    FakePlatform platform;
    plat::RecordingShell shell;
    std::unique_ptr<UrlApp> app;
};

TEST_F(OpenUrlTest, SameAddressWhilePendingOpensOnce) {
    EXPECT_TRUE(app->OpenUrl("https://example.org/", false));
    // The repeat while the first is still pending reports success but does not reach the shell
    // again.
    EXPECT_TRUE(app->OpenUrl("https://example.org/", false));
    EXPECT_EQ(shell.opened(), std::vector<std::string>{"https://example.org/"});
    // Another address starts over.
    EXPECT_TRUE(app->OpenUrl("https://example.org/more", false));
    EXPECT_EQ(shell.opened().size(), 2u);
}

TEST_F(OpenUrlTest, LosingTheActivationCountsAsSuccessAndMayQuit) {
    ASSERT_TRUE(app->OpenUrl("https://example.org/", true));
    // Losing activation while an open is pending counts as success, and because the open asked to
    // quit, one shutdown starts.
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(app->outcomes, std::vector<std::string>{"ok https://example.org/"});
    EXPECT_FALSE(app->mUrlOpenPending);
    EXPECT_EQ(app->shutdownStarts, 1);
}

TEST_F(OpenUrlTest, StillActiveAfterTwelveSecondsOfSteadyTimerCountsAsFailure) {
    ASSERT_TRUE(app->OpenUrl("https://example.org/", true));
    // At exactly twelve seconds nothing is decided yet; the failure comes only after 200 ms more,
    // and a failure starts no shutdown.
    Tick(12000);
    EXPECT_TRUE(app->outcomes.empty());
    Tick(200);
    EXPECT_EQ(app->outcomes, std::vector<std::string>{"failed https://example.org/"});
    EXPECT_EQ(app->shutdownStarts, 0);
}

TEST_F(OpenUrlTest, RefusedAddressesFailAtOnce) {
    // A shell refusal returns false, records a failure and leaves nothing pending.
    shell.setResult(false);
    EXPECT_FALSE(app->OpenUrl("https://example.org/", false));
    shell.setResult(true);
    // Programs and local files never reach the shell.
    EXPECT_FALSE(app->OpenUrl("fscommand\\wgame.exe", false));
    EXPECT_FALSE(app->OpenUrl("file:///bin/sh", false));
    EXPECT_EQ(app->outcomes, (std::vector<std::string>{"failed https://example.org/", "failed fscommand\\wgame.exe",
                                                       "failed file:///bin/sh"}));
    EXPECT_EQ(shell.opened(), std::vector<std::string>{"https://example.org/"});
    EXPECT_FALSE(app->mUrlOpenPending);
}

TEST(AppCrashInfo, TextNamesProductVersionUptimeModeAndThread) {
    FakePlatform platform;
    auto app = platform.make();
    app->mProductName = "Quillory";
    app->mProductVersion = "1.2.3";
    // 3725 s is 1 h 2 min 5 s; the extra 999 ms does not round up, giving "01:02:05".
    platform.clock.advance(3725 * 1000 + 999);
    char thread[16];
    // Uppercase hex of this thread's id, the thread the app was made on.
    std::snprintf(thread, sizeof thread, "%X", unsigned(plat::currentThreadId()));
    EXPECT_EQ(app->GetCrashInfoText(), std::string("Product: Quillory\r\nVersion: 1.2.3\r\nTime Loaded: 01:02:05\r\n"
                                                   "Fullscreen: No\r\nPrimary ThreadId: ") +
                                           thread + "\r\n");
    // Clearing mWindowed turns the Fullscreen line to Yes.
    app->mWindowed = false;
    EXPECT_NE(app->GetCrashInfoText().find("\r\nFullscreen: Yes\r\n"), std::string::npos);
    EXPECT_EQ(app->GetCrashReportExtra(), "");
}

TEST(AppCrashInfo, OnlyTheRunningProgramHasAVersion) {
    FakePlatform platform;
    auto app = platform.make();
    EXPECT_FALSE(app->mProductVersion.empty());
    // The running executable yields the product version; a two-byte file and a missing file both
    // yield empty text.
    EXPECT_EQ(app->ReadFileVersion(plat::executablePath()), app->mProductVersion);
    testing_support::TempDir dir;
    EXPECT_EQ(app->ReadFileVersion(dir.write("other.exe", "MZ")), "");
    EXPECT_EQ(app->ReadFileVersion("missing.exe"), "");
}

}  // namespace
