/*
 * Hand pushes work onto a mutex-guarded queue and starts the worker thread on first use. mHanded
 * and mDone count queued and finished works; Wait and IsIdle compare the two counts. Stop sets
 * mStopping, the worker drains the queue and exits, and from then on Hand runs work inline.
 */
#include "platform/system/disposer.h"

#include <utility>

namespace plat {

Disposer::Disposer(std::string threadName) : mThreadName(std::move(threadName)) {}

Disposer::~Disposer() { Stop(); }

void Disposer::Hand(std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mStopping) {
            // Checked under the lock, so exactly one worker is started, and never once stopping
            // has begun.
            if (!mThread.joinable()) mThread = Thread(mThreadName, [this] { Work(); });
            mQueue.push_back(std::move(work));
            ++mHanded;
            mChanged.notify_all();
            return;
        }
    }
    // Runs outside the lock and is not counted in mHanded, so Wait and IsIdle ignore it.
    work();
}

void Disposer::Wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mDone == mHanded; });
}

bool Disposer::IsIdle() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDone == mHanded;
}

void Disposer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStopping) return;
        mStopping = true;
        mChanged.notify_all();
    }
    // The thread runs what is queued before it ends; only the caller that stopped it joins.
    if (mThread.joinable()) mThread.join();
}

std::size_t Disposer::Handed() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHanded;
}

void Disposer::Work() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        // Reached only on a wake-up; an empty queue here means stopping, while queued work is
        // still drained first.
        if (mQueue.empty()) return;
        std::function<void()> work = std::move(mQueue.front());
        mQueue.pop_front();
        // Unlocked so that Hand can queue more work while this work runs.
        lock.unlock();
        work();
        // Destroyed outside the lock too: what it captured may own what it frees.
        work = nullptr;
        lock.lock();
        ++mDone;
        mChanged.notify_all();
    }
}

}  // namespace plat
