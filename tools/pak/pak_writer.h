#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writing .pak archives in exactly the format the archive reader (framework/pak/pak_interface.h) mounts.
namespace PakTool {

// One stored file.
struct PakFile {
    std::string name;   // "\" between folders
    std::string data;
    uint64_t time = 0;  // FILETIME
};

// XORs every byte with the archive key; scrambling twice gives the bytes back.
std::string Scramble(std::string_view bytes);

// The archive bytes (scrambled) holding the files in the given order. False (and *error) when a name is longer
// than 255 bytes or a file holds 4 GiB or more.
bool EncodeArchive(const std::vector<PakFile>& files, std::string* archive, std::string* error = nullptr);

// Every regular file below the folder, named by its path relative to the folder with "\" separators, timed by
// its modification time, in byte order of the names. False (and *error) when the folder cannot be read, a name
// does not fit the format, or two names differ only in letter case (the reader could serve only one of them).
bool CollectFolder(const std::string& folder, std::vector<PakFile>* files, std::string* error = nullptr);

// EncodeArchive, written atomically to the path.
bool WriteArchive(const std::string& path, const std::vector<PakFile>& files, std::string* error = nullptr);

// CollectFolder then WriteArchive.
bool BuildArchiveFromFolder(const std::string& folder, const std::string& path, std::string* error = nullptr);

}  // namespace PakTool
