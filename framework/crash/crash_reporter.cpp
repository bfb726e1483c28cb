/*
 * Resolves crash reports and defines the state that the crash handler, the helper and the crash
 * windows share through CrashReporter's statics. The application pointer is an atomic because the
 * crash handler reads it from whatever thread crashed. On the main thread, RefreshCrashInfo caches
 * the application's text and SaveUploadInfo writes the upload settings beside the report. In the
 * helper, SymbolizeReport first collects module paths from the report's "Modules:" list, then
 * resolves the logical address line and each stack line through the caller's resolver.
 * TitleFromReport and WriteToFile then produce the window title and the rewritten file.
 */
#include "framework/crash/crash_reporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "framework/app/plix_app_base.h"
#include "framework/crash/crash_upload_info.h"
#include "framework/crash/http_crash_upload_service.h"
#include "platform/crash/fixed_text.h"
#include "platform/files/file_io.h"
#include "platform/files/paths.h"

namespace Plix {

// ExceptionName scans this table in order for an exact code match, and Install passes the same
// table to the crash handler.
const plat::CrashExceptionName CrashReporter::sExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};
// Derived from the array's size, so adding an entry needs no other change.
const size_t CrashReporter::sExceptionNameCount = sizeof sExceptionNames / sizeof sExceptionNames[0];

std::string CrashReporter::AttachmentPath;
bool CrashReporter::HasAttachment = false;
CrashReportFields CrashReporter::UploadFields;
bool CrashReporter::WindowEnabled = true;
bool CrashReporter::AppPresent = false;
std::string CrashReporter::ReportPath;
std::string CrashReporter::ErrorTitle;
std::string CrashReporter::ErrorText;
std::string CrashReporter::UserText;
std::string CrashReporter::UploadServer;
bool CrashReporter::UploadEnabled = true;
bool CrashReporter::CloseRequested = false;

namespace {

// Read by the crash handler on whatever thread crashed.
std::atomic<PlixAppBase*> gApp{nullptr};

// Accepts 1 to 16 hex digits in either case; more than 16 would shift digits out of 64 bits. For
// example, "1A" gives 26. On failure *value is left untouched.
bool parseHex(const std::string& text, uint64_t* value) {
    if (text.empty() || text.size() > 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v << 4 | uint64_t(digit);
    }
    *value = v;
    return true;
}

// "<module>+0x<hex>" → module file name and offset.
bool splitToken(const std::string& token, std::string* module, uint64_t* offset) {
    // rfind takes the last "+0x", so a module name containing "+0x" stays whole, and a match at
    // position 0 is rejected so the module is never empty. For example, "libgame.so+0x1f40" gives
    // "libgame.so" and 0x1f40.
    const size_t plus = token.rfind("+0x");
    if (plus == std::string::npos || plus == 0) return false;
    *module = token.substr(0, plus);
    return parseHex(token.substr(plus + 3), offset);
}

// Strips a trailing carriage return, so the CRLF text SymbolizeReport writes splits the same as LF
// text. A final line feed adds no empty last line, blank lines in the middle are kept, and empty
// text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

// Exactly 16 digits, the width of the 64-bit words that start module and stack lines.
bool isHexWord(const std::string& text) {
    uint64_t ignored;
    return text.size() == 16 && parseHex(text, &ignored);
}

}  // namespace

void CrashReporter::OnCrashSignal() {
    // Only an atomic load and store happen here, which keeps this callable from the signal
    // handler.
    if (PlixAppBase* app = gApp.load()) app->mCrashed.store(true);
}

void CrashReporter::Uninstall() { plat::CrashHandler::uninstall(); }

void CrashReporter::SetApplication(PlixAppBase* app) {
    gApp = app;
    // Clears the text cached for the previous application so a later report does not carry it.
    if (!app) plat::CrashHandler::setApplicationText({});
    RefreshCrashInfo();
}

PlixAppBase* CrashReporter::GetApplication() { return gApp.load(); }

void CrashReporter::RefreshCrashInfo() {
    if (PlixAppBase* app = gApp.load()) plat::CrashHandler::setApplicationText(app->GetCrashInfoText());
    SaveUploadInfo();
}

