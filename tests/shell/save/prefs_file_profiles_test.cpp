// Profiles, high scores and settings of the save file store, and how it writes: whole files under a lock, a
// failed write leaving the old file as it was.

#include "shell/save/prefs_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "platform/files/file_lock.h"
#include "shell/save/prefs_path.h"
#include "tests/shell/save/prefs_test_support.h"

namespace fs = std::filesystem;

namespace {

using prefs_test::FileBuilder;
using prefs_test::NamesOf;
using prefs_test::PrefsFixture;
using prefs_test::U16;

// Each case deletes one index from records P0, P1, ... with a given current index. Deleting below
// the current index shifts it down with its record: with current 2, deleting 1 leaves P2 at index
// 1. Deleting the current record falls back to index 0. Deleting the only record leaves -1 with
// nothing loaded. Out-of-range indices 3 and -1 return false and change nothing.
TEST(PrefsFileProfiles, DeleteMovesTheCurrentProfileAlongAndNeverRevivesTheLast) {
    struct Case {
        int records;
        int current;
        int removed;
        bool done;
        std::vector<std::u16string> left;
        int index;  // afterwards
        std::u16string loaded;  // "" : none loaded
    };
    const Case cases[] = {
        {3, 2, 1, true, {u"P0", u"P2"}, 1, u"P2"},
        {3, 1, 1, true, {u"P0", u"P2"}, 0, u"P0"},
        {3, 0, 2, true, {u"P0", u"P1"}, 0, u"P0"},
        {3, 2, 2, true, {u"P0", u"P1"}, 0, u"P0"},
        {1, 0, 0, true, {}, -1, u""},
        {3, 0, 3, false, {u"P0", u"P1", u"P2"}, 0, u"P0"},
        {3, 0, -1, false, {u"P0", u"P1", u"P2"}, 0, u"P0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, current " << c.current << ", delete "
                                        << c.removed);
        PrefsFixture f;
        FileBuilder file(c.current);
        // Record n gets progress n + 1.
        for (int n = 0; n < c.records; ++n) file.AddRecord(U16("P" + std::to_string(n)), n + 1);
        f.WriteFile(file.bytes());
        ASSERT_TRUE(f.store.Load());
        EXPECT_EQ(f.store.DeleteProfile(c.removed), c.done);
        EXPECT_EQ(NamesOf(f.store.ListProfiles()), c.left);
        EXPECT_EQ(f.store.GetHeader().currentProfile, c.index);
        EXPECT_EQ(f.store.IsProfileLoaded(), !c.loaded.empty());
        if (!c.loaded.empty()) {
            EXPECT_EQ(f.store.GetProfile().name.Get(), c.loaded);
        }

        // The next save and the next run agree.
        f.store.Save();
        // Save must not write a deleted record back.
        EXPECT_EQ(NamesOf(f.store.ListProfiles()), c.left);
        PrefsFile next;
        f.Reopen(&next);
        ASSERT_TRUE(next.Load());
        EXPECT_EQ(next.IsProfileLoaded(), !c.loaded.empty());
        if (!c.loaded.empty()) {
            EXPECT_EQ(next.GetProfile().name.Get(), c.loaded);
        } else {
            // With no record left, the file shrinks to the 7320 bytes of header and tables.
            EXPECT_EQ(f.FileBytes().size(), 7320u);
        }
    }
}

TEST(PrefsFileProfiles, LoadingAProfileSwitchesOnlyToAWholeRecord) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(0).AddRecord(u"A", 3).AddRecord(u"B", 5).bytes());
    ASSERT_TRUE(f.store.Load());
    // This edit is made in memory only. The next run sees 0 in record 0, so switching profiles
    // does not write the profile being left.
    f.store.GetProfile().bestScores[1] = 77;  // not saved before the switch
    ASSERT_TRUE(f.store.LoadProfile(1));
    EXPECT_EQ(f.store.GetProfile().name.Get(), u"B");
    EXPECT_EQ(f.store.GetHeader().currentProfile, 1);
    const ProfileRecord b = f.store.GetProfile();
    // Index 2 is one past the last record and -1 is below the first. Both calls fail and keep B as
    // it was.
    EXPECT_FALSE(f.store.LoadProfile(2));
    EXPECT_FALSE(f.store.LoadProfile(-1));
    EXPECT_EQ(f.store.GetProfile(), b);
    // The switch was saved.
    PrefsFile next;
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.GetProfile().name.Get(), u"B");
    EXPECT_EQ(next.ListProfiles()[0].bestScores[1], 0);
}

