/*
 * Reads the command line before the game starts, in two passes. The first looks for --help or -h
 * and for --version anywhere, and the first of these found wins over every other word, known or
 * not. The second requires each word to be an option the framework knows, reporting the first that
 * is not. A null argument is read as an empty word.
 */
#include "shell/app/program_arguments.h"

#include <string>
#include <string_view>

#include "framework/app/command_line_options.h"

namespace {

constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "Usage: quillory [OPTION]...\n"
                      "Runs Quillory, a café time-management game.\n\n");
    for (const Plix::CommandLineOption& option : Plix::CommandLineOptions()) {
        if (!option.help)
            continue;
        // An option with a value is listed as "name=value"; options with no help text stay out of
        // the usage.
        const std::string form = std::string(option.name) + (option.value ? std::string("=") + option.value : "");
        std::fprintf(out, "  %-20s %s\n", form.c_str(), option.help);
    }
    // These two are listed by hand since this function, not the option table, handles them.
    std::fprintf(out, "  %-20s %s\n  %-20s %s\n", "--help", "show this help and end", "--version",
                 "show the version and end");
}

}  // namespace

std::optional<int> CheckProgramArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i] ? argv[i] : "";
        if (word == "--help" || word == "-h") {
            PrintUsage(out);
            return 0;
        }
        if (word == "--version") {
            std::fprintf(out, "quillory %s\n", QUILLORY_VERSION);
            return 0;
        }
    }
    // Reached only when no help or version word was found, so "--bogus --help" prints the usage
    // and returns 0.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i] ? argv[i] : "";
        if (!Plix::IsCommandLineOption(word)) {
            std::fprintf(err, "quillory: unknown option '%.*s'\nTry 'quillory --help'.\n",
                         static_cast<int>(word.size()), word.data());
            return kExitUsage;
        }
    }
    return std::nullopt;
}
