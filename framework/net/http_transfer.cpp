/*
 * Runs one caller-written HTTP request per transfer on a worker thread and hands its result and
 * body to the polling caller. SendRequest resets the object, parses host and port from the URL and
 * starts the thread. The thread's TransferThreadMain opens, resolves, connects, sends and calls
 * ReceiveResponse, skipping each step once a failure or Abort has set mFinished. GetResult and
 * WaitForFinish run SyncResult first, so a demo recording writes every result change and a
 * playback takes results from the recording by transfer id instead of the network.
 */
#include "framework/net/http_transfer.h"

#include "framework/text/number_parse.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_search.h"
#include "platform/system/debug_output.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

namespace Plix {

// Ids start at 1; the constructor, Reset and PrepareUrl each take one, so a SendRequest uses two.
// Demo results are matched by these ids.
std::atomic<int> HTTPTransfer::sNextTransferId{1};

namespace {

std::atomic<HTTPDemoSync*> gDemoSync{nullptr};

// Each socket wait is bounded to this, so abort and the stall clock are checked at least this
// often.
constexpr int kWaitSliceMs = 100;
constexpr size_t kReceivePiece = 256;

// atoi: leading blanks, an optional sign, then digits up to the first other character; saturates instead of
// overflowing.
int64_t LeadingDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return negative ? -value : value;
}

// Header names are compared without regard to letter case, as HTTP defines them.
bool HeaderIs(const std::string& line, std::string_view name, std::string* value) {
    // The line's first name.size() characters, ": " included, must match the name; the value is
    // the rest, so "Content-Length: 42" yields "42".
    if (line.size() < name.size() || StrFindNoCase(std::string_view(line).substr(0, name.size()), name) != 0) {
        return false;
    }
    *value = line.substr(name.size());
    return true;
}

// The size line of a chunk: hexadecimal up to an optional ";extension". -1 when it is no size.
int64_t ChunkSize(const std::string& line) {
    // Example: "1a;name=x" keeps "1a" and gives 26. More than 8 digits, or digits that do not
    // parse as a non-negative int, give -1; "0" gives 0, the last chunk.
    std::string digits = Trim(line.substr(0, line.find(';')));
    if (digits.empty() || digits.size() > 8) {
        return -1;
    }
    int value = 0;
    if (!StringToInt("0x" + digits, value) || value < 0) {
        return -1;
    }
    return value;
}

}  // namespace

void HTTPThreadEntry(HTTPTransfer* transfer) { transfer->TransferThreadMain(); }

HTTPTransfer::HTTPTransfer() : mTransferId(sNextTransferId++) {}

HTTPTransfer::~HTTPTransfer() {
    // Abort makes a running thread leave its loops within one wait slice, so the wait and the join
    // below end.
    Abort();
    while (mThreadRunning.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (mThread.joinable()) {
        mThread.join();
    }
}

void HTTPTransfer::SetDemoSync(HTTPDemoSync* sync) { gDemoSync.store(sync); }

void HTTPTransfer::Reset() {
    // The thread reads these members, so it is stopped and waited for before they are cleared.
    if (mThreadRunning.load()) {
        Abort();
        WaitForFinish();
    }
    if (mThread.joinable()) {
        mThread.join();
    }
    mTransferId = sNextTransferId++;
    mResult.store(kIdle);
    mLastSyncedResult = kIdle;
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    mUrl.clear();
    mRequest.clear();
    mPath.clear();
    mFinished.store(false);
    mAborted.store(false);
}

void HTTPTransfer::PrepareUrl(const std::string& url) {
    Reset();
    mTransferId = sNextTransferId++;
    mUrl = url;
    mFinished.store(false);
    mAborted.store(false);
    mResult.store(kInProgress);
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    mPort = 80;

    size_t hostStart = 0;
    const size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        mScheme.assign(url, 0, slashes == 0 ? 0 : slashes - 1);
        hostStart = slashes + 2;
    }
    const size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string::npos) {
        mHost.assign(url, hostStart);
        mPath = "/";
    } else {
        mHost.assign(url, hostStart, pathStart - hostStart);
        mPath.assign(url, pathStart);
    }
    const size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        mPort = static_cast<int>(LeadingDecimal(mHost.substr(colon + 1)));
        mHost.resize(colon);
    }
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
    PrepareUrl(url);
    mRequest = request;
    StartThread();
}

