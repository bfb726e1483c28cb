#include "platform/crash/crash_handler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/crash/fixed_text.h"
#include "platform/crash/module_map.h"

extern char** environ;

namespace plat {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr unsigned kWatchdogSeconds = 20;
constexpr size_t kMaxFrames = 64;
constexpr size_t kPathMax = 1024;
constexpr size_t kTextMax = 8192;
constexpr size_t kMaxEnvironment = 1024;
// The alternate stack: room for the unwinder and the formatting, with sanitizer runtimes' larger frames.
constexpr size_t kSignalStackSize = 256 * 1024;

// A text handed over while the process is sound: written into the slot not in use, then published.
struct CachedText {
    char text[2][kTextMax] = {};
    size_t length[2] = {};
    std::atomic<int> active{-1};

    void set(std::string_view value) {
        const int next = active.load(std::memory_order_relaxed) == 0 ? 1 : 0;
        const size_t n = value.size() < kTextMax ? value.size() : kTextMax;
        if (n > 0) std::memcpy(text[next], value.data(), n);  // an empty view may hold no pointer
        length[next] = n;
        active.store(next, std::memory_order_release);
    }
    std::string_view get() const {
        const int slot = active.load(std::memory_order_acquire);
        return slot < 0 ? std::string_view() : std::string_view(text[slot], length[slot]);
    }
};

// Everything the handler uses lives here, prepared at install.
struct HandlerState {
    bool installed = false;
    const CrashExceptionName* names = nullptr;
    size_t nameCount = 0;
    char folder[kPathMax] = {};
    char reportPath[kPathMax] = {};
    char helperProgram[kPathMax] = {};
    char helperFlag[64] = {};
    bool interactive = false;
    struct sigaction previous[sizeof kCrashSignals / sizeof kCrashSignals[0]] = {};
    std::terminate_handler previousTerminate = nullptr;
    void (*reportHook)() = nullptr;
};

constinit HandlerState gState;

// The flush file: set by the main thread, read by the handler. The writer is published last (release), so a
// handler that sees it sees the path and context it goes with.
struct FlushState {
    char path[kPathMax] = {};
    char tempPath[kPathMax] = {};
    std::atomic<CrashHandler::FlushWriter> writer{nullptr};
    const void* context = nullptr;
};
constinit FlushState gFlush;
int gFlushFd = -1;
constinit CachedText gSystemText;
constinit CachedText gApplicationText;

std::atomic<bool> gCrashed{false};
std::atomic<void (*)()> gCrashHook{nullptr};
// The window the helper hides, as the text of its id ("0" for none); written only while no crash is under way.
FixedText<32> gWindowText;
std::atomic<bool> gUncaughtException{false};
std::atomic<pid_t> gOwner{0};
volatile sig_atomic_t gSignal = 0;
volatile pid_t gHelper = 0;
int gReportFd = -1;

// The handler's working storage: static, since the alternate stack is small and nothing may be allocated.
ModuleMap gModules;
FixedText<16384> gLine;
FixedText<kPathMax> gTempPath;
FixedText<32> gPidText;
void* gFrames[kMaxFrames];
const char* gHelperArgv[7];
const char* gHelperEnv[kMaxEnvironment + 2];

pid_t currentTid() { return pid_t(::syscall(SYS_gettid)); }

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= size_t(n);
    }
}

void writeStderr(const char* text) { writeAll(2, text, std::strlen(text)); }

// Appends the built line to the report file and clears it.
void flushLine() {
    if (gReportFd >= 0) writeAll(gReportFd, gLine.c_str(), gLine.size());
    gLine.clear();
}

// Puts what the report file holds so far in place of crash.txt.
void publishReport() {
    if (gReportFd < 0) return;
    ::fsync(gReportFd);
    ::close(gReportFd);
    gReportFd = -1;
    if (::rename(gTempPath.c_str(), gState.reportPath) != 0) ::unlink(gTempPath.c_str());
}

[[noreturn]] void dieBy(int signo) {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), currentTid(), signo);
    // A signal whose default action does not end the process (none of ours) would come back here.
    ::_exit(128 + signo);
}

void onWatchdog(int) {
    const pid_t helper = gHelper;
    if (helper > 0) ::kill(helper, SIGKILL);
    writeStderr("The crash report took too long; the program ends now.\n");
    publishReport();
    dieBy(gSignal);
}

void makeFolders(const char* folder) {
    char path[kPathMax];
    const size_t n = std::strlen(folder);
    if (n == 0 || n >= kPathMax) return;
    std::memcpy(path, folder, n + 1);
    for (size_t i = 1; i <= n; ++i) {
        if (path[i] == '/' || path[i] == '\0') {
            const char keep = path[i];
            path[i] = '\0';
            ::mkdir(path, 0700);
            path[i] = keep;
        }
    }
}

