// Crash safety of the save file: a program that saves in a loop is killed at random moments, and after every
// kill the file holds one whole save, the last one the program finished or the one it was writing, and loads.
// QUILLORY_SAVE_KILLS sets the number of kills (100 here; prefs_file_kill_soak.sh runs 1,000).

#include "shell/save/prefs_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/paths.h"
#include "tests/shell/save/prefs_test_support.h"

extern char** environ;

namespace {

int32_t Int32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// Checks a file the child left, straight from its bytes: a whole file whose header, rows and current profile
// carry one generation (returned), every record stamped throughout with one generation of its own.
int32_t CheckWholeFile(const std::string& bytes) {
    EXPECT_GE(bytes.size(), 7320u);
    EXPECT_EQ((bytes.size() - 7320) % 980, 0u) << "a torn record: " << bytes.size() << " bytes";
    if (bytes.size() < 7320) return -1;
    const int32_t generation = Int32At(bytes, 36);
    for (int row = 0; row < 28; ++row) EXPECT_EQ(Int32At(bytes, 40 + 260 * row + 256), generation) << "row " << row;
    const int32_t current = Int32At(bytes, 32);
    const size_t records = (bytes.size() - 7320) / 980;
    EXPECT_LE(records, 4u);
    for (size_t n = 0; n < records; ++n) {
        const size_t at = 7320 + 980 * n;
        const int32_t stamp = Int32At(bytes, at + 296 + 4);
        for (int level = 1; level <= 59; ++level) {
            EXPECT_EQ(Int32At(bytes, at + 296 + 4 * level), stamp) << "record " << n << " level " << level;
        }
        EXPECT_LE(stamp, generation);
    }
    EXPECT_GE(current, -1);
    EXPECT_LT(current, static_cast<int32_t>(records));
    return generation;
}

struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child StartChild(const std::string& program, const std::string& path) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    Child child;
    EXPECT_EQ(posix_spawn(&child.pid, program.c_str(), &actions, nullptr, args.data(), environ), 0) << program;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.output = fds[0];
    return child;
}

// The next generation the child reports; false when it ended first.
bool NextReport(const Child& child, int32_t* generation) {
    return read(child.output, generation, sizeof *generation) == sizeof *generation;
}

// Kills the child and adds the generations it reported since to *reported.
void KillChild(const Child& child, int* status, std::vector<int32_t>* reported) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, status, 0);
    int32_t value = 0;
    while (NextReport(child, &value)) reported->push_back(value);
    close(child.output);
}

TEST(PrefsFileKill, EveryKillLeavesTheLastSaveOrTheNextWhole) {
    int kills = 100;
    if (const char* count = std::getenv("QUILLORY_SAVE_KILLS")) kills = std::max(1, std::atoi(count));
    const std::string program = plat::executableDir() + "/save_kill_child";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    testing_support::TempDir dir;
    const std::string path = dir.file("pref.dat");

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // A quarter of the kills land anywhere from the start, while the program starts and loads (which saves too);
    // the others after 0 to 5 of its rounds, at any moment of the next one. Counting rounds rather than time
    // keeps the kills among the saves however slow the machine is.
    std::uniform_int_distribution<int> startUs(0, 60000);
    std::uniform_int_distribution<int> rounds(0, 5);
    std::uniform_int_distribution<int> withinRoundUs(0, 3000);

    int32_t onDisk = 0;
    int advanced = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        const Child child = StartChild(program, path);
        std::vector<int32_t> reported;
        if (random() % 4 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(startUs(random)));
        } else {
            int32_t generation = 0;
            for (int round = rounds(random); round >= 0 && NextReport(child, &generation); --round) {
                reported.push_back(generation);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(withinRoundUs(random)));
        }
        int status = 0;
        KillChild(child, &status, &reported);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        if (!std::filesystem::exists(path)) {
            ASSERT_TRUE(reported.empty());
            continue;
        }
        const int32_t generation = CheckWholeFile(testing_support::readWholeFile(path));
        if (reported.empty()) {
            // Killed before its load had finished: the load writes back what it read.
            EXPECT_EQ(generation, onDisk);
        } else {
            EXPECT_EQ(reported.front(), onDisk);
            EXPECT_TRUE(generation == reported.back() || generation == reported.back() + 1)
                << "generation " << generation << " after the program reported " << reported.back();
        }
        if (generation > onDisk) ++advanced;
        onDisk = generation;
        ASSERT_FALSE(std::filesystem::exists(path + ".bad"));
        if (testing::Test::HasFailure()) break;
    }
    // The kills must have caught the program at work, not only starting up.
    EXPECT_GT(advanced, kills / 4);

    // And the game loads what is left: its current profile, and the file as it was.
    prefs_test::PrefsFixture f;
    const std::string left = testing_support::readWholeFile(path);
    f.WriteFile(left);
    ASSERT_TRUE(f.store.Load());
    EXPECT_TRUE(f.FileBytes() == left);
    EXPECT_EQ(f.store.IsProfileLoaded(), left.size() > 7320);
    EXPECT_EQ(f.store.ListProfiles().size(), (left.size() - 7320) / 980);
}

}  // namespace
