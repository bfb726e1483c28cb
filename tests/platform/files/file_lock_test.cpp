#include "platform/files/file_lock.h"

#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include <signal.h>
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
