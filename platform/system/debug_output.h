#pragma once

#include <string_view>

namespace plat {

// Developer diagnostics: the text goes to standard error as it is (no newline is added).
void debugOutput(std::string_view text);

}  // namespace plat
