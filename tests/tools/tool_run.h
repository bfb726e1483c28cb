#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace tooltest {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs one of the built tools (killed after a minute) in the given folder (by default the test's own) and
// collects its exit status and output through files in scratch.
inline RunResult RunTool(const std::string& tool, const testing_support::TempDir& scratch,
                         const std::vector<std::string>& args, const std::string& cwd = "") {
    std::string command = cwd.empty() ? std::string() : "cd " + Quote(cwd) + " && ";
    command += "timeout -s KILL 60 " + Quote(testing_support::toolsDir() + "/" + tool);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(scratch.file("run.stdout")) + " 2>" + Quote(scratch.file("run.stderr"));
    command += "; echo $? >" + Quote(scratch.file("run.status"));
    EXPECT_EQ(std::system(command.c_str()), 0);
    RunResult result;
    result.status = std::atoi(testing_support::readWholeFile(scratch.file("run.status")).c_str());
    result.out = testing_support::readWholeFile(scratch.file("run.stdout"));
    result.err = testing_support::readWholeFile(scratch.file("run.stderr"));
    return result;
}

}  // namespace tooltest
