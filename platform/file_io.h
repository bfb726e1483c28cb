#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Writes a whole file so that a reader sees either the old contents or the new, never a mix: the bytes go to
// a temporary file in the same folder, are flushed to disk, and the temporary file is renamed over the
// target (the folder is flushed too). On failure the old file is untouched, the temporary file is removed,
// false is returned and *error (when given) says why.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file into *bytes; false (and *error) when it cannot be read.
bool readWholeFile(const std::string& path, std::string* bytes, std::string* error = nullptr);

// Renames a file that could not be read to path + ".bad" (replacing an older one), so that the program can
// go on with defaults without losing it. Returns false when there was nothing to move or the rename failed.
bool moveAside(const std::string& path);

}  // namespace plat
