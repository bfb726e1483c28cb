#pragma once

#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing slash.
    const std::string& path() const { return path_; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;
    // Makes the folder path() + "/" + relative and the folders in between; returns the full path.
    std::string makeFolder(const std::string& relative, unsigned mode = 0755) const;
    // Writes bytes to path() + "/" + relative, creating the folders in between; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

// Reads a whole file; an unreadable file gives "".
std::string readWholeFile(const std::string& path);

}  // namespace testing_support
