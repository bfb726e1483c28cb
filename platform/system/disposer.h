#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/system/threads.h"

namespace plat {

// Runs what it is handed (the freeing of large blocks: a picture's pixels) on a thread of its own, in the order
// handed, so that the thread that lets go of them does not wait while the system takes their pages back (each
// large block is a mapping of its own, and unmapping it makes every processor drop its address translations).
// The thread starts with the first work handed; what is handed goes at once, so that the memory is back in the
// system a moment later, not at some later turn. Hand may be called from any thread. Going, it runs what is
// still handed and joins its thread; what is handed after Stop runs on the caller's thread.
class Disposer {
public:
    explicit Disposer(std::string threadName);
    ~Disposer();
    Disposer(const Disposer&) = delete;
    Disposer& operator=(const Disposer&) = delete;

    void Hand(std::function<void()> work);
    // Returns once everything handed before has run.
    void Wait();
    // Everything handed has run (nothing queued or running): Wait would return at once. Does not block on the
    // work, only on the queue's lock.
    bool IsIdle() const;
    // Runs what is handed, joins the thread; from then on Hand runs the work at once, on the caller's thread.
    void Stop();

    // How many works were handed to the thread (not run on the caller's after Stop).
    std::size_t Handed() const;

private:
    void Work();

    const std::string mThreadName;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mQueue;
    std::size_t mHanded = 0;
    std::size_t mDone = 0;
    bool mStopping = false;
    Thread mThread;
};

}  // namespace plat
