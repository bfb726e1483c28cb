#include "platform/system/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe lives as long as the process: a handler running on another thread while the last user
// uninstalls must never write into a descriptor that was closed and reused.
std::atomic<int> gReadFd{-1};
std::atomic<int> gWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the pipe through an atomic");

int gInstallCount = 0;  // main thread only
struct sigaction gPrevious[std::size(kSignals)];
struct sigaction gPreviousPipe;
std::atomic<bool> gPending{false};
// Raised after a request's byte is in the pipe: the pump reads the pipe only then, not at every frame.
std::atomic<bool> gUndrained{false};
std::atomic<int> gEndChildren{0};
// "/proc/self/task/<main thread>/children", made before any scope opens: the handler only reads it.
char gChildrenPath[64];

// Reads the main thread's child processes and ends each; async-signal-safe.
void endMainThreadChildren() {
    const int fd = ::open(gChildrenPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[512];
    ssize_t n;
    do {
        n = ::read(fd, text, sizeof text - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    long pid = 0;
    for (ssize_t i = 0; i < n + 1; ++i) {
        if (i < n && text[i] >= '0' && text[i] <= '9') {
            pid = pid * 10 + (text[i] - '0');
        } else {
            if (pid > 0) ::kill(pid_t(pid), SIGKILL);
            pid = 0;
        }
    }
}

extern "C" void onTerminationSignal(int signo) {
    const int savedErrno = errno;
    gPending.store(true);
    if (gEndChildren.load() > 0) endMainThreadChildren();
    const unsigned char byte = static_cast<unsigned char>(signo);
    const int fd = gWriteFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // A full pipe means plenty of requests are already waiting; dropping this one loses nothing.
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    gUndrained.store(true);
    errno = savedErrno;
}

bool openPipe() {
    if (gReadFd.load() >= 0) return true;
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    gReadFd.store(fds[0]);
    gWriteFd.store(fds[1]);
    return true;
}

}  // namespace

bool Signals::install() {
    if (gInstallCount > 0) {
        ++gInstallCount;
        return true;
    }
    if (!openPipe()) return false;
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &gPrevious[i]);
    // A write to a connection whose other end has gone (the X server ended under a frame) must come back as an
    // error the caller handles as the session's end, not kill the process before it can save.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &gPreviousPipe);
    gInstallCount = 1;
    return true;
}

void Signals::uninstall() {
    if (gInstallCount == 0 || --gInstallCount > 0) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    ::sigaction(SIGPIPE, &gPreviousPipe, nullptr);
}

void Signals::drain(const std::function<void(int)>& onSignal) {
    const int fd = gReadFd.load();
    if (fd < 0 || !gUndrained.exchange(false)) return;
    gPending.store(false);
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) onSignal(buf[i]);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // empty (EAGAIN) or closed
    }
}

bool Signals::pending() { return gPending.load(); }

EndChildrenOnTermination::EndChildrenOnTermination() {
    if (gChildrenPath[0] == '\0') {
        const long pid = long(::getpid());
        std::snprintf(gChildrenPath, sizeof gChildrenPath, "/proc/self/task/%ld/children", pid);
    }
    gEndChildren.fetch_add(1);
}

EndChildrenOnTermination::~EndChildrenOnTermination() { gEndChildren.fetch_sub(1); }

}  // namespace plat
