#include "cafe/tasks/level_tasks.h"
#include "cafe/world/cafe_state.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/xml/xml_access.h"
#include "tests/cafe/debriefing/debriefing_test_support.h"

namespace {

using debrieftest::CapturedLog;
using Counts = std::array<int, LevelTasks::kTypes>;

Counts Required(const LevelTasks& tasks)
{
    return {tasks.required[0], tasks.required[1], tasks.required[2], tasks.required[3], tasks.required[4]};
}
Counts Remaining(const LevelTasks& tasks)
{
    return {tasks.remaining[0], tasks.remaining[1], tasks.remaining[2], tasks.remaining[3], tasks.remaining[4]};
}

// Which of the five awards the tasks earn, as a string of 0 and 1 in award order.
std::string Earned(const LevelTasks& tasks, bool expert)
{
    std::string marks;
    for (int award = 0; award < LevelTasks::kAwards; ++award)
        marks += tasks.IsAwardEarned(award, expert) ? '1' : '0';
    return marks;
}

// A level's achparams: every count to go, a missing element or attribute warned of and left 0, values out of
// range held to 0..99. A previous level's counts never survive.
TEST(LevelTasksTest, LoadReadsTheLevelsTasks)
{
    CapturedLog log;
    const struct Case {
        const char* level;
        Counts counts;
        const char* warnings;
    } cases[] = {
        {R"(<achparams coin="1" happy="2" clean="3" speed="4" ice="5"/>)", {1, 2, 3, 4, 5}, ""},
        {R"(<achparams coin="2" happy="0" clean="0" speed="0" ice="0"/>)", {2, 0, 0, 0, 0}, ""},
        {R"(<achparams coin="2" ice="1"/>)",
         {2, 0, 0, 0, 1},
         "WARNING: no attribute 'happy' in 'achparams'.\nWARNING: no attribute 'clean' in 'achparams'.\n"
         "WARNING: no attribute 'speed' in 'achparams'.\n"},
        {"<params normal=\"100\"/>", {0, 0, 0, 0, 0}, "WARNING: no 'achparams'  in level.\n"},
        {R"(<achparams coin="-3" happy="100000" clean="x" speed="99" ice="2147483648"/>)",
         {0, 99, 0, 99, 0},
         "WARNING: 'achparams' coin -3 out of range 0..99; held to it\n"
         "WARNING: 'achparams' happy 100000 out of range 0..99; held to it\n"
         "WARNING: 'achparams' ice -2147483648 out of range 0..99; held to it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelTasks tasks;
        for (int i = 0; i < LevelTasks::kTypes; ++i)
            tasks.required[i] = tasks.remaining[i] = 7;
        const auto doc = enginetest::ParseXml(std::string("<level>") + c.level + "</level>");
        tasks.Load(XmlSelectNode(doc->Node(), "level"));
        EXPECT_EQ(Required(tasks), c.counts);
        EXPECT_EQ(Remaining(tasks), c.counts);
        EXPECT_EQ(log.Take(), c.warnings);
    }
    LevelTasks tasks;
    tasks.required[2] = tasks.remaining[2] = 4;
    tasks.Load(XmlNode());
    EXPECT_EQ(Required(tasks), (Counts{0, 0, 0, 0, 0}));
    EXPECT_EQ(log.Take(), "WARNING: no 'achparams'  in level.\n");
}

// Award order: flash (no client lost), clean (no breakdown), expert, match (every task done), mega (all four).
TEST(LevelTasksTest, AwardsAreJudgedFromTheFlagsTheTasksAndTheExpertGoal)
{
    const struct Case {
        bool noClientLost;
        bool noBreakdown;
        bool expert;
        Counts remaining;
        const char* earned;
    } cases[] = {
        {true, true, true, {0, 0, 0, 0, 0}, "11111"},
        {false, true, true, {0, 0, 0, 0, 0}, "01110"},
        {true, false, true, {0, 0, 0, 0, 0}, "10110"},
        {true, true, false, {0, 0, 0, 0, 0}, "11010"},
        {true, true, true, {0, 0, 0, 0, 1}, "11100"},
        {true, true, true, {0, -2, 0, 0, 0}, "11111"},
        {false, false, false, {3, 0, 0, 0, 0}, "00000"},
    };
    for (const Case& c : cases) {
        LevelTasks tasks;
        tasks.noClientLost = c.noClientLost;
        tasks.noBreakdown = c.noBreakdown;
        for (int i = 0; i < LevelTasks::kTypes; ++i)
            tasks.remaining[i] = c.remaining[i];
        EXPECT_EQ(Earned(tasks, c.expert), c.earned)
            << c.noClientLost << c.noBreakdown << c.expert << " " << testing::PrintToString(c.remaining);
        EXPECT_FALSE(tasks.IsAwardEarned(-1, true));
        EXPECT_FALSE(tasks.IsAwardEarned(LevelTasks::kAwards, true));
    }
}

class LevelTasksOnBoardTest : public debrieftest::DebriefingTest {
protected:
    LevelTasks& Tasks() { return board->GetState().tasks; }
};

// A level of two coin runs and nothing else: the match award waits for the second coin run, which completes the
// task with its sound; a type already done, or no type at all, changes nothing and plays nothing.
TEST_F(LevelTasksOnBoardTest, CountingDownCompletesTasksOnce)
{
    const auto doc =
        enginetest::ParseXml(R"(<level><achparams coin="2" happy="0" clean="0" speed="0" ice="0"/></level>)");
    Tasks().Load(XmlSelectNode(doc->Node(), "level"));
    Tasks().Begin();
    EXPECT_FALSE(Tasks().IsAwardEarned(static_cast<int>(Award::Match), true));

    board->Rules().CountDownTask(0);
    EXPECT_EQ(Remaining(Tasks()), (Counts{1, 0, 0, 0, 0}));
    EXPECT_FALSE(Tasks().AllDone());
    EXPECT_EQ(PlayedSounds("task_complete"), 0);

    board->Rules().CountDownTask(0);
    EXPECT_EQ(Remaining(Tasks()), (Counts{0, 0, 0, 0, 0}));
    EXPECT_TRUE(Tasks().AllDone());
    EXPECT_EQ(PlayedSounds("task_complete"), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"task coin 1", "task coin 0", "task complete coin"}));

