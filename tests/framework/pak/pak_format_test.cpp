#include "framework/pak/pak_format.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace {

using FileTime = std::filesystem::file_time_type;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

constexpr uint64_t kUnixEpoch = 116444736000000000ULL;

// The file clock holds only part of the FILETIME range; times outside it have no time stamp, and the ones inside
// come back unchanged, right up to both ends (where a careless conversion overflows).
TEST(PakFormat, FileTimesConvertWithinTheFileClockAndNoFurther) {
    const uint64_t first = PakFormat::ToFileTime(std::chrono::ceil<Ticks>(FileTime::min()));
    const uint64_t last = PakFormat::ToFileTime(std::chrono::floor<Ticks>(FileTime::max()));
    ASSERT_GT(first, 1u);
    ASSERT_LT(first, kUnixEpoch);
    ASSERT_GT(last, kUnixEpoch);
    ASSERT_LT(last, UINT64_MAX);

    for (const uint64_t missing : {uint64_t{0}, uint64_t{1}, first - 1, last + 1, UINT64_MAX}) {
        EXPECT_EQ(PakFormat::FromFileTime(missing), std::nullopt) << missing;
    }
    for (const uint64_t kept : {first, first + 1, kUnixEpoch - 1, kUnixEpoch, kUnixEpoch + 1, last - 1, last}) {
        const std::optional<FileTime> time = PakFormat::FromFileTime(kept);
        ASSERT_TRUE(time) << kept;
        EXPECT_EQ(PakFormat::ToFileTime(*time), kept);
    }
    EXPECT_EQ(std::chrono::file_clock::to_sys(*PakFormat::FromFileTime(kUnixEpoch)).time_since_epoch().count(), 0);

    // The very ends of the clock itself, which need not fall on a whole tick.
    EXPECT_LE(first - PakFormat::ToFileTime(FileTime::min()), 1u);
    EXPECT_EQ(PakFormat::ToFileTime(FileTime::max()), last);
}

}  // namespace
