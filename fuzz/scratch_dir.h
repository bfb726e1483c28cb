#pragma once

// A scratch folder for the fuzz targets whose code under test takes file names: each input is written to a file
// there first. Created once per process, removed at exit. It lives in memory where the system has a file system
// in memory (/dev/shm): the targets whose code writes files whole (temporary file, flushes, rename) would
// otherwise spend nearly all their time waiting for the disk, and run a tenth of the inputs or less. The files
// behave the same there: names, links, renames and locks are the file system's as anywhere.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace fuzz_support {

class ScratchDir {
public:
    ScratchDir() {
        std::random_device random;
        path_ = (Base() / ("quillory-fuzz-" + std::to_string(random()) + std::to_string(random()))).string();
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    // Writes the bytes to the named file in the folder and returns its path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      static_cast<std::streamsize>(size));
        return path;
    }
    void Remove(const std::string& name) const {
        std::error_code ec;
        std::filesystem::remove(File(name), ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    static std::filesystem::path Base() {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code ec;
        if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK | X_OK) == 0) return memory;
        return std::filesystem::temp_directory_path();
    }

    std::string path_;
};

inline const ScratchDir& Scratch() {
    static const ScratchDir dir;
    return dir;
}

}  // namespace fuzz_support