bool openReport() {
    makeFolders(gState.folder);
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Named as the file layer names its temporary files, so that a left-over one is recognised as stale.
    gTempPath.clear();
    gTempPath.add(gState.folder).add("/.crash.txt.tmp-").addDec(uint64_t(::getpid())).addChar('-');
    gTempPath.addHex(uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 30) ^ uint64_t(currentTid()), 16, false);
    gReportFd = ::open(gTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return gReportFd >= 0;
}

const char* exceptionText(uint32_t code) {
    for (size_t i = 0; i < gState.nameCount; ++i) {
        if (gState.names[i].code == code) return gState.names[i].text;
    }
    return nullptr;
}

void addModuleToken(uint64_t address) {
    const ModuleMap::Module* module = gModules.find(address);
    if (module) {
        gLine.add(fileNamePart(module->path)).add("+0x").addHex(address - module->bias);
    } else {
        gLine.add("unknown");
    }
}

void addText(std::string_view text) {
    gLine.add(text);
    flushLine();
}

void writeReport(int signo, const siginfo_t* info, const ucontext_t* context) {
    const greg_t* regs = context ? context->uc_mcontext.gregs : nullptr;
    const uint64_t pc = regs ? uint64_t(regs[REG_RIP]) : 0;
    const uint64_t sp = regs ? uint64_t(regs[REG_RSP]) : 0;
    const uint64_t faultAddress = uint64_t(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr));
    // A fault just beside the stack pointer is the stack running into its guard page.
    const bool stackOverflow = signo == SIGSEGV && sp != 0 && faultAddress + 65536 > sp && faultAddress < sp + 65536;
    uint32_t code = CrashHandler::exceptionCode(signo, info ? info->si_code : 0, stackOverflow);
    if (signo == SIGABRT && gUncaughtException.load()) code = kCrashCodeCppException;

    gModules.read();
    const uint64_t address = (signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE || signo == SIGILL) && pc
                                 ? pc
                                 : (pc ? pc : faultAddress);
    const char* text = exceptionText(code);
    if (text) {
        gLine.add("Exception: ").add(text).add(" (code 0x").addHex(code, 1, false).add(")");
    } else {
        gLine.add("Unknown exception: (code 0x").addHex(code, 1, false).add(")");
    }
    gLine.add(" at address ").addHex(address, 16).add(" in thread ").addHex(uint64_t(currentTid())).crlf();
    const ModuleMap::Module* module = gModules.find(address);
    gLine.add("Module: ").add(module ? fileNamePart(module->path) : "unknown").crlf();
    gLine.add("Logical Address: ");
    addModuleToken(address);
    gLine.crlf().crlf();
    flushLine();

    if (gState.reportHook) gState.reportHook();

    // The stack: the unwinder walks through this handler and the signal frame into the interrupted code,
    // whose first frame is the program counter of the context.
    const int frames = ::backtrace(gFrames, int(kMaxFrames));
    int first = 0;
    for (int i = 0; i < frames; ++i) {
        if (uint64_t(reinterpret_cast<uintptr_t>(gFrames[i])) == pc) {
            first = i;
            break;
        }
    }
    for (int i = first; i < frames; ++i) {
        const uint64_t frame = uint64_t(reinterpret_cast<uintptr_t>(gFrames[i]));
        gLine.addHex(frame, 16).addChar(' ');
        addModuleToken(frame);
        gLine.crlf();
    }
    if (frames <= 0) gLine.add("Stack walk failed").crlf();
    gLine.crlf();
    flushLine();

    if (regs) {
        gLine.add("RAX:").addHex(uint64_t(regs[REG_RAX]), 16).add(" RBX:").addHex(uint64_t(regs[REG_RBX]), 16);
        gLine.add(" RCX:").addHex(uint64_t(regs[REG_RCX]), 16).add(" RDX:").addHex(uint64_t(regs[REG_RDX]), 16);
        gLine.add(" RSI:").addHex(uint64_t(regs[REG_RSI]), 16).add(" RDI:").addHex(uint64_t(regs[REG_RDI]), 16);
        gLine.crlf();
        gLine.add("R8:").addHex(uint64_t(regs[REG_R8]), 16).add(" R9:").addHex(uint64_t(regs[REG_R9]), 16);
        gLine.add(" R10:").addHex(uint64_t(regs[REG_R10]), 16).add(" R11:").addHex(uint64_t(regs[REG_R11]), 16);
        gLine.add(" R12:").addHex(uint64_t(regs[REG_R12]), 16).add(" R13:").addHex(uint64_t(regs[REG_R13]), 16);
        gLine.add(" R14:").addHex(uint64_t(regs[REG_R14]), 16).add(" R15:").addHex(uint64_t(regs[REG_R15]), 16);
        gLine.crlf();
        gLine.add("RIP:").addHex(pc, 16).add(" RSP:").addHex(sp, 16);
        gLine.add("  RBP:").addHex(uint64_t(regs[REG_RBP]), 16).crlf();
        // CS, GS and FS share one field of the context; SS, DS and ES play no part on this processor.
        const uint64_t segments = uint64_t(regs[REG_CSGSFS]);
        gLine.add("CS:").addHex(segments & 0xFFFF, 4).add(" GS:").addHex(segments >> 16 & 0xFFFF, 4);
        gLine.add(" FS:").addHex(segments >> 32 & 0xFFFF, 4).crlf();
        gLine.add("Flags:").addHex(uint64_t(regs[REG_EFL]) & 0xFFFFFFFF, 8).crlf();
        gLine.crlf();
        flushLine();
    }

    addText(gSystemText.get());
    const std::string_view app = gApplicationText.get();
    if (!app.empty()) {
        gLine.crlf();
        addText(app);
    }

    gLine.crlf().add("Modules:").crlf();
    for (size_t i = 0; i < gModules.size(); ++i) {
        const ModuleMap::Module& m = gModules.at(i);
        if (!m.executable) continue;
        gLine.addHex(m.bias, 16).addChar(' ').add(m.path).crlf();
        flushLine();
    }
    // The report ends with one line feed.
    gLine.add("\n");
    flushLine();
}

