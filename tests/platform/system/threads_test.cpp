#include "platform/system/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <fstream>
#include <sstream>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Thread, RunsUnderItsNameTruncatedTo15Characters) {
    struct Case {
        std::string name;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"loader", "loader"},
        {"exactly15chars!", "exactly15chars!"},
        {"a-much-longer-thread-name", "a-much-longer-t"},
    };
    for (const Case& c : cases) {
        std::string seen;
        {
            plat::Thread t(c.name, [&] { seen = plat::currentThreadName(); });
            EXPECT_EQ(t.name(), c.name);
        }
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(Thread, JoinsWhenDestroyedOrAssignedOver) {
    std::atomic<int> done{0};
    auto slowBody = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        done.fetch_add(1);
    };
    {
        plat::Thread t("first", slowBody);
        EXPECT_TRUE(t.joinable());
    }
    EXPECT_EQ(done.load(), 1);

    plat::Thread t("second", slowBody);
    t = plat::Thread("third", slowBody);  // must join "second", not terminate
    EXPECT_GE(done.load(), 2);
    EXPECT_EQ(t.name(), "third");

    plat::Thread moved(std::move(t));
    EXPECT_FALSE(t.joinable());
    moved.join();
    EXPECT_FALSE(moved.joinable());
    EXPECT_EQ(done.load(), 3);
}

// The system threads of this process.
int SystemThreads() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.is_directory();
    return count;
}

