// Two copies of the game on one save file (two instances on one data folder), as two stores on one file: what
// either writes meets what the other wrote, and nothing the player earned in one goes back when the other saves.

#include "shell/save/prefs_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/save/career_record.h"
#include "tests/shell/save/prefs_test_support.h"

namespace {

using prefs_test::FileBuilder;
using prefs_test::NamesOf;
using prefs_test::PrefsFixture;

CareerLevelEnd Won(int level, int score, bool expert, bool hard, int award) {
    CareerLevelEnd end{level, score, true, expert, hard, {}};
    end.awards[award] = true;
    return end;
}

TEST(PrefsFileShared, DaysWonInEitherCopyStayWonWhicheverSavesFirst) {
    for (const bool firstSavesFirst : {true, false}) {
        SCOPED_TRACE(firstSavesFirst ? "the first copy saves first" : "the second copy saves first");
        PrefsFixture f;
        f.WriteFile(FileBuilder(0).AddRecord(u"Ann", 3).bytes());
        PrefsFile second;
        f.Reopen(&second);
        ASSERT_TRUE(f.store.Load());
        ASSERT_TRUE(second.Load());

        // The first copy wins day 3 at its expert goal; the second plays day 1 again, in hard mode, for more.
        CareerRecord(f.store).Record(Won(3, 5000, true, false, 0));
        CareerRecord(second).Record(Won(1, 800, false, true, 1));
        f.store.InsertHiScore(true, u"Ann", 700);
        second.InsertHiScore(true, u"Bea", 650);
        PrefsFile& early = firstSavesFirst ? f.store : second;
        PrefsFile& late = firstSavesFirst ? second : f.store;
        ASSERT_TRUE(early.Save());
        // The day's end saves in the background.
        ASSERT_TRUE(late.SaveInBackground());
        // The copy that saved first saves again, at the menu or on quitting, without anything new.
        ASSERT_TRUE(early.Save());

        PrefsFile next;
        f.Reopen(&next);
        ASSERT_TRUE(next.Load());
        // The store takes its worker's merge in once it is done.
        late.WaitForBackgroundSave();
        for (const PrefsFile* store : {&next, &early, &late}) {
            const ProfileRecord& ann = store->GetProfile();
            EXPECT_EQ(ann.progress, 4);
            EXPECT_EQ(ann.bestScores[3], 5000);
            EXPECT_EQ(ann.expertReached[3], 1);
            EXPECT_EQ(ann.awards[3][0], 1);
            EXPECT_EQ(ann.bestScores[1], 800);
            EXPECT_EQ(ann.wonHard[1], 1);
            EXPECT_EQ(ann.awards[1][1], 1);
            const HiScoreTable& survival = store->GetHiScoreTable(true);
            EXPECT_EQ(survival[0].name.Get(), u"Ann");
            EXPECT_EQ(survival[1].name.Get(), u"Bea");
            EXPECT_EQ(survival[1].score, 650);
            // One row per name in the career table, the better one.
            EXPECT_EQ(store->GetHiScoreTable(false)[0].name.Get(), u"Ann");
            EXPECT_EQ(store->GetHiScoreTable(false)[0].score, 5000);
            EXPECT_TRUE(store->GetHiScoreTable(false)[1].name.Empty());
        }
        EXPECT_EQ(NamesOf(next.ListProfiles()), std::vector<std::u16string>{u"Ann"});
    }
}

TEST(PrefsFileShared, ACareerResetHoldsAgainstACopyThatChangedNothing) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(0).AddRecord(u"Ann", 9).I32(FileBuilder::Record(0) + 296 + 4 * 2, 400).bytes());
    PrefsFile second;
    f.Reopen(&second);
    ASSERT_TRUE(f.store.Load());
    ASSERT_TRUE(second.Load());
    f.store.ClearProgress();
    ASSERT_TRUE(f.store.Save());
    // The other copy saves its own hard-mode box: the career stays reset.
    second.GetProfile().hardModeTicked = 1;
    ASSERT_TRUE(second.Save());
    const ProfileRecord ann = second.ListProfiles().at(0);
    EXPECT_EQ(ann.progress, 1);
    EXPECT_EQ(ann.bestScores[2], 0);
    EXPECT_EQ(ann.hardModeTicked, 1);
    EXPECT_EQ(second.GetProfile().progress, 1);
}

TEST(PrefsFileShared, ProfilesAnotherCopyCreatedOrDeletedStaySo) {
    PrefsFixture f;
    f.WriteFile(FileBuilder(1).AddRecord(u"Ann", 2).AddRecord(u"Bea", 5).AddRecord(u"Cid", 7).bytes());
    PrefsFile second;
    f.Reopen(&second);
    ASSERT_TRUE(f.store.Load());
    ASSERT_TRUE(second.Load());
    ASSERT_EQ(f.store.GetProfile().name.Get(), u"Bea");

    // The second copy plays Cid, deletes Ann and creates Dan; the first, on Bea, wins a day and saves.
    ASSERT_TRUE(second.LoadProfile(2));
    ASSERT_TRUE(second.DeleteProfile(0));
    ASSERT_TRUE(second.CreateProfile(u"Dan"));
    CareerRecord(f.store).Record(Won(5, 300, false, false, 2));
    ASSERT_TRUE(f.store.Save());
    const std::vector<ProfileRecord> after = f.store.ListProfiles();
    EXPECT_EQ(NamesOf(after), (std::vector<std::u16string>{u"Bea", u"Cid", u"Dan"}));
    EXPECT_EQ(f.store.GetHeader().currentProfile, 0);
    EXPECT_EQ(after[0].progress, 6);
    EXPECT_EQ(after[1].progress, 7);

    // The second copy deletes Bea, the first's current profile: no save of the first brings it back.
    const uint32_t serial = f.store.GetProfileSerial();
    ASSERT_TRUE(second.DeleteProfile(0));
    f.store.GetProfile().bestScores[1] = 50;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(f.store.SaveInBackground());
    f.store.WaitForBackgroundSave();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("deleted by another copy"), std::string::npos) << said;
    EXPECT_EQ(NamesOf(f.store.ListProfiles()), (std::vector<std::u16string>{u"Cid", u"Dan"}));
    EXPECT_FALSE(f.store.IsProfileLoaded());
    EXPECT_EQ(f.store.GetHeader().currentProfile, -1);
    EXPECT_NE(f.store.GetProfileSerial(), serial);
    ASSERT_TRUE(f.store.Save());
    EXPECT_EQ(NamesOf(f.store.ListProfiles()), (std::vector<std::u16string>{u"Cid", u"Dan"}));
}

}  // namespace
