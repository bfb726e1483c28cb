#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace plat {

// Turns module+offset into function, source file and line, from the module file's own symbol table and debug
// information (through libdw). Each module is opened on first use, alone, at its own addresses, so that the
// offsets of a crash report need no process to resolve them.
class Symbolizer {
public:
    struct Location {
        bool found = false;
        std::string function;  // demangled
        uint64_t displacement = 0;
        std::string file;      // empty when the module has no line information
        int line = 0;
    };

    Symbolizer();
    ~Symbolizer();
    Symbolizer(const Symbolizer&) = delete;
    Symbolizer& operator=(const Symbolizer&) = delete;

    // offset: an address of the module file as the report gives it (the address less the load bias).
    Location lookup(const std::string& modulePath, uint64_t offset);

private:
    struct Module;
    std::map<std::string, std::unique_ptr<Module>> modules_;
};

// The readable form of a C++ symbol name; other names come back as they are.
std::string demangleSymbol(const char* name);

}  // namespace plat
