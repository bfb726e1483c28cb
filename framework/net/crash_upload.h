#pragma once

#include <map>
#include <string>

namespace Plix {

class HTTPTransfer;

// What a crash report upload sends, gathered from the crash state and the application.
struct CrashUploadReport {
    std::string server;          // "host" or "host:port"; also the request's Host header, unchanged
    std::string productName;
    std::string productVersion;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
};

// Extra form fields the application adds, sent first, in the map's order.
using CrashReportFields = std::map<std::string, std::string>;

// The multipart boundary used unless a value or the attachment contains it.
extern const char* const kCrashUploadBoundary;

// The whole POST request (header and multipart body). attachment == nullptr sends no file part; otherwise a
// "demofile" part named "vorkam.dmo" carries its bytes (an empty string gives a part with no data bytes).
// The same input always gives the same bytes.
std::string BuildCrashUploadRequest(const CrashReportFields& fields, const CrashUploadReport& report,
                                    const std::string* attachment);

// The upload thread's work: reads the attachment byte for byte when hasAttachment (an unreadable file sends
// an empty part), builds the request and starts it on the transfer. Returns at once; the caller watches
// transfer.GetResult().
void SendCrashUpload(HTTPTransfer& transfer, const CrashReportFields& fields, const CrashUploadReport& report,
                     bool hasAttachment, const std::string& attachmentPath);

}  // namespace Plix