void HTTPTransfer::StartThread() {
    // Set on both paths: in playback no thread runs, and SyncResult clears this at a final
    // recorded result.
    mInProgress.store(true);
    HTTPDemoSync* sync = gDemoSync.load();
    if (sync != nullptr && sync->IsPlayingDemo()) {
        return;  // the result comes from the recording
    }
    if (mThread.joinable()) {
        mThread.join();
    }
    mThreadRunning.store(true);
    mThread = plat::Thread("http transfer", [this] { HTTPThreadEntry(this); });
}

void HTTPTransfer::SetResult(int code) {
    // Setting mFinished stops every loop of the thread at its next check.
    mResult.store(code);
    mFinished.store(true);
}

void HTTPTransfer::Abort() {
    // No result is set here: TransferThreadMain turns mAborted into kAborted when it ends, over
    // any code set meanwhile.
    mAborted.store(true);
    mFinished.store(true);
}

bool HTTPTransfer::WaitSocket(bool readable, bool writable) {
    // A true return also means mFinished was set meanwhile, so callers check mFinished after it.
    while (!mFinished.load()) {
        switch (mSocket.wait(readable, writable, kWaitSliceMs)) {
        case plat::TcpSocket::Wait::Ready:
            return true;
        case plat::TcpSocket::Wait::Failed:
            SetResult(kSocketFailed);
            return false;
        case plat::TcpSocket::Wait::Timeout:
            if (std::chrono::steady_clock::now() - mLastProgress >=
                std::chrono::milliseconds(mLimits.stallTimeoutMs)) {
                plat::debugOutput("http: " + mHost + ":" + std::to_string(mPort) + " moved no byte for " +
                                  std::to_string(mLimits.stallTimeoutMs) + " ms; the transfer is given up\n");
                SetResult(kTimedOut);
                return false;
            }
            break;
        }
    }
    return true;
}

void HTTPTransfer::AppendContent(const char* data, size_t size) {
    std::lock_guard<std::mutex> lock(mContentLock);
    mContent.append(data, size);
}

std::string HTTPTransfer::GetContent() const {
    std::lock_guard<std::mutex> lock(mContentLock);
    return mContent;
}

void HTTPTransfer::TransferThreadMain() {
    bool whole = false;
    NoteProgress();
    // Each later step runs only while mFinished is clear, so the first failure's code stays unless
    // the transfer was aborted.
    if (!mSocket.open()) {
        SetResult(kSocketFailed);
    }
    if (!mFinished.load()) {
        uint32_t address = 0;
        if (!plat::TcpSocket::resolveIPv4(mHost, &address)) {
            SetResult(kUnresolved);
        } else {
            NoteProgress();  // the time a name server took is no stall of the server's
            const plat::TcpSocket::Connect started =
                mSocket.startConnect(address, static_cast<uint16_t>(mPort));
            if (started == plat::TcpSocket::Connect::Failed) {
                SetResult(kConnectFailed);
            } else if (started == plat::TcpSocket::Connect::Pending) {
                // A false return keeps kTimedOut and reports any other failed wait as
                // kConnectFailed; a true return caused by an abort skips the connectError check.
                if (!WaitSocket(false, true)) {
                    if (mResult.load() != kTimedOut) {
                        SetResult(kConnectFailed);
                    }
                } else if (!mFinished.load() && mSocket.connectError() != 0) {
                    SetResult(kConnectFailed);
                }
                NoteProgress();
            }
        }
    }
    // A partial send erases just the sent prefix, and the loop sends the rest.
    while (!mRequest.empty() && !mFinished.load()) {
        WaitSocket(false, true);
        if (mFinished.load()) {
            break;
        }
        const long sent = mSocket.send(mRequest.data(), mRequest.size());
        if (sent > 0) {
            NoteProgress();
            mRequest.erase(0, static_cast<size_t>(sent));
        } else if (sent < 0) {
            SetResult(kSendFailed);
        }
        // 0: the socket's buffer is full; wait for room again.
    }
    if (!mFinished.load()) {
        whole = ReceiveResponse();
    }

    mSocket.close();
    // An abort wins over any code, and failures or a 404 set earlier are kept; only a result still
    // in progress becomes kDone or kBadStatus.
    if (mAborted.load()) {
        mResult.store(kAborted);
    } else if (mResult.load() == kInProgress) {
        // An answer without a status line, or one cut short, did not reach the server's end: not a success.
        mResult.store(whole ? kDone : kBadStatus);
    }
    mThreadRunning.store(false);
    mInProgress.store(false);
}