    for (const int type : {0, 1, 4, -1, 5, 1000})
        board->Rules().CountDownTask(type);
    EXPECT_EQ(Remaining(Tasks()), (Counts{0, 0, 0, 0, 0}));
    EXPECT_EQ(Required(Tasks()), (Counts{2, 0, 0, 0, 0}));
    EXPECT_EQ(PlayedSounds("task_complete"), 1);
    EXPECT_EQ(trace.size(), 3u);

    // Match alone is not mega: that needs no client lost, no breakdown and the expert goal too.
    EXPECT_EQ(Earned(Tasks(), true), "11111");
    Tasks().noBreakdown = false;
    EXPECT_EQ(Earned(Tasks(), true), "10110");
}

// The board's money against its expert goal decides the expert award.
TEST_F(LevelTasksOnBoardTest, TheExpertAwardFollowsTheBoardsMoney)
{
    board->SetGoals(100, 200);
    const struct {
        int money;
        bool expert;
    } cases[] = {{199, false}, {200, true}, {350, true}, {0, false}};
    for (const auto& c : cases) {
        board->Played(4, c.money);
        EXPECT_EQ(board->Rules().IsAwardEarned(static_cast<int>(Award::Expert)), c.expert) << c.money;
    }
}

// A survival café loaded after a career level takes none of its tasks: its runs count nothing down and sound
// nothing.
TEST_F(LevelTasksOnBoardTest, SurvivalLevelsLoadWithoutTasks)
{
    dir.write("cfg/l003.xml",
              R"(<level doc="cfg/scene.xml"><achparams coin="2" happy="1" clean="0" speed="0" ice="3"/></level>)");
    dir.write("cfg/e001.xml", R"(<level doc="cfg/scene.xml"/>)");
    dir.write("cfg/scene.xml", "<root/>");

    ASSERT_TRUE(board->LoadLevelNow(3, false, false));
    EXPECT_EQ(Required(Tasks()), (Counts{2, 1, 0, 0, 3}));
    board->Rules().CountDownTask(4);

    ASSERT_TRUE(board->LoadLevelNow(1, true, false));
    EXPECT_EQ(Required(Tasks()), (Counts{0, 0, 0, 0, 0}));
    EXPECT_EQ(Remaining(Tasks()), (Counts{0, 0, 0, 0, 0}));
    for (int type = 0; type < LevelTasks::kTypes; ++type)
        board->Rules().CountDownTask(type);
    EXPECT_EQ(PlayedSounds("task_complete"), 0);
}

}  // namespace
