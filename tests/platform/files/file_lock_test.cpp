#include "platform/files/file_lock.h"

#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

TEST(FileLock, IsExclusiveUntilReleasedOrMovedAway) {
    TempDir dir;
    const std::string path = dir.file("store.lock");
    plat::FileLock first;
    ASSERT_TRUE(plat::FileLock::acquire(path, 0, &first));
    EXPECT_TRUE(first.isHeld());

    // A second holder, even in the same process, waits out its time and gives up.
    plat::FileLock second;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(plat::FileLock::acquire(path, 50, &second, &error));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(second.isHeld());
    EXPECT_NE(error.find("holds the lock"), std::string::npos) << error;

    // Moving keeps the lock held; releasing the one holder lets the next one in.
    plat::FileLock moved = std::move(first);
    EXPECT_FALSE(first.isHeld());
    EXPECT_FALSE(plat::FileLock::acquire(path, 0, &second));
    moved.release();
    EXPECT_TRUE(plat::FileLock::acquire(path, 0, &second));
}

TEST(FileLock, AProcessThatDiesLetsGo) {
    TempDir dir;
    const std::string path = dir.file("store.lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::FileLock held;
        if (!plat::FileLock::acquire(path, 1000, &held)) _exit(1);
        (void)!write(ready[1], "x", 1);
        for (;;) pause();
    }
    // A child that could not lock ends without a byte: the read then sees the end of the pipe.
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    if (got != 1) {
        waitpid(child, nullptr, 0);
        FAIL() << "the child could not take the lock";
    }
    plat::FileLock lock;
    EXPECT_FALSE(plat::FileLock::acquire(path, 20, &lock));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(plat::FileLock::acquire(path, 0, &lock));
}

// Two copies of the game saving in a loop, each holding the lock for a while (a save's flushes) and coming straight
// back for it: neither may lose every race to the other, whatever share a busy machine gives each.
TEST(FileLock, TwoBusySaversEachGetTheirShare) {
    TempDir dir;
    const std::string path = dir.file("store.lock");
    constexpr int kRounds = 60;
    std::atomic<int> total{0};
    struct Saver {
        int saved = 0;
        int dropped = 0;
        std::thread thread;
    };
    Saver savers[2];
    for (Saver& saver : savers) {
        saver.thread = std::thread([&path, &total, &saver] {
            while (total.load() < kRounds) {
                plat::FileLock held;
                if (!plat::FileLock::acquire(path, 10000, &held)) {
                    ++saver.dropped;
                    continue;
                }
                ++saver.saved;
                ++total;
                // Busy, as a save is: a sleep would wake the two on the same clock tick and hide the race.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
                while (std::chrono::steady_clock::now() < until) {
                }
            }
        });
    }
    for (Saver& saver : savers) saver.thread.join();
    for (const Saver& saver : savers) {
        EXPECT_GE(saver.saved, kRounds / 6) << savers[0].saved << " and " << savers[1].saved;
        EXPECT_EQ(saver.dropped, 0);
    }
}

// Where the lock file cannot be made, the reason given is why it could not, not that it is missing.
TEST(FileLock, AFolderThatCannotBeWrittenIsTheReasonGiven) {
    TempDir dir;
    const std::string folder = dir.makeFolder("data", 0555);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A permission cannot stop root: the child gives its privileges up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        plat::FileLock lock;
        std::string error;
        if (plat::FileLock::acquire(folder + "/store.lock", 0, &lock, &error)) _exit(3);
        _exit(error == std::strerror(EACCES) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another reason, 2: cannot drop root, 3: locked";
}

TEST(FileLock, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    plat::FileLock lock;
    std::string error;
    EXPECT_FALSE(plat::FileLock::acquire(dir.makeFolder("folder"), 0, &lock, &error));
    EXPECT_FALSE(error.empty());
    const std::string pipePath = dir.file("pipe");
    testing_support::MakeNamedPipe(pipePath);
    EXPECT_TRUE(testing_support::FinishesWithoutAWriter(pipePath, [&] {
        EXPECT_FALSE(plat::FileLock::acquire(pipePath, 0, &lock, &error));
    }));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(plat::FileLock::acquire(dir.file("missing/store.lock"), 0, &lock, &error));
}

}  // namespace
