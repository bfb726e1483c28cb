#pragma once

#include "platform/net/tcp_socket.h"
#include "platform/system/threads.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace Plix {

// How a transfer's result takes part in a demo: playback answers from the recording, recording writes every
// change of result. The application's demo machinery implements it; without one, results pass through.
class HTTPDemoSync {
public:
    virtual ~HTTPDemoSync() = default;
    virtual bool IsPlayingDemo() = 0;
    virtual bool IsRecordingDemo() = 0;
    // Playback: when the entry due now is the result of this transfer, consumes it and returns true.
    virtual bool ReplayHTTPResult(int transferId, int& result, std::string& content) = 0;
    // Recording: writes one result change.
    virtual void RecordHTTPResult(int transferId, int result, const std::string& content) = 0;
};

// What a transfer puts up with from a server before it gives up.
struct HTTPLimits {
    // No byte sent or received for this long ends the transfer (kTimedOut). Progress restarts the clock, so a
    // slow but live link is never cut off.
    int stallTimeoutMs = 60000;
    // The answer, headers and body, may be this large; a byte more ends the transfer (kReplyTooLarge).
    size_t maxReplyBytes = 1 << 20;
};

// One caller-formatted HTTP/1.x request per transfer, run on a thread of its own over a non-blocking socket.
// The URL gives only the host and port; the request text carries its own request line and headers.
class HTTPTransfer {
public:
    enum Result {
        kDone = 0,          // status 200 with the whole body
        kIdle = 1,
        kInProgress = 2,
        kNotFound = 3,      // status 404
        kBadStatus = 4,     // any other status, no status line at all, or a body cut short
        kAborted = 5,
        kSocketFailed = 6,  // no socket, or waiting on it failed
        kUnresolved = 7,
        kConnectFailed = 8,
        kSendFailed = 9,
        kTimedOut = 10,       // the server let the stall time-out pass without a byte either way
        kReplyTooLarge = 11,  // the answer went past the reply cap
    };

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // The limits of the transfers started from now on.
    void SetLimits(const HTTPLimits& limits) { mLimits = limits; }
    const HTTPLimits& GetLimits() const { return mLimits; }

    void SendRequest(const std::string& url, const std::string& request);
    void PrepareUrl(const std::string& url);
    void StartThread();
    // Asks the thread to stop; it notices within one wait slice (100 ms).
    void Abort();
    void SyncResult();
    // Blocks (polling every 20 ms) until the transfer has ended.
    void WaitForFinish();
    int GetResult();
    void Reset();

    // The response body; read it once the result is final.
    std::string GetContent() const;
    int GetTransferId() const { return mTransferId; }
    bool IsInProgress() const { return mInProgress.load(); }
    const std::string& GetScheme() const { return mScheme; }
    const std::string& GetHost() const { return mHost; }
    int GetPort() const { return mPort; }
    const std::string& GetPath() const { return mPath; }

    // The demo link used by every transfer (null: none).
    static void SetDemoSync(HTTPDemoSync* sync);

    static std::atomic<int> sNextTransferId;

private:
    friend void HTTPThreadEntry(HTTPTransfer* transfer);

    void TransferThreadMain();
    // Receives and parses the answer; returns true when the body arrived whole.
    bool ReceiveResponse();
    bool WaitSocket(bool readable, bool writable);
    // Restarts the stall clock: a byte moved.
    void NoteProgress() { mLastProgress = std::chrono::steady_clock::now(); }
    void SetResult(int code);
    void AppendContent(const char* data, size_t size);

    int mTransferId = 0;
    plat::TcpSocket mSocket;
    std::string mRequest;
    std::string mUrl;
    std::string mScheme;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    HTTPLimits mLimits;
    // Transfer thread only.
    std::chrono::steady_clock::time_point mLastProgress;
    mutable std::mutex mContentLock;
    std::string mContent;
    std::atomic<bool> mInProgress{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult{kIdle};
    int mLastSyncedResult = kIdle;
    plat::Thread mThread;
};

void HTTPThreadEntry(HTTPTransfer* transfer);

}  // namespace Plix
