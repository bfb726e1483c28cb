/*
 * Tests the parts of CrashReporter that need no crash. SymbolizeReport adds function names and
 * source lines to a report's address lines through a resolver the caller passes in, and
 * TitleFromReport builds a title from the Logical Address line. It also checks the exception-name
 * table, the crash window's button layout, the progress texts and steps, the upload progress loop
 * and the standard-error fallback. The loop gets its waiting, display and retry question as
 * lambdas, and the upload is a scripted CrashUploadService, so the tests need no display, network
 * or real binary. The static CloseRequested is reset around every run of the loop.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "framework/crash/crash_reporter.h"

namespace {

using Plix::CrashReporter;
using plat::Symbolizer;

// Each frame line gives an address and a module+offset, and the Modules list gives each module's
// base and path: 0000555500001149 is base 0000555500000000 plus 0x1149.
const char* const kRawReport =
    "Exception: Access Violation (code 0xc0000005) at address 0000555500001149 in thread 1F\r\n"
    "Module: game\r\n"
    "Logical Address: game+0x1149\r\n"
    "\r\n"
    "0000555500001149 game+0x1149\r\n"
    "00005555000011A0 game+0x11A0\r\n"
    "00007F0000002000 libother.so+0x2000\r\n"
    "0000000000000010 unknown\r\n"
    "\r\n"
    "RAX:0000000000000000 RBX:0000000000000001\r\n"
    "\r\n"
    "Modules:\r\n"
    "0000555500000000 /opt/game/game\r\n"
    "00007F0000000000 /lib/libother.so\r\n";

// Knows two functions of the game; the other module has no symbols.
Symbolizer::Location fakeResolve(const std::string& path, uint64_t offset, std::vector<std::string>* asked) {
    // Records every lookup as path@offset, so a test can check which offsets were asked for.
    asked->push_back(path + "@" + std::to_string(offset));
    Symbolizer::Location where;
    // A default Location is not found; libother.so gets this, so its frames stay unchanged.
    if (path != "/opt/game/game") return where;
    where.found = true;
    if (offset >= 0x1140 && offset < 0x1160) {
        where.function = "Crasher::Go()";
        where.displacement = offset - 0x1140;
        where.file = "/src/crasher.cpp";
        where.line = 12;
    } else if (offset >= 0x1180 && offset < 0x11C0) {
        where.function = "main";
        where.displacement = offset - 0x1180;
    }
    return where;
}

TEST(CrashReportText, SymbolsGoOnTheAddressLinesAndSourceLinesBelowThem) {
    std::vector<std::string> asked;
    const std::string out = CrashReporter::SymbolizeReport(
        kRawReport, [&](const std::string& path, uint64_t offset) { return fakeResolve(path, offset, &asked); });
    // Crasher::Go()+0x9 is 0x1149 minus 0x1140. main+0x20 is 0x11A0 minus main's start 0x1180,
    // although the lookup itself is made one byte back. main has no file, so it gets no source
    // line, and the "unknown" frame is left alone.
    EXPECT_EQ(out,
              "Exception: Access Violation (code 0xc0000005) at address 0000555500001149 in thread 1F\r\n"
              "Module: game\r\n"
              "Logical Address: game+0x1149 Crasher::Go()+0x9\r\n"
              "    /src/crasher.cpp line 12\r\n"
              "\r\n"
              "0000555500001149 game+0x1149 Crasher::Go()+0x9\r\n"
              "    /src/crasher.cpp line 12\r\n"
              "00005555000011A0 game+0x11A0 main+0x20\r\n"
              "00007F0000002000 libother.so+0x2000\r\n"
              "0000000000000010 unknown\r\n"
              "\r\n"
              "RAX:0000000000000000 RBX:0000000000000001\r\n"
              "\r\n"
              "Modules:\r\n"
              "0000555500000000 /opt/game/game\r\n"
              "00007F0000000000 /lib/libother.so\r\n");
    // The return address of the second frame is looked up at the call, one byte back.
    EXPECT_THAT(asked, testing::Contains(std::string("/opt/game/game@") + std::to_string(0x119F)));
    // libother.so is asked one byte back as well, even though it resolves to nothing.
    EXPECT_THAT(asked, testing::Contains(std::string("/lib/libother.so@") + std::to_string(0x1FFF)));
    // The title takes the module+offset from the Logical Address line, without the symbol added to
    // it.
    EXPECT_EQ(CrashReporter::TitleFromReport(out), "Exception at game+0x1149");
}

TEST(CrashReportText, AReportWithoutModulesOrTokensStaysAsItIs) {
    const std::string report = "Unknown exception: (code 0x40000015) at address 0 in thread 1\r\nModule: unknown\r\n"
                               "Logical Address: unknown\r\n\r\n";
    int calls = 0;
    const std::string out = CrashReporter::SymbolizeReport(report, [&](const std::string&, uint64_t) {
        ++calls;
        return Symbolizer::Location();
    });
    EXPECT_EQ(out, report);
    // With no Modules list, no address can be tied to a file, so the resolver is never called.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CrashReporter::TitleFromReport(out), "Exception at unknown");
}

TEST(CrashReportText, ExceptionNamesComeFromTheTable) {
    EXPECT_STREQ(CrashReporter::ExceptionName(0xC0000005), "Access Violation");
    EXPECT_STREQ(CrashReporter::ExceptionName(0xC0000094), "Integer Divide by Zero");
    EXPECT_STREQ(CrashReporter::ExceptionName(0xC00000FD), "Stack Overflow");
    // Code 0 is in the table too and is named "Wait 0".
    EXPECT_STREQ(CrashReporter::ExceptionName(0), "Wait 0");
    // Codes missing from the table give null rather than a name.
    EXPECT_EQ(CrashReporter::ExceptionName(0xE06D7363), nullptr);
    EXPECT_EQ(CrashReporter::ExceptionName(0x40000015), nullptr);
}

TEST(CrashWindows, TheButtonRowDependsOnTheUploadServer) {
    // An empty server gives only Close Now, at the full width 384. With a server there are two
    // buttons 188 wide, and the second starts at 8 + 188 + 8 = 204.
    const auto alone = CrashReporter::CrashWindowButtons(true, "", true);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].label, "Close Now");
    EXPECT_EQ(alone[0].x, 8);
    EXPECT_EQ(alone[0].y, 268);
    EXPECT_EQ(alone[0].width, 384);

    const auto both = CrashReporter::CrashWindowButtons(true, "reports.example:8080", true);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].label, "Send Report");
    EXPECT_EQ(both[0].x, 8);
    EXPECT_EQ(both[0].width, 188);
    EXPECT_TRUE(both[0].enabled);
    EXPECT_EQ(both[1].label, "Close Now");
    EXPECT_EQ(both[1].x, 204);

    // The third argument only disables Send Report, and a false first argument leaves Close Now
    // alone even with a server.
    EXPECT_FALSE(CrashReporter::CrashWindowButtons(true, "host", false)[0].enabled);
    EXPECT_EQ(CrashReporter::CrashWindowButtons(false, "host", true).size(), 1u);
}

TEST(CrashWindows, ProgressTextAndSteps) {
    const char* const texts[] = {"Please Wait",
                                 "Please Wait .",
                                 "Please Wait . .",
                                 "Please Wait . . .",
                                 "Please Wait . . . .",
                                 "Please Wait . . . . .",
                                 "Please Wait . . . . . .",
                                 "Please Wait . . . . . . .",
                                 "Please Wait . . . . . . . .",
                                 "Please Wait . . . . . . . . .",
                                 "Please Wait"};
    // Counters 1-9 add that many dots, and 10 shows the same text as 0.
    for (int counter = 0; counter <= 10; ++counter) {
        EXPECT_EQ(CrashReporter::ProgressText(counter), texts[counter]) << counter;
    }
    using A = CrashReporter::ProgressAction;
    // Only 0 and 5 close and only 1 and 2 keep waiting; every other result tried here, 3 and 4
    // included, counts as failed.
    const std::pair<int, A> steps[] = {{0, A::Close}, {1, A::Wait}, {2, A::Wait}, {3, A::Failed}, {4, A::Failed},
                                       {5, A::Close}, {6, A::Failed}, {8, A::Failed}, {9, A::Failed},
                                       {10, A::Failed}, {11, A::Failed}};
    for (const auto& [result, action] : steps) EXPECT_EQ(CrashReporter::ProgressStep(result), action) << result;
}

// Hands out scripted results, one per poll; the last one repeats.
class ScriptedUpload final : public Plix::CrashUploadService {
public:
    explicit ScriptedUpload(std::deque<int> results) : results_(std::move(results)) {}
    void StartUpload() override { ++starts; }
    // Once one result is left it is never popped, so every later poll repeats it.
    int GetResult() override {
        const int r = results_.front();
        if (results_.size() > 1) results_.pop_front();
        return r;
    }
    void Abort() override {}
    void Reset() override { ++resets; }
    int starts = 0;
    int resets = 0;

private:
    std::deque<int> results_;
};

struct ProgressRun {
    int waitedMs = 0;
    std::vector<std::string> shown;
    int retriesAsked = 0;
};

ProgressRun runProgress(ScriptedUpload& upload, std::deque<bool> answers) {
    ProgressRun run;
    // CloseRequested is static: it is cleared before and after each run, so no test inherits
    // another's state.
    CrashReporter::CloseRequested = false;
    CrashReporter::RunProgressLoop(
        upload, [&](int ms) { run.waitedMs += ms; }, [&](const std::string& text) { run.shown.push_back(text); },
        [&] {
            ++run.retriesAsked;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        },
        [] { return false; });
    CrashReporter::CloseRequested = false;
    return run;
}

TEST(CrashWindows, ProgressWaitsPollingThenClosesWhenDone) {
    // 120 polls of 2 (wait), then a 0 (close).
    std::deque<int> results(120, 2);
    results.push_back(0);
    ScriptedUpload upload(results);
    const ProgressRun run = runProgress(upload, {});
    EXPECT_EQ(upload.starts, 1);
    // 121 polls of 20 ms each make 2420 ms, which covers the marks at 0, 1 and 2 seconds, hence
    // the three texts.
    EXPECT_EQ(run.waitedMs, 121 * 20);
    // The animation moves on once a second.
    EXPECT_THAT(run.shown, testing::ElementsAre("Please Wait", "Please Wait .", "Please Wait . ."));
    EXPECT_EQ(run.retriesAsked, 0);
}

TEST(CrashWindows, AFailedUploadOffersARetryThatStartsANewOne) {
    // 8 fails, and the retry resets and starts again; 2 waits; 4 fails and retries again; 5
    // closes. That gives two questions, two resets and three starts.
    ScriptedUpload upload({8, 2, 4, 5});
    const ProgressRun run = runProgress(upload, {true, true});
    EXPECT_EQ(run.retriesAsked, 2);
    EXPECT_EQ(upload.resets, 2);
    EXPECT_EQ(upload.starts, 3);

    ScriptedUpload refused({9});
    // Answering no ends the loop without another start.
    const ProgressRun cancelled = runProgress(refused, {false});
    EXPECT_EQ(cancelled.retriesAsked, 1);
    EXPECT_EQ(refused.starts, 1);
}

TEST(CrashWindows, WithoutADisplayTheReportGoesToStandardError) {
    // This setting sends ShowCrashWindow to its standard-error path instead of opening a window.
    setenv("QUILLORY_NONINTERACTIVE", "1", 1);
    CrashReporter::CloseRequested = false;
    testing::internal::CaptureStderr();
    CrashReporter::ShowCrashWindow("Exception at game+0x10", "Exception: Access Violation\r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("Fatal Error!"));
    EXPECT_THAT(err, testing::HasSubstr("An unexpected error has occured!"));
    EXPECT_THAT(err, testing::HasSubstr("Exception: Access Violation"));
    // The title passed in is kept in ErrorTitle.
    EXPECT_EQ(CrashReporter::ErrorTitle, "Exception at game+0x10");
}

}  // namespace
