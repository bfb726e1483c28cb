#include "platform/system/threads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/crash/crash_handler.h"

namespace plat {

namespace {

// The kernel keeps 15 bytes of a thread name plus the terminator; longer names make the call fail.
constexpr size_t kMaxThreadName = 15;

void setCurrentThreadName(const std::string& name) {
    const std::string kept = name.substr(0, kMaxThreadName);
    pthread_setname_np(pthread_self(), kept.c_str());
}

std::atomic<std::thread::id> gMainThread{};

// The nice value the process started with: every priority is set relative to it. On Linux the nice value belongs
// to each thread, and "the process's" (getpriority of the process id) is only the main thread's own, which the
// levels set on the main thread move; a level set relative to that would drift a step further each time.
int startNice() {
    static const int nice = [] {
        errno = 0;
        // The calling thread's: read while static objects are made, the main thread, before anyone changed it.
        const int value = getpriority(PRIO_PROCESS, 0);
        return value == -1 && errno != 0 ? 0 : value;
    }();
    return nice;
}
[[maybe_unused]] const int gStartNice = startNice();

// The level last set on the calling thread (a thread starts at Normal, or just below its starter: see Thread).
thread_local ThreadPriority tLevel = ThreadPriority::Normal;

int niceFor(ThreadPriority priority) {
    int delta = 0;
    switch (priority) {
        case ThreadPriority::BelowNormal: delta = 5; break;
        case ThreadPriority::Normal: delta = 0; break;
        case ThreadPriority::AboveNormal: delta = -5; break;
    }
    return std::clamp(startNice() + delta, -20, 19);
}

// The level a thread started by the calling thread takes. The system hands a new thread its starter's nice value;
// here a thread starts at normal priority whatever its starter's, so that a thread raised above normal (the main
// thread while something loads) goes ahead of the threads it starts. Where the raise was refused (no privilege
// to go below the start's nice value) the new thread goes one step below normal instead, which keeps that order.
ThreadPriority levelForNewThread() {
    if (tLevel != ThreadPriority::AboveNormal) return ThreadPriority::Normal;
    return currentThreadNice() < startNice() ? ThreadPriority::Normal : ThreadPriority::BelowNormal;
}

}  // namespace

Thread::Thread(std::string name, std::function<void()> body) : name_(std::move(name)) {
    thread_ = std::thread([name = name_, body = std::move(body), level = levelForNewThread()] {
        setCurrentThreadName(name);
        setCurrentThreadPriority(level);
        // Its own stack for the crash handler, so that an overflow of this thread's stack is reported too.
        const CrashSignalStack signalStack;
        if (body) body();
    });
}

Thread::~Thread() {
    if (thread_.joinable()) thread_.join();
}

Thread::Thread(Thread&& other) noexcept : name_(std::move(other.name_)), thread_(std::move(other.thread_)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // Assigning over a running thread would otherwise terminate the program.
        if (thread_.joinable()) thread_.join();
        name_ = std::move(other.name_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

bool Thread::joinable() const { return thread_.joinable(); }

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

void setCurrentThreadPriority(ThreadPriority priority) {
    // Under the normal time-sharing policy only the nice value can be changed, and on Linux it belongs to the
    // thread. It is set relative to the one the process started with, so a game started with "nice" stays below
    // normal throughout and "Normal" brings a thread back to where it began. Going below the current value needs
    // privilege; a failure simply leaves the thread as it was.
    tLevel = priority;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceFor(priority));
}

int currentThreadNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

std::string currentThreadName() {
    char buf[kMaxThreadName + 1] = {};
    if (pthread_getname_np(pthread_self(), buf, sizeof buf) != 0) return {};
    return buf;
}

void markMainThread() {
    (void)startNice();
    std::thread::id none{};
    gMainThread.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_acq_rel);
}

bool isMainThread() { return gMainThread.load(std::memory_order_acquire) == std::this_thread::get_id(); }

uint32_t currentThreadId() { return uint32_t(gettid()); }

uint64_t currentThreadCpuNs() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace plat
