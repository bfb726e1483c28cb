/*
 * Turns a CrashUploadInfo into text and back, and names the file that holds it next to a crash
 * report. Each record is a name line, a decimal byte-count line, the value's bytes and a closing
 * line feed. Because of the count, a value may hold line feeds of its own. Parsing builds a
 * scratch copy and writes to the caller only after every record has been read.
 */
#include "framework/crash/crash_upload_info.h"

#include <charconv>

#include "framework/text/path_util.h"

namespace Plix {
namespace {

void AddRecord(std::string& out, const std::string& name, const std::string& value) {
    // For example, name "prod" with value "Plix" gives "prod\n4\nPlix\n".
    out += name + "\n" + std::to_string(value.size()) + "\n" + value + "\n";
}

}  // namespace

std::string FormatCrashUploadInfo(const CrashUploadInfo& info) {
    std::string out;
    AddRecord(out, "server", info.server);
    AddRecord(out, "prod", info.productName);
    AddRecord(out, "version", info.productVersion);
    AddRecord(out, "attachment", info.attachmentPath);
    for (const auto& [name, value] : info.fields) {
        AddRecord(out, "field:" + name, value);
    }
    return out;
}

bool ParseCrashUploadInfo(const std::string& text, CrashUploadInfo& out) {
    CrashUploadInfo info;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nameEnd = text.find('\n', pos);
        if (nameEnd == std::string::npos) return false;
        const std::string name = text.substr(pos, nameEnd - pos);
        const size_t countEnd = text.find('\n', nameEnd + 1);
        if (countEnd == std::string::npos) return false;
        size_t count = 0;
        const char* first = text.data() + nameEnd + 1;
        const char* last = text.data() + countEnd;
        const auto [end, ec] = std::from_chars(first, last, count);
        // Rejects an empty count line, any sign or other non-digit, and a count too large for
        // size_t.
        if (ec != std::errc() || end != last || first == last) return false;
        const size_t valueStart = countEnd + 1;
        // The value and its closing line feed must both be there.
        if (count >= text.size() - valueStart || text[valueStart + count] != '\n') {
            return false;
        }
        std::string value = text.substr(valueStart, count);
        if (name == "server") info.server = std::move(value);
        else if (name == "prod") info.productName = std::move(value);
        else if (name == "version") info.productVersion = std::move(value);
        else if (name == "attachment") info.attachmentPath = std::move(value);
        else if (name.rfind("field:", 0) == 0) info.fields[name.substr(6)] = std::move(value);
        else return false;
        pos = valueStart + count + 1;
    }
    // On any failure, out is left untouched. Empty text passes and yields an empty info.
    out = std::move(info);
    return true;
}

std::string CrashUploadInfoPath(const std::string& reportPath) {
    return GetFileDir(reportPath, true) + "crash_upload.txt";
}

}  // namespace Plix