void putFlushBytes(const void* data, size_t size) {
    if (gFlushFd >= 0 && data != nullptr && size > 0) writeAll(gFlushFd, static_cast<const char*>(data), size);
}

// Writes the flush file beside its final name and renames it into place once whole.
void writeFlushFile() {
    const CrashHandler::FlushWriter writer = gFlush.writer.load(std::memory_order_acquire);
    if (writer == nullptr) return;
    ::unlink(gFlush.tempPath);
    gFlushFd = ::open(gFlush.tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (gFlushFd < 0) return;
    writer(putFlushBytes, gFlush.context);
    ::fsync(gFlushFd);
    ::close(gFlushFd);
    gFlushFd = -1;
    if (::rename(gFlush.tempPath, gFlush.path) != 0) ::unlink(gFlush.tempPath);
}

void runHelper() {
    if (gState.helperProgram[0] == '\0') return;
    gPidText.clear();
    gPidText.addDec(uint64_t(::getpid()));
    gHelperArgv[0] = gState.helperProgram;
    gHelperArgv[1] = gState.helperFlag;
    gHelperArgv[2] = gState.reportPath;
    gHelperArgv[3] = gPidText.c_str();
    gHelperArgv[4] = gApplicationText.get().empty() ? "noapp" : "app";
    gHelperArgv[5] = gWindowText.c_str()[0] != '\0' ? gWindowText.c_str() : "0";
    gHelperArgv[6] = nullptr;
    size_t n = 0;
    for (char** e = environ; e && *e && n < kMaxEnvironment; ++e) gHelperEnv[n++] = *e;
    // The helper is the same program: this keeps it from answering its own crash with another helper.
    gHelperEnv[n++] = "QUILLORY_CRASH_HELPER=1";
    gHelperEnv[n] = nullptr;

    // A bare clone: fork() would run the atfork handlers and take the allocator's locks, which a crash
    // inside the allocator may hold.
    const long pid = ::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof(long));
        ::execve(gHelperArgv[0], const_cast<char* const*>(gHelperArgv), const_cast<char* const*>(gHelperEnv));
        ::_exit(127);
    }
    if (pid < 0) return;
    gHelper = pid_t(pid);
    // A person may take their time over the crash window; the helper bounds its own work.
    if (gState.interactive) ::alarm(0);
    int status = 0;
    while (::waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
    }
    gHelper = 0;
}

void crashHandler(int signo, siginfo_t* info, void* context) {
    const pid_t self = currentTid();
    pid_t expected = 0;
    if (!gOwner.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // A fault while reporting: keep what is written and end now.
            publishReport();
            dieBy(signo);
        }
        // Another thread is reporting; it ends the process.
        for (;;) ::pause();
    }
    gCrashed.store(true);
    gSignal = signo;
    if (void (*hook)() = gCrashHook.load()) hook();

    struct sigaction watchdog = {};
    watchdog.sa_handler = onWatchdog;
    sigemptyset(&watchdog.sa_mask);
    watchdog.sa_flags = SA_ONSTACK;
    ::sigaction(SIGALRM, &watchdog, nullptr);
    sigset_t alarmSet;
    sigemptyset(&alarmSet);
    sigaddset(&alarmSet, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarmSet, nullptr);
    ::alarm(kWatchdogSeconds);

    const bool opened = openReport();
    writeReport(signo, info, static_cast<const ucontext_t*>(context));
    publishReport();
    if (opened) {
        writeStderr("The crash report is in ");
        writeStderr(gState.reportPath);
        writeStderr("\n");
    } else {
        writeStderr("The crash report could not be written to ");
        writeStderr(gState.reportPath);
        writeStderr("\n");
    }
    writeFlushFile();
    if (opened) runHelper();
    dieBy(signo);
}

