#include "framework/app/command_line_options.h"

namespace Plix {

namespace {

// framework/app/command_line_options.txt, made into rows as the tree is configured.
constexpr CommandLineOption kOptions[] = {
#include "framework/command_line_options.inc"
};

}  // namespace

std::span<const CommandLineOption> CommandLineOptions()
{
    return kOptions;
}

bool IsCommandLineOption(std::string_view word)
{
    const std::string_view name = word.substr(0, word.find('='));
    for (const CommandLineOption& option : kOptions) {
        if (name == option.name)
            return true;
    }
    return false;
}

}  // namespace Plix
