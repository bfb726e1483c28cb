// Damaged, truncated, oversized and unreadable save files: the store starts from what can be trusted, keeps
// what it cannot read, and never puts its defaults over a file it could not read.

#include "shell/save/prefs_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/shell/save/prefs_test_support.h"

namespace fs = std::filesystem;

namespace {

using prefs_test::FileBuilder;
using prefs_test::PrefsFixture;
using prefs_test::U16;

// A valid file with three survival rows and two records, record 1 current.
FileBuilder TwoProfiles() {
    // Record 1 is current, survival rows 0–2 are filled, and career row 13 is filled; the tests
    // below use these to tell kept data from reset data.
    FileBuilder file(1);
    file.Row(0, 0, u"Top", 900).Row(0, 1, u"Mid", 500).Row(0, 2, u"Low", 100);
    file.Row(1, 13, u"Last career", 7);
    file.AddRecord(u"First", 4).AddRecord(u"Second", 9);
    return file;
}

// Each case is refused as a whole: the bytes move to pref.dat.bad, replacing any older copy, and
// stderr names that file; the store then starts from its defaults and writes a fresh file that
// reloads byte for byte.
TEST(PrefsFileDamage, FilesThatAreNotSaveFilesAreKeptAsBadAndTheDefaultsWritten) {
    const std::string good = TwoProfiles().bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrongMagic = good;
    // Flipping one bit of byte 5 spoils the magic while leaving the size valid.
    wrongMagic[5] ^= 0x40;
    // 39 bytes is one short of the 40-byte header; versions 18 and 20 are both refused; the
    // padding takes a file of 7320 bytes to 4 MiB + 1.
    const Case cases[] = {
        {"empty", ""},
        {"shorter than a header", good.substr(0, 39)},
        {"wrong magic", wrongMagic},
        {"version 18", FileBuilder(-1, 30, 60, 18).bytes()},
        {"version 20", FileBuilder(-1, 30, 60, 20).bytes()},
        {"over 4 MiB", FileBuilder().Append(std::string((4u << 20) - 7320 + 1, '\x01')).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsFixture f;
        f.WriteFile(c.bytes);
        // An older kept file makes way for the latest.
        f.dir.write("pref.dat.bad", "older");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(f.store.Load());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("pref.dat.bad"), std::string::npos) << said;

        EXPECT_EQ(testing_support::readWholeFile(f.path + ".bad"), c.bytes);
        EXPECT_FALSE(f.store.IsProfileLoaded());
        EXPECT_EQ(f.store.GetHeader(), PrefsHeader{});
        EXPECT_EQ(f.store.GetHiScoreTable(true)[0].name.Get(), u"Surv 1");
        const std::string fresh = f.FileBytes();
        // A fresh file is the 40-byte header plus 28 rows of 260 bytes (14 survival and 14
        // career): 40 + 28 × 260 = 7320.
        ASSERT_EQ(fresh.size(), 7320u);
        PrefsFile next;
        f.Reopen(&next);
        ASSERT_TRUE(next.Load());
        EXPECT_EQ(f.FileBytes(), fresh);
    }
}

// Each damaged value is dropped or clamped, the file is never set aside as bad, and a second store
// reading the result sees the same values.
TEST(PrefsFileDamage, CutAndOutOfRangeValuesAreReadSafely) {
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(const PrefsFile&)> check;
    };
    const FileBuilder valid = TwoProfiles();
    // Offset of the second, current record.
    const size_t second = FileBuilder::Record(1);
    // Rows are 260 bytes: a 256-byte name, then a 4-byte score. 40 + 260 + 100 cuts row 1 inside
    // its name, 40 + 260 + 258 cuts it halfway through its score, and 7320 − 1 cuts the last
    // career row.
    const Case cases[] = {
        {"cut inside the survival table", FileBuilder(valid).Cut(40 + 260 + 100).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetHiScoreTable(true)[0].name.Get(), u"Top");
             EXPECT_EQ(s.GetHiScoreTable(true)[0].score, 900);
             // Row 1 is cut inside its name: no half row.
             EXPECT_EQ(s.GetHiScoreTable(true)[1], HiScoreEntry{});
             EXPECT_EQ(s.GetHiScoreTable(true)[2], HiScoreEntry{});
             EXPECT_EQ(s.GetHiScoreTable(false)[13], HiScoreEntry{});
             EXPECT_FALSE(s.IsProfileLoaded());
         }},
        {"cut inside a score", FileBuilder(valid).Row(0, 1, u"Mid", 925900).Cut(40 + 260 + 258).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetHiScoreTable(true)[0].score, 900);
             // Not a score made of half its bytes.
             EXPECT_EQ(s.GetHiScoreTable(true)[1], HiScoreEntry{});
         }},
        {"cut inside the last career row", FileBuilder(valid).Cut(7320 - 1).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetHiScoreTable(true)[2].name.Get(), u"Low");
             EXPECT_EQ(s.GetHiScoreTable(false)[13], HiScoreEntry{});
         }},
        {"cut inside the current record", FileBuilder(valid).Cut(second + 500).bytes(),
         [](const PrefsFile& s) {
             EXPECT_FALSE(s.IsProfileLoaded());
             // Not half of "Second": a fresh record.
             EXPECT_EQ(s.GetProfile().name.Get(), u"unknown");
             EXPECT_EQ(s.GetProfile().progress, 1);
             EXPECT_EQ(s.GetHiScoreTable(false)[13].name.Get(), u"Last career");
             EXPECT_EQ(s.ListProfiles().size(), 1u);
         }},
        {"index past the end", FileBuilder(valid).I32(32, 7).bytes(),
         [](const PrefsFile& s) { EXPECT_FALSE(s.IsProfileLoaded()); }},
        {"index below -1", FileBuilder(valid).I32(32, -9).bytes(),
         [](const PrefsFile& s) { EXPECT_FALSE(s.IsProfileLoaded()); }},
        {"progress -5", FileBuilder(valid).I32(second + 292, -5).bytes(),
         [](const PrefsFile& s) { EXPECT_EQ(s.GetProfile().progress, 1); }},
        {"progress 0", FileBuilder(valid).I32(second + 292, 0).bytes(),
         [](const PrefsFile& s) { EXPECT_EQ(s.GetProfile().progress, 1); }},
        {"progress 1000", FileBuilder(valid).I32(second + 292, 1000).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetProfile().progress, 60);
             EXPECT_EQ(s.ListProfiles()[1].progress, 60);
         }},
        {"volumes 250 and -3", FileBuilder(valid).I32(20, 250).I32(24, -3).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetHeader().musicVolume, 100);
             EXPECT_EQ(s.GetHeader().soundVolume, 0);
         }},
        {"names without a terminator",
         FileBuilder(valid).Units(40, std::u16string(128, u'x')).Units(second, std::u16string(128, u'y')).bytes(),
         [](const PrefsFile& s) {
             EXPECT_EQ(s.GetHiScoreTable(true)[0].name.Get(), std::u16string(127, u'x'));
             EXPECT_EQ(s.GetProfile().name.Get(), std::u16string(127, u'y'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsFixture f;
        f.WriteFile(c.bytes);
        ASSERT_TRUE(f.store.Load());
        c.check(f.store);
        EXPECT_FALSE(fs::exists(f.path + ".bad"));
        // What was read is what the next run reads.
        PrefsFile next;
        f.Reopen(&next);
        ASSERT_TRUE(next.Load());
        c.check(next);
    }
}

// 300 bytes after the two whole records do not make a record: loading leaves the file byte for
// byte, and a new profile's 980-byte record goes in before that tail.
TEST(PrefsFileDamage, APartialRecordAtTheEndIsKeptBehindEveryWholeOne) {
    PrefsFixture f;
    const std::string tail(300, '\x5A');
    const std::string original = TwoProfiles().I32(32, 0).Append(tail).bytes();
    f.WriteFile(original);
    ASSERT_TRUE(f.store.Load());
    // Nothing changed: the file is as it was, tail and all.
    EXPECT_EQ(f.FileBytes(), original);

    ASSERT_TRUE(f.store.CreateProfile(u"Third"));
    EXPECT_EQ(f.store.GetHeader().currentProfile, 2);
    const std::string after = f.FileBytes();
    ASSERT_EQ(after.size(), original.size() + 980);
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    // Everything from the end of the header up to the third record's offset is kept unchanged.
    EXPECT_EQ(after.substr(40, FileBuilder::Record(2) - 40), original.substr(40, FileBuilder::Record(2) - 40));

    PrefsFile next;
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.GetProfile().name.Get(), u"Third");
    ASSERT_EQ(next.ListProfiles().size(), 3u);
    EXPECT_EQ(next.ListProfiles()[2].name.Get(), u"Third");
}

// The path is a directory: Load succeeds, but the store cannot save, keeps its defaults and
// refuses to save, create or delete; the directory stays and the "cannot be saved" note is printed
// once for all of these calls.
TEST(PrefsFileDamage, AFileThatCannotBeReadIsNeverReplaced) {
    PrefsFixture f;
    // Something that exists but reads as no file at all (a permission cannot stop root).
    fs::create_directory(f.path);
    fs::create_directory(f.path + "/inside");

    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.store.Load());
    EXPECT_FALSE(f.store.CanSave());
    EXPECT_EQ(f.store.GetHeader(), PrefsHeader{});
    EXPECT_FALSE(f.store.Save());
    EXPECT_FALSE(f.store.CreateProfile(u"Player"));
    EXPECT_TRUE(f.store.ListProfiles().empty());
    EXPECT_FALSE(f.store.DeleteProfile(0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(f.path + "/inside"));
    EXPECT_FALSE(fs::exists(f.path + ".bad"));
    // Said once.
    const std::string note = "progress cannot be saved";
    ASSERT_NE(said.find(note), std::string::npos) << said;
    EXPECT_EQ(said.find(note, said.find(note) + 1), std::string::npos) << said;

    // Once it reads again, its scores and profiles stay and this run's new profile goes in after them.
    fs::remove_all(f.path);
    f.WriteFile(TwoProfiles().bytes());
    f.store.GetHeader().musicVolume = 12;
    // This save reads the file first: it keeps the file's tables and profiles, adds this run's
    // volume, and adds "Player" as the third record, index 2, even though its creation had
    // returned false.
    ASSERT_TRUE(f.store.Save());
    EXPECT_TRUE(f.store.CanSave());
    EXPECT_EQ(f.store.GetHiScoreTable(true)[0].name.Get(), u"Top");
    EXPECT_EQ(f.store.GetHeader().currentProfile, 2);
    PrefsFile next;
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.GetHeader().musicVolume, 12);
    EXPECT_EQ(next.GetProfile().name.Get(), u"Player");
    ASSERT_EQ(next.ListProfiles().size(), 3u);
    EXPECT_EQ(next.ListProfiles()[1].name.Get(), u"Second");
}

}  // namespace
