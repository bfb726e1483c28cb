#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/effects/deadline.h"
#include "engine/effects/game_clock.h"

namespace {

class GameClockTest : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        SetAllActionsLockedQuery({});
        FrameTime = 0.0f;
        ResetGameClock();
    }
};

TEST_F(GameClockTest, DeadlinesPassWithTheClock)
{
    Deadline deadline(true);
    EXPECT_FALSE(deadline.IsPending());  // idle when made
    deadline.Start(0.0f);
    EXPECT_FALSE(deadline.IsPending());  // strictly before the end only

    deadline.Start(1.0f);
    FrameTime = 0.0f;
    AdvanceGameClock();
    AdvanceGameClock();
    EXPECT_EQ(GameClock, 0.0f);
    EXPECT_EQ(deadline.Remaining(), 1.0f);

    FrameTime = 0.5f;
    AdvanceGameClock();
    EXPECT_TRUE(deadline.IsPending());
    deadline.Extend(-0.25f);
    AdvanceGameClock();
    EXPECT_FALSE(deadline.IsPending());
    EXPECT_EQ(deadline.Remaining(), -0.25f);
}

TEST_F(GameClockTest, TutorialLockHoldsOnlyPausableDeadlines)
{
    bool locked = true;
    SetAllActionsLockedQuery([&locked] { return locked; });
    Deadline held(true);
    Deadline running(false);
    held.Start(2.0f);
    running.Start(2.0f);
    FrameTime = 0.5f;
    for (int i = 0; i < 3; ++i)
        AdvanceGameClock();
    EXPECT_EQ(held.Remaining(), 2.0f);
    EXPECT_EQ(running.Remaining(), 0.5f);

    locked = false;
    AdvanceGameClock();
    EXPECT_EQ(held.Remaining(), 1.5f);
    EXPECT_FALSE(running.IsPending());
}

TEST_F(GameClockTest, ResetEndsEveryDeadline)
{
    Deadline waiting(true);
    FrameTime = 1.0f;
    AdvanceGameClock();
    waiting.Start(5.0f);
    ResetGameClock();
    EXPECT_EQ(GameClock, 0.0f);
    EXPECT_FALSE(waiting.IsPending());
    EXPECT_EQ(waiting.Remaining(), 0.0f);
}

// Owners embed deadlines by value and get copied (containers grow, records are passed around): every copy is
// registered and unregistered on its own.
TEST_F(GameClockTest, CopiedDeadlinesStayRegisteredApart)
{
    struct Owner {
        Deadline wait{true};
    };
    const std::size_t before = GetDeadlineCount();
    {
        std::vector<Owner> owners;
        for (int i = 0; i < 40; ++i) {
            owners.push_back(Owner{});
            owners.back().wait.Start(static_cast<float>(i + 1));
        }
        EXPECT_EQ(GetDeadlineCount(), before + 40);
        const Owner copy = owners[10];
        EXPECT_EQ(copy.wait.Remaining(), 11.0f);
        owners.erase(owners.begin(), owners.begin() + 20);
        EXPECT_EQ(GetDeadlineCount(), before + 21);

        Deadline notPausable(false);
        notPausable = copy.wait;  // takes the end, keeps its own kind
        EXPECT_FALSE(notPausable.IsPausable());
        EXPECT_EQ(notPausable.Remaining(), 11.0f);

        ResetGameClock();
        EXPECT_FALSE(copy.wait.IsPending());
        EXPECT_FALSE(owners.front().wait.IsPending());
    }
    EXPECT_EQ(GetDeadlineCount(), before);
    ResetGameClock();  // touches none of the destroyed ones
}

// Level items with deadlines are built and destroyed on the loader thread while the main thread runs the clock.
TEST_F(GameClockTest, DeadlinesComeAndGoOnAnotherThreadWhileTheClockRuns)
{
    SetAllActionsLockedQuery([] { return true; });
    FrameTime = 0.01f;
    std::atomic<bool> done{false};
    std::thread loader([&done] {
        for (int i = 0; i < 2000; ++i) {
            std::vector<Deadline> items(4, Deadline(true));
            items[0].Start(1.0f);
            (void)items[1].IsPending();
        }
        done = true;
    });
    Deadline own(true);
    own.Start(3.0f);
    while (!done)
        AdvanceGameClock();
    loader.join();
    EXPECT_NEAR(own.Remaining(), 3.0f, 0.1f);  // held all along (up to the clock's float rounding)
}

}  // namespace
