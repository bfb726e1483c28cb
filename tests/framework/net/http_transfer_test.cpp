/*
 * Drives HTTPTransfer through URL splitting, real loopback exchanges with the scripted test
 * server, size and stall limits, aborts, and demo recording and playback. A request goes out with
 * SendRequest and runs in the background. WaitForFinish blocks until it ends, and GetResult and
 * GetContent then read the outcome. Most tests reuse one transfer object for several requests, so
 * each SendRequest must start cleanly over the last one. Timing checks leave wide margins because
 * the server process competes with a busy machine.
 */
#include "framework/net/http_transfer.h"

#include "tests/framework/net/local_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

namespace {

using Plix::HTTPTransfer;
using testing_support::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// The request text is sent exactly as built here. "Connection: close" asks the server to end the
// connection after its answer, so only length-delimited answers need to stop without waiting for
// the close.
std::string Get(const std::string& path, const std::string& host) {
    return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

// Uses the steady clock, so changes to the wall clock during a test cannot shorten or stretch the
// measured time.
long MsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(HTTPTransferUrl, SplitsSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    // A URL without a scheme leaves the scheme empty. A missing port gives 80 even for https. An
    // unparsable port such as "notaport" gives 0 while the host and path are still split. A
    // missing path becomes "/".
    const Case cases[] = {
        {"example", "", "example", 80, "/"},
        {"http://h:8080/a/b", "http", "h", 8080, "/a/b"},
        {"https://h/x?y=1", "https", "h", 80, "/x?y=1"},
        {"h:notaport/p", "", "h", 0, "/p"},
    };
    for (const Case& c : cases) {
        HTTPTransfer transfer;
        transfer.PrepareUrl(c.url);
        EXPECT_EQ(transfer.GetScheme(), c.scheme) << c.url;
        EXPECT_EQ(transfer.GetHost(), c.host) << c.url;
        EXPECT_EQ(transfer.GetPort(), c.port) << c.url;
        EXPECT_EQ(transfer.GetPath(), c.path) << c.url;
        // Preparing the URL alone already moves the result from idle to in progress.
        EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress) << c.url;
    }
}

TEST(HTTPTransferUrl, EveryPreparedRequestTakesTwoFreshIds) {
    HTTPTransfer transfer;
    const int before = transfer.GetTransferId();
    transfer.PrepareUrl("h");
    // The check is "at least two above" rather than an exact step, so it holds whatever other
    // transfers have taken in between.
    EXPECT_GE(transfer.GetTransferId(), before + 2);
    transfer.Reset();
    // Reset brings a prepared transfer back to kIdle.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kIdle);
}

// Forty runs of every byte value from 0 to 255 give 10240 bytes, and the 10-byte tail makes 10250.
// The body therefore contains NULs, CR LF pairs and high bytes, which must all arrive unchanged.
// The tail's length is passed explicitly because the literal contains a NUL and the string would
// otherwise stop there.
std::string FileBytes() {
    std::string bytes;
    for (int r = 0; r < 40; ++r) {
        for (int i = 0; i < 256; ++i) {
            bytes += static_cast<char>(i);
        }
    }
    return bytes + std::string("tail\r\n\0end", 10);
}

TEST(HTTPTransferLoopback, AnswersBecomeResultsAndContent) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* path;
        int result;
        std::string content;
    };
    const Case cases[] = {
        {"/file", HTTPTransfer::kDone, FileBytes()},
        {"/missing", HTTPTransfer::kNotFound, ""},
        {"/error", HTTPTransfer::kBadStatus, ""},
        {"/chunked", HTTPTransfer::kDone, "hello"},          // trickled one byte per send
        {"/chunkext", HTTPTransfer::kDone, "hello"},         // size lines with extensions
        {"/lower", HTTPTransfer::kDone, "hello"},            // header names in any letter case
        {"/untilclose", HTTPTransfer::kDone, "hello world"},
        {"/nostatus", HTTPTransfer::kBadStatus, ""},         // no status line is no success
        {"/closenow", HTTPTransfer::kBadStatus, ""},
        {"/short", HTTPTransfer::kBadStatus, "0123456789"},  // body cut short of its length
    };
    // A single transfer serves every case, so each case also checks that the previous answer's
    // result and content do not leak into the next.
    HTTPTransfer transfer;
    for (const Case& c : cases) {
        // The address is a bare "host:port" with no scheme, while the path the server answers
        // comes from the request line.
        transfer.SendRequest(server.hostPort(), Get(c.path, server.hostPort()));
        transfer.WaitForFinish();
        EXPECT_EQ(transfer.GetResult(), c.result) << c.path;
        EXPECT_EQ(transfer.GetContent(), c.content) << c.path;
    }
}

