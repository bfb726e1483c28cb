#pragma once

#include <string>

namespace testing_support {

// Where the tests find what lives outside their program. The paths are compiled into one small unit only, so
// that every other test file compiles to the same object in any checkout of the sources (the compiler cache
// then serves a fresh clone from the builds of another).

// The root of the source tree, without a trailing slash.
std::string sourceDir();
// sourceDir() + "/" + relative.
std::string sourcePath(const std::string& relative);
// The folder where the command-line tools are built.
std::string toolsDir();
// The program that crashes on purpose in the way its argument names.
std::string crashChildPath();

}  // namespace testing_support
