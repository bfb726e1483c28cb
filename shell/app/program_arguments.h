#pragma once

#include <cstdio>
#include <optional>

// What the program's arguments ask before anything is loaded or saved: --help writes the usage to out and the
// program ends with status 0, --version the version likewise; a word that is no option of the game is told on
// err and ends it with status 2. Empty when the game is to run (the options themselves are read by the
// application).
std::optional<int> CheckProgramArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