TEST(PrefsFileProfiles, NewAndClearedProfiles) {
    PrefsFixture f;
    ASSERT_TRUE(f.store.Load());
    ASSERT_TRUE(f.store.CreateProfile(u""));
    EXPECT_EQ(f.store.GetProfile().name.Get(), u"unknown");
    ProfileRecord& p = f.store.GetProfile();
    // UnlockAll fills the current profile. The checks pick entries it sets and some it leaves at
    // 0, such as upgrade slot 13 and wonHard.
    f.store.UnlockAll();
    EXPECT_EQ(p.progress, 59);
    EXPECT_EQ(p.bestScores[59], 5900);
    EXPECT_EQ(p.upgradeStates[13], 0);
    EXPECT_EQ(p.upgradeStates[14], 1);
    EXPECT_EQ(p.expertReached[3], 1);
    EXPECT_EQ(p.wonHard[4], 0);
    EXPECT_EQ(p.awards[59][4], 1);
    p.reserved = 5;
    p.hardModeTicked = 1;
    p.bonusTutorialShown[2] = 1;
    // ClearProgress resets every field except the name and reserved, including the hard mode and
    // tutorial flags set above.
    f.store.ClearProgress();
    ProfileRecord cleared;
    cleared.name.Set(u"unknown");
    cleared.reserved = 5;  // stays, as the name does
    EXPECT_EQ(p, cleared);
    // InitProfile resets reserved as well and sets the new name.
    f.store.InitProfile(u"New");
    cleared.name.Set(u"New");
    cleared.reserved = 0;
    EXPECT_EQ(p, cleared);
}

// InsertHiScore returns the row that took the score, or 14 when the score was not placed. A name
// keeps at most one row. Its old row gives way to an equal or higher score. A lower new score is
// turned away.
TEST(PrefsFileHiScores, InsertKeepsOrderAndOneRowPerName) {
    // Rows "R0".."R13" with 1400, 1300, ..., 100.
    const auto table = [] {
        HiScoreTable rows{};
        for (int row = 0; row < 14; ++row) {
            rows[row].name.Set(U16("R" + std::to_string(row)));
            rows[row].score = 1400 - 100 * row;
        }
        return rows;
    };
    struct Case {
        const char* what;
        std::u16string name;
        int score;
        int row;
        // The table's rows afterwards, as "name score" of the old rows, -1 for the new one.
        std::vector<int> from;
    };
    const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // For example, 900 ties old row 5 and goes above it, so old rows 5 to 12 move down and old row
    // 13 drops. R10 at 1150 lands at row 3, and because its old row 10 is removed, nothing falls
    // off the end.
    const Case cases[] = {
        {"tie goes above the older equal score", u"New", 900, 5, {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"below every row", u"New", 50, 14, same},
        {"zero", u"New", 0, 14, same},
        {"negative", u"New", -20, 14, same},
        {"the name's lower row gives way", u"R10", 1150, 3, {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}},
        {"the name's equal row is replaced in place", u"R4", 1000, 4, same},
        {"the name's higher row stays", u"R2", 500, 14, same},
        {"a full table drops its last row", u"New", 650, 8, {0, 1, 2, 3, 4, 5, 6, 7, -1, 8, 9, 10, 11, 12}},
        {"into the last row", u"New", 150, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1}},
        {"top", u"New", 99999, 0, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const bool survival : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PrefsFile store;
            // GetHiScoreTable returns a writable reference, so the table is set without any file.
            store.GetHiScoreTable(survival) = table();
            EXPECT_EQ(store.InsertHiScore(survival, c.name, c.score), c.row);
            const HiScoreTable& rows = store.GetHiScoreTable(survival);
            const HiScoreTable old = table();
            for (int row = 0; row < 14; ++row) {
                if (c.from[row] < 0) {
                    EXPECT_EQ(rows[row].name.Get(), c.name) << row;
                    EXPECT_EQ(rows[row].score, c.score) << row;
                } else {
                    EXPECT_EQ(rows[row].name.Get(), old[c.from[row]].name.Get()) << row;
                    EXPECT_EQ(rows[row].score, old[c.from[row]].score) << row;
                }
            }
            // The other table is never touched.
            EXPECT_EQ(store.GetHiScoreTable(!survival), HiScoreTable{});
        }
    }
}

