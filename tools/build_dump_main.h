#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The command line shared by the format tools: `TOOL build TEXT OUT`, `TOOL dump FILE`, `TOOL --help` (the usage,
// then the text format's help). Anything else prints the usage on standard error and gives 2.
template <typename BuildFn, typename DumpFn>
int RunBuildDumpTool(int argc, char** argv, const char* usage, const char* textHelp, BuildFn build, DumpFn dump)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        std::fputs(textHelp, stdout);
        return 0;
    }
    if (args.size() == 3 && args[0] == "build")
        return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump")
        return dump(args[1]);
    std::fputs(usage, stderr);
    return 2;
}
