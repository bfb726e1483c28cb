// The crash handler is in force from before the program's entry until its end, with the report in the user
// data folder.

#include "shell/crash_setup.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "framework/crash/crash_reporter.h"
#include "platform/files/paths.h"

namespace Quillory {

namespace {

struct CrashHandlerInstallation {
    CrashHandlerInstallation() { Plix::CrashReporter::Install(plat::userDataDir("Tarvik Games", "Quillory")); }
    ~CrashHandlerInstallation() { Plix::CrashReporter::Uninstall(); }
};

const CrashHandlerInstallation gCrashHandler;

// Opaque to the compiler, so that the write is really made.
int* volatile gNowhere = nullptr;

// The sanitizers would stop the write before it faults; the crash handler is what is tested.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void WriteThroughNullPointer() { *gNowhere = 1; }

}  // namespace

void CrashOnPurposeIfAsked() {
    const char* kind = std::getenv("QUILLORY_TEST_CRASH");
    if (!kind) return;
    if (std::strcmp(kind, "null-write") == 0) WriteThroughNullPointer();
    // "null-write-when:PATH": a thread of its own makes the write once the file PATH exists (the test makes it
    // when it has seen the game's window).
    constexpr std::string_view kWhen = "null-write-when:";
    if (std::string_view(kind).starts_with(kWhen)) {
        const std::string trigger(std::string_view(kind).substr(kWhen.size()));
        std::thread([trigger] {
            while (!std::filesystem::exists(trigger)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            WriteThroughNullPointer();
        }).detach();
    }
}

}  // namespace Quillory
