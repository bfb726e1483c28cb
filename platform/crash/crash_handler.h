#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// An exception code and its text, as the crash report names what happened.
struct CrashExceptionName {
    uint32_t code;
    const char* text;
};

// Codes the report gives to what has no name of its own: an uncaught C++ exception and abort().
inline constexpr uint32_t kCrashCodeCppException = 0xE06D7363;
inline constexpr uint32_t kCrashCodeAbort = 0x40000015;

struct CrashHandlerSetup {
    // Searched in order for the report's first line; the table must outlive the handler.
    const CrashExceptionName* names = nullptr;
    size_t nameCount = 0;
    // The folder of crash.txt; created when missing.
    std::string reportFolder;
    // After the report is on disk this program is started as
    // "<program> <helperFlag> <report path> <pid> app|noapp" (whether an application text was set) and
    // waited for; empty: no helper.
    std::string helperProgram;
    std::string helperFlag;
    // Whether the helper may wait for a person (a crash window). Otherwise the whole crash, helper
    // included, is given a time limit after which the process ends anyway.
    bool interactive = false;
};

// The process's last line of defence. A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, and
// abort() after an uncaught C++ exception) on any thread is answered on the alternate signal stack by a
// handler that uses only async-signal-safe calls, fixed storage and no locks: it writes a report (what
// happened and where, the raw stack as module+0xOFFSET, the registers, the cached system and application
// texts, the module map) to crash.txt, atomically; starts the helper program and waits for it; then ends the
// process by the same signal with its default action, so that the exit status and core dump stay truthful.
// A second crash of another thread waits for the first to end the process; a fault inside the handler itself
// puts what is already written in place and ends the process at once. A watchdog alarm ends a report that
// hangs.
class CrashHandler {
public:
    // Process-wide; a second install while installed changes nothing and returns false. Also gives the calling
    // thread its alternate signal stack (other threads get theirs from plat::Thread).
    static bool install(const CrashHandlerSetup& setup);
    static void uninstall();
    static bool installed();

    // Texts that end the report, produced while the process is sound (the handler cannot produce them).
    // Each keeps at most 8 KiB. Any one thread at a time.
    static void setSystemText(std::string_view text);
    static void setApplicationText(std::string_view text);

    // Set once a crash is being reported; sound and drawing code may test it to fall silent.
    static bool crashed();
    // Called first when a crash is answered, on the crashing thread: it may only store into atomics (no
    // allocation, no locks, no library calls). Null: none. Any thread.
    static void setCrashHook(void (*hook)());
    // The program's window (an X window id; 0: none), which the helper hides while it shows the crash window.
    // Main thread, while no crash is under way.
    static void setWindowToHide(uint64_t window);
    // Where the report goes (empty before install).
    static std::string reportPath();

    // The exception code for a signal and its si_code; a stack-overflow fault has a code of its own.
    static uint32_t exceptionCode(int signo, int code, bool stackOverflow);

    // For tests of the handler's own robustness: called while the report is being written, after its first
    // lines are on disk.
    static void setReportHookForTests(void (*hook)());

    // A second file the handler writes after the report and before the helper runs, such as the recording of
    // the run that crashed. The writer runs inside the handler: it may only read memory and hand bytes to put
    // (no allocation, no locks, no library calls). The file replaces path whole; a writer that faults leaves
    // the previous file and the report as they were. Null writer: none. Main thread, while no crash is under
    // way; the path (under 1 KiB) is copied now, the context must stay valid until the flush is cleared.
    using FlushPut = void (*)(const void* data, size_t size);
    using FlushWriter = void (*)(FlushPut put, const void* context);
    static void setFlushFile(const std::string& path, FlushWriter writer, const void* context);
};

// Gives the calling thread an alternate signal stack for as long as the object lives, so that a thread whose
// stack overflowed can still be reported.
class CrashSignalStack {
public:
    CrashSignalStack();
    ~CrashSignalStack();
    CrashSignalStack(const CrashSignalStack&) = delete;
    CrashSignalStack& operator=(const CrashSignalStack&) = delete;

private:
    void* memory_ = nullptr;
    size_t size_ = 0;
};

}  // namespace plat
