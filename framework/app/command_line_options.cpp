#include "framework/app/command_line_options.h"

namespace Plix {

namespace {

constexpr CommandLineOption kOptions[] = {
    {"-screensaver", nullptr, "run as a screen saver: the first key or click ends it"},
    {"-record", nullptr, "record the run as a demo (the file -demofile names)"},
    {"-recnum", "N", "record into the next numbered demo, keeping the N newest (5)"},
    {"-play", nullptr, "play the demo -demofile names back"},
    {"-playnum", "N", "play the N-th newest numbered demo back (1)"},
    {"-demofile", "PATH", "the demo file, in the game's data folder unless absolute"},
    {"-demofast", nullptr, "play a demo back as fast as it goes, to its end"},
    {"-changedir", "FOLDER", "run in that folder"},
    {"-crash", nullptr, nullptr},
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
