/*
 * Exercises PakInterface's stdio-style reading calls on archive entries and on loose files. The
 * fixture writes one archive of five small entries into a temporary folder, registers it with
 * AddPakFile, and writes the same bytes under "disk/". Open reaches an entry by name, while
 * OpenDisk passes a real path and gets a handle whose entry is null, which is read through stdio.
 * Comparing the two sides shows where they part: character and line reads on an archive entry skip
 * carriage returns, and disk reads keep them.
 */
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "framework/pak/pak_interface.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// One archive with the entries the reading tests use, and the same bytes as loose files for the disk side.
class PakRead : public ::testing::Test {
protected:
    void SetUp() override {
        // twelve.bin gives a 12-byte span for seek clamping; wide.bin holds 'A', CR and LF as
        // 16-bit little-endian units; odd.bin ends on a lone byte; crs.txt holds nothing but
        // carriage returns.
        const std::vector<pak_test::PakFile> files = {
            {"twelve.bin", "0123456789ab", 0},
            {"lines.txt", "A\r\nB", 0},
            {"wide.bin", std::string("\x41\x00\x0D\x00\x0A\x00", 6), 0},
            {"odd.bin", std::string("\x41\x00\x0A", 3), 0},
            {"crs.txt", "\r\r", 0},
        };
        ASSERT_TRUE(pak_.AddPakFile(pak_test::WritePak(dir_, "data.pak", files)));
        for (const auto& file : files) dir_.write("disk/" + file.name, file.data);
    }

    // Uses EXPECT rather than ASSERT, so a failed or disk-backed open fails the test but the
    // handle, possibly null, is still returned to the caller.
    PakFileHandle* Open(const std::string& name) {
        PakFileHandle* handle = pak_.FOpen(name, "rb");
        EXPECT_TRUE(handle && handle->entry) << name;
        return handle;
    }
    PakFileHandle* OpenDisk(const std::string& name) {
        PakFileHandle* handle = pak_.FOpen(dir_.file("disk/" + name), "rb");
        EXPECT_TRUE(handle && !handle->entry) << name;
        return handle;
    }

    TempDir dir_;
    PakInterface pak_;
};

TEST_F(PakRead, FReadCountsWholeElementsAndCopiesThePartialOne) {
    PakFileHandle* h = Open("twelve.bin");
    ASSERT_EQ(pak_.FSeek(h, 2, SEEK_SET), 0);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // From position 2, ten bytes remain: two whole 4-byte elements are counted, and the two bytes
    // of the third are still copied, so the buffer holds "23456789ab" and its last bytes keep
    // their fill.
    EXPECT_EQ(pak_.FRead(buffer, 4, 3, h), 2u);
    EXPECT_EQ(std::string(buffer, 12), "23456789ab##");
    EXPECT_EQ(pak_.FTell(h), 12);
    EXPECT_NE(pak_.FEof(h), 0);
    EXPECT_EQ(pak_.FRead(buffer, 4, 3, h), 0u);

    pak_.FSeek(h, 0, SEEK_SET);
    EXPECT_EQ(pak_.FEof(h), 0);
    EXPECT_EQ(pak_.FRead(buffer, 0, 5, h), 0u);
    EXPECT_EQ(pak_.FTell(h), 0);
    // A count whose byte total does not fit in size_t is clamped to what remains.
    EXPECT_EQ(pak_.FRead(buffer, 2, std::numeric_limits<size_t>::max(), h), 6u);
    EXPECT_EQ(pak_.FTell(h), 12);
    pak_.FClose(h);
}

