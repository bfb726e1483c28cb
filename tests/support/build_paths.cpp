/*
 * Each function returns a path fixed at build time as a string; sourcePath appends a slash and the
 * relative path.
 */
#include "tests/support/build_paths.h"

namespace testing_support {

std::string sourceDir() { return QUILLORY_SOURCE_DIR; }

std::string sourcePath(const std::string& relative) { return sourceDir() + "/" + relative; }

std::string toolsDir() { return QUILLORY_TOOLS_DIR; }

std::string crashChildPath() { return QUILLORY_CRASH_CHILD; }

}  // namespace testing_support
