/*
 * Tests how crash reports become one multipart/form-data POST. Custom fields come first, then
 * product, version, user text, error title, error text and an optional "demofile" attachment.
 * Golden bytes fix the request exactly, and a send to an unresolvable host must fail in the
 * transfer. A loopback server parses the upload and echoes each part, and the test compares byte
 * for byte. The boundary must never occur in any value and Content-Length must count the body
 * exactly.
 */
#include "framework/net/crash_upload.h"

#include "framework/net/http_transfer.h"
#include "tests/framework/net/local_http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Plix;

// The error text contains a CRLF so that line ends inside values are covered.
CrashUploadReport SmallReport() {
    CrashUploadReport report;
    report.server = "example.org:8080";
    report.productName = "Quillory";
    report.productVersion = "1.0";
    report.userText = "";
    report.errorTitle = "Exception at 0000:00401000";
    report.errorText = "line one\r\nline two";
    return report;
}

// The body starts after the blank line that ends the headers.
std::string BodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

TEST(CrashUploadRequest, GoldenBytesWithAndWithoutAttachment) {
    // The golden bytes assume this boundary; none of the values here contain it.
    const std::string b = "---------------------------7d3e1f30eec";
    const std::string parts =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"build\"\r\n\r\nnightly\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nQuillory\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\n\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at 0000:00401000\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nline one\r\nline two\r\n";
    const std::string filePart = "--" + b +
                                 "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"vorkam.dmo\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n\x01\x02\r\n";
    const std::string closing = "--" + b + "--\r\n";
    // Only Content-Length changes between the two expected requests, so the header is built from
    // the body's size.
    auto header = [&b](size_t length) {
        return "POST /deluxe_error.php HTTP/1.1\r\n"
               "Content-Type: multipart/form-data; boundary=" + b + "\r\n"
               "User-Agent: Mozilla/4.0 (compatible; vorkam)\r\n"
               "Host: example.org:8080\r\n"
               "Content-Length: " + std::to_string(length) + "\r\n"
               "Connection: close\r\n\r\n";
    };
    const CrashReportFields fields = {{"build", "nightly"}};
    const std::string plain = parts + closing;
    // A null attachment produces no demofile part at all.
    EXPECT_EQ(BuildCrashUploadRequest(fields, SmallReport(), nullptr), header(plain.size()) + plain);
    const std::string attachment = "\x01\x02";
    const std::string withFile = parts + filePart + closing;
    EXPECT_EQ(BuildCrashUploadRequest(fields, SmallReport(), &attachment), header(withFile.size()) + withFile);
}

TEST(CrashUploadRequest, UnreadableAttachmentSendsAnEmptyPartAndARetryIsIdentical) {
    HTTPTransfer transfer;
    testing_support::TempDir dir;
    CrashUploadReport report = SmallReport();
    report.server = "no..such..host";  // the request is built; sending it fails at once
    // The attachment file does not exist.
    SendCrashUpload(transfer, {}, report, true, dir.file("missing.dmo"));
    transfer.WaitForFinish();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kUnresolved);

    // An attachment read as empty still gets a demofile part, whose content is empty: the blank
    // line after its headers runs straight into the closing boundary.
    const std::string empty;
    const std::string request = BuildCrashUploadRequest({}, report, &empty);
    EXPECT_NE(request.find("filename=\"vorkam.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n--"),
              std::string::npos);
    // Building twice from the same input must give the same bytes, so a retry sends an identical
    // request.
    EXPECT_EQ(BuildCrashUploadRequest({}, report, &empty), request);
}

// Every byte value, line ends and text that looks like a delimiter.
std::string HostileBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes + "\r\n--\r\n--x--\r\n" + bytes;
}

// name -> (filename, bytes) as the server's multipart parser saw them.
std::map<std::string, std::pair<std::string, std::string>> ParseEcho(const std::string& echo) {
    std::map<std::string, std::pair<std::string, std::string>> parts;
    std::istringstream lines(echo);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        std::string bytes;
        // Reads two characters at a time; the loop stops before a lone trailing character.
        for (size_t i = tab2 + 1; i + 1 < line.size(); i += 2) {
            bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        }
        parts[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1), bytes};
    }
    return parts;
}

TEST(CrashUploadLoopback, ServerParserGetsEveryFieldAndTheFileByteForByte) {
    testing_support::LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    testing_support::TempDir dir;
    // The file content covers every byte value and includes delimiter-like lines.
    const std::string demoPath = dir.write("run.dmo", HostileBytes());

    CrashUploadReport report = SmallReport();
    report.server = server.hostPort();
    report.userText = "It froze when I served the tea.";
    // A value that holds the fixed boundary must not end its part early.
    report.errorText = std::string("Exception\r\n--") + kCrashUploadBoundary + "--\r\ntail";
    // Two custom fields check that extra fields arrive in addition to the fixed ones.
    const CrashReportFields fields = {{"build", "nightly"}, {"renderer", "software"}};

    HTTPTransfer transfer;
    SendCrashUpload(transfer, fields, report, true, demoPath);
    transfer.WaitForFinish();
    // A completed transfer is required before the echoed content is parsed.
    ASSERT_EQ(transfer.GetResult(), HTTPTransfer::kDone);

    const auto parts = ParseEcho(transfer.GetContent());
    using Part = std::pair<std::string, std::string>;
    const std::map<std::string, Part> expected = {
        {"build", {"-", "nightly"}},
        {"renderer", {"-", "software"}},
        {"prod", {"-", report.productName}},
        {"version", {"-", report.productVersion}},
        {"usertext", {"-", report.userText}},
        {"errortitle", {"-", report.errorTitle}},
        {"errortext", {"-", report.errorText}},
        {"demofile", {"vorkam.dmo", HostileBytes()}},
    };
    // Whole-map equality also catches an extra part or a missing one.
    EXPECT_EQ(parts, expected);
}

TEST(CrashUploadRequest, ContentLengthCountsTheBodyAndTheBoundaryAvoidsEveryValue) {
    // Both the attachment and the user text contain the fixed boundary, so the boundary actually
    // used must differ from it.
    const std::string attachment = HostileBytes() + kCrashUploadBoundary;
    CrashUploadReport report = SmallReport();
    report.userText = std::string(kCrashUploadBoundary) + "-1";
    const std::string request = BuildCrashUploadRequest({}, report, &attachment);
    const std::string body = BodyOf(request);
    // Content-Length must equal the exact byte count of the body after the headers.
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    // 9 is the length of "boundary=".
    const size_t at = request.find("boundary=") + 9;
    const std::string boundary = request.substr(at, request.find("\r\n", at) - at);
    EXPECT_EQ(attachment.find(boundary), std::string::npos);
    EXPECT_EQ(report.userText.find(boundary), std::string::npos);
    // The body must end with the closing delimiter: "--", the boundary, "--" and CRLF, which is 6
    // characters plus the boundary.
    EXPECT_EQ(body.substr(body.size() - boundary.size() - 6), "--" + boundary + "--\r\n");
}

}  // namespace