void CrashReporter::SaveUploadInfo() {
    const std::string reportPath = plat::CrashHandler::reportPath();
    // Without a report path there is no folder to put the upload file in.
    if (reportPath.empty()) return;
    const std::string path = CrashUploadInfoPath(reportPath);
    // Removing the file stops the helper from uploading with settings that are no longer in force;
    // a missing file is not an error.
    if (!UploadEnabled || UploadServer.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    CrashUploadInfo info;
    info.server = UploadServer;
    if (const PlixAppBase* app = gApp.load()) {
        info.productName = app->mProductName;
        info.productVersion = app->mProductVersion;
    }
    if (HasAttachment) info.attachmentPath = AttachmentPath;
    info.fields = UploadFields;
    // Written atomically, so a helper started by a crash never reads a half-written file.
    plat::writeFileAtomic(path, FormatCrashUploadInfo(info));
}

const char* CrashReporter::ExceptionName(uint32_t code) {
    for (const auto& name : sExceptionNames) {
        if (name.code == code) return name.text;
    }
    return nullptr;
}

std::string CrashReporter::SymbolizeReport(const std::string& report, const Resolver& resolve) {
    const std::vector<std::string> lines = splitLines(report);
    // The module list at the end names each module's file: "<load bias> <path>".
    std::map<std::string, std::string> paths;
    bool inModules = false;
    for (const std::string& line : lines) {
        if (line == "Modules:") {
            inModules = true;
            continue;
        }
        // A module line is 16 hex digits, a space and a path of at least one character. Paths are
        // keyed by file name because tokens carry only that, and emplace keeps the first path for
        // a repeated name.
        if (!inModules || line.size() < 18 || !isHexWord(line.substr(0, 16)) || line[16] != ' ') continue;
        const std::string path = line.substr(17);
        paths.emplace(plat::fileNamePart(path.c_str()), path);
    }

    auto describe = [&](const std::string& token, bool returnAddress, std::string* suffix, std::string* source) {
        std::string module;
        uint64_t offset = 0;
        if (!splitToken(token, &module, &offset)) return;
        const auto path = paths.find(module);
        if (path == paths.end()) return;
        // The offset guard keeps offset 0 from wrapping. Adding back to the displacement makes it
        // relative to the original address: a return offset of 0x1000 is looked up at 0xFFF, and a
        // displacement of 0x10 is shown as +0x11.
        const uint64_t back = returnAddress && offset > 0 ? 1 : 0;
        const plat::Symbolizer::Location where = resolve(path->second, offset - back);
        if (!where.found) return;
        if (!where.function.empty()) {
            std::ostringstream text;
            text << ' ' << where.function << "+0x" << std::uppercase << std::hex << where.displacement + back;
            *suffix = text.str();
        }
        if (!where.file.empty()) *source = "    " + where.file + " line " + std::to_string(where.line);
    };

    std::string out;
    bool inStack = false;
    bool firstFrame = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string suffix, source;
        if (line.rfind("Logical Address: ", 0) == 0) {
            describe(line.substr(17), false, &suffix, &source);
            inStack = true;  // the stack follows after a blank line
        } else if (inStack && line.size() > 17 && isHexWord(line.substr(0, 16)) && line[16] == ' ' &&
                   line.find(' ', 17) == std::string::npos) {
            // The first frame is the faulting address itself, not a return address.
            describe(line.substr(17), !firstFrame, &suffix, &source);
            firstFrame = false;
        } else if (inStack && line.empty() && !firstFrame) {
            inStack = false;
        }
        out += line + suffix + "\r\n";
        if (!source.empty()) out += source + "\r\n";
    }
    return out;
}

std::string CrashReporter::TitleFromReport(const std::string& report) {
    for (const std::string& line : splitLines(report)) {
        if (line.rfind("Logical Address: ", 0) == 0) {
            const std::string token = line.substr(17);
            // Cut at the first space, so a line that already has a resolved suffix still yields
            // only module+offset.
            return "Exception at " + token.substr(0, token.find(' '));
        }
    }
    return "Exception";
}

bool CrashReporter::WriteToFile(const std::string& path, const std::string& report) {
    // HandleException strips this final line feed when it reads the file.
    return plat::writeFileAtomic(path, report + "\n");
}

bool CrashReporter::IsCrashHelperCommand(int argc, char** argv) {
    return argc >= 2 && argv[1] && std::strcmp(argv[1], kHelperFlag) == 0;
}

}  // namespace Plix