TEST_F(PakRead, FSeekClampsAndCountsFromTheEndAsStdioDoes) {
    struct Case {
        int64_t start;
        int64_t offset;
        int origin;
        int64_t expected;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const Case cases[] = {
        {3, 0, SEEK_END, 12},  {3, -5, SEEK_SET, 0},  {3, 7, SEEK_SET, 7},     {3, 40, SEEK_SET, 12},
        {3, 4, SEEK_CUR, 7},   {3, -4, SEEK_CUR, 0},  {3, -3, SEEK_END, 9},    {3, 3, SEEK_END, 12},
        {3, 5, 7, 3},          {3, kMax, SEEK_CUR, 12}, {3, kMin, SEEK_CUR, 0}, {3, kMin, SEEK_END, 0},
    };
    PakFileHandle* h = Open("twelve.bin");
    PakFileHandle* disk = OpenDisk("twelve.bin");
    for (const Case& c : cases) {
        pak_.FSeek(h, c.start, SEEK_SET);
        // FSeek reports success even when the target is clamped into [0, 12] or the origin (7
        // here) is unknown, which leaves the position at its start of 3.
        EXPECT_EQ(pak_.FSeek(h, c.offset, c.origin), 0);
        EXPECT_EQ(pak_.FTell(h), c.expected) << c.offset << " from " << c.origin;
        // Within range, the disk gives the same position.
        if (c.origin <= SEEK_END && c.expected > 0 && c.expected < 12) {
            pak_.FSeek(disk, c.start, SEEK_SET);
            EXPECT_EQ(pak_.FSeek(disk, c.offset, c.origin), 0);
            EXPECT_EQ(pak_.FTell(disk), c.expected);
        }
    }
    pak_.FClose(h);
    pak_.FClose(disk);
}

TEST_F(PakRead, CharactersDropCarriageReturns) {
    PakFileHandle* h = Open("lines.txt");
    EXPECT_EQ(pak_.FGetC(h), 'A');
    EXPECT_EQ(pak_.UngetC('Z', h), 'Z');  // only the position moves back
    EXPECT_EQ(pak_.FGetC(h), 'A');
    // The CR between 'A' and the LF is skipped on an archive entry.
    EXPECT_EQ(pak_.FGetC(h), '\n');
    EXPECT_EQ(pak_.FGetC(h), 'B');
    EXPECT_EQ(pak_.FGetC(h), -1);
    pak_.FClose(h);

    h = Open("crs.txt");
    EXPECT_EQ(pak_.FGetC(h), -1);
    pak_.FSeek(h, 0, SEEK_SET);
    char line[8] = "xxxxxxx";
    EXPECT_EQ(pak_.FGetS(line, 8, h), nullptr);  // nothing but CRs: no line
    // The position is at most 2 after the failed FGetS, so three ungets show it stops at 0 instead
    // of going negative.
    pak_.UngetC('x', h);
    pak_.UngetC('x', h);
    pak_.UngetC('x', h);
    EXPECT_EQ(pak_.FTell(h), 0);
    pak_.FClose(h);
}

TEST_F(PakRead, FGetSStopsAfterTheLineFeed) {
    PakFileHandle* h = Open("lines.txt");
    char line[16];
    std::memset(line, '#', sizeof line);
    ASSERT_EQ(pak_.FGetS(line, 16, h), line);
    EXPECT_STREQ(line, "A\n");
    ASSERT_EQ(pak_.FGetS(line, 16, h), line);
    EXPECT_STREQ(line, "B");
    EXPECT_EQ(pak_.FGetS(line, 16, h), nullptr);

    pak_.FSeek(h, 0, SEEK_SET);
    std::memset(line, '#', sizeof line);
    EXPECT_EQ(pak_.FGetS(line, 1, h), line);  // room for the terminator only
    EXPECT_EQ(line[0], '\0');
    EXPECT_EQ(line[1], '#');
    line[0] = '#';
    EXPECT_EQ(pak_.FGetS(line, 0, h), nullptr);
    EXPECT_EQ(pak_.FGetS(line, -3, h), nullptr);
    EXPECT_EQ(line[0], '#');
    // The calls with sizes 1, 0 and -3 consumed nothing, so this read still starts at 'A', and a
    // size of 2 leaves room for that one character plus the terminator.
    EXPECT_EQ(pak_.FGetS(line, 2, h), line);
    EXPECT_STREQ(line, "A");
    pak_.FClose(h);
}

TEST_F(PakRead, WideUnitsAreLittleEndianAndDropCarriageReturns) {
    PakFileHandle* h = Open("wide.bin");
    EXPECT_EQ(pak_.FGetWC(h), 0x41);
    // The CR unit between 0x41 and 0x0A is skipped, and at the end 0xFFFF is returned in place of
    // a unit.
    EXPECT_EQ(pak_.FGetWC(h), 0x0A);
    EXPECT_EQ(pak_.FGetWC(h), 0xFFFF);
    pak_.FSeek(h, 0, SEEK_SET);
    char16_t line[8];
    ASSERT_EQ(pak_.FGetWS(line, 8, h), line);
    EXPECT_EQ(std::u16string(line), u"A\n");
    EXPECT_EQ(pak_.FGetWS(line, 8, h), nullptr);
    EXPECT_EQ(pak_.FGetWS(line, 0, h), nullptr);
    pak_.FClose(h);

    // A last odd byte is no unit.
    h = Open("odd.bin");
    EXPECT_EQ(pak_.FGetWC(h), 0x41);
    EXPECT_EQ(pak_.FGetWC(h), 0xFFFF);
    // The lone third byte is not consumed: the failed read leaves the position after the first
    // unit.
    EXPECT_EQ(pak_.FTell(h), 2);
    pak_.FClose(h);

    // On disk: two bytes, little-endian, whatever the locale; CR is kept there.
    h = OpenDisk("wide.bin");
    EXPECT_EQ(pak_.FGetWC(h), 0x41);
    EXPECT_EQ(pak_.FGetWC(h), 0x0D);
    EXPECT_EQ(pak_.FGetWC(h), 0x0A);
    EXPECT_EQ(pak_.FGetWC(h), 0xFFFF);
    pak_.FClose(h);
    h = OpenDisk("odd.bin");
    EXPECT_EQ(pak_.FGetWC(h), 0x41);
    EXPECT_EQ(pak_.FGetWC(h), 0xFFFF);
    pak_.FClose(h);
}

TEST_F(PakRead, DiskHandlesUseStdio) {
    PakFileHandle* h = OpenDisk("lines.txt");
    char line[16];
    ASSERT_EQ(pak_.FGetS(line, 16, h), line);
    // The stdio path keeps the CR that the archive path drops.
    EXPECT_STREQ(line, "A\r\n");
    EXPECT_EQ(pak_.FGetC(h), 'B');
    EXPECT_EQ(pak_.UngetC('B', h), 'B');
    EXPECT_EQ(pak_.FGetC(h), 'B');
    EXPECT_EQ(pak_.FGetC(h), -1);
    EXPECT_NE(pak_.FEof(h), 0);
    EXPECT_EQ(pak_.FSeek(h, 0, SEEK_END), 0);
    // SEEK_END lands on the loose file's 4-byte length.
    EXPECT_EQ(pak_.FTell(h), 4);
    EXPECT_EQ(pak_.FClose(h), 0);
}

}  // namespace
