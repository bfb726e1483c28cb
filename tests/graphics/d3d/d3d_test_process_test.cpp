// The capability test run by a child process: the verdict's wire form, and what the parent makes of a child
// that answers, fails, crashes or hangs. The children here are small shell scripts standing in for the program
// re-run with the helper flag.
#include "graphics/d3d/d3d_test_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "graphics/display/dd_interface.h"
#include "tests/support/fakes/fake_presenter.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Plix;

const D3DTestVerdict kChildPassed{"", "", "llvmpipe (LLVM 15.0.6, 256 bits)", "/usr/lib/dri/swrast_dri.so", 2023, true};
const D3DTestVerdict kChildRefused{"No hardware acceleration: llvmpipe", "Unsupported video card: llvmpipe", "llvmpipe",
                              "", 0, false};

TEST(D3DTestVerdictText, AnyTextRoundTrips) {
    const D3DTestVerdict cases[] = {
        kChildPassed,
        kChildRefused,
        {},
        {"two\nlines\n", "\n", std::string("nul\0inside", 10), "12\n34", 9999, true},
        {"end\n", "quillory 3-D test verdict 1\n", "", "", 1, false},
    };
    for (const D3DTestVerdict& verdict : cases) {
        const std::optional<D3DTestVerdict> back = DecodeD3DTestVerdict(EncodeD3DTestVerdict(verdict));
        ASSERT_TRUE(back) << verdict.failureReason;
        EXPECT_EQ(*back, verdict) << verdict.failureReason;
    }
}

TEST(D3DTestVerdictText, AnythingButOneWholeVerdictIsRefused) {
    const std::string whole = EncodeD3DTestVerdict(kChildPassed);
    const std::string header = "quillory 3-D test verdict 1\n";
    const std::string cases[] = {
        "",
        "hello\n",
        whole.substr(0, whole.size() - 1),   // cut short
        whole + "more",                      // something after the end
        "libGL error: x\n" + whole,          // something before it
        header + "5\nab\n",                  // a length past the text
        header + "99999999999999999999\n",   // a length beyond any number
        header + "-1\n\n0\n\n0\n\n0\n\n2023\n1\nend\n",
        header + "0\n\n0\n\n0\n\n0\n\n2023\n2\nend\n",   // the texture flag is 0 or 1
        header + "0\n\n0\n\n0\n\n0\n\n-5\n1\nend\n",     // no year before 0
        header + "0\n\n0\n\n0\n\n0\n\n2023 \n1\nend\n",  // numbers end at their line end
        header + "1\nab\n0\n\n0\n\n0\n\n2023\n1\nend\n", // a text longer than its length
    };
    for (const std::string& text : cases) EXPECT_FALSE(DecodeD3DTestVerdict(text)) << text;
}

D3DTestVerdict ChildFailure(const char* reason) {
    D3DTestVerdict verdict;
    verdict.failureReason = reason;
    return verdict;
}

// A child that runs script with sh; the helper's arguments follow as $1 $2 $3.
std::vector<std::string> FakeTestChild(const std::string& script) { return {"/bin/sh", "-c", script, "fake-helper"}; }

TEST(D3DTestInChild, EveryWayAChildCanFailMeansNo3DWithinTheTimeOut) {
    testing_support::TempDir dir;
    const std::string passed = dir.write("passed", EncodeD3DTestVerdict(kChildPassed));
    const std::string refused = dir.write("refused", EncodeD3DTestVerdict(kChildRefused));
    // Children that end by themselves get all the time a loaded machine may need; those that hang get little.
    constexpr int kAmple = 20000, kShort = 300;
    const D3DTestVerdict kChildNoAnswer = ChildFailure("3-D test process gave no answer within 300 ms");
    struct Case {
        const char* what;
        std::vector<std::string> command;
        int timeoutMs;
        D3DTestVerdict expected;
    } const cases[] = {
        {"answers", FakeTestChild("[ \"$1 $2 $3\" = '--3d-test-helper 6 14' ] && cat '" + passed + "'"), kAmple,
         kChildPassed},
        {"refuses", FakeTestChild("cat '" + refused + "'"), kAmple, kChildRefused},
        {"ends on an X error", FakeTestChild("echo 'X Error of failed request:  BadValue' >&2; exit 1"), kAmple,
         ChildFailure("3-D test process ended with code 1")},
        {"answers, then fails", FakeTestChild("cat '" + passed + "'; exit 1"), kAmple,
         ChildFailure("3-D test process ended with code 1")},
        {"crashes", FakeTestChild("kill -SEGV $$"), kAmple, ChildFailure("3-D test process ended by SIGSEGV")},
        {"aborts after answering", FakeTestChild("cat '" + passed + "'; kill -ABRT $$"), kAmple,
         ChildFailure("3-D test process ended by SIGABRT")},
        {"says something else", FakeTestChild("echo '3-D: fine'"), kAmple,
         ChildFailure("3-D test process gave no readable answer")},
        {"floods its output", FakeTestChild("head -c 3000000 /dev/zero"), kAmple,
         ChildFailure("3-D test process gave no readable answer")},
        {"hangs", FakeTestChild("exec sleep 30"), kShort, kChildNoAnswer},
        {"hangs after answering", FakeTestChild("cat '" + passed + "'; exec sleep 30"), kShort, kChildNoAnswer},
        {"leaves a process holding its output", FakeTestChild("sleep 30 & cat '" + passed + "'"), kShort,
         kChildNoAnswer},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const D3DTestVerdict verdict = RunD3DTestInChild(c.command, 6, 14, c.timeoutMs);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(verdict, c.expected) << c.what << ": " << verdict.failureReason;
        // The kill at the deadline and the wait for the killed child stay well inside a second beyond it.
        EXPECT_LT(ms, c.timeoutMs + 1000) << c.what;
    }
    const D3DTestVerdict missing = RunD3DTestInChild({dir.file("no-such-program")}, 6, 14, kAmple);
    EXPECT_EQ(missing.failureReason.rfind("3-D test process not started: ", 0), 0u) << missing.failureReason;
}

