#pragma once

#include <string>

#include "framework/net/crash_upload.h"

namespace Plix {

// What the crash helper needs to send a report, saved by the running program beside crash.txt while it is
// sound (the crashed process can no longer gather it): the server, the product, the attachment and the
// application's extra fields.
struct CrashUploadInfo {
    std::string server;
    std::string productName;
    std::string productVersion;
    std::string attachmentPath;  // empty: no attachment
    CrashReportFields fields;
};

// Records of "<name>\n<byte count>\n<bytes>\n"; field records are named "field:<field name>".
std::string FormatCrashUploadInfo(const CrashUploadInfo& info);
// False for text that is not such a list; every count is checked against the bytes left.
bool ParseCrashUploadInfo(const std::string& text, CrashUploadInfo& out);

// The file beside the report at reportPath.
std::string CrashUploadInfoPath(const std::string& reportPath);

}  // namespace Plix
