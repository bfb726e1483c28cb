// pak: lists, extracts and builds the game's .pak archives.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pak/pak_names.h"
#include "tools/pak/pak_reader.h"
#include "tools/pak/pak_writer.h"

namespace {

// The usage text goes to standard error whenever the arguments match none of the three forms, and
// main then exits with status 2.
constexpr const char* kUsage =
    "usage: pak list ARCHIVE          print size, time (UTC) and name of every stored file\n"
    "       pak extract ARCHIVE DIR   write every stored file below DIR\n"
    "       pak build DIR ARCHIVE     store every file below DIR in a new ARCHIVE\n";

// "YYYY-MM-DD hh:mm:ss" of a FILETIME, in UTC.
std::string FormatFileTime(uint64_t fileTime) {
    // A FILETIME counts 100-nanosecond ticks since 1601-01-01, so dividing by 10,000,000 gives
    // seconds, and 11644473600 is the seconds from 1601 to 1970.
    const int64_t seconds = static_cast<int64_t>(fileTime / 10000000) - 11644473600LL;
    // Floor division keeps secondOfDay within 0..86399 for times before 1970: seconds -1 gives
    // days -1 and secondOfDay 86399.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t secondOfDay = seconds - days * 86400;
    // Civil date from days since 1970-01-01.
    days += 719468;
    // Years are counted from March in 400-year eras of 146097 days. Worked for 1970-01-01: days
    // 719468 gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, day 1,
    // month 1 and year 1970.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // monthIndex 0 is March, so January and February (indexes 10 and 11) belong to the following
    // civil year, which the next line adds.
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[128];  // room for six 64-bit fields, so no value can be cut
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02" PRId64 "-%02" PRId64 " %02" PRId64 ":%02" PRId64 ":%02" PRId64,
                  year, month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

// Prints the message and gives exit status 1 for the caller to return.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

int List(const std::string& archive) {
    std::vector<PakTool::PakFile> files;
    std::string error;
    // ReadArchive's message already names the archive path.
    if (!PakTool::ReadArchive(archive, &files, &error)) return Fail(error);
    for (const PakTool::PakFile& file : files) {
        // Stored names go through PrintableName so control bytes in them reach the terminal only
        // as escapes.
        std::printf("%10zu  %s  %s\n", file.data.size(), FormatFileTime(file.time).c_str(),
                    PakTool::PrintableName(file.name).c_str());
    }
    // A failed flush, such as a write to a closed pipe, also ends with status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // Argument counts must match exactly; any other shape falls through to the usage text.
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    if (args.size() == 3 && args[0] == "extract") {
        return PakTool::ExtractArchive(args[1], args[2], &error) ? 0 : Fail(error);
    }
    if (args.size() == 3 && args[0] == "build") {
        return PakTool::BuildArchiveFromFolder(args[1], args[2], &error) ? 0 : Fail(error);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
