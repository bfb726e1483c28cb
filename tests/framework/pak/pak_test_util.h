#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pak/pak_interface.h"
#include "platform/files/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/pak/pak_writer.h"

namespace pak_test {

using PakTool::PakFile;

// Writes an archive of the files into the folder and returns its path.
inline std::string WritePak(const testing_support::TempDir& dir, const std::string& name,
                            const std::vector<PakFile>& files) {
    std::string bytes;
    std::string error;
    EXPECT_TRUE(PakTool::EncodeArchive(files, &bytes, &error)) << error;
    return dir.write(name, bytes);
}

// The unscrambled bytes of an archive, for tampering with.
inline std::string PlainImage(const std::vector<PakFile>& files) {
    std::string bytes;
    EXPECT_TRUE(PakTool::EncodeArchive(files, &bytes));
    return PakTool::Scramble(bytes);
}

// Everything from the handle's position to its end, read with FRead; closes the handle.
inline std::string ReadRest(PakInterface& pak, PakFileHandle* handle) {
    std::string out;
    char chunk[7];
    size_t got;
    while ((got = pak.FRead(chunk, 1, sizeof chunk, handle)) > 0) out.append(chunk, got);
    pak.FClose(handle);
    return out;
}

// Opens the path for reading; "<none>" when it cannot be opened.
inline std::string Slurp(PakInterface& pak, const std::string& path, const char* mode = "rb") {
    PakFileHandle* handle = pak.FOpen(path, mode);
    return handle ? ReadRest(pak, handle) : "<none>";
}

// Makes the folder current for the scope.
class CurrentDir {
public:
    explicit CurrentDir(const std::string& dir) : previous_(plat::currentDir()) { EXPECT_TRUE(plat::setCurrentDir(dir)); }
    ~CurrentDir() { plat::setCurrentDir(previous_); }

private:
    std::string previous_;
};

}  // namespace pak_test
