/*
 * Tests hold the disposer to its contract. Handed works run in order on one thread carrying the
 * disposer's name. Wait and destruction finish whatever is queued. After Stop, Hand runs each work
 * at once on the caller's thread and counts nothing.
 */
#include "platform/system/disposer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Disposer, RunsWhatIsHandedOnItsOwnThreadInOrder) {
    plat::Disposer disposer("test disposer");
    EXPECT_EQ(disposer.Handed(), 0u);
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::string> threads;
    for (int i = 0; i < 50; ++i) {
        // i is captured by value so each work records its own index; the rest is shared by
        // reference under the mutex.
        disposer.Hand([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(plat::currentThreadName());
        });
    }
    disposer.Wait();
    EXPECT_EQ(disposer.Handed(), 50u);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(i);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, expected);
    // Every work must have run on the disposer's thread, which takes the name given to the
    // constructor.
    EXPECT_EQ(threads, std::vector<std::string>(50, "test disposer"));
}

TEST(Disposer, IsBusyWhileAWorkIsQueuedOrRunningAndIdleOnceAllHaveRun) {
    plat::Disposer disposer("test disposer");
    EXPECT_TRUE(disposer.IsIdle()) << "nothing handed";
    std::mutex gate;
    // Locking the gate before handing blocks the first work inside its body, so the second stays
    // queued while the state is checked.
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> started{false};
    disposer.Hand([&] {
        started.store(true);
        std::lock_guard<std::mutex> wait(gate);
    });
    disposer.Hand([] {});
    EXPECT_FALSE(disposer.IsIdle()) << "queued";
    while (!started.load()) std::this_thread::yield();
    EXPECT_FALSE(disposer.IsIdle()) << "running, the second still queued";
    held.unlock();
    disposer.Wait();
    EXPECT_TRUE(disposer.IsIdle());

    // After Stop the caller runs what it hands: never busy.
    disposer.Stop();
    // After Stop, nothing is queued; the work has already run by the time Hand returns.
    disposer.Hand([] {});
    EXPECT_TRUE(disposer.IsIdle());
}

TEST(Disposer, GoingRunsWhatIsLeftAndAfterStopTheCallerRunsIt) {
    // Handed from several threads at once: all of it runs before the disposer has gone.
    std::atomic<int> ran{0};
    {
        // Leaving this scope destroys the disposer while works from four threads may still be
        // queued; the count below requires that all of them ran.
        plat::Disposer disposer("test disposer");
        std::vector<plat::Thread> handers;
        for (int t = 0; t < 4; ++t)
            handers.emplace_back("hander", [&] {
                for (int i = 0; i < 100; ++i) disposer.Hand([&] { ran.fetch_add(1); });
            });
        for (plat::Thread& hander : handers) hander.join();
    }
    // 4 threads × 100 works each.
    EXPECT_EQ(ran.load(), 400);

    plat::Disposer disposer("test disposer");
    disposer.Stop();
    std::string where;
    disposer.Hand([&] { where = plat::currentThreadName(); });
    EXPECT_EQ(where, plat::currentThreadName()) << "run at once, on the caller's thread";
    // Works run at once after Stop are not counted as handed.
    EXPECT_EQ(disposer.Handed(), 0u);
    // A null work must be accepted without effect, and Wait must still return.
    disposer.Hand(nullptr);
    disposer.Wait();
}

}  // namespace