TEST(PrefsFileHiScores, CareerSumIsSafeFromOverflowAndNegativeScores) {
    ProfileRecord p;
    p.progress = 60;
    for (int level = 1; level <= 59; ++level) p.bestScores[level] = level;
    p.bestScores[0] = 1000;  // unused slot
    // Only levels 1 to 59 are summed, so slot 0's 1000 is left out: 1 + ... + 59 = 1770.
    EXPECT_EQ(p.CareerHighScore(), 59 * 60 / 2);
    p.progress = 10;
    p.bestScores[4] = -500;
    // With progress 10 the sum runs over levels 1 to 10, and a negative score counts as 0. That
    // gives 55 minus the 4 of level 4, which is 51.
    EXPECT_EQ(p.CareerHighScore(), 55 - 4);
    p.progress = 60;
    for (int level = 1; level <= 59; ++level) p.bestScores[level] = 50'000'000;
    // 59 levels at 50,000,000 make 2,950,000,000, which is past the int32 maximum, so the result
    // stops at 2147483647.
    EXPECT_EQ(p.CareerHighScore(), 2147483647);
}

TEST(PrefsFileSettings, ApplySendsVolumesMuteAndWindowMode) {
    PrefsFixture f;
    PrefsHeader& header = f.store.GetHeader();
    header.soundVolume = 70;
    header.musicVolume = 20;
    header.windowed = 1;
    f.store.ApplySettings();
    EXPECT_EQ(f.settings.sound, 70);
    EXPECT_EQ(f.settings.music, 20);
    EXPECT_EQ(f.settings.windowed, 1);
    header.mute = 1;
    header.windowed = 0;
    f.store.ApplySettings();
    EXPECT_EQ(f.settings.sound, 0);
    EXPECT_EQ(f.settings.music, 0);
    EXPECT_EQ(f.settings.windowed, 0);
    // The header keeps the volumes for when the sound comes back.
    EXPECT_EQ(header.soundVolume, 70);
}

