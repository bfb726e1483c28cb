// The whole crash path in a child process that crashes on purpose: the report on disk, the helper's symbols,
// an outside check of the addresses with addr2line, and the child's end by its own signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/bits/buffer.h"
#include "framework/demo/demo_format.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct ChildRun {
    bool finished = false;
    int status = 0;
    std::string report;
    std::string stderrText;
};

// Runs the crashing child with no window and waits at most 30 s; a child that is still running then is
// killed and the run counts as unfinished. environment: NAME=VALUE settings for the child.
ChildRun runChild(const std::string& kind, const std::string& folder,
                  const std::vector<std::string>& environment = {}) {
    const std::string errPath = folder + "/stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUILLORY_NONINTERACTIVE", "1", 1);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        const std::string reports = folder + "/reports";
        const std::string child = testing_support::crashChildPath();
        execl(child.c_str(), child.c_str(), kind.c_str(), reports.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &run.status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.finished) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    run.report = testing_support::readWholeFile(folder + "/reports/crash.txt");
    run.stderrText = testing_support::readWholeFile(errPath);
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string addr2line(const std::string& binary, unsigned long long offset) {
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%llx", binary.c_str(), offset);
    FILE* pipe = popen(command, "r");
    if (!pipe) return {};
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
    return out;
}

struct CrashCase {
    const char* kind;
    int signal;
    const char* firstLine;
    const char* function;
};

class CrashChildTest : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashChildTest, LeavesAReportThatNamesTheCrashingFunctionAndDiesByItsSignal) {
    const CrashCase& c = GetParam();
    TempDir dir;
    const ChildRun run = runChild(c.kind, dir.path());
    ASSERT_TRUE(run.finished) << "the crashed child did not end";
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.stderrText;
    EXPECT_EQ(WTERMSIG(run.status), c.signal);

    const std::vector<std::string> report = lines(run.report);
    ASSERT_GT(report.size(), 4u) << run.stderrText;
    EXPECT_THAT(report[0], testing::MatchesRegex(c.firstLine));
    EXPECT_THAT(run.report, testing::HasSubstr("\r\n"));
    EXPECT_THAT(report[1], testing::StartsWith("Module: "));
    EXPECT_THAT(report[2], testing::StartsWith("Logical Address: "));
    EXPECT_THAT(run.report, testing::HasSubstr("\r\nFlags:"));
    EXPECT_THAT(run.report, testing::HasSubstr("Product: crash_child\r\n"));
    EXPECT_THAT(run.report, testing::HasSubstr("Modules:\r\n"));
    EXPECT_THAT(run.stderrText, testing::HasSubstr(dir.path() + "/reports/crash.txt"));
    // No display for the crash window here: the helper tells standard error instead.
    EXPECT_THAT(run.stderrText, testing::HasSubstr("An unexpected error has occured!"));

