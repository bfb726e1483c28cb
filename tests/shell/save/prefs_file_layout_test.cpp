// The save file's layout: a file built byte by byte with a distinct value in every field is read field by field
// and written back byte for byte; profiles made by the game come back whole from the next run.

#include "shell/save/prefs_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/save/prefs_test_support.h"

namespace {

using prefs_test::FileBuilder;
using prefs_test::PrefsFixture;
using prefs_test::U16;

// U+1D11E (musical G clef) as its surrogate pair.
const std::u16string kClef = u"\xD834\xDD1E";

// Every field of the layout with its own value. Record 1 is the current one; record 0 is plain.
std::string GoldenFile() {
    // The constructor's arguments set the current-profile index and the two volumes. Bytes 28 and
    // 29 come back as the windowed and mute flags, both 1 here. No checked field reads bytes 30
    // and 31, so only the byte-for-byte write-back below shows that they survive.
    FileBuilder file(/*current=*/1, /*music=*/41, /*sound=*/52);
    file.U8(28, 1).U8(29, 1).U8(30, 0xA1).U8(31, 0xA2).I32(36, 0x12345678);
    for (int row = 0; row < 14; ++row) {
        // Builder table 0 is read back as the survival table and table 1 as the career table. Row
        // 3 ends in a surrogate pair and career names end in a non-ASCII unit, so names are
        // compared as UTF-16 units.
        file.Row(0, row, U16("S" + std::to_string(row)) + (row == 3 ? kClef : u""), 9000 - 10 * row);
        file.Row(1, row, U16("C" + std::to_string(row)) + u"\u00E9", 8000 - 10 * row);
    }
    file.AddRecord(u"Plain", 2);
    // Record(1) is the byte offset of the second record, the one the header names as current. The
    // offsets below are relative to it and reach its last byte, 979.
    const size_t r = FileBuilder::Record(1);
    file.Units(r, u"Zo\u00EB " + kClef);
    file.I32(r + 256, 0x0BADF00D);
    for (int slot = 0; slot < 29; ++slot) file.U8(r + 260 + slot, static_cast<uint8_t>(slot + 1));
    // No field the test reads covers bytes 289 to 291 or byte 979, so only the byte-for-byte
    // comparison catches them.
    file.U8(r + 289, 0xE1).U8(r + 290, 0xE2).U8(r + 291, 0xE3);
    file.I32(r + 292, 37);
    for (int level = 0; level < 60; ++level) file.I32(r + 296 + 4 * level, 1000 + level);
    for (int i = 0; i < 16; ++i) file.U8(r + 536 + i, static_cast<uint8_t>(0x40 + i));
    file.U8(r + 552, 0x11).U8(r + 553, 0x22);
    for (int level = 0; level < 60; ++level) {
        file.U8(r + 554 + level, static_cast<uint8_t>(level));
        file.U8(r + 614 + level, static_cast<uint8_t>(100 + level));
        for (int award = 0; award < 5; ++award) {
            // The formula keeps each award byte between 1 and 251 and never 0, so a field left at
            // zero cannot pass. For example, level 59, award 4 gives 299 % 251 + 1 = 49.
            file.U8(r + 674 + 5 * level + award, static_cast<uint8_t>((5 * level + award) % 251 + 1));
        }
    }
    for (int type = 0; type < 5; ++type) file.U8(r + 974 + type, static_cast<uint8_t>(0xB0 + type));
    file.U8(r + 979, 0xFE);
    return file.bytes();
}

TEST(PrefsFileLayout, GoldenFileIsReadFieldByFieldAndWrittenBackByteForByte) {
    PrefsFixture f;
    const std::string golden = GoldenFile();
    // The 7320 bytes are a 40-byte header and 28 rows of 260 bytes (14 per table, each a 256-byte
    // name and a 4-byte score). Each record adds 980 bytes.
    ASSERT_EQ(golden.size(), 7320u + 2 * 980u);
    f.WriteFile(golden);
    ASSERT_TRUE(f.store.Load());

    const PrefsHeader& header = f.store.GetHeader();
    EXPECT_EQ(header.musicVolume, 41);
    EXPECT_EQ(header.soundVolume, 52);
    EXPECT_EQ(header.windowed, 1);
    EXPECT_EQ(header.mute, 1);
    EXPECT_EQ(header.currentProfile, 1);
    EXPECT_EQ(header.reserved, 0x12345678);
    // Muted: both volumes go out as 0; the window mode as stored.
    EXPECT_EQ(f.settings.sound, 0);
    EXPECT_EQ(f.settings.music, 0);
    EXPECT_EQ(f.settings.windowed, 1);

    for (int row = 0; row < 14; ++row) {
        const HiScoreEntry& survival = f.store.GetHiScoreTable(true)[row];
        const HiScoreEntry& career = f.store.GetHiScoreTable(false)[row];
        EXPECT_EQ(survival.name.Get(), U16("S" + std::to_string(row)) + (row == 3 ? kClef : u"")) << row;
        EXPECT_EQ(survival.score, 9000 - 10 * row);
        EXPECT_EQ(career.name.Get(), U16("C" + std::to_string(row)) + u"\u00E9") << row;
        EXPECT_EQ(career.score, 8000 - 10 * row);
    }

    ASSERT_TRUE(f.store.IsProfileLoaded());
    const ProfileRecord& p = f.store.GetProfile();
    EXPECT_EQ(p.name.Get(), u"Zo\u00EB " + kClef);
    EXPECT_EQ(p.reserved, 0x0BADF00D);
    for (int slot = 0; slot < 29; ++slot) EXPECT_EQ(p.upgradeStates[slot], slot + 1);
    EXPECT_EQ(p.progress, 37);
    for (int level = 0; level < 60; ++level) {
        EXPECT_EQ(p.bestScores[level], 1000 + level);
        EXPECT_EQ(p.expertReached[level], level);
        EXPECT_EQ(p.wonHard[level], 100 + level);
        for (int award = 0; award < 5; ++award) EXPECT_EQ(p.awards[level][award], (5 * level + award) % 251 + 1);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.reservedBytes[i], 0x40 + i);
    EXPECT_EQ(p.hardModeTicked, 0x11);
    EXPECT_EQ(p.hardModeMessageShown, 0x22);
    for (int type = 0; type < 5; ++type) EXPECT_EQ(p.bonusTutorialShown[type], 0xB0 + type);

    // The load's own save, and another, write the same bytes.
    EXPECT_EQ(f.FileBytes(), golden);
    // A second Save gives the same bytes, so writing also keeps the bytes that no field exposes.
    ASSERT_TRUE(f.store.Save());
    EXPECT_EQ(f.FileBytes(), golden);

    const std::vector<ProfileRecord> list = f.store.ListProfiles();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name.Get(), u"Plain");
    EXPECT_EQ(list[0].progress, 2);
    // The record listed from the file equals the loaded current profile field for field.
    EXPECT_EQ(list[1], p);
}

