// The career's rules over the save file's current profile: progress, awards, flags, best scores and the career
// high score.

#include "shell/save/career_record.h"

#include <gtest/gtest.h>

#include <climits>

#include "shell/save/prefs_file.h"
#include "tests/shell/save/prefs_test_support.h"

namespace {

using prefs_test::PrefsFixture;

// A save file with empty high-score tables and the profile "Ann".
class CareerRecordTest : public testing::Test {
protected:
    // Loads the fixture's file with no text table, then creates "Ann", who becomes the current
    // profile.
    void SetUp() override
    {
        f.store.SetLocTable(nullptr);
        f.store.Load();
        ASSERT_TRUE(f.store.CreateProfile(u"Ann"));
    }

    ProfileRecord& Profile() { return f.store.GetProfile(); }
    const HiScoreTable& CareerTable() { return f.store.GetHiScoreTable(false); }
    // A won level end: level, score, won = true, the expert and hard flags, and the five award
    // flags.
    static CareerLevelEnd Won(int level, int score, bool expert = false, bool hard = false,
                              std::array<bool, 5> awards = {})
    {
        return {level, score, true, expert, hard, awards};
    }

    PrefsFixture f;
    CareerRecord career{f.store};
};

// Winning level 15 at progress 15 moves progress to 16; the career sum is level 2's 700 plus level
// 15's 300 = 1000, which takes row 0 of the empty table.
TEST_F(CareerRecordTest, WinningTheNewestLevelOpensTheNextAndEntersTheCareerHighScore)
{
    Profile().progress = 15;
    Profile().bestScores[2] = 700;
    Profile().awards[15][2] = 1;  // earned before: stays
    const std::string onDisk = f.FileBytes();

    // Earned awards are OR-ed with the stored ones: {0,0,1,0,0} | {1,0,0,1,0} = {1,0,1,1,0}.
    const CareerRecord::Entry entry = career.Record(Won(15, 300, false, false, {true, false, false, true, false}));

    EXPECT_TRUE(entry.won);
    EXPECT_EQ(entry.progress, 16);
    EXPECT_EQ(Profile().progress, 16);
    EXPECT_EQ(Profile().bestScores[15], 300);
    EXPECT_EQ(Profile().awards[15], (std::array<uint8_t, 5>{1, 0, 1, 1, 0})) << "flash and match earned now";
    EXPECT_EQ(Profile().expertReached[15], 0);
    EXPECT_EQ(Profile().wonHard[15], 0);
    EXPECT_TRUE(entry.newBest);
    EXPECT_EQ(entry.sum, 1000);
    EXPECT_EQ(entry.row, 0);
    EXPECT_EQ(CareerTable()[0].name.Get(), u"Ann");
    EXPECT_EQ(CareerTable()[0].score, 1000);
    // Record changes only the data in memory; the file on disk is untouched.
    EXPECT_EQ(f.FileBytes(), onDisk) << "the caller saves";
}

// Level 3 is below progress 10 and scores 400 < 500, so only the award, expert and hard flags are
// added; the career sum stays 500 and the table keeps its one entry.
TEST_F(CareerRecordTest, WinningAgainWithLessOnlyAddsAwardsAndFlags)
{
    Profile().progress = 10;
    Profile().bestScores[3] = 500;
    Profile().awards[3][0] = 1;
    f.store.InsertHiScore(false, u"Ann", 500);
    const HiScoreTable before = CareerTable();

    const CareerRecord::Entry entry = career.Record(Won(3, 400, true, true, {false, true, false, false, false}));

    EXPECT_EQ(entry.progress, 10);
    EXPECT_FALSE(entry.newBest);
    EXPECT_EQ(Profile().progress, 10);
    EXPECT_EQ(Profile().bestScores[3], 500);
    EXPECT_EQ(Profile().awards[3], (std::array<uint8_t, 5>{1, 1, 0, 0, 0}));
    EXPECT_EQ(Profile().expertReached[3], 1);
    EXPECT_EQ(Profile().wonHard[3], 1);
    EXPECT_EQ(CareerTable(), before);
}

// Even with every flag set and a high score, a lost level changes neither the profile nor the
// table.
TEST_F(CareerRecordTest, ALevelNotWonRecordsNothing)
{
    Profile().progress = 4;
    const ProfileRecord before = Profile();
    const HiScoreTable table = CareerTable();
    CareerLevelEnd lost = Won(4, 5000, true, true, {true, true, true, true, true});
    lost.won = false;
    const CareerRecord::Entry entry = career.Record(lost);
    EXPECT_FALSE(entry.won);
    EXPECT_EQ(entry.progress, 4);
    EXPECT_EQ(Profile(), before);
    EXPECT_EQ(CareerTable(), table);
}

// 58 × INT_MAX/4 + INT_MAX/2 is far beyond int range; the career sum stops at INT_MAX.
TEST_F(CareerRecordTest, TheCareerHighScoreIsHeldToTheLargestScore)
{
    Profile().progress = 59;
    for (int level = 1; level <= 58; ++level)
        Profile().bestScores[level] = INT_MAX / 4;
    career.Record(Won(59, INT_MAX / 2));
    EXPECT_EQ(Profile().progress, 60);
    EXPECT_EQ(CareerTable()[0].score, INT_MAX);
}

// Stored progress is read clamped to 1..60: 0 and -5 read as 1, and 1000 reads as 60.
TEST_F(CareerRecordTest, ProgressAndLevelsStayInsideTheCareer)
{
    const struct {
        int stored, progress;
    } held[] = {{1, 1}, {37, 37}, {60, 60}, {0, 1}, {-5, 1}, {1000, 60}};
    for (const auto& c : held) {
        Profile().progress = c.stored;
        EXPECT_EQ(career.Progress(), c.progress) << "stored " << c.stored;
    }

    Profile().progress = 60;
    // At full progress, levels 0, -1, 60 and 1000 still read as zero and false; award indexes
    // outside 0..4 read as false.
    for (const int level : {0, -1, 60, 1000}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(career.BestScore(level), 0);
        EXPECT_FALSE(career.ExpertReached(level));
        EXPECT_FALSE(career.WonHard(level));
        EXPECT_FALSE(career.AwardEarned(level, 0));
    }
    EXPECT_FALSE(career.AwardEarned(5, -1));
    EXPECT_FALSE(career.AwardEarned(5, 5));

    // A level past the last is recorded as the last one.
    career.Record(Won(75, 90));
    EXPECT_EQ(career.BestScore(59), 90);

    // A café opens with its first day.
    const struct {
        // Café 1 is open from progress 1, café 2 from 16 and café 3 from 36; café numbers 0 and 4
        // are never open.
        int progress, cafe;
        bool open;
    } cafes[] = {{1, 1, true}, {15, 2, false}, {16, 2, true}, {35, 3, false}, {36, 3, true}, {60, 0, false},
                 {60, 4, false}};
    for (const auto& c : cafes) {
        Profile().progress = c.progress;
        EXPECT_EQ(career.IsCafeOpen(c.cafe), c.open) << "progress " << c.progress << ", café " << c.cafe;
    }

    // A store that was never loaded has no profile: progress reads as 1, and only the first café
    // is open.
    PrefsFile none;
    EXPECT_EQ(CareerRecord(none).Progress(), 1) << "no profile: the first level";
    EXPECT_FALSE(CareerRecord(none).IsCafeOpen(2));
}

}  // namespace
