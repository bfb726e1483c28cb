/*
 * Turns names into upper-case lookup keys and converts between the filesystem clock and FILETIME
 * counts, which are 100-nanosecond ticks since 1601. The Unix-epoch offset links the two: a system
 * time's ticks since 1970 plus the offset give the FILETIME.
 */
#include "framework/pak_format.h"

#include "platform/ascii.h"

#include <chrono>

namespace PakFormat {

namespace {
// FILETIME of 1970-01-01 00:00:00 UTC.
constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
}  // namespace

std::string MakeKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = plat::asciiUpper(c);
    return key;
}

uint64_t ToFileTime(std::filesystem::file_time_type time) {
    const auto sys = std::chrono::file_clock::to_sys(time);
    const int64_t ticks = std::chrono::floor<Ticks>(sys.time_since_epoch()).count();
    // A time before 1601 would turn negative and wrap when made unsigned, so it maps to 0.
    if (ticks < -kUnixEpochFileTime) return 0;
    return static_cast<uint64_t>(ticks + kUnixEpochFileTime);
}

std::filesystem::file_time_type FromFileTime(uint64_t fileTime) {
    // Keep within what the clock's signed nanosecond count can hold (about 1678 to 2262).
    constexpr uint64_t kSpan = 9'000'000'000'000'000'000ULL / 100;
    constexpr uint64_t kMin = static_cast<uint64_t>(kUnixEpochFileTime) - kSpan;
    constexpr uint64_t kMax = static_cast<uint64_t>(kUnixEpochFileTime) + kSpan;
    if (fileTime < kMin) fileTime = kMin;
    if (fileTime > kMax) fileTime = kMax;
    // After the clamp, the difference from the Unix epoch fits in int64 both as ticks and as
    // nanoseconds.
    const Ticks sinceUnix(static_cast<int64_t>(fileTime) - kUnixEpochFileTime);
    const std::chrono::sys_time<std::chrono::nanoseconds> sys(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnix));
    return std::chrono::file_clock::from_sys(sys);
}

}  // namespace PakFormat