TEST(HTTPTransferLoopback, LengthDelimitedBodyEndsWithoutWaitingForClose) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    HTTPTransfer transfer;
    const Clock::time_point start = Clock::now();
    // The URL's path and the request line's path differ, and the expected answer is the one for
    // /keepopen.
    transfer.SendRequest("http://" + server.hostPort() + "/ignored", Get("/keepopen", server.hostPort()));
    transfer.WaitForFinish();
    // Finishing well before the server closes shows the transfer stopped as soon as the announced
    // length was reached.
    EXPECT_LT(MsSince(start), 3000);  // the server holds the connection for 5 s (room for a busy machine)
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetContent(), "hello");
}

TEST(HTTPTransferLoopback, SilentServerWaitsUntilAborted) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    HTTPTransfer transfer;
    transfer.SendRequest(server.hostPort(), Get("/silent", server.hostPort()));
    // Waiting 300 ms first shows the silent answer does not end the transfer on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    const Clock::time_point start = Clock::now();
    transfer.Abort();
    transfer.WaitForFinish();
    EXPECT_LT(MsSince(start), 3000);  // not the server's hang-up after 5 s (room for a busy machine)
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kAborted);
}

TEST(HTTPTransferLimits, AnswerPastTheCapEndsTheTransfer) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* path;
        size_t cap;
        int result;
    };
    const Case cases[] = {
        {"/endless", 64 * 1024, HTTPTransfer::kReplyTooLarge},
        {"/endlessheader", 64 * 1024, HTTPTransfer::kReplyTooLarge},  // one header line without end
        {"/file", 4096, HTTPTransfer::kReplyTooLarge},
        {"/file", 64 * 1024, HTTPTransfer::kDone},
    };
    HTTPTransfer transfer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The first limit is the stall time-out in milliseconds and the second is the byte cap on
        // the answer. The 60 s time-out here stays out of the way, so only the cap can end the
        // endless answers.
        transfer.SetLimits({60000, c.cap});
        const Clock::time_point start = Clock::now();
        transfer.SendRequest(server.hostPort(), Get(c.path, server.hostPort()));
        transfer.WaitForFinish();
        // Ending well within 20 s shows the cap, not the server, stopped the transfer.
        EXPECT_LT(MsSince(start), 20000);  // the endless answers go on for a minute
        EXPECT_EQ(transfer.GetResult(), c.result);
        // Even a failed transfer never keeps more than the cap in its content.
        EXPECT_LE(transfer.GetContent().size(), c.cap);
    }
}

TEST(HTTPTransferLimits, OnlySilenceLongerThanTheStallTimeOutEndsTheTransfer) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    HTTPTransfer transfer;
    // A 400 ms stall time-out with a 1 MiB cap, so silence is the only thing that can end this
    // transfer.
    transfer.SetLimits({400, 1 << 20});
    Clock::time_point start = Clock::now();
    transfer.SendRequest(server.hostPort(), Get("/silent", server.hostPort()));
    transfer.WaitForFinish();
    EXPECT_GE(MsSince(start), 400);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kTimedOut);  // before the server hangs up after 5 s

    // A byte every 150 ms keeps a transfer that lasts well past the time-out alive. The time-out is a second
    // here: a busy machine can hold the server's next byte back for more than 400 ms.
    transfer.SetLimits({1000, 1 << 20});
    start = Clock::now();
    transfer.SendRequest(server.hostPort(), Get("/trickle", server.hostPort()));
    transfer.WaitForFinish();
    // Sixteen letters arriving about 150 ms apart take roughly 2400 ms, which is more than twice
    // the 1000 ms time-out.
    EXPECT_GE(MsSince(start), 2000);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetContent(), "abcdefghijklmnop");
}

TEST(HTTPTransferLoopback, NewRequestAbortsTheRunningOne) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    HTTPTransfer transfer;
    transfer.SendRequest(server.hostPort(), Get("/silent", server.hostPort()));
    // Sent while the silent request still hangs, this second request must replace it, and only its
    // answer counts.
    transfer.SendRequest(server.hostPort(), Get("/chunked", server.hostPort()));
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetContent(), "hello");
}

