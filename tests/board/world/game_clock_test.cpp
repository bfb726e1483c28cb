#include "board/world/game_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "board/world/deadline.h"

namespace {

TEST(GameClockTest, DeadlinesPassWithTheClock)
{
    GameClock clock;
    Deadline deadline(clock, true);
    EXPECT_FALSE(deadline.IsPending());  // idle when made
    deadline.Start(0.0f);
    EXPECT_FALSE(deadline.IsPending());  // strictly before the end only

    deadline.Start(1.0f);
    clock.Advance();
    clock.Advance();
    EXPECT_EQ(clock.Now(), 0.0f);
    EXPECT_EQ(deadline.Remaining(), 1.0f);

    clock.SetStep(0.5f);
    clock.Advance();
    EXPECT_TRUE(deadline.IsPending());
    deadline.Extend(-0.25f);
    clock.Advance();
    EXPECT_FALSE(deadline.IsPending());
    EXPECT_EQ(deadline.Remaining(), -0.25f);
}

TEST(GameClockTest, TutorialLockHoldsOnlyPausableDeadlines)
{
    GameClock clock;
    bool locked = true;
    clock.SetLockQuery([&locked] { return locked; });
    Deadline held(clock, true);
    Deadline running(clock, false);
    held.Start(2.0f);
    running.Start(2.0f);
    clock.SetStep(0.5f);
    for (int i = 0; i < 3; ++i)
        clock.Advance();
    EXPECT_EQ(held.Remaining(), 2.0f);
    EXPECT_EQ(running.Remaining(), 0.5f);

    locked = false;
    clock.Advance();
    EXPECT_EQ(held.Remaining(), 1.5f);
    EXPECT_FALSE(running.IsPending());
}

TEST(GameClockTest, ResetEndsEveryDeadline)
{
    GameClock clock;
    Deadline waiting(clock, true);
    clock.SetStep(1.0f);
    clock.Advance();
    waiting.Start(5.0f);
    clock.Reset();
    EXPECT_EQ(clock.Now(), 0.0f);
    EXPECT_FALSE(waiting.IsPending());
    EXPECT_EQ(waiting.Remaining(), 0.0f);
}

// Owners embed deadlines by value and get copied (containers grow, records are passed around): every copy is
// registered and unregistered on its own.
TEST(GameClockTest, CopiedDeadlinesStayRegisteredApart)
{
    GameClock clock;
    struct Owner {
        Deadline wait;
    };
    {
        std::vector<Owner> owners;
        for (int i = 0; i < 40; ++i) {
            owners.push_back(Owner{Deadline(clock, true)});
            owners.back().wait.Start(static_cast<float>(i + 1));
        }
        EXPECT_EQ(clock.DeadlineCount(), 40u);
        const Owner copy = owners[10];
        EXPECT_EQ(copy.wait.Remaining(), 11.0f);
        owners.erase(owners.begin(), owners.begin() + 20);
        EXPECT_EQ(clock.DeadlineCount(), 21u);

        Deadline notPausable(clock, false);
        notPausable = copy.wait;  // takes the end, keeps its own kind
        EXPECT_FALSE(notPausable.IsPausable());
        EXPECT_EQ(notPausable.Remaining(), 11.0f);

        clock.Reset();
        EXPECT_FALSE(copy.wait.IsPending());
        EXPECT_FALSE(owners.front().wait.IsPending());
    }
    EXPECT_EQ(clock.DeadlineCount(), 0u);
    clock.Reset();  // touches none of the destroyed ones
}

// Level items with deadlines are built and destroyed on the loader thread while the main thread runs the clock.
TEST(GameClockTest, DeadlinesComeAndGoOnAnotherThreadWhileTheClockRuns)
{
    GameClock clock;
    clock.SetLockQuery([] { return true; });
    clock.SetStep(0.01f);
    std::atomic<bool> done{false};
    std::thread loader([&clock, &done] {
        for (int i = 0; i < 2000; ++i) {
            std::vector<Deadline> items(4, Deadline(clock, true));
            items[0].Start(1.0f);
            (void)items[1].IsPending();
        }
        done = true;
    });
    Deadline own(clock, true);
    own.Start(3.0f);
    while (!done)
        clock.Advance();
    loader.join();
    EXPECT_NEAR(own.Remaining(), 3.0f, 0.1f);  // held all along (up to the clock's float rounding)
}

// Two worlds run their own clocks: a deadline of one never moves with the other.
TEST(GameClockTest, ClocksAreApart)
{
    GameClock first;
    GameClock second;
    Deadline deadline(first, true);
    deadline.Start(1.0f);
    second.SetStep(5.0f);
    second.Advance();
    second.Reset();
    EXPECT_TRUE(deadline.IsPending());
    EXPECT_EQ(deadline.Remaining(), 1.0f);
}

}  // namespace
