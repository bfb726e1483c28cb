#pragma once

#include <span>
#include <string_view>

namespace Plix {

// An option of the application's command line, "-name" or "-name=VALUE", as HandleCommandLineOption reads it.
struct CommandLineOption {
    const char* name;
    const char* value;  // what VALUE stands for in the usage text; null for an option without one
    const char* help;   // one line of the usage text; null for an option left out of it
};

// Every option the application takes, in the order the usage text lists them.
std::span<const CommandLineOption> CommandLineOptions();
// Whether a word of the command line ("-name" or "-name=VALUE") is one of them.
bool IsCommandLineOption(std::string_view word);

}  // namespace Plix