TEST(PrefsFileWriting, AFailedWriteLeavesTheOldFileByteForByte) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(0).AddRecord(u"A", 3).AddRecord(u"B", 5).bytes());
    ASSERT_TRUE(f.store.Load());
    const std::string before = f.FileBytes();
    f.store.GetProfile().bestScores[2] = 1234;
    f.store.GetHeader().musicVolume = 99;
    const int row = f.store.InsertHiScore(true, u"A", 5000);

    // The file system refuses to grow any file past 4 KiB: the temporary file cannot be written.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // test process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 4096 bytes is below this file's 9280 bytes (7320 + 2 * 980), so no whole file fits.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const bool saved = f.store.Save();
    // Its worker's write fails alike, and the next operation waits for it.
    f.store.SaveInBackground();
    // Both calls need a write, and both fail. Profile C stays in memory without an index, as the
    // -1 below shows.
    const bool created = f.store.CreateProfile(u"C");
    const bool deleted = f.store.DeleteProfile(0);
    const std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(created);
    EXPECT_FALSE(deleted);
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    // The folder holds no leftover temporary file, only the save and its lock file.
    EXPECT_EQ(f.FileBytes(), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(f.dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pref.dat", "pref.dat.lock"}));

    // Nothing was lost in memory: the new profile is written once the disk takes it.
    EXPECT_EQ(f.store.GetHeader().currentProfile, -1);
    // Once the limit is lifted, one Save writes everything kept in memory: profile C, the volume
    // and the high-score row. A is still there because the delete failed.
    ASSERT_TRUE(f.store.Save());
    PrefsFile next;
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(NamesOf(next.ListProfiles()), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(next.GetHeader().musicVolume, 99);
    EXPECT_EQ(next.GetHiScoreTable(true)[row].name.Get(), u"A");
}

TEST(PrefsFileWriting, ALinkedSaveFileStaysALink) {
    PrefsFixture f;
    const std::string real = f.dir.write("elsewhere/real.dat", FileBuilder(0).AddRecord(u"A", 3).bytes());
    fs::create_symlink(real, f.path);
    ASSERT_TRUE(f.store.Load());
    for (const int volume : {11, 12}) {
        f.store.GetHeader().musicVolume = volume;
        // The save writes through the link. The path stays a link, and the target holds the same
        // bytes.
        ASSERT_TRUE(f.store.Save());
        EXPECT_TRUE(fs::is_symlink(f.path));
        PrefsFile next;
        f.Reopen(&next);
        ASSERT_TRUE(next.Load());
        EXPECT_EQ(next.GetHeader().musicVolume, volume);
        EXPECT_EQ(next.GetProfile().name.Get(), u"A");
    }
    EXPECT_EQ(testing_support::readWholeFile(real), f.FileBytes());
}

TEST(PrefsFileWriting, WritesWaitForAnotherHolderOfTheLock) {
    PrefsFixture f;
    ASSERT_TRUE(f.store.Load());
    const std::string before = f.FileBytes();
    f.store.SetLockWait(20);
    plat::FileLock other;
    // The other holder takes the lock file named after the save with ".lock" appended, so the
    // store's writes give up after its short wait.
    ASSERT_TRUE(plat::FileLock::acquire(f.path + ".lock", 0, &other));
    f.store.GetHeader().soundVolume = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.store.Save());
    EXPECT_FALSE(f.store.CreateProfile(u"X"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.FileBytes(), before);
    other.release();
    EXPECT_TRUE(f.store.Save());
    EXPECT_NE(f.FileBytes(), before);
}

TEST(PrefsFileWriting, ASaveInTheBackgroundIsOnDiskBeforeTheFileIsUsedAgain) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(1).AddRecord(u"A", 3).AddRecord(u"B", 5).bytes());
    ASSERT_TRUE(f.store.Load());
    // ListProfiles reflects the file rather than the store's memory, as the merge test below
    // shows, so bestOfB shows record B as written.
    const auto bestOfB = [](const PrefsFile& store) { return store.ListProfiles().at(1).bestScores[2]; };

    // Another store (the next run of the game) reads it once the worker lets go of the lock.
    f.store.GetProfile().bestScores[2] = 777;
    ASSERT_TRUE(f.store.SaveInBackground());
    PrefsFile next;
    f.Reopen(&next);
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.GetProfile().bestScores[2], 777);

    // The same store reads what it wrote, and a store that goes leaves its save written.
    f.store.GetProfile().bestScores[2] = 888;
    ASSERT_TRUE(f.store.SaveInBackground());
    // The same store waits for its own worker before listing, so it sees 888 at once.
    EXPECT_EQ(bestOfB(f.store), 888);
    {
        PrefsFile last;
        f.Reopen(&last);
        ASSERT_TRUE(last.Load());
        last.GetProfile().bestScores[2] = 999;
        ASSERT_TRUE(last.SaveInBackground());
    }
    EXPECT_EQ(bestOfB(f.store), 999);

    // A profile new to the file takes its index at once, as Save gives it.
    f.store.SetLockWait(20);
    plat::FileLock other;
    ASSERT_TRUE(plat::FileLock::acquire(f.path + ".lock", 0, &other));
    testing::internal::CaptureStderr();
    // While the lock is held, the create fails and C keeps index -1.
    EXPECT_FALSE(f.store.CreateProfile(u"C"));
    testing::internal::GetCapturedStderr();
    other.release();
    ASSERT_EQ(f.store.GetHeader().currentProfile, -1);
    ASSERT_TRUE(f.store.SaveInBackground());
    EXPECT_EQ(f.store.GetHeader().currentProfile, 2);
    EXPECT_EQ(NamesOf(f.store.ListProfiles()), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

// The worker reads and merges the file: the store takes the merge in once it is done, at its next use of the
// file, and what the player changed meanwhile is kept over it, beside what another copy of the game wrote.
TEST(PrefsFileWriting, ASaveInTheBackgroundIsMergedOnItsWorkerAndTakenInAfter) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(1).AddRecord(u"A", 3).AddRecord(u"B", 5).bytes());
    ASSERT_TRUE(f.store.Load());
    {
        // Another copy of the game wins day 3 in the same profile.
        PrefsFile other;
        f.Reopen(&other);
        ASSERT_TRUE(other.Load());
        // The other store writes B, the current record, first, so the file holds a value that this
        // store's memory lacks.
        other.GetProfile().bestScores[3] = 50;
        ASSERT_TRUE(other.Save());
    }
    f.store.GetProfile().bestScores[2] = 777;
    ASSERT_TRUE(f.store.SaveInBackground());
    EXPECT_EQ(f.store.GetProfile().bestScores[3], 0) << "not merged on this thread";
    // Changed here after the save began: not in that save, kept by the store.
    f.store.GetProfile().bestScores[4] = 9;
    // Waiting takes in the merge. It keeps 777 and 9 from memory and adds the other copy's 50.
    f.store.WaitForBackgroundSave();
    EXPECT_FALSE(f.store.IsSavingInBackground());
    const ProfileRecord& mine = f.store.GetProfile();
    EXPECT_EQ(mine.bestScores[2], 777);
    EXPECT_EQ(mine.bestScores[3], 50) << "the other copy's, taken in from the merge";
    EXPECT_EQ(mine.bestScores[4], 9);
    // The file holds only what the save began with: 777 but not the later 9.
    const ProfileRecord written = f.store.ListProfiles().at(1);
    EXPECT_EQ(written.bestScores[2], 777);
    EXPECT_EQ(written.bestScores[4], 0);
    ASSERT_TRUE(f.store.Save());
    const ProfileRecord saved = f.store.ListProfiles().at(1);
    EXPECT_EQ(saved.bestScores[2], 777);
    EXPECT_EQ(saved.bestScores[3], 50);
    EXPECT_EQ(saved.bestScores[4], 9);
}

