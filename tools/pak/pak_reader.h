#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/pak/pak_writer.h"

// Reading whole .pak archives for the archive tool. Unlike the mounting reader, which serves what it can of a
// damaged archive, this one refuses any archive that is not exactly well formed.
namespace PakTool {

// The files of an archive in directory order (duplicates included). False (and *error) for bad magic, an
// unknown version, a directory cut short, or data reaching past the end.
bool DecodeArchive(std::string_view archive, std::vector<PakFile>* files, std::string* error = nullptr);

// DecodeArchive of a file.
bool ReadArchive(const std::string& path, std::vector<PakFile>* files, std::string* error = nullptr);

// Writes every file of the archive below the folder ("\" becomes a folder), with its stored time when the file
// clock can hold it. A later file of the same name replaces an earlier one, as in the reader; a link of a stored
// file's name is replaced, never followed. Refused before anything is written: an empty folder argument, names
// that would land outside the folder (absolute, "..", empty components, a NUL), a name stored both as a file and
// as a folder, and anything already in the folder that is in the way or is a link where a folder must go.
bool ExtractArchive(const std::string& path, const std::string& folder, std::string* error = nullptr);

}  // namespace PakTool