// A desktop whose presenters are fakes; it counts the GL devices asked of it.
class GLCountingDevice final : public plat::DisplayDevice {
public:
    plat::DesktopMode desktopMode() override { return {1280, 1024, 32, 60}; }
    std::unique_ptr<plat::Presenter> createPresenter(plat::WindowId, bool, std::string*) override {
        return std::make_unique<plat::FakePresenter>(plat::Size{1280, 1024});
    }
    std::unique_ptr<plat::GLWindowDevice> createGLDevice(plat::WindowId window, std::string* error) override {
        ++glDevices;
        return DisplayDevice::createGLDevice(window, error);
    }
    std::unique_ptr<plat::GLWindowDevice> createHiddenGLDevice(int32_t w, int32_t h, std::string* error) override {
        ++glDevices;
        return DisplayDevice::createHiddenGLDevice(w, h, error);
    }
    int glDevices = 0;
};

// Steps the display's late verdict until it has come; whether the display then wants a new Init.
bool AwaitVerdict(DDInterface& display) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (display.Is3DTestPending() && std::chrono::steady_clock::now() < end) {
        if (display.Take3DTestVerdict()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(display.Is3DTestPending());
    return false;
}

TEST(D3DTestInChild, TheDisplayStartsOn2DAndTakesTheChildsVerdictWhenItComesNeverOpeningGLForIt) {
    testing_support::TempDir dir;
    const std::string passedWithWarning = dir.write(
        "verdict", EncodeD3DTestVerdict({"", "Clip problem detected.", "Some Card", "/x/card_dri.so", 2020, false}));
    const std::string passed = dir.write("passed", EncodeD3DTestVerdict(kChildPassed));
    // The child that answers only when the test lets it: the display must be up while it still runs.
    const std::string go = dir.file("go");
    const std::string held = "while [ ! -e '" + go + "' ]; do sleep 0.02; done; ";
    struct Case {
        std::string script;
        std::string failure;
        std::string warning;
        bool is3D;
    } const cases[] = {
        {held + "kill -SEGV $$", "3-D test process ended by SIGSEGV", "", false},
        {held + "cat '" + passedWithWarning + "'", "", "Clip problem detected.", false},
        {held + "cat '" + passed + "'", "", "", true},
    };
    for (const Case& c : cases) {
        std::remove(go.c_str());
        GLCountingDevice device;
        DDInterface display(nullptr, device, 64, 48);
        display.mMakeTester = [&](plat::DisplayDevice&) {
            return std::make_unique<D3DTester>(D3DTestPlatform::InChildProcess(FakeTestChild(c.script), 60000));
        };
        ASSERT_EQ(display.Init(7, true), Display::ResultOk) << display.mErrorString;
        // Up on the 2-D road, presenting, while the child has not answered.
        EXPECT_TRUE(display.Is3DTestPending()) << c.script;
        EXPECT_FALSE(display.mIs3D);
        EXPECT_FALSE(display.mHas3DTester);
        EXPECT_FALSE(display.Take3DTestVerdict());
        EXPECT_TRUE(display.Redraw(nullptr));

        dir.write("go", "");
        // A verdict for 3-D asks for the display again; one for 2-D leaves it as it is.
        EXPECT_EQ(AwaitVerdict(display), c.is3D) << c.script;
        EXPECT_EQ(display.mIs3D, c.is3D) << c.script;
        EXPECT_TRUE(display.mHas3DTester);
        EXPECT_EQ(display.m3DTestFailureReason, c.failure);
        EXPECT_EQ(display.m3DTestWarning, c.warning);
        EXPECT_EQ(device.glDevices, 0) << c.script;
        // Init again (the application's answer to a verdict for 3-D) does not test again.
        EXPECT_FALSE(display.RunD3DTest(7));
    }
    // The texture format the child's test settled on came along too.
    EXPECT_TRUE(gD3DTestTexture8888);
    gD3DTestTexture8888 = true;
}

// A child started before the display serves its test when asked with its limits; otherwise the test starts a
// child of its own.
TEST(D3DTestInChild, AChildStartedAheadServesTheFirstTestWithItsLimits) {
    testing_support::TempDir dir;
    const std::string passed = dir.write("passed", EncodeD3DTestVerdict(kChildPassed));
    for (const bool sameLimits : {true, false}) {
        auto ahead = std::make_unique<D3DTestChild>(FakeTestChild("cat '" + passed + "'"), 6, 14, 60000);
        D3DTester tester(D3DTestPlatform::InChildProcess(FakeTestChild("exit 3"), 60000, std::move(ahead)));
        tester.SetVideoMemoryLimits(sameLimits ? 6 : 8, 14);
        tester.Run();
        EXPECT_EQ(tester.Verdict(), sameLimits ? kChildPassed : ChildFailure("3-D test process ended with code 3"));
    }
}

}  // namespace