// With no file, Load still succeeds with defaults. It writes a file holding only the header and
// the two default tables, and no record.
TEST(PrefsFileLayout, FirstStartWritesTheHeaderAndDefaultRowsOnly) {
    PrefsFixture f;
    ASSERT_TRUE(f.store.Load());
    EXPECT_FALSE(f.store.IsProfileLoaded());
    EXPECT_EQ(f.store.GetProfile().name.Get(), u"unknown");
    EXPECT_EQ(f.settings.sound, 60);
    EXPECT_EQ(f.settings.music, 30);
    EXPECT_EQ(f.settings.windowed, 0);

    // Default row n, counting from 1, scores 1500 - 100n in survival and 15000 - 1000n in career.
    // So row 0 holds 1400 and 14000, and row 13 holds 100 and 1000.
    FileBuilder expected;
    for (int row = 0; row < 14; ++row) {
        expected.Row(0, row, U16("Surv " + std::to_string(row + 1)), 1500 - 100 * (row + 1));
        expected.Row(1, row, U16("Car " + std::to_string(row + 1)), 15000 - 1000 * (row + 1));
    }
    EXPECT_EQ(f.FileBytes(), expected.bytes());
}

TEST(PrefsFileLayout, ThreeProfilesComeBackWholeInTheNextRun) {
    PrefsFixture f;
    ASSERT_TRUE(f.store.Load());
    const std::u16string names[] = {u"Ana", u"\u0141ukasz " + kClef, u"\u674E"};
    std::vector<ProfileRecord> made;
    for (int n = 0; n < 3; ++n) {
        // Each CreateProfile appends a record, fills it through the callback, makes it current at
        // index n and writes it. Three calls therefore leave three records on disk.
        ASSERT_TRUE(f.store.CreateProfile(names[n], [n](ProfileRecord& p) {
            p.progress = 10 + 20 * n;
            // Scores are set only below progress and never past level 59. For n = 2, progress is
            // 50, so levels 1 to 49 get 100 * level + 2.
            for (int level = 1; level < p.progress && level <= 59; ++level) p.bestScores[level] = 100 * level + n;
            p.awards[5][n] = 1;
            p.expertReached[3 + n] = 1;
            p.wonHard[7 + n] = 1;
            p.upgradeStates[n * 9] = 1;
            p.bonusTutorialShown[n] = 1;
            p.hardModeTicked = n == 2;
        }));
        EXPECT_EQ(f.store.GetHeader().currentProfile, n);
        made.push_back(f.store.GetProfile());
    }
    EXPECT_EQ(f.FileBytes().size(), 7320u + 3 * 980u);

    PrefsFile next;
    // Reopen points another store at the same file, standing for the next run.
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    ASSERT_TRUE(next.IsProfileLoaded());
    EXPECT_EQ(next.GetHeader().currentProfile, 2);
    EXPECT_EQ(next.GetProfile(), made[2]);
    EXPECT_EQ(next.ListProfiles(), made);
    // Loading record 1 also writes the new choice, which the third store reads back.
    ASSERT_TRUE(next.LoadProfile(1));
    EXPECT_EQ(next.GetProfile().name.Get(), names[1]);
    EXPECT_EQ(next.GetProfile(), made[1]);

    // The choice of profile is kept too.
    PrefsFile third;
    f.Reopen(&third);
    ASSERT_TRUE(third.Load());
    EXPECT_EQ(third.GetHeader().currentProfile, 1);
}

TEST(PrefsFileLayout, NamesAreCutToTheirFieldWithoutSplittingAPair) {
    PrefsName name;
    // 126 units plus the pair make 128, one more than the 127 units the field keeps before its
    // terminator. The pair is dropped whole.
    name.Set(std::u16string(126, u'a') + kClef);
    EXPECT_EQ(name.Get(), std::u16string(126, u'a'));
    // 125 units plus the pair make exactly 127, so only the trailing "b" is cut.
    name.Set(std::u16string(125, u'a') + kClef + u"b");
    EXPECT_EQ(name.Get(), std::u16string(125, u'a') + kClef);
    name.Set(std::u16string(200, u'x'));
    EXPECT_EQ(name.Get().size(), 127u);
    EXPECT_EQ(name.Units()[127], u'\0');
}

}  // namespace
