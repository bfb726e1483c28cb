#pragma once

// The café fixture of tests/fixtures/cafe copied into a scratch folder, where a test may replace or add files
// (a level with other values) before a harness plays it.

#include <filesystem>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace cafetest {

class CafeFixture {
public:
    CafeFixture()
    {
        std::filesystem::copy(testing_support::sourcePath("tests/fixtures/cafe"), dir_.path(),
                              std::filesystem::copy_options::recursive);
    }
    const std::string& Path() const { return dir_.path(); }
    void Write(const std::string& relative, const std::string& text) const { dir_.write(relative, text); }
    std::string Read(const std::string& relative) const { return testing_support::readWholeFile(dir_.file(relative)); }
    // Replaces the first occurrence of from by to in the file; false when from is not there.
    bool Edit(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::string text = Read(relative);
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            return false;
        text.replace(at, from.size(), to);
        Write(relative, text);
        return true;
    }

private:
    testing_support::TempDir dir_;
};

}  // namespace cafetest
