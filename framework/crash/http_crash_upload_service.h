#pragma once

#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_upload_info.h"
#include "framework/net/http_transfer.h"

namespace Plix {

// The upload's patience with its server. The report and its recording may take long over a slow link, but
// every byte that moves restarts the clock: only a server silent for a whole minute (one that accepted the
// connection and hangs, or an address that swallows it) is given up, and the progress window's Abort is
// there for whoever does not want to wait that long. The answer is a short status page read only for its
// status; 64 KiB is far more than one, and an answer without end stops there instead of filling memory.
inline constexpr HTTPLimits kCrashUploadLimits{60000, 64 * 1024};

// The crash windows' upload: the report (with the window's title, text and the user's description as they
// stand when it starts) posted to the server over HTTP, with the recording attached when there is one.
class HttpCrashUploadService final : public CrashUploadService {
public:
    explicit HttpCrashUploadService(CrashUploadInfo info) : mInfo(std::move(info)) {
        mTransfer.SetLimits(kCrashUploadLimits);
    }

    void StartUpload() override;
    int GetResult() override { return mTransfer.GetResult(); }
    void Abort() override { mTransfer.Abort(); }
    void Reset() override { mTransfer.Reset(); }

    HTTPTransfer& Transfer() { return mTransfer; }

private:
    CrashUploadInfo mInfo;
    HTTPTransfer mTransfer;
};

}  // namespace Plix
