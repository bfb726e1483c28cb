// The crash windows' upload: what the running program saves for the helper, and the helper's progress loop
// posting the report to a loopback server through the HTTP upload.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_upload_info.h"
#include "framework/crash/http_crash_upload_service.h"
#include "tests/framework/net/local_http_server.h"
#include "tests/support/temp_dir.h"

namespace {

using Plix::CrashReporter;
using Plix::CrashUploadInfo;

// The round trip carries newlines inside values and an empty value unchanged. Each damaged text
// below must be refused: the text with its last byte cut off, a length larger than the bytes that
// follow, a negative length, the largest 64-bit unsigned value as a length, a key with nothing
// after it, a key other than the expected one, and a length shorter than the bytes that follow.
TEST(CrashUploadInfo, RoundTripsAndRefusesDamagedText) {
    CrashUploadInfo info;
    info.server = "127.0.0.1:8080";
    info.productName = "Quillory";
    info.productVersion = "1.0";
    info.attachmentPath = "/data/run\n2.dmo";
    info.fields = {{"renderer", "soft\nware"}, {"empty", ""}};
    const std::string text = Plix::FormatCrashUploadInfo(info);
    CrashUploadInfo back;
    ASSERT_TRUE(Plix::ParseCrashUploadInfo(text, back));
    EXPECT_EQ(back.server, info.server);
    EXPECT_EQ(back.productName, info.productName);
    EXPECT_EQ(back.productVersion, info.productVersion);
    EXPECT_EQ(back.attachmentPath, info.attachmentPath);
    EXPECT_EQ(back.fields, info.fields);

    for (const std::string& damaged :
         {text.substr(0, text.size() - 1), std::string("server\n99\nshort\n"), std::string("server\n-1\nx\n"),
          std::string("server\n18446744073709551615\nx\n"), std::string("server\n"), std::string("other\n0\n\n"),
          std::string("server\n1\nxy\n")}) {
        CrashUploadInfo out;
        EXPECT_FALSE(Plix::ParseCrashUploadInfo(damaged, out)) << damaged;
    }
}

// The whole path: the info is written next to the report as crash_upload.txt, LoadUploadInfo finds
// it from the report's path, and the progress loop then posts to the loopback server.
TEST(CrashUploadWiring, TheProgressLoopPostsTheReportAndClosesWhenDone) {
    testing_support::LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    testing_support::TempDir dir;
    CrashUploadInfo info;
    info.server = server.hostPort();
    info.productName = "Quillory";
    info.productVersion = "1.0";
    // The attachment holds a NUL byte, so the string is built with an explicit length of 10;
    // without it the content would stop at "demo".
    info.attachmentPath = dir.write("run.dmo", std::string("demo\0bytes", 10));
    info.fields = {{"build", "nightly"}};
    const std::string reportPath = dir.file("crash.txt");
    ASSERT_TRUE(CrashReporter::WriteToFile(reportPath, "Exception: test"));
    dir.write("crash_upload.txt", Plix::FormatCrashUploadInfo(info));
    // The loader reads its settings into CrashReporter's static fields, which the checks below and
    // the loop read.
    ASSERT_TRUE(CrashReporter::LoadUploadInfo(reportPath));
    EXPECT_EQ(CrashReporter::UploadServer, server.hostPort());
    EXPECT_TRUE(CrashReporter::HasAttachment);

    Plix::HttpCrashUploadService service(info);
    CrashReporter::ErrorTitle = "Exception at quillory+0x10";
    CrashReporter::ErrorText = "Exception: test";
    CrashReporter::UserText = "";
    // CloseRequested is static, so it is cleared before each loop; otherwise an earlier run's
    // value would carry over.
    CrashReporter::CloseRequested = false;
    int retries = 0;
    std::vector<std::string> shown;
    // The retry callback counts its calls but always declines, because ++retries < 0 is never
    // true. The abort callback never aborts. After a successful upload the count must stay at 0.
    CrashReporter::RunProgressLoop(
        service, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
        [&](const std::string& text) { shown.push_back(text); }, [&] { return ++retries < 0; },
        [] { return false; });
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(service.GetResult(), Plix::HTTPTransfer::kDone);
    const std::string echo = service.Transfer().GetContent();
    // The test server echoes what it received. The attachment is expected under the demofile field
    // with a file name that differs from run.dmo on disk.
    for (const char* part : {"build\t-", "prod\t-", "errortitle\t-", "usertext\t-", "demofile\tvorkam.dmo"}) {
        EXPECT_NE(echo.find(part), std::string::npos) << part << " in " << echo;
    }
    EXPECT_FALSE(shown.empty());

    // Nothing listens: the loop offers a retry, which starts a new upload, then gives up on Cancel.
    CrashUploadInfo refused = info;
    // A free loopback port with no listener, so every connection is refused.
    refused.server = "127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort());
    Plix::HttpCrashUploadService failing(refused);
    CrashReporter::CloseRequested = false;
    retries = 0;
    // The first retry is accepted and the second declined (1 < 2, then 2 < 2 fails), so the
    // callback runs exactly twice, and the decline leads to CloseRequested.
    CrashReporter::RunProgressLoop(
        failing, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
        [](const std::string&) {}, [&] { return ++retries < 2; }, [] { return false; });
    EXPECT_EQ(retries, 2);
    EXPECT_TRUE(CrashReporter::CloseRequested);
    // The static state set by LoadUploadInfo is cleared so that later tests start from nothing.
    CrashReporter::UploadServer.clear();
    CrashReporter::HasAttachment = false;
    CrashReporter::SetUploadService(nullptr);
}

// The upload as the loop sees it, keeping the last final result it was given (the loop resets the upload
// before it asks for a retry).
class WatchedUpload final : public Plix::CrashUploadService {
public:
    explicit WatchedUpload(Plix::CrashUploadService& upload) : upload_(upload) {}
    void StartUpload() override { upload_.StartUpload(); }
    // Only final results are kept in last, because an idle result after the loop's Reset would
    // otherwise hide the result the loop actually acted on.
    int GetResult() override {
        const int result = upload_.GetResult();
        if (result != Plix::HTTPTransfer::kIdle && result != Plix::HTTPTransfer::kInProgress) last = result;
        return result;
    }
    void Abort() override { upload_.Abort(); }
    void Reset() override { upload_.Reset(); }
    int last = Plix::HTTPTransfer::kIdle;

private:
    Plix::CrashUploadService& upload_;
};

TEST(CrashUploadWiring, TheProgressLoopEndsOnAbortOnSilenceAndOnAnAnswerTooLarge) {
    testing_support::LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* reply;   // how the server answers the upload
        int stallTimeoutMs;  // 0: the upload's own
        int abortAfterPolls; // the user's Abort; 0: never
        int result;
        int retriesAsked;
    };
    // A silent server that the user aborts after 10 polls asks for no retry. A silent server with
    // a 300 ms stall limit times out, and both reply-too-large cases ask once. Those retries are
    // declined.
    const Case cases[] = {
        {"silent", 0, 10, Plix::HTTPTransfer::kAborted, 0},
        {"silent", 300, 0, Plix::HTTPTransfer::kTimedOut, 1},
        {"large", 0, 0, Plix::HTTPTransfer::kReplyTooLarge, 1},  // 100 KiB where a status page is due
        {"endless", 0, 0, Plix::HTTPTransfer::kReplyTooLarge, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " " + std::to_string(c.stallTimeoutMs));
        CrashUploadInfo info;
        info.server = server.hostPort();
        info.fields = {{"reply", c.reply}};
        Plix::HttpCrashUploadService service(info);
        if (c.stallTimeoutMs > 0) {
            // Only the stall time is shortened; the largest reply allowed stays the upload's own.
            service.Transfer().SetLimits({c.stallTimeoutMs, Plix::kCrashUploadLimits.maxReplyBytes});
        }
        WatchedUpload watched(service);
        CrashReporter::CloseRequested = false;
        int polls = 0;
        int retries = 0;
        const auto start = std::chrono::steady_clock::now();
        CrashReporter::RunProgressLoop(
            watched, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
            [](const std::string&) {}, [&] { return ++retries < 0; },
            [&] { return ++polls >= c.abortAfterPolls && c.abortAfterPolls > 0; });
        // Each case must end within 20 seconds, so the limits must cut off both silence and an
        // endless reply.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_TRUE(CrashReporter::CloseRequested);
        EXPECT_EQ(watched.last, c.result);
        EXPECT_EQ(retries, c.retriesAsked);
    }
}

}  // namespace
