// The crash handler is in force from before the program's entry until its end, with the report in the user
// data folder.

#include "shell/crash_setup.h"

#include <cstdlib>
#include <cstring>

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
    if (kind && std::strcmp(kind, "null-write") == 0) WriteThroughNullPointer();
}

}  // namespace Quillory
