/*
 * Builds the crash report upload as one raw HTTP POST and starts it on an HTTPTransfer. A boundary
 * is chosen first so that no part's bytes contain it. Then each field, the five report texts and
 * the optional attachment become multipart parts in a fixed order. The header is written last,
 * because its Content-Length needs the finished body. SendCrashUpload reads the attachment file
 * and hands the request text to HTTPTransfer::SendRequest.
 */
#include "framework/net/crash_upload.h"

#include "framework/net/http_transfer.h"
#include "platform/files/file_io.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace Plix {

const char* const kCrashUploadBoundary = "---------------------------7d3e1f30eec";

namespace {

// True when the boundary occurs in any field name or value, in any of the five report texts or in
// the attachment. The server is not checked: it appears only in the Host header, never in the
// body.
bool AnyContains(const CrashReportFields& fields, const CrashUploadReport& report, const std::string* attachment,
                 const std::string& boundary) {
    auto has = [&boundary](const std::string& text) { return text.find(boundary) != std::string::npos; };
    for (const auto& [name, value] : fields) {
        if (has(name) || has(value)) {
            return true;
        }
    }
    for (const std::string* text : {&report.productName, &report.productVersion, &report.userText,
                                    &report.errorTitle, &report.errorText}) {
        if (has(*text)) {
            return true;
        }
    }
    return attachment != nullptr && has(*attachment);
}

// The fixed boundary, unless some value holds it: a value that contains the boundary would end its part
// early. Then a numbered variant that none holds; the numbering keeps a retry byte-identical.
std::string ChooseBoundary(const CrashReportFields& fields, const CrashUploadReport& report,
                           const std::string* attachment) {
    std::string boundary = kCrashUploadBoundary;
    // Example: when errorText holds the fixed boundary, the next candidate is the fixed one with
    // "-1" appended; if the attachment holds that too, "-2" follows.
    for (unsigned n = 1; AnyContains(fields, report, attachment, boundary); ++n) {
        boundary = std::string(kCrashUploadBoundary) + "-" + std::to_string(n);
    }
    return boundary;
}

// One form-data part: the delimiter line, the header, a blank line, then the value bytes
// unchanged; the trailing CR LF belongs to the next delimiter.
void AddTextPart(std::string& body, const std::string& boundary, const std::string& name,
                 const std::string& value) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value;
    body += "\r\n";
}

}  // namespace

std::string BuildCrashUploadRequest(const CrashReportFields& fields, const CrashUploadReport& report,
                                    const std::string* attachment) {
    const std::string boundary = ChooseBoundary(fields, report, attachment);

    std::string body;
    for (const auto& [name, value] : fields) {
        AddTextPart(body, boundary, name, value);
    }
    AddTextPart(body, boundary, "prod", report.productName);
    AddTextPart(body, boundary, "version", report.productVersion);
    AddTextPart(body, boundary, "usertext", report.userText);
    AddTextPart(body, boundary, "errortitle", report.errorTitle);
    AddTextPart(body, boundary, "errortext", report.errorText);
    if (attachment != nullptr) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"vorkam.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += *attachment;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";

    std::string request = "POST /deluxe_error.php HTTP/1.1\r\n";
    request += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    request += "User-Agent: Mozilla/4.0 (compatible; vorkam)\r\n";
    request += "Host: " + report.server + "\r\n";
    // Counted from the finished body only, not from these header lines.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n";
    request += body;
    return request;
}

void SendCrashUpload(HTTPTransfer& transfer, const CrashReportFields& fields, const CrashUploadReport& report,
                     bool hasAttachment, const std::string& attachmentPath) {
    std::string attachment;
    // A failed read may leave partial bytes behind; they are cleared so the part is sent empty.
    if (hasAttachment && !plat::readWholeFile(attachmentPath, &attachment)) {
        attachment.clear();
    }
    transfer.SendRequest(report.server, BuildCrashUploadRequest(fields, report, hasAttachment ? &attachment : nullptr));
}

}  // namespace Plix
