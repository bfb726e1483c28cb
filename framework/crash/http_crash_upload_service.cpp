#include "framework/crash/http_crash_upload_service.h"

namespace Plix {

void HttpCrashUploadService::StartUpload() {
    // A retry starts a fresh transfer: the last one is stopped and joined first.
    mTransfer.Reset();
    CrashUploadReport report;
    report.server = mInfo.server;
    report.productName = mInfo.productName;
    report.productVersion = mInfo.productVersion;
    report.userText = CrashReporter::UserText;
    report.errorTitle = CrashReporter::ErrorTitle;
    report.errorText = CrashReporter::ErrorText;
    SendCrashUpload(mTransfer, mInfo.fields, report, !mInfo.attachmentPath.empty(), mInfo.attachmentPath);
}

}  // namespace Plix
