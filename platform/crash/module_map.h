#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// One line of /proc/<pid>/maps: "start-end perms offset dev inode [path]".
struct MapsEntry {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t offset = 0;
    bool readable = false;
    bool executable = false;
    const char* path = nullptr;  // points into the line; empty for anonymous memory
    size_t pathLength = 0;
};

// Parses one line (without its line feed). False for a line that does not have that shape.
bool parseMapsLine(const char* line, size_t length, MapsEntry* entry);

// The files mapped into this process with their load bias (the value added to the file's own addresses), read
// from /proc/self/maps with nothing but open, read and close into storage of its own, so that a signal handler
// can take it. A file counts as a module when part of it is mapped executable.
class ModuleMap {
public:
    static constexpr size_t kMaxModules = 256;
    static constexpr size_t kMaxPath = 512;

    struct Module {
        uint64_t low = 0;   // lowest and highest address of any of its mappings
        uint64_t high = 0;
        uint64_t bias = 0;
        bool executable = false;
        uint64_t header = 0;  // where its first page is mapped readable, 0 when it is not
        char path[kMaxPath] = {};
    };

    // Reads the map afresh; false when /proc/self/maps cannot be read.
    bool read();
    size_t size() const { return count_; }
    const Module& at(size_t i) const { return modules_[i]; }
    // The executable module whose mappings cover the address, or null.
    const Module* find(uint64_t address) const;

private:
    void add(const MapsEntry& entry);

    Module modules_[kMaxModules];
    size_t count_ = 0;
};

}  // namespace plat