// A body runs on a system thread parked by the body before it, or made ahead: a start takes no new stack from the
// system. What a body captured is gone once it is joined.
TEST(Thread, RunsOnParkedSystemThreads) {
    auto owned = std::make_shared<int>(1);
    const std::weak_ptr<int> watched = owned;
    plat::Thread("one", [owned] {}).join();
    owned.reset();
    EXPECT_TRUE(watched.expired()) << "the body's captures outlived its join";
    while (plat::Thread::parked() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int before = SystemThreads();
    int during = 0;
    plat::Thread("two", [&] { during = SystemThreads(); }).join();
    EXPECT_EQ(during, before);

    plat::Thread::startAhead(3);
    EXPECT_GE(plat::Thread::parked(), 3);
    const int made = SystemThreads();
    std::atomic<int> running{0};
    std::atomic<bool> go{false};
    std::vector<plat::Thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back("held", [&] {
            running.fetch_add(1);
            while (!go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    while (running.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(SystemThreads(), made);
    go = true;
    threads.clear();
}

// What a body keeps for itself goes as the body is done, before its join returns, once: not with the thread
// parked until its next body.
TEST(Thread, ABodysReleasesRunOnceItIsDone) {
    thread_local std::vector<char> kept;
    std::atomic<int> released{0};
    std::atomic<size_t> keptAtNext{0};
    plat::Thread("keeps", [&] {
        kept.assign(1 << 20, 'x');
        plat::atRest([&] {
            std::vector<char>().swap(kept);
            released.fetch_add(1);
        });
    }).join();
    EXPECT_EQ(released.load(), 1);
    std::vector<plat::Thread> threads;
    for (int i = 0; i < plat::Thread::kMaxParked; ++i)
        threads.emplace_back("next", [&] { keptAtNext.fetch_add(kept.capacity()); });
    threads.clear();
    EXPECT_EQ(released.load(), 1) << "a release ran again for a later body";
    EXPECT_EQ(keptAtNext.load(), 0u) << "a parked thread kept its body's buffer";
}

// A batch is the body's own: the bodies after it, on the parked threads, run as ordinary threads.
TEST(Thread, ABatchBodyLeavesOrdinaryThreadsParked) {
    plat::Thread("batch", [] {
        plat::setCurrentThreadBatch(true);
        EXPECT_TRUE(plat::currentThreadIsBatch());
    }).join();
    std::atomic<int> running{0};
    std::atomic<int> batches{0};
    std::vector<plat::Thread> threads;
    for (int i = 0; i < plat::Thread::kMaxParked; ++i)
        threads.emplace_back("next", [&] {
            batches.fetch_add(plat::currentThreadIsBatch() ? 1 : 0);
            running.fetch_add(1);
            while (running.load() < plat::Thread::kMaxParked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    threads.clear();
    EXPECT_EQ(batches.load(), 0);
}

// Field 19 of /proc/thread-self/stat is the calling thread's nice value.
int currentThreadNice() {
    std::ifstream in("/proc/thread-self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));  // the name may hold spaces
    std::string field;
    for (int i = 3; i <= 19; ++i) rest >> field;
    return std::stoi(field);
}

TEST(Thread, PriorityIsBestEffortAndPerThread) {
    const int mainNice = currentThreadNice();
    int lowered = 0;
    int afterRaise = 0;
    plat::Thread t("prio", [&] {
        plat::setCurrentThreadPriority(plat::ThreadPriority::BelowNormal);
        lowered = currentThreadNice();
        // Raising may need privilege the process lacks; it must not fail loudly either way.
        plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
        plat::setCurrentThreadPriority(plat::ThreadPriority::Normal);
        afterRaise = currentThreadNice();
    });
    t.join();
    if (mainNice < 19) {
        EXPECT_GT(lowered, mainNice);
    }
    EXPECT_LE(afterRaise, lowered);
    EXPECT_EQ(currentThreadNice(), mainNice) << "only the calling thread may change";
}

// Levels set on the main thread (the one whose nice value the system calls the process's) stay where the process
// started: "BelowNormal" twice is one step down, and with the privilege to raise, "AboveNormal" then "Normal"
// comes back to the start, however often. Run in a child whose only thread is its main thread.
TEST(Thread, PriorityLevelsOnTheMainThreadDoNotDrift) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (gettid() != getpid()) _exit(10);
        const int start = currentThreadNice();
        if (start > 14) _exit(0);  // no room below the lowest priority to see a step
        rlimit limit{};
        getrlimit(RLIMIT_NICE, &limit);
        const bool mayRaise = geteuid() == 0 || 20 - static_cast<int>(limit.rlim_cur) <= start - 5;
        for (int round = 1; round <= 3; ++round) {
            plat::setCurrentThreadPriority(plat::ThreadPriority::BelowNormal);
            plat::setCurrentThreadPriority(plat::ThreadPriority::BelowNormal);
            if (currentThreadNice() != start + 5) _exit(round);
            if (!mayRaise) continue;
            plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
            if (currentThreadNice() != std::max(start - 5, -20)) _exit(round + 3);
            plat::setCurrentThreadPriority(plat::ThreadPriority::Normal);
            if (currentThreadNice() != start) _exit(round + 6);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1-3: lowered twice, 4-6: raised, 7-9: back to normal, in that round";
}

// A new thread starts at normal priority, not at its starter's: a starter raised above normal stays ahead of the
// threads it starts, with the privilege to raise (they start at normal) and without it (they start below). Run in
// a program of its own, as the user nobody where the tests run as root, so that the raise is refused there: this
// program started again for this case alone, since its threads parked by earlier cases make a child of fork a
// copy of a process with threads, which may not start threads of its own (the thread sanitizer ends it).
TEST(Thread, StartsBelowAStarterRaisedAboveNormal) {
    if (const char* role = std::getenv("QUILLORY_PRIORITY_CHILD")) {
        const bool dropPrivilege = std::string(role) == "unprivileged";
        if (dropPrivilege && geteuid() == 0 && setuid(65534) != 0) _exit(10);
        const int start = currentThreadNice();
        if (start > 14 || start < -15) _exit(0);  // no room for a step either way
        struct Seen {
            int normalStarter, normalChild, raisedStarter, raisedChild, afterLowered;
        } seen{};
        plat::Thread starter("starter", [&] {
            seen.normalStarter = currentThreadNice();
            plat::Thread("child", [&] { seen.normalChild = currentThreadNice(); }).join();
            plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
            seen.raisedStarter = currentThreadNice();
            plat::Thread("child", [&] { seen.raisedChild = currentThreadNice(); }).join();
        });
        starter.join();
        // A body that lowers its thread leaves it lowered for no later body (its system thread is reused).
        plat::Thread("lowered", [] { plat::setCurrentThreadPriority(plat::ThreadPriority::BelowNormal); }).join();
        plat::Thread("next", [&] { seen.afterLowered = currentThreadNice(); }).join();
        if (seen.normalStarter != start || seen.normalChild != start) _exit(1);
        if (seen.raisedChild <= seen.raisedStarter) _exit(2);
        const bool raised = seen.raisedStarter < start;
        if (dropPrivilege && raised && geteuid() == 0) _exit(3);
        if (seen.raisedChild != (raised ? start : start + 5)) _exit(4);
        if (seen.afterLowered != start) _exit(5);
        _exit(0);
    }
    for (const char* role : {"privileged", "unprivileged"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // This case alone, whatever share of the cases the parent runs.
            unsetenv("GTEST_SHARD_INDEX");
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_OUTPUT");
            setenv("QUILLORY_PRIORITY_CHILD", role, 1);
            execl("/proc/self/exe", "threads_child", "--gtest_filter=Thread.StartsBelowAStarterRaisedAboveNormal",
                  static_cast<char*>(nullptr));
            _exit(11);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << role << ": 1: a normal starter's thread off normal, 2: a raised starter's thread not below it, 4: not "
            << "at normal (raised) or one step below (refused), 5: a thread started after a lowered one not at "
            << "normal, 11: the program not started again";
    }
}

// A thread held to some of the machine's processors (taskset, a container's limit) counts those, not the machine's.
TEST(Thread, UsableProcessorsAreThoseTheThreadMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(plat::usableProcessors(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    std::vector<int> counts;
    plat::Thread held("held", [&] {
        for (int wanted : {1, 2}) {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (int cpu = first; cpu < CPU_SETSIZE && CPU_COUNT(&some) < wanted; ++cpu)
                if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &some);
            if (CPU_COUNT(&some) < wanted) break;
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            counts.push_back(plat::usableProcessors());
        }
    });
    held.join();
    const std::vector<int> expected = CPU_COUNT(&all) >= 2 ? std::vector<int>{1, 2} : std::vector<int>{1};
    EXPECT_EQ(counts, expected);
}

TEST(MainThread, FirstMarkWinsAndOtherThreadsAreNotMain) {
    plat::markMainThread();
    EXPECT_TRUE(plat::isMainThread());
    bool otherIsMain = true;
    plat::Thread t("other", [&] {
        plat::markMainThread();  // too late: the main thread is already marked
        otherIsMain = plat::isMainThread();
    });
    t.join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(plat::isMainThread());
}

TEST(RecursiveMutex, TheHolderMayLockAgainOthersWait) {
    plat::RecursiveMutex mutex;
    std::unique_lock outer(mutex);
    {
        std::lock_guard inner(mutex);
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    }
    bool otherGotIt = true;
    plat::Thread t("contender", [&] {
        otherGotIt = mutex.try_lock();
        if (otherGotIt) mutex.unlock();
    });
    t.join();
    EXPECT_FALSE(otherGotIt);
}

}  // namespace