TEST(PrefsFilePath, ResolvedUnderTheUserDataFolderWhenAsked) {
    // The variable is restored after the blocked case so that later steps use the same folder.
    const std::string data = std::getenv("XDG_DATA_HOME");
    // A store knows no file until the application names it.
    PrefsFile store;
    // Without SetPath the store has no file, so Save fails and creates no folder.
    EXPECT_EQ(store.Path(), "");
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(fs::exists(data + "/Tarvik Games"));

    const std::string path = BuildPrefsPath();
    EXPECT_EQ(path, data + "/Tarvik Games/Quillory/pref.dat");
    // BuildPrefsPath creates the folders, and the innermost gets owner-only permissions, 0700.
    EXPECT_EQ(fs::status(data + "/Tarvik Games/Quillory").permissions() & fs::perms::all, fs::perms::owner_all);

    // No folder can be made: no file, defaults, nothing written anywhere.
    testing_support::TempDir dir;
    const std::string blocked = dir.write("file", "x");
    // A regular file set as XDG_DATA_HOME makes every folder under it impossible to create, so the
    // built path is empty.
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(BuildPrefsPath(), "");
    testing::internal::GetCapturedStderr();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    store.SetPath("");
    ASSERT_TRUE(store.Load());
    // An empty path still loads defaults, but nothing can be saved and profile creation fails.
    EXPECT_FALSE(store.CanSave());
    EXPECT_FALSE(store.CreateProfile(u"P"));
    EXPECT_EQ(store.GetHeader().soundVolume, 60);
    // The folders made above are removed.
    fs::remove_all(data + "/Tarvik Games");
}

}  // namespace