TEST(HTTPTransferLoopback, PeerThatStopsReadingFailsTheSendAndSpareTheProcess) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    // The 4 MiB body is big enough that sending it depends on the server reading, which /slowread
    // does not do.
    std::string request = "POST /slowread HTTP/1.1\r\nHost: x\r\nContent-Length: 4194304\r\n\r\n";
    request += std::string(4 << 20, 'x');
    HTTPTransfer transfer;
    transfer.SendRequest(server.hostPort(), request);
    transfer.WaitForFinish();
    // Reaching this check means the failed write was reported as a result instead of ending the
    // test process.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kSendFailed);
}

TEST(HTTPTransferFailures, RefusedPortAndUnresolvableHost) {
    // The port was bound and then released, so a connection to it is refused rather than left
    // waiting.
    const int port = testing_support::UnusedLoopbackPort();
    ASSERT_GT(port, 0);
    HTTPTransfer transfer;
    transfer.SendRequest("127.0.0.1:" + std::to_string(port), Get("/", "x"));
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kConnectFailed);

    // Empty labels are refused by the resolver itself, so no name server is asked.
    transfer.SendRequest("no..such..host", Get("/", "x"));
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kUnresolved);
}

// A demo link that replays a script of results and records what changes.
class ScriptedDemo : public Plix::HTTPDemoSync {
public:
    // These flags are what the transfer sees when it asks whether a demo is playing or recording.
    bool playing = false;
    bool recording = false;
    // Each entry is a result and its content, used in order.
    std::deque<std::pair<int, std::string>> replay;  // consumed whatever the id
    std::vector<std::pair<int, std::string>> recorded;
    // Holds the transfer id of every replayed or recorded call, in call order.
    std::vector<int> ids;

    bool IsPlayingDemo() override { return playing; }
    bool IsRecordingDemo() override { return recording; }
    // With an empty script it answers false and records no id, so the transfer gets nothing from
    // the demo.
    bool ReplayHTTPResult(int transferId, int& result, std::string& content) override {
        if (replay.empty()) {
            return false;
        }
        ids.push_back(transferId);
        result = replay.front().first;
        content = replay.front().second;
        replay.pop_front();
        return true;
    }
    void RecordHTTPResult(int transferId, int result, const std::string& content) override {
        ids.push_back(transferId);
        recorded.emplace_back(result, content);
    }
};

// Installs the scripted demo for each test. It is cleared again in TearDown, because the setting
// is static and would otherwise point at a destroyed fixture member in later tests.
class HTTPTransferDemo : public ::testing::Test {
protected:
    void SetUp() override { HTTPTransfer::SetDemoSync(&demo); }
    void TearDown() override { HTTPTransfer::SetDemoSync(nullptr); }
    ScriptedDemo demo;
};

TEST_F(HTTPTransferDemo, PlaybackStartsNoThreadAndEndsOnTheRecordedResult) {
    demo.playing = true;
    // The first entry answers while the transfer is still running and the second finishes it.
    demo.replay = {{HTTPTransfer::kInProgress, ""}, {HTTPTransfer::kDone, "recorded body"}};
    HTTPTransfer transfer;
    // An address nobody could reach: the answer must come from the recording alone.
    transfer.SendRequest("no..such..host", "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    EXPECT_TRUE(transfer.IsInProgress());
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetContent(), "recorded body");
    // Both script entries were used, each under the transfer's own id.
    EXPECT_EQ(demo.ids, std::vector<int>(2, transfer.GetTransferId()));
}

TEST_F(HTTPTransferDemo, RecordingWritesEachChangeOfResultOnce) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    demo.recording = true;
    HTTPTransfer transfer;
    // The body trickles in over more than a second, so the transfer is surely still running when first asked
    // (a quick answer could finish before the first question on a busy machine).
    transfer.SendRequest(server.hostPort(), Get("/trickle", server.hostPort()));
    // The result is asked twice in each state, yet each state must be recorded once.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
    const std::vector<std::pair<int, std::string>> expected = {{HTTPTransfer::kInProgress, ""},
                                                               {HTTPTransfer::kDone, "abcdefghijklmnop"}};
    // One record per change of result: the running state with empty content, then the finished
    // state with the body.
    EXPECT_EQ(demo.recorded, expected);
}

}  // namespace
