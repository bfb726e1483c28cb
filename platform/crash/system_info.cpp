/*
 * Gathers the system lines of a crash report from uname, the os-release file and the SDL version
 * linked at run time. It also decides from the environment whether a crash window can be shown.
 */
#include "platform/crash/system_info.h"

#include <cstdlib>
#include <fstream>

#include <SDL.h>
#include <sys/utsname.h>

#include "platform/system/message_box.h"

namespace plat {

namespace {

// PRETTY_NAME of os-release, without its quotes; empty when there is none.
std::string distributionName() {
    // /etc is tried first, and the first PRETTY_NAME line found in either file wins.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            // 12 is the length of "PRETTY_NAME=". For PRETTY_NAME="Example OS" the value becomes
            // Example OS once the matching quotes are stripped.
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

}  // namespace

std::string crashSystemText() {
    std::string text;
    struct utsname name = {};
    // When uname fails, the kernel line is left out of the text.
    if (::uname(&name) == 0) {
        text += std::string("Linux Ver: ") + name.sysname + " " + name.release + " " + name.version + " " +
                name.machine + "\r\n";
    }
    const std::string distribution = distributionName();
    if (!distribution.empty()) text += "Distribution: " + distribution + "\r\n";
    SDL_version linked;
    // SDL_GetVersion reports the library linked at run time, not the headers built against.
    SDL_GetVersion(&linked);
    text += "SDL Ver: " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
            std::to_string(linked.patch) + "\r\n";
    return text;
}

bool crashWindowPossible() {
    if (nonInteractiveRequested()) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace plat
