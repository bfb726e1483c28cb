/*
 * Implements the system facade over SDL: screen-saver requests go to SDL, developer output passes
 * only when a flag read at construction allows, and arguments come from /proc/self/cmdline until
 * setArguments replaces them.
 */
#include "platform/system/system.h"

#include "platform/system/debug_output.h"
#include "platform/files/file_io.h"

#include <SDL.h>

namespace plat {

SdlSystem::SdlSystem() : debug_(developerOutputWanted()) {
    std::string raw;
    if (readWholeFile("/proc/self/cmdline", &raw)) {
        size_t start = 0;
        // Arguments end at each NUL; a final NUL ends the loop without adding an empty argument,
        // though two adjacent NULs give one.
        while (start < raw.size()) {
            size_t end = raw.find('\0', start);
            if (end == std::string::npos) end = raw.size();
            args_.push_back(raw.substr(start, end - start));
            start = end + 1;
        }
    }
}

void SdlSystem::debugOutput(std::string_view text) {
    if (debug_) plat::debugOutput(text);
}

void SdlSystem::allowScreenSaver(bool allow) {
    if (allow) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

std::string SdlSystem::commandLine() const { return joinCommandLine(args_); }

void SdlSystem::setArguments(int argc, const char* const* argv) {
    args_.clear();
    for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i] ? argv[i] : "");
}

}  // namespace plat
