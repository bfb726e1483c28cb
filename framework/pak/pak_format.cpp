#include "framework/pak/pak_format.h"

#include "platform/text/ascii.h"

#include <chrono>

namespace PakFormat {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
using FileTime = std::filesystem::file_time_type;

// FILETIME of 1970-01-01 00:00:00 UTC.
constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;

// Where the file clock's own epoch lies, in FILETIME ticks. The clock's epoch need not be the Unix one (it is
// 2174 in one common library), so going through the system clock with the full count can overflow; the offset
// alone cannot.
int64_t FileClockEpoch() {
    const auto epoch = std::chrono::file_clock::to_sys(std::chrono::file_time<std::chrono::seconds>{});
    return std::chrono::floor<Ticks>(epoch.time_since_epoch()).count() + kUnixEpochFileTime;
}

}  // namespace

std::string MakeKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = plat::asciiUpper(c);
    return key;
}

// Ticks are a hundred times coarser than the clock's count, so the sums below stay far inside int64_t.
uint64_t ToFileTime(FileTime time) {
    const int64_t ticks = std::chrono::floor<Ticks>(time.time_since_epoch()).count() + FileClockEpoch();
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

std::optional<FileTime> FromFileTime(uint64_t fileTime) {
    const int64_t epoch = FileClockEpoch();
    const int64_t first = std::chrono::ceil<Ticks>(FileTime::duration::min()).count() + epoch;
    const int64_t last = std::chrono::floor<Ticks>(FileTime::duration::max()).count() + epoch;
    if (last < 0 || fileTime > static_cast<uint64_t>(last)) return std::nullopt;
    if (first > 0 && fileTime < static_cast<uint64_t>(first)) return std::nullopt;
    const Ticks sinceEpoch(static_cast<int64_t>(fileTime) - epoch);
    return FileTime(std::chrono::duration_cast<FileTime::duration>(sinceEpoch));
}

}  // namespace PakFormat
