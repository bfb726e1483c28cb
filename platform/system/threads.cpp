#include "platform/system/threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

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

// What the calling thread's body asked to be let go once it is done (see atRest).
thread_local std::vector<std::function<void()>> tAtRest;

void RunAtRest() {
    // Taken out first: a release may ask for another.
    std::vector<std::function<void()>> releases = std::move(tAtRest);
    tAtRest.clear();
    for (auto& release : releases) release();
}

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

// A body to run, and whether it has.
struct Thread::Run {
    std::string name;
    std::function<void()> body;
    ThreadPriority level = ThreadPriority::Normal;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

// The system threads that run the bodies, and those parked until the next. A body is handed to one parked thread
// and that thread alone is woken, by a semaphore of its own: a condition variable that many parked threads wait on
// can make the starter wait, in its signal, for a thread woken before to get a processor.
class ThreadPool {
public:
    void start(std::shared_ptr<Thread::Run> run) {
        Worker* worker = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!parked_.empty()) {
                worker = parked_.back();
                parked_.pop_back();
                worker->run = std::move(run);
            }
        }
        if (worker)
            worker->wake.release();
        else
            spawn(std::move(run));
    }

    void startAhead(int count) {
        int missing = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            missing = std::min(count, Thread::kMaxParked) - static_cast<int>(parked_.size());
        }
        while (missing-- > 0) spawn(nullptr);
    }

    int parked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(parked_.size());
    }

private:
    struct Worker {
        std::binary_semaphore wake{0};
        std::shared_ptr<Thread::Run> run;
    };

    // Without a body the thread parks at once. A thread started ahead counts as parked from here on.
    void spawn(std::shared_ptr<Thread::Run> run) {
        auto worker = std::make_unique<Worker>();
        if (!run) {
            std::lock_guard<std::mutex> lock(mutex_);
            parked_.push_back(worker.get());
        }
        std::thread([this, worker = std::move(worker), run = std::move(run)]() mutable {
            work(*worker, std::move(run));
        }).detach();
    }

    void work(Worker& worker, std::shared_ptr<Thread::Run> run) {
        // Its own stack for the crash handler, so that an overflow of this thread's stack is reported too.
        const CrashSignalStack signalStack;
        for (;;) {
            if (!run) {
                setCurrentThreadName("parked");
                // Handed under the pool's lock, read after the wake.
                worker.wake.acquire();
                run = std::move(worker.run);
            }
            setCurrentThreadName(run->name);
            setCurrentThreadPriority(run->level);
            if (run->body) run->body();
            // What the body captured goes before its joiner goes on: it may own what the joiner frees next.
            run->body = nullptr;
            // And what it kept for itself: a parked thread would hold it until its next body.
            RunAtRest();
            {
                std::lock_guard<std::mutex> ended(run->mutex);
                run->done = true;
            }
            run->ended.notify_all();
            run.reset();

            // Parked at normal priority, an ordinary thread; a thread that cannot be brought back up (a body
            // lowered it, and raising needs a privilege the player lacks) ends instead, as do those beyond the most
            // kept.
            setCurrentThreadBatch(false);
            setCurrentThreadPriority(ThreadPriority::Normal);
            if (currentThreadNice() != niceFor(ThreadPriority::Normal)) return;
            std::lock_guard<std::mutex> lock(mutex_);
            if (static_cast<int>(parked_.size()) >= Thread::kMaxParked) return;
            parked_.push_back(&worker);
        }
    }

    std::mutex mutex_;
    std::vector<Worker*> parked_;
};

// Never destroyed: parked threads wait on it until the process ends. A child made by fork has none of its
// threads, only their records: it starts a pool of its own.
std::atomic<ThreadPool*> gPool{nullptr};

ThreadPool& pool() {
    static const bool made = [] {
        gPool.store(new ThreadPool, std::memory_order_release);
        pthread_atfork(nullptr, nullptr, [] { gPool.store(new ThreadPool, std::memory_order_release); });
        return true;
    }();
    (void)made;
    return *gPool.load(std::memory_order_acquire);
}

}  // namespace

Thread::Thread(std::string name, std::function<void()> body)
    : name_(std::move(name)), run_(std::make_shared<Run>()) {
    run_->name = name_;
    run_->body = std::move(body);
    run_->level = levelForNewThread();
    pool().start(run_);
}

Thread::~Thread() { join(); }

Thread::Thread(Thread&& other) noexcept : name_(std::move(other.name_)), run_(std::move(other.run_)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        join();
        name_ = std::move(other.name_);
        run_ = std::move(other.run_);
    }
    return *this;
}

bool Thread::joinable() const { return run_ != nullptr; }

void Thread::join() {
    if (!run_) return;
    {
        std::unique_lock<std::mutex> lock(run_->mutex);
        run_->ended.wait(lock, [this] { return run_->done; });
    }
    run_.reset();
}

void atRest(std::function<void()> release) { tAtRest.push_back(std::move(release)); }

void Thread::startAhead(int count) { pool().startAhead(count); }

int Thread::parked() { return pool().parked(); }

void setCurrentThreadPriority(ThreadPriority priority) {
    // Under the normal time-sharing policy only the nice value can be changed, and on Linux it belongs to the
    // thread. It is set relative to the one the process started with, so a game started with "nice" stays below
    // normal throughout and "Normal" brings a thread back to where it began. Going below the current value needs
    // privilege; a failure simply leaves the thread as it was.
    tLevel = priority;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceFor(priority));
}

void setCurrentThreadBatch(bool batch) {
    // The nice value stays as it is: under both policies it weighs the thread's share. Allowed without privilege
    // either way.
    const sched_param param{};
    (void)sched_setscheduler(0, batch ? SCHED_BATCH : SCHED_OTHER, &param);
}

bool currentThreadIsBatch() { return sched_getscheduler(0) == SCHED_BATCH; }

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
