#pragma once

// The capability test in a child process. Loading a GL driver only to refuse it costs the rest of the run its
// memory (a software renderer brings its whole compiler), and a broken GL stack can end the process that asks
// it for a context; a child that runs the test, answers through a pipe and exits costs neither. The program is
// re-run with the helper flag (IsD3DTestHelperCommand / RunD3DTestHelper in its entry), and
// D3DTestPlatform::InChildProcess starts it and reads its answer.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/d3d/d3d_tester.h"

namespace plat {
class ProbeProcess;
}

namespace Plix {

constexpr const char* kD3DTestHelperFlag = "--3d-test-helper";
// How long a start waits for the child's answer; a driver that takes longer has failed the test. A sanitized
// build runs the driver's test several times slower, and on a loaded machine more so: it waits longer.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kD3DTestTimeoutMs = 60000;
#else
constexpr int kD3DTestTimeoutMs = 10000;
#endif

// The verdict as the child writes it: a header line, then each text as its length on a line and its bytes, the
// year, the texture flag and an end line. Any text passes unchanged.
std::string EncodeD3DTestVerdict(const D3DTestVerdict& verdict);
// Nothing unless the text is one whole verdict, as EncodeD3DTestVerdict writes it, with nothing after it.
std::optional<D3DTestVerdict> DecodeD3DTestVerdict(std::string_view text);

// The test run by command + {helper flag, minimum MB, recommended MB}, started at once; its verdict is taken
// when it has come. A child that cannot be started, prints no whole verdict, ends with a code other than 0, is
// ended by a signal or is still running timeoutMs after its start gives a verdict whose failure reason says so.
// A child still running when this goes is ended. One thread at a time.
class D3DTestChild final : public D3DTestUnderWay {
public:
    D3DTestChild(const std::vector<std::string>& command, int minimumMB, int recommendedMB, int timeoutMs);
    ~D3DTestChild() override;
    std::optional<D3DTestVerdict> Poll() override;
    D3DTestVerdict Wait() override;
    int MinimumMB() const { return mMinimumMB; }
    int RecommendedMB() const { return mRecommendedMB; }

private:
    D3DTestVerdict VerdictOfRun() const;

    std::unique_ptr<plat::ProbeProcess> mProcess;
    int mMinimumMB;
    int mRecommendedMB;
    int mTimeoutMs;
};

// The same child's verdict, waited for.
D3DTestVerdict RunD3DTestInChild(const std::vector<std::string>& command, int minimumMB, int recommendedMB,
                                 int timeoutMs);

bool IsD3DTestHelperCommand(int argc, char** argv);
// The child's whole program: runs the test on the system's video driver, closes the video driver (so that the
// window system has reported any error before the answer goes out), writes the verdict and ends the process.
[[noreturn]] void RunD3DTestHelper(int argc, char** argv);

}  // namespace Plix
