// The cafe_sim program: its arguments, its errors and a run over the fixture.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/cafe_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

using cafetest::CafeFixture;
using tooltest::RunTool;

// Argument errors end with status 2, put their reason on stderr and print nothing to stdout.
TEST(CafeSimTest, BadArgumentsAreRefusedWithTheReason)
{
    testing_support::TempDir scratch;
    // The fixture content in the source tree is used, so content is never the cause of a failure
    // here.
    const std::string content = testing_support::sourcePath("tests/fixtures/cafe");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no LEVEL"},
        {{"--content", content, "--seed", "1"}, "no LEVEL"},
        {{"2", "--seed", "1"}, "no --content"},
        {{"2", "--content", content}, "no --seed"},
        {{"2", "--content", content, "--seed", "x"}, "--seed needs"},
        {{"2", "--content", content, "--seed", "-1"}, "--seed needs"},
        {{"2", "--content"}, "--content needs"},
        {{"0", "--content", content, "--seed", "1"}, "LEVEL must be"},
        {{"2", "3", "--content", content, "--seed", "1"}, "more than one LEVEL"},
        {{"2", "--content", content, "--seed", "1", "--bot", "--script", "s.txt"}, "exclude each other"},
        {{"2", "--content", content, "--seed", "1", "--bot", "--player", "casual"}, "exclude each other"},
        {{"2", "--content", content, "--seed", "1", "--player", "expert"}, "--player needs"},
        {{"2", "--content", content, "--seed", "1", "--max-steps", "0"}, "--max-steps needs"},
        {{"2", "--content", content, "--seed", "1", "--fast"}, "unknown option --fast"},
        {{"--batch"}, "--batch needs a file"},
        {{"--batch", scratch.file("none.txt"), "--content", content}, "--batch: cannot read"},
    };
    // For each case the status, the wanted reason on stderr and an empty stdout are all checked.
    for (const auto& c : cases) {
        const tooltest::RunResult run = RunTool("cafe_sim", scratch, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
    // Help is no error: status 0, and its text on stdout includes the script line format.
    const tooltest::RunResult help = RunTool("cafe_sim", scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("STEP pick NAME"), std::string::npos);
}

// Arguments here parse, but a file they lead to is missing or bad, which gives status 3 instead of
// 2.
TEST(CafeSimTest, MissingContentLevelOrScriptIsAnErrorOfItsOwn)
{
    testing_support::TempDir scratch;
    CafeFixture fixture;
    scratch.write("bad.txt", "0 dance\n");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"2", "--content", scratch.file("none"), "--seed", "1"}, "content folder"},
        {{"2", "--content", scratch.path(), "--seed", "1"}, "cfg/ui.xml"},
        {{"8", "--content", fixture.Path(), "--seed", "1"}, "cfg/l008.xml"},
        {{"2", "--content", fixture.Path(), "--seed", "1", "--survival"}, "cfg/e002.xml"},
        {{"2", "--content", fixture.Path(), "--seed", "1", "--script", scratch.file("none.txt")}, "none.txt"},
        {{"2", "--content", fixture.Path(), "--seed", "1", "--script", scratch.file("bad.txt")}, "line 1"},
    };
    // Each case checks that the error names what is missing: the folder, cfg/ui.xml in an empty
    // folder, the level file for level 8, the survival file, or the script.
    for (const auto& c : cases) {
        const tooltest::RunResult run = RunTool("cafe_sim", scratch, c.args);
        EXPECT_EQ(run.status, 3) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// One click and then 50 steps with no end make the run time out.
TEST(CafeSimTest, ALevelThatDoesNotEndInTimeSaysSo)
{
    testing_support::TempDir scratch;
    CafeFixture fixture;
    scratch.write("clicks.txt", "0 pick client_place01\n");
    const tooltest::RunResult run =
        RunTool("cafe_sim", scratch,
                {"2", "--content", fixture.Path(), "--seed", "3", "--script", scratch.file("clicks.txt"),
                 "--max-steps", "50"});
    // Status 4 marks a run that did not end, distinct from argument errors (2) and missing files
    // (3).
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("did not end within 50 steps"), std::string::npos) << run.err;
    // Even a timed-out run prints its click trace, with the step right-aligned in six places and
    // the time to two decimals, followed by its result line.
    EXPECT_NE(run.out.find("     0     0.00 pick client_place01\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("result level=2 money=0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("steps=50\n"), std::string::npos) << run.out;
}

// --batch: every run of the list prints what it prints alone and ends with its status, whatever ran before it in
// the process (a run that failed, another day, the same run again); comments and blank lines are no runs.
TEST(CafeSimTest, ABatchPlaysEachRunAsItWouldPlayAlone)
{
    testing_support::TempDir scratch;
    CafeFixture fixture;
    scratch.write("clicks.txt", "0 pick client_place01\n");
    // The list mixes good runs with failing ones (a missing level, an unknown option, a timeout)
    // and repeats the first run last, to show that nothing carries over between runs.
    const std::vector<std::string> runs = {
        "2 --seed 3 --player skilled",
        "3 --seed 5 --bot",
        "8 --seed 1",
        "2 --seed 1 --fast",
        "2 --seed 3 --script " + scratch.file("clicks.txt") + " --max-steps 50",
        "4 --seed 2 --player casual --quiet",
        "2 --seed 3 --player skilled",
    };
    std::string list = "# the fixture's days\n\n";
    for (const std::string& run : runs)
        list += run + (run == runs[1] ? "  # the greedy player\n" : "\n");
    scratch.write("runs.txt", list);
    const tooltest::RunResult batch =
        RunTool("cafe_sim", scratch, {"--batch", scratch.file("runs.txt"), "--content", fixture.Path()});
    // The batch as a whole ends with 0 even though some of its runs fail.
    ASSERT_EQ(batch.status, 0) << batch.err;

    std::istringstream out(batch.out);
    for (const std::string& run : runs) {
        std::vector<std::string> args;
        std::istringstream words(run);
        for (std::string word; words >> word;)
            args.push_back(word);
        // Each run is also played alone with the same --content the batch passes, so the two
        // outputs can be compared.
        args.insert(args.end(), {"--content", fixture.Path()});
        const tooltest::RunResult alone = RunTool("cafe_sim", scratch, args);
        std::string printed;
        std::string line;
        // A line starting with "end status=" closes each run's output in the batch, so everything
        // before it belongs to that run.
        while (std::getline(out, line) && line.rfind("end status=", 0) != 0)
            printed += line + "\n";
        EXPECT_EQ(line, "end status=" + std::to_string(alone.status)) << run;
        EXPECT_EQ(printed, alone.out) << run;
    }
    std::string rest;
    // Once every run has been matched, nothing may be left in the batch output.
    EXPECT_FALSE(std::getline(out, rest)) << "more output than runs: " << rest;
    // The failing runs' errors still reach the batch's stderr.
    for (const char* error : {"cfg/l008.xml", "unknown option --fast", "did not end within 50 steps"})
        EXPECT_NE(batch.err.find(error), std::string::npos) << error;
}

// --comix: a start cutscene, or any other played as a finish cutscene, watched to its end with the counts of what
// its player took from the file; one that does not end, one that is not there.
TEST(CafeSimTest, WatchesACutsceneToItsEnd)
{
    testing_support::TempDir scratch;
    CafeFixture fixture;
    // Adds the cutscenes to the fixture, which are needed to test --comix.
    fixture.AddCutscenes();
    const auto watch = [&](const char* name) {
        return RunTool("cafe_sim", scratch,
                       {"2", "--content", fixture.Path(), "--seed", "1", "--comix", name, "--max-steps", "300"});
    };
    const tooltest::RunResult opening = watch("opening");
    EXPECT_EQ(opening.status, 0) << opening.err;
    // Of its three actors, the one of an unknown action is left out.
    EXPECT_NE(opening.out.find("result comix=opening episodes=2 objects=2 actors=2 time=1.0"), std::string::npos)
        << opening.out;
    EXPECT_NE(opening.out.find("comix end opening"), std::string::npos) << opening.out;
    EXPECT_NE(opening.out.find("click 944 728 on skip"), std::string::npos) << opening.out;

    const tooltest::RunResult endless = watch("endless");
    // A cutscene that does not end within the step limit gets the same timeout status 4 as a level
    // that does not end.
    EXPECT_EQ(endless.status, 4);
    EXPECT_NE(endless.err.find("the cutscene did not end within 300 steps"), std::string::npos) << endless.err;
    EXPECT_NE(endless.out.find("comix end opening"), std::string::npos) << "the start cutscene is skipped first";

    const tooltest::RunResult missing = watch("nowhere");
    // A name not found in cfg/comix.xml counts as missing content: status 3.
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("no cutscene nowhere in cfg/comix.xml"), std::string::npos) << missing.err;

    const tooltest::RunResult both = RunTool(
        "cafe_sim", scratch, {"2", "--content", fixture.Path(), "--seed", "1", "--comix", "opening", "--bot"});
    // --comix together with --bot is an argument error, status 2.
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("--comix watches a cutscene"), std::string::npos) << both.err;
}

}  // namespace
