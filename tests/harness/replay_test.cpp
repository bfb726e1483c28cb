// The café's regressions, replayed: every fault of play ever mended has a row in tests/replays, a script of clicks
// (NAME.txt) whose first line gives cafe_sim's level and options ("# cafe_sim LEVEL --seed N [--hard]
// [--survival]"), and the trace the fixture café must give for it (NAME.trace, cafe_sim's whole output). A row
// fails when play changes; run with QUILLORY_UPDATE_REPLAYS=1 to write the traces anew once a change of play is
// meant, and read their difference before committing them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

constexpr char kArgumentsPrefix[] = "# cafe_sim ";

std::vector<std::string> ReplayNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(testing_support::sourcePath("tests/replays")))
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The words after "# cafe_sim " on the script's first line.
std::vector<std::string> ArgumentsOf(const std::string& script)
{
    const std::string first = script.substr(0, script.find('\n'));
    if (first.rfind(kArgumentsPrefix, 0) != 0)
        return {};
    std::istringstream words(first.substr(sizeof kArgumentsPrefix - 1));
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return arguments;
}

class ReplayTest : public testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, PlaysAsItsTraceSays)
{
    const std::string base = testing_support::sourcePath("tests/replays/" + GetParam());
    const std::string script = testing_support::readWholeFile(base + ".txt");
    std::vector<std::string> arguments = ArgumentsOf(script);
    ASSERT_FALSE(arguments.empty()) << base << ".txt: its first line must start with '" << kArgumentsPrefix << "'";
    arguments.insert(arguments.end(), {"--content", testing_support::sourcePath("tests/fixtures/cafe"), "--script",
                                       base + ".txt"});

    testing_support::TempDir scratch;
    const tooltest::RunResult run = tooltest::RunTool("cafe_sim", scratch, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    if (const char* update = std::getenv("QUILLORY_UPDATE_REPLAYS"); update && std::string(update) == "1") {
        std::ofstream(base + ".trace", std::ios::binary) << run.out;
        return;
    }
    EXPECT_EQ(run.out, testing_support::readWholeFile(base + ".trace")) << "the replay " << GetParam() << " changed";
}

INSTANTIATE_TEST_SUITE_P(Cafe, ReplayTest, testing::ValuesIn(ReplayNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
