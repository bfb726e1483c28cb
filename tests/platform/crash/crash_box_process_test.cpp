#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <csignal>
#include <unistd.h>

#include "platform/crash/crash_box.h"

namespace {

using plat::CrashBoxProcess;

std::optional<int> AnswerWithin(CrashBoxProcess& box, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<int> answer = box.answer();
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answer = box.answer();
    }
    return answer;
}

TEST(CrashBoxProcess, TheChildsAnswerComesBack) {
    const std::pair<int, int> cases[] = {
        {0, 0},  {3, 3}, {-1, -1}, {plat::kCrashBoxNotShown, plat::kCrashBoxNotShown},
        {251, plat::kCrashBoxNotShown},  // no box gives such an answer
        {-7, plat::kCrashBoxNotShown},
    };
    CrashBoxProcess box;
    for (const auto& [returned, answer] : cases) {
        SCOPED_TRACE(returned);
        ASSERT_TRUE(box.open([returned = returned] { return returned; }));
        EXPECT_EQ(AnswerWithin(box, std::chrono::seconds(5)), answer);
        EXPECT_EQ(box.answer(), answer);  // it stays
    }

    // Without a display the system's box cannot be shown, and says so.
    ASSERT_TRUE(box.open([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        return plat::showCrashBox("Submitting Report", "Please Wait", {"Abort"});
    }));
    EXPECT_EQ(AnswerWithin(box, std::chrono::seconds(10)), plat::kCrashBoxNotShown);
}

// The state letter of a process in /proc, or 0 when there is none.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

TEST(CrashBoxProcess, ClosingTakesDownTheBoxAndWhatItStarted) {
    // The child starts a helper of its own, as a system box may, and both wait for ever.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    CrashBoxProcess box;
    ASSERT_TRUE(box.open([&] {
        const pid_t helper = fork();
        if (helper == 0) {
            for (;;) pause();
        }
        (void)!write(pipeFds[1], &helper, sizeof helper);
        for (;;) pause();
        return 0;
    }));
    close(pipeFds[1]);
    pid_t helper = 0;
    ASSERT_EQ(read(pipeFds[0], &helper, sizeof helper), ssize_t(sizeof helper));
    close(pipeFds[0]);
    ASSERT_GT(helper, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(box.answer(), std::nullopt);  // still up
    const auto start = std::chrono::steady_clock::now();
    box.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(box.answer(), std::nullopt);  // taken down: no answer
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ProcessState(helper) != 0 && ProcessState(helper) != 'Z' && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const char state = ProcessState(helper);
    EXPECT_TRUE(state == 0 || state == 'Z') << state;
    box.close();  // again: nothing left to do
}

}  // namespace
