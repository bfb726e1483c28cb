#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

enum class ThreadPriority { BelowNormal, Normal, AboveNormal };

// A named thread that is joined when the object goes. The name (at most 15 characters are kept by the
// system) shows up in debuggers and crash reports. It starts at normal priority, not at its starter's: a thread
// raised above normal goes ahead of the threads it starts (where the raise was refused, they start below normal).
//
// The body runs on a system thread that waits, parked, once it is done, for the next body to run: starting a
// thread then takes no new stack from the system. Making one maps its stack under the address space's lock, and
// the starter waits there for whoever holds it (a thread unmapping freed pictures), then faults the stack's first
// page in: a click that starts a day's loader and picture workers waited 10 ms so. A parked thread is named
// "parked". Join returns once the body has run and what it captured is gone.
class Thread {
public:
    Thread() = default;
    Thread(std::string name, std::function<void()> body);
    ~Thread();
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool joinable() const;
    void join();
    const std::string& name() const { return name_; }

    // Makes system threads, parked, until count of them wait for a body: threads started later (a day's load)
    // take them up. At most kMaxParked stay parked.
    static void startAhead(int count);
    // The system threads parked now.
    static int parked();
    static constexpr int kMaxParked = 8;

    struct Run;

private:
    std::string name_;
    std::shared_ptr<Run> run_;
};

// Runs release on the calling thread once the body a Thread runs there is done, before the thread parks: what a
// body keeps for itself from one call to the next (a buffer of the thread's own) would otherwise stay with the
// parked thread until its next body. Once each; on a thread no Thread runs (the main thread), never.
void atRest(std::function<void()> release);

// Sets the calling thread's priority, relative to the one the process started with (Normal is that one): the
// same level gives the same priority however often it is set, on the main thread too. Best effort: raising the
// priority needs privileges a game does not have, so failures are ignored.
void setCurrentThreadPriority(ThreadPriority priority);
// The calling thread's nice value (higher: less of the processors when they are contended).
int currentThreadNice();
// Marks the calling thread as one that works through a batch (a level's loader, the pictures decoded ahead): it
// gets its share of the processors at the scheduler's ticks, but does not take the processor from a running thread
// as it wakes, which kept the frame of the click that starts a load waiting 6 ms for a woken picture worker. False
// makes it an ordinary thread again; a parked thread is one.
void setCurrentThreadBatch(bool batch);
bool currentThreadIsBatch();

// The name the system keeps for the calling thread.
std::string currentThreadName();
// The system's number of the calling thread (as the kernel and the debugger show it).
uint32_t currentThreadId();
// The processor time the calling thread has used, in nanoseconds (0 where the system cannot tell).
uint64_t currentThreadCpuNs();
// The processors the calling thread may run on (a process started on some of them only, by taskset or a
// container's limit, counts those), at least 1.
int usableProcessors();

// Marks the calling thread as the main thread (the first caller wins; the program's entry calls it first).
void markMainThread();
bool isMainThread();

// A lock that the thread holding it may take again.
using RecursiveMutex = std::recursive_mutex;

}  // namespace plat
