/*
 * Runs the 3-D capability test in a fresh copy of the program and brings its verdict back as text.
 * On the parent side, D3DTestChild adds the helper flag and the two memory limits to the command
 * and starts a ProbeProcess whose output is capped at kVerdictMaxBytes. VerdictOfRun then turns
 * the way the process ended, plus its output, into a D3DTestVerdict. On the child side,
 * RunD3DTestHelper runs a D3DTester on the system video driver, encodes the verdict and writes it
 * on the answer channel before ending the process. InChildProcess can hand a child that was
 * started early to the first start whose limits match it.
 */
#include "graphics/d3d/d3d_test_process.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/gl/probe_process.h"
#include "platform/display/display_device.h"
#include "platform/window/video.h"

namespace Plix {

// A function-local static lives until the program ends, so the references that ForDisplayDevice
// captures in its lambdas stay valid for every platform made here.
D3DTestPlatform D3DTestPlatform::MakeSystemPlatform() {
    static plat::SdlDisplayDevice system;
    return ForDisplayDevice(system);
}

D3DTester::D3DTester() : D3DTester(D3DTestPlatform::MakeSystemPlatform()) {}

namespace {

constexpr std::string_view kVerdictHeader = "quillory 3-D test verdict 1\n";
constexpr std::string_view kVerdictEnd = "end\n";
// Far more than any verdict; a child that writes more is not answering.
constexpr size_t kVerdictMaxBytes = 64 * 1024;

// The length comes first, so text holding newlines survives the trip: "ab\nc" is written as
// "4\nab\nc\n", and the decoder takes exactly 4 bytes without looking for a line end inside them.
void AppendVerdictText(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += '\n';
    out += text;
    out += '\n';
}

// Reads a decimal number and its line end from the front of text.
bool TakeVerdictNumber(std::string_view& text, long long& value) {
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(text.data(), end, value);
    // Fails when there are no digits, when the digits run to the end of the text, or when anything
    // other than a newline follows them. For example, "12x" fails, while "12\nrest" gives 12 and
    // leaves "rest".
    if (ec != std::errc() || next == text.data() || next == end || *next != '\n') return false;
    text.remove_prefix(size_t(next - text.data()) + 1);
    return true;
}

bool TakeVerdictText(std::string_view& text, std::string& value) {
    long long size = 0;
    // The stated size must leave room for the closing newline: "3\nabc\n" passes because 3 < 4 and
    // text[3] is '\n'. A negative size or one past the end fails instead of reading beyond the
    // text.
    if (!TakeVerdictNumber(text, size) || size < 0 || size_t(size) >= text.size() || text[size_t(size)] != '\n')
        return false;
    value.assign(text.substr(0, size_t(size)));
    text.remove_prefix(size_t(size) + 1);
    return true;
}

D3DTestVerdict FailedVerdict(std::string reason) {
    D3DTestVerdict verdict;
    verdict.failureReason = std::move(reason);
    return verdict;
}

int D3DHelperArgument(int argc, char** argv, int index, int fallback) {
    // Gives the fallback for a missing or null argument. It also does so for an argument that
    // from_chars cannot read whole: "14MB", " 14" and "+14" all give the fallback.
    if (index >= argc || !argv[index]) return fallback;
    int value = 0;
    const char* end = argv[index] + std::strlen(argv[index]);
    const auto [next, ec] = std::from_chars(argv[index], end, value);
    return ec == std::errc() && next == end ? value : fallback;
}

}  // namespace

std::string EncodeD3DTestVerdict(const D3DTestVerdict& verdict) {
    // DecodeD3DTestVerdict reads the fields in exactly this order, so the two functions must
    // change together.
    std::string out(kVerdictHeader);
    AppendVerdictText(out, verdict.failureReason);
    AppendVerdictText(out, verdict.warning);
    AppendVerdictText(out, verdict.description);
    AppendVerdictText(out, verdict.driverFile);
    out += std::to_string(verdict.driverYear) + '\n';
    out += verdict.texture8888 ? "1\n" : "0\n";
    out += kVerdictEnd;
    return out;
}

std::optional<D3DTestVerdict> DecodeD3DTestVerdict(std::string_view text) {
    // Any output that does not start with this exact header line is rejected before any field is
    // read.
    if (text.substr(0, kVerdictHeader.size()) != kVerdictHeader) return std::nullopt;
    text.remove_prefix(kVerdictHeader.size());
    D3DTestVerdict verdict;
    long long year = 0, texture8888 = 0;
    // The final comparison means that bytes left over after the end line make the whole answer
    // unreadable.
    if (!TakeVerdictText(text, verdict.failureReason) || !TakeVerdictText(text, verdict.warning) ||
        !TakeVerdictText(text, verdict.description) || !TakeVerdictText(text, verdict.driverFile) ||
        !TakeVerdictNumber(text, year) || !TakeVerdictNumber(text, texture8888) || text != kVerdictEnd)
        return std::nullopt;
    // The year must lie in 0..9999 and the texture flag must be exactly 0 or 1; anything else
    // rejects the whole verdict.
    if (year < 0 || year > 9999 || (texture8888 != 0 && texture8888 != 1)) return std::nullopt;
    verdict.driverYear = int(year);
    verdict.texture8888 = texture8888 == 1;
    return verdict;
}

D3DTestChild::D3DTestChild(const std::vector<std::string>& command, int minimumMB, int recommendedMB, int timeoutMs)
    : mMinimumMB(minimumMB), mRecommendedMB(recommendedMB), mTimeoutMs(timeoutMs) {
    // The helper looks for the flag at argv[1] and the limits at argv[2] and argv[3]. These
    // positions line up only when command holds nothing but the program to run.
    std::vector<std::string> argv = command;
    argv.push_back(kD3DTestHelperFlag);
    argv.push_back(std::to_string(minimumMB));
    argv.push_back(std::to_string(recommendedMB));
    mProcess = std::make_unique<plat::ProbeProcess>(argv, timeoutMs, kVerdictMaxBytes);
}

D3DTestChild::~D3DTestChild() = default;

std::optional<D3DTestVerdict> D3DTestChild::Poll() {
    // Polled with a wait of 0, so this call does not block; when it returns nullopt the caller is
    // expected to poll again later.
    if (!mProcess->poll(0)) return std::nullopt;
    return VerdictOfRun();
}

D3DTestVerdict D3DTestChild::Wait() {
    // Keeps polling until the run reports that it has ended; each wait is one second longer than
    // the child's own timeout.
    while (!mProcess->poll(mTimeoutMs + 1000)) {
    }
    return VerdictOfRun();
}

D3DTestVerdict D3DTestChild::VerdictOfRun() const {
    const plat::ProbeRun& run = mProcess->result();
    switch (run.end) {
    case plat::ProbeRun::End::NotStarted:
        return FailedVerdict("3-D test process not started: " + run.error);
    case plat::ProbeRun::End::TimedOut:
        return FailedVerdict("3-D test process gave no answer within " + std::to_string(mTimeoutMs) + " ms");
    case plat::ProbeRun::End::Signalled:
        return FailedVerdict("3-D test process ended by " + plat::probeSignalName(run.code));
    case plat::ProbeRun::End::Exited:
        // A nonzero exit fails the test even if the child wrote a complete answer before ending.
        if (run.code != 0) return FailedVerdict("3-D test process ended with code " + std::to_string(run.code));
        break;
    case plat::ProbeRun::End::Unknown:
        // Its status went elsewhere; a whole answer still says it got to the end.
        break;
    }
    // Only an exit with code 0, or an end with unknown status, gets here; in both cases the output
    // has to decode as one whole verdict.
    std::optional<D3DTestVerdict> verdict = DecodeD3DTestVerdict(run.output);
    if (!verdict) return FailedVerdict("3-D test process gave no readable answer");
    return *verdict;
}

D3DTestVerdict RunD3DTestInChild(const std::vector<std::string>& command, int minimumMB, int recommendedMB,
                                 int timeoutMs) {
    // The child is a temporary: it is destroyed once Wait has returned its verdict.
    return D3DTestChild(command, minimumMB, recommendedMB, timeoutMs).Wait();
}

D3DTestPlatform D3DTestPlatform::InChildProcess(std::vector<std::string> command, int timeoutMs,
                                                std::unique_ptr<D3DTestChild> started) {
    D3DTestPlatform p;
    // The child started ahead serves the first test that asks with its limits.
    auto ahead = std::make_shared<std::unique_ptr<D3DTestChild>>(std::move(started));
    p.startElsewhere = [command = std::move(command), timeoutMs, ahead](
                           int minimumMB, int recommendedMB) -> std::unique_ptr<D3DTestUnderWay> {
        std::unique_ptr<D3DTestChild> child = std::move(*ahead);
        // A child started ahead with different limits is destroyed when this lambda returns, and a
        // new child is started with the limits that were asked for.
        if (child && child->MinimumMB() == minimumMB && child->RecommendedMB() == recommendedMB) return child;
        return std::make_unique<D3DTestChild>(command, minimumMB, recommendedMB, timeoutMs);
    };
    return p;
}

bool IsD3DTestHelperCommand(int argc, char** argv) {
    // The flag is recognised only as the very first argument, and only when it matches exactly.
    return argc >= 2 && argv[1] && std::strcmp(argv[1], kD3DTestHelperFlag) == 0;
}

void RunD3DTestHelper(int argc, char** argv) {
    const int channel = plat::takeProbeAnswerChannel();
    D3DTestVerdict verdict;
    {
        plat::SdlVideo video;
        if (video.init()) {
            D3DTester tester(D3DTestPlatform::MakeSystemPlatform());
            // When the arguments are missing or unreadable, the limits fall back to 6 MB minimum
            // and 14 MB recommended.
            tester.SetVideoMemoryLimits(D3DHelperArgument(argc, argv, 2, 6), D3DHelperArgument(argc, argv, 3, 14));
            tester.Run();
            verdict = tester.Verdict();
        } else {
            verdict = FailedVerdict("DXError - SDL_Init: " + video.lastError());
        }
        // Ending the video driver waits for the window system's last replies: an error it reports ends this
        // process here, before any answer has gone out.
    }
    // The exit code is 0 only when the answer was written; the parent treats any other code as a
    // failed test.
    plat::endProbeProcess(plat::writeProbeAnswer(channel, EncodeD3DTestVerdict(verdict)) ? 0 : 1);
}

}  // namespace Plix