bool HTTPTransfer::ReceiveResponse() {
    // response holds the unparsed bytes from p on. stall records p before each round's parsing,
    // and more is read only when the last round left p unmoved.
    std::string response;
    size_t received = 0;
    size_t p = 0;
    size_t stall = 0;
    bool statusSeen = false;
    bool headersDone = false;
    bool chunked = false;
    bool lastChunkSeen = false;
    int64_t chunkLeft = 0;
    int64_t contentLeft = 0;
    bool lengthGiven = false;
    bool broken = false;

    for (;;) {
        if (p == stall) {
            WaitSocket(true, false);
            if (mFinished.load()) {
                break;
            }
            char piece[kReceivePiece];
            const long got = mSocket.receive(piece, sizeof piece);
            if (got == -1) {
                continue;  // woken without data
            }
            if (got <= 0) {
                break;
            }
            NoteProgress();
            received += static_cast<size_t>(got);
            // The cap counts every received byte, headers and chunk framing included: with 1 <<
            // 20, the piece carrying the 1048577th byte ends the transfer.
            if (received > mLimits.maxReplyBytes) {
                // A status page is short; an answer without end would otherwise fill memory.
                plat::debugOutput("http: the answer from " + mHost + ":" + std::to_string(mPort) +
                                  " passed " + std::to_string(mLimits.maxReplyBytes) +
                                  " bytes; the transfer is given up\n");
                SetResult(kReplyTooLarge);
                break;
            }
            response.append(piece, static_cast<size_t>(got));
        }
        stall = p;

        if (!headersDone) {
            const size_t end = response.find("\r\n", p);
            // A line whose CR LF has not arrived leaves p in place, which makes the next round
            // read more.
            if (end != std::string::npos) {
                const std::string line = response.substr(p, end - p);
                p = end + 2;
                std::string value;
                // Example: "HTTP/1.1 404 Not Found" gives "404" from offset 9. Any status but 200
                // calls SetResult, whose mFinished stops reading before the body.
                if (line.compare(0, 7, "HTTP/1.") == 0) {
                    statusSeen = true;
                    const std::string status = line.size() > 9 ? line.substr(9, 3) : std::string();
                    if (status == "404") {
                        SetResult(kNotFound);
                    } else if (status != "200") {
                        SetResult(kBadStatus);
                    }
                } else if (HeaderIs(line, "Transfer-Encoding: ", &value)) {
                    if (value != "identity") {
                        chunked = true;
                    }
                } else if (HeaderIs(line, "Content-Length: ", &value)) {
                    // A zero or negative length leaves lengthGiven false, and the body is then
                    // read until the server closes.
                    contentLeft = LeadingDecimal(value);
                    lengthGiven = contentLeft > 0;
                } else if (line.empty()) {
                    headersDone = true;
                }
            }
        } else if (chunked) {
            // chunkLeft is 0 while a size line is due, positive while data is due, and -2 while
            // the CR LF after the data is due. Example: "5 CRLF hello CRLF 0 CRLF" appends
            // "hello", skips its CR LF, and the size 0 ends the loop; trailers are not read.
            if (chunkLeft == 0) {
                const size_t end = response.find("\r\n", p);
                if (end != std::string::npos) {
                    const int64_t size = ChunkSize(response.substr(p, end - p));
                    if (size <= 0) {
                        lastChunkSeen = size == 0;
                        broken = size < 0;
                        break;
                    }
                    chunkLeft = size;
                    p = end + 2;
                }
            }
            if (chunkLeft > 0) {
                const int64_t available = static_cast<int64_t>(response.size() - p);
                const int64_t take = chunkLeft < available ? chunkLeft : available;
                if (take > 0) {
                    AppendContent(response.data() + p, static_cast<size_t>(take));
                    p += static_cast<size_t>(take);
                    chunkLeft -= take;
                }
                // The CR LF after a chunk's data; skipped once it has arrived.
                if (chunkLeft == 0) {
                    chunkLeft = -2;
                }
            }
            if (chunkLeft == -2 && response.size() - p >= 2) {
                p += 2;
                chunkLeft = 0;
            }
        } else {
            const int64_t available = static_cast<int64_t>(response.size() - p);
            // With a length, reading stops as soon as that many body bytes have arrived, without
            // waiting for the server to close.
            if (contentLeft > 0) {
                const int64_t take = contentLeft < available ? contentLeft : available;
                if (take > 0) {
                    AppendContent(response.data() + p, static_cast<size_t>(take));
                    p += static_cast<size_t>(take);
                    contentLeft -= take;
                }
                if (contentLeft == 0) {
                    break;
                }
            } else if (available > 0) {
                AppendContent(response.data() + p, static_cast<size_t>(available));
                p = response.size();
            }
        }
        if (mFinished.load()) {
            break;
        }
        // Drop what has been parsed, so a long answer does not keep the whole response in memory twice.
        if (p == response.size() && p > 0) {
            response.clear();
            p = 0;
            stall = 0;
        }
    }

    // Whole means the status line, the end of the headers and valid chunk sizes, followed by
    // either the last chunk or every promised byte.
    if (!statusSeen || !headersDone || broken) {
        return false;
    }
    if (chunked) {
        return lastChunkSeen;
    }
    return !lengthGiven || contentLeft == 0;
}

