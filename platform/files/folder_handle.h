#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// An open folder in which subfolders and files are made by plain name (one path component: not empty, not "." or
// "..", no "/" or NUL). A name is never followed through a symbolic link, so what is written through a handle
// stays inside its folder whatever links someone has placed there, or places there while we write.
//
// On failure the calls return false and *error (when given) says why, without the name: names may come from
// untrusted data, and the caller decides how to show them.
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens an existing folder. The path itself may pass through links: whoever named it chose where it leads.
    static bool open(const std::string& path, FolderHandle* out, std::string* error = nullptr);

    bool isOpen() const { return fd_ >= 0; }

    // Opens the subfolder of that name, making it first when it is missing. Fails when the name is a link or
    // anything but a folder.
    bool openSubfolder(std::string_view name, FolderHandle* out, std::string* error = nullptr) const;

    // Writes a whole file atomically, like writeFileAtomic (temporary file, flush, rename; a replaced file keeps
    // its permissions), with the given modification time when there is one. A link of that name is replaced by
    // the file; what it pointed at is left alone.
    bool writeFile(std::string_view name, std::string_view bytes,
                   const std::optional<std::filesystem::file_time_type>& modified = std::nullopt,
                   std::string* error = nullptr) const;

private:
    explicit FolderHandle(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace plat