    // The crashing function's frame: the helper has named it, with its source line below, and addr2line,
    // reading the same binary on its own, agrees on the function.
    const std::regex frame("^[0-9A-F]{16} crash_child\\+0x([0-9A-F]+) (.*)$");
    bool checked = false;
    for (size_t i = 4; i < report.size() && !checked; ++i) {
        std::smatch m;
        if (!std::regex_match(report[i], m, frame) || m[2].str().find(c.function) == std::string::npos) continue;
        ASSERT_LT(i + 1, report.size());
        EXPECT_THAT(report[i + 1], testing::MatchesRegex("    .*crash_child\\.cpp line [0-9]+"));
        // A frame below the first holds a return address: the call is the byte before it.
        const bool faultFrame = report[i].substr(0, 16) == report[0].substr(report[0].find(" at address ") + 12, 16);
        const unsigned long long offset = std::stoull(m[1].str(), nullptr, 16) - (faultFrame ? 0 : 1);
        EXPECT_THAT(addr2line(testing_support::crashChildPath(), offset), testing::HasSubstr(c.function));
        checked = true;
    }
    EXPECT_TRUE(checked) << "no frame of the crashing function in\n" << run.report;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashChildTest,
    testing::Values(
        CrashCase{"null-write", SIGSEGV,
                  "Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]+ in thread [0-9A-F]+",
                  "CrashByNullWrite"},
        CrashCase{"divide", SIGFPE, "Exception: Integer Divide by Zero \\(code 0xc0000094\\) at address .*",
                  "CrashByIntegerDivide"},
        CrashCase{"abort", SIGABRT, "Unknown exception: \\(code 0x40000015\\) at address [0-9A-F]+ in thread .*",
                  "CrashByAbort"},
        CrashCase{"uncaught", SIGABRT, "Unknown exception: \\(code 0xe06d7363\\) at address .*",
                  "CrashByUncaughtException"},
        CrashCase{"recursion", SIGSEGV, "Exception: Stack Overflow \\(code 0xc00000fd\\) at address .*",
                  "CrashByRecursion"},
        CrashCase{"thread-recursion", SIGSEGV, "Exception: Stack Overflow \\(code 0xc00000fd\\) at address .*",
                  "CrashByRecursion"}),
    [](const testing::TestParamInfo<CrashCase>& info) {
        std::string name = info.param.kind;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

TEST(CrashChild, AFaultWhileReportingEndsAtOnceWithTheFirstLinesOnDisk) {
    TempDir dir;
    const ChildRun run = runChild("fault-while-reporting", dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(WIFSIGNALED(run.status));
    const std::vector<std::string> report = lines(run.report);
    ASSERT_GE(report.size(), 3u);
    EXPECT_THAT(report[0], testing::StartsWith("Unknown exception: (code 0x40000015)"));
    EXPECT_THAT(report[2], testing::StartsWith("Logical Address: "));
    EXPECT_THAT(run.report, testing::Not(testing::HasSubstr("Modules:")));
}

// The sound falls silent at the crash, while the crashed program waits for its helper: what the mixer sends to
// the device (SDL's disk driver writes it to a file) holds the tone before the crash and silence at the end.
TEST(CrashChild, TheSoundFallsSilentAtTheCrash) {
    TempDir dir;
    const std::string output = dir.path() + "/device.raw";
    const ChildRun run = runChild("sound", dir.path(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output});
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.stderrText;
    const std::string bytes = testing_support::readWholeFile(output);
    const size_t samples = bytes.size() / 2;
    // 300 ms of the tone, then the crash and the helper's work.
    ASSERT_GT(samples, size_t{44100 * 2 * 3 / 10});
    const auto sampleAt = [&bytes](size_t i) { return int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8); };
    // The device writes silence from its start until the tone is loaded and playing, which on a busy machine
    // can be a while: the tone is looked for from its first sample, over a tenth of a second.
    const size_t tail = 2048 * 2;
    size_t first = 0;
    while (first < samples && sampleAt(first) == 0) ++first;
    const size_t tenth = 44100 * 2 / 10;
    ASSERT_LT(first + tenth, samples - tail) << "the tone played before the crash, for a tenth of a second";
    size_t loud = 0;
    for (size_t i = first; i < first + tenth; ++i) loud += sampleAt(i) != 0;
    EXPECT_GT(loud, tenth / 2) << "the tone played before the crash";
    size_t heard = 0;
    for (size_t i = samples - tail; i < samples; ++i) heard += sampleAt(i) != 0;
    EXPECT_EQ(heard, 0u) << "the last " << tail << " samples of " << samples << " are silence";
}

TEST(CrashChild, TwoThreadsCrashingGiveOneReportAndOneEnd) {
    TempDir dir;
    const ChildRun run = runChild("two-threads", dir.path());
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_THAT(run.report, testing::StartsWith("Exception: Access Violation"));
    EXPECT_THAT(run.report, testing::HasSubstr("Modules:\r\n"));
}

TEST(CrashChild, ASecondCrashReplacesTheFirstReportAndLeavesNoTemporaryFile) {
    TempDir dir;
    ASSERT_TRUE(runChild("null-write", dir.path()).finished);
    const ChildRun second = runChild("divide", dir.path());
    ASSERT_TRUE(second.finished);
    EXPECT_THAT(second.report, testing::StartsWith("Exception: Integer Divide by Zero"));
    EXPECT_THAT(second.report, testing::Not(testing::HasSubstr("Access Violation")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/reports")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, testing::ElementsAre("crash.txt"));
}

TEST(CrashChild, ARecordingUnderWayIsWrittenOutAsADemoFile) {
    TempDir dir;
    const ChildRun run = runChild("demo", dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(WIFSIGNALED(run.status));
    const std::string bytes = testing_support::readWholeFile(dir.path() + "/reports/run.dmo");
    Plix::DemoFileContents demo;
    std::string error;
    ASSERT_TRUE(Plix::ParseDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "1.0", demo,
                                    error))
        << error;
    EXPECT_EQ(demo.seed, 1234u);
    EXPECT_EQ(demo.updateCount, 47u);
    Plix::Buffer expected;
    for (int i = 0; i < 40; ++i) expected.WriteBits(uint32_t(i * 37), 13);
    EXPECT_EQ(demo.stream, std::vector<uint8_t>(expected.Data(), expected.Data() + expected.ByteLength()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/reports/run.dmo.crash-tmp"));
}

}  // namespace