void HTTPTransfer::SyncResult() {
    // This runs when the caller polls through GetResult or WaitForFinish, so results are recorded
    // and replayed at those polls, not when the thread changes them.
    HTTPDemoSync* sync = gDemoSync.load();
    if (sync == nullptr) {
        return;
    }
    if (sync->IsPlayingDemo()) {
        int result = 0;
        std::string content;
        if (sync->ReplayHTTPResult(mTransferId, result, content)) {
            mResult.store(result);
            {
                std::lock_guard<std::mutex> lock(mContentLock);
                mContent = std::move(content);
            }
            mLastSyncedResult = result;
            // No thread runs during playback: a final recorded result ends the transfer here.
            if (result != kInProgress) {
                mInProgress.store(false);
            }
        }
    } else if (sync->IsRecordingDemo()) {
        const int result = mResult.load();
        if (result != mLastSyncedResult) {
            // mLastSyncedResult keeps this to one entry per change; an in-progress entry carries
            // no body.
            sync->RecordHTTPResult(mTransferId, result, result == kInProgress ? std::string() : GetContent());
            mLastSyncedResult = result;
        }
    }
}

void HTTPTransfer::WaitForFinish() {
    // Calling SyncResult in the loop lets a playback end the wait, since no thread clears
    // mInProgress then.
    while (mInProgress.load()) {
        SyncResult();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int HTTPTransfer::GetResult() {
    SyncResult();
    return mResult.load();
}

}  // namespace Plix
