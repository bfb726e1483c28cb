#include "platform/gl/probe_process.h"

#include "platform/system/debug_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace plat {

namespace {

using ProbeClock = std::chrono::steady_clock;

// After the kill at the deadline, how long the child's end is waited for before it is left to the system.
constexpr int kProbeReapGraceMs = 500;

long probeMsSince(ProbeClock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(ProbeClock::now() - start).count());
}

int probeMsLeft(ProbeClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Collects the child's status, waiting at most ms; false when it has not ended by then (or cannot be waited for).
bool probeReap(pid_t pid, int ms, ProbeRun& run) {
    const auto until = ProbeClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) {
                run.end = ProbeRun::End::Exited;
                run.code = WEXITSTATUS(status);
            } else {
                run.end = ProbeRun::End::Signalled;
                run.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            // Children reaped by someone else (SIGCHLD ignored): it has ended, how is not known.
            run.end = ProbeRun::End::Unknown;
            return true;
        }
        if (ProbeClock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

ProbeProcess::ProbeProcess(const std::vector<std::string>& argv, int timeoutMs, size_t maxBytes)
    : mMaxBytes(maxBytes) {
    const auto start = ProbeClock::now();
    mStartNs = start.time_since_epoch().count();
    mDeadlineNs = (start + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0)).time_since_epoch().count();
    mOver = true;
    if (argv.empty()) {
        mRun.error = "no command";
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        mRun.error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // What the GL libraries say as they fail in the child (a missing driver, the X error that ends it) is for a
    // developer: the program says nothing unasked.
    if (!developerOutputWanted())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of ours (the window system's connection, the single-instance socket, ...) reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setpgroup(&attr, 0);
    // The child starts with the signals as a new program would, whatever this thread blocks or handles.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        mRun.error = argv[0] + ": " + std::strerror(spawned);
        return;
    }
    mPid = pid;
    mOutput = fds[0];
    mOver = false;
}

ProbeProcess::~ProbeProcess() {
    if (mOutput >= 0) ::close(mOutput);
    if (!mOver && mPid > 0) killGroup();
}

void ProbeProcess::killGroup() {
    ::kill(-mPid, SIGKILL);
    ::kill(mPid, SIGKILL);
    ProbeRun ended;
    probeReap(mPid, kProbeReapGraceMs, ended);
}

void ProbeProcess::finish() {
    if (mOutput >= 0) ::close(mOutput);
    mOutput = -1;
    mOver = true;
    mRun.elapsedMs = probeMsSince(ProbeClock::time_point(ProbeClock::duration(mStartNs)));
}

bool ProbeProcess::poll(int waitMs) {
    if (mOver) return true;
    const auto deadline = ProbeClock::time_point(ProbeClock::duration(mDeadlineNs));
    const auto until = std::min(deadline, ProbeClock::now() + std::chrono::milliseconds(std::max(waitMs, 0)));
    char buffer[4096];
    for (;;) {
        if (ProbeClock::now() >= deadline) {
            killGroup();
            mRun.end = ProbeRun::End::TimedOut;
            mRun.code = 0;
            finish();
            return true;
        }
        if (!mOutputClosed) {
            pollfd p{mOutput, POLLIN, 0};
            const int ready = ::poll(&p, 1, probeMsLeft(until));
            if (ready < 0 && errno == EINTR) continue;
            if (ready > 0) {
                const ssize_t n = ::read(mOutput, buffer, sizeof buffer);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n > 0) {
                    const size_t room = mMaxBytes > mRun.output.size() ? mMaxBytes - mRun.output.size() : 0;
                    mRun.output.append(buffer, std::min(room, size_t(n)));
                    continue;
                }
                // Output closed: the child is ending and gets the rest of the time to do so.
                mOutputClosed = true;
                ::close(mOutput);
                mOutput = -1;
            }
        }
        if (mOutputClosed && probeReap(mPid, 0, mRun)) {
            finish();
            return true;
        }
        if (ProbeClock::now() >= until && until < deadline) return false;
        if (mOutputClosed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ProbeRun runProbeProcess(const std::vector<std::string>& argv, int timeoutMs, size_t maxBytes) {
    ProbeProcess process(argv, timeoutMs, maxBytes);
    while (!process.poll(std::max(timeoutMs, 0) + 1000)) {
    }
    return process.result();
}

std::string probeSignalName(int signal) {
    const char* name = ::sigabbrev_np(signal);
    return name ? std::string("SIG") + name : std::to_string(signal);
}

int takeProbeAnswerChannel() {
    // A hung child must not outlive the parent that waits for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int channel = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (channel < 0) return -1;
    if (::dup2(2, 1) < 0) {
        ::close(channel);
        return -1;
    }
    return channel;
}

bool writeProbeAnswer(int channel, const std::string& text) {
    if (channel < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(channel, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(channel);
    return done == text.size();
}

void endProbeProcess(int code) { ::_exit(code); }

}  // namespace plat
