// What the application says about itself: its version, the crash report's game-state text, its command line.

#include <filesystem>

#include "framework/app/plix_app_base.h"
#include "framework/text/string_format.h"
#include "platform/system/clock.h"
#include "platform/files/paths.h"
#include "platform/system/system.h"

namespace Plix {

std::string PlixAppBase::ReadFileVersion(const std::string& path) {
    // Programs here carry no version inside; the running one knows its own from the build.
    std::error_code ec;
    if (!path.empty() && std::filesystem::equivalent(plat::resolvePath(path), plat::executablePath(), ec)) {
        return QUILLORY_VERSION;
    }
    return {};
}

std::string PlixAppBase::GetCrashInfoText() {
    const uint32_t seconds = (mClock->nowMs() - mConstructionTicks) / 1000;
    return StrFormat("Product: %s\r\n", mProductName.c_str()) +
           StrFormat("Version: %s\r\n", mProductVersion.c_str()) +
           StrFormat("Time Loaded: %02u:%02u:%02u\r\n", seconds / 3600, seconds / 60 % 60, seconds % 60) +
           StrFormat("Fullscreen: %s\r\n", mWindowed ? "No" : "Yes") +
           StrFormat("Primary ThreadId: %X\r\n", unsigned(mMainThreadSystemId));
}

void PlixAppBase::ParseCommandLine() {
    // The arguments are everything after the first blank that follows the (possibly quoted) program path,
    // further blanks included. A path without arguments, or with its closing quote missing, hands over
    // nothing.
    const std::string line = mSystem ? mSystem->commandLine() : std::string();
    size_t from = 0;
    bool complete = true;
    if (!line.empty() && line[0] == '"') {
        const size_t close = line.find('"', 1);
        complete = close != std::string::npos;
        from = complete ? close + 1 : 0;
    }
    if (complete) {
        const size_t blank = line.find(' ', from);
        if (blank != std::string::npos) {
            HandleCommandLine(line.substr(blank + 1));
        }
    }
    mSkipCommandLine = true;
}

}  // namespace Plix
