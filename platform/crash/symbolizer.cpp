/*
 * Resolves module-relative offsets offline with elfutils' libdwfl. lookup opens a module file the
 * first time its path is seen and reports it alone to a Dwfl session of its own at base 0. It
 * caches that session by path, then asks the module for the enclosing symbol and the source line.
 * Each cached session is ended when the Symbolizer is destroyed.
 */
#include "platform/crash/symbolizer.h"

#include <cstdlib>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

namespace plat {

namespace {

// Files are found by build id and the standard debuginfo search, with section addresses laid out
// as for an offline file.
const Dwfl_Callbacks kOfflineCallbacks = {
    dwfl_build_id_find_elf,
    dwfl_standard_find_debuginfo,
    dwfl_offline_section_address,
    nullptr,
};

}  // namespace

struct Symbolizer::Module {
    Dwfl* dwfl = nullptr;
    Dwfl_Module* module = nullptr;
    ~Module() {
        if (dwfl) dwfl_end(dwfl);
    }
};

Symbolizer::Symbolizer() = default;
Symbolizer::~Symbolizer() = default;

std::string demangleSymbol(const char* name) {
    if (!name) return {};
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A nonzero status means the name was not demangled; it is returned unchanged.
    if (status != 0 || !readable) return name;
    std::string result(readable);
    std::free(readable);
    return result;
}

Symbolizer::Location Symbolizer::lookup(const std::string& modulePath, uint64_t offset) {
    auto it = modules_.find(modulePath);
    if (it == modules_.end()) {
        auto module = std::make_unique<Module>();
        module->dwfl = dwfl_begin(&kOfflineCallbacks);
        if (module->dwfl) {
            dwfl_report_begin(module->dwfl);
            // At base 0 the module's addresses are the file's own, which is what the report's offsets are.
            module->module = dwfl_report_elf(module->dwfl, modulePath.c_str(), modulePath.c_str(), -1, 0, false);
            dwfl_report_end(module->dwfl, nullptr, nullptr);
        }
        // A path that failed to open is cached too, with a null module, so later lookups for it
        // return found false at once.
        it = modules_.emplace(modulePath, std::move(module)).first;
    }
    Location location;
    Module& m = *it->second;
    if (!m.module) return location;
    Dwarf_Addr address = offset;
    // Relocatable addresses: ask the module for where it put the file's address 0.
    Dwarf_Addr start = 0;
    dwfl_module_info(m.module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
    GElf_Off symbolOffset = 0;
    GElf_Sym symbol;
    const char* name = dwfl_module_addrinfo(m.module, address, &symbolOffset, &symbol, nullptr, nullptr, nullptr);
    if (name) {
        // Either the symbol or the line sets found, so a stripped file that still has line
        // information yields a Location.
        location.found = true;
        location.function = demangleSymbol(name);
        // The displacement is how far the offset lies past the symbol's start.
        location.displacement = symbolOffset;
    }
    if (Dwfl_Line* line = dwfl_module_getsrc(m.module, address)) {
        int lineNumber = 0;
        const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr);
        if (file) {
            location.found = true;
            location.file = file;
            location.line = lineNumber;
        }
    }
    (void)start;
    return location;
}

}  // namespace plat
