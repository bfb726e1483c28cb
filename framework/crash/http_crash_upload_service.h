#pragma once

#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_upload_info.h"
#include "framework/net/http_transfer.h"

namespace Plix {

// The crash windows' upload: the report (with the window's title, text and the user's description as they
// stand when it starts) posted to the server over HTTP, with the recording attached when there is one.
class HttpCrashUploadService final : public CrashUploadService {
public:
    explicit HttpCrashUploadService(CrashUploadInfo info) : mInfo(std::move(info)) {}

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