[[noreturn]] void onTerminate() {
    gUncaughtException.store(true);
    std::abort();
}

void copyInto(char* dest, size_t capacity, const std::string& value) {
    const size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    std::memcpy(dest, value.data(), n);
    dest[n] = '\0';
}

}  // namespace

bool CrashHandler::install(const CrashHandlerSetup& setup) {
    if (gState.installed) return false;
    gState.names = setup.names;
    gState.nameCount = setup.names ? setup.nameCount : 0;
    std::string folder = setup.reportFolder.empty() ? std::string(".") : setup.reportFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    copyInto(gState.folder, sizeof gState.folder, folder);
    copyInto(gState.reportPath, sizeof gState.reportPath, folder + "/crash.txt");
    copyInto(gState.helperProgram, sizeof gState.helperProgram, setup.helperProgram);
    copyInto(gState.helperFlag, sizeof gState.helperFlag, setup.helperFlag);
    gState.interactive = setup.interactive;

    // The first unwind loads the unwinder's library; that must not happen inside the handler.
    void* warm[4];
    ::backtrace(warm, 4);

    static CrashSignalStack mainStack;
    struct sigaction action = {};
    action.sa_sigaction = crashHandler;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: a fault inside the handler comes back to it (and ends the process) rather than killing it
    // before the partial report is in place.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
        ::sigaction(kCrashSignals[i], &action, &gState.previous[i]);
    }
    gState.previousTerminate = std::set_terminate(onTerminate);
    gState.installed = true;
    return true;
}

void CrashHandler::uninstall() {
    if (!gState.installed) return;
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
        ::sigaction(kCrashSignals[i], &gState.previous[i], nullptr);
    }
    std::set_terminate(gState.previousTerminate);
    gState.installed = false;
}

bool CrashHandler::installed() { return gState.installed; }

void CrashHandler::setSystemText(std::string_view text) { gSystemText.set(text); }
void CrashHandler::setApplicationText(std::string_view text) { gApplicationText.set(text); }

bool CrashHandler::crashed() { return gCrashed.load(); }

std::string CrashHandler::reportPath() { return gState.installed ? std::string(gState.reportPath) : std::string(); }

void CrashHandler::setReportHookForTests(void (*hook)()) { gState.reportHook = hook; }

void CrashHandler::setCrashHook(void (*hook)()) { gCrashHook.store(hook); }

void CrashHandler::setWindowToHide(uint64_t window) {
    gWindowText.clear();
    gWindowText.addDec(window);
}

void CrashHandler::setFlushFile(const std::string& path, FlushWriter writer, const void* context) {
    gFlush.writer.store(nullptr, std::memory_order_release);
    if (writer == nullptr || path.empty() || path.size() + 16 >= kPathMax) return;
    copyInto(gFlush.path, sizeof gFlush.path, path);
    copyInto(gFlush.tempPath, sizeof gFlush.tempPath, path + ".crash-tmp");
    gFlush.context = context;
    gFlush.writer.store(writer, std::memory_order_release);
}

uint32_t CrashHandler::exceptionCode(int signo, int code, bool stackOverflow) {
    switch (signo) {
        case SIGSEGV: return stackOverflow ? 0xC00000FD : 0xC0000005;
        case SIGBUS: return 0xC0000006;
        case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
        case SIGTRAP: return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
        case SIGABRT: return kCrashCodeAbort;
        case SIGFPE:
            switch (code) {
                case FPE_INTDIV: return 0xC0000094;
                case FPE_INTOVF: return 0xC0000095;
                case FPE_FLTDIV: return 0xC000008E;
                case FPE_FLTOVF: return 0xC0000091;
                case FPE_FLTUND: return 0xC0000093;
                case FPE_FLTRES: return 0xC000008F;
                case FPE_FLTSUB: return 0xC000008C;
                default: return 0xC0000090;
            }
        default: return 0;
    }
}

CrashSignalStack::CrashSignalStack() {
    void* memory = ::mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                          -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = kSignalStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kSignalStackSize);
        return;
    }
    memory_ = memory;
    size_ = kSignalStackSize;
}

CrashSignalStack::~CrashSignalStack() {
    if (!memory_) return;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory_, size_);
}

}  // namespace plat
