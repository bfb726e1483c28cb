#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/app/app_workers.h"
#include "platform/system/threads.h"

namespace Plix {
class PlixAppBase;
class SharedImageHandle;
}  // namespace Plix

class KCImageDesc;

// Decodes shared pictures ahead of their first draw, on threads of its own, and holds them until it is cleared: a
// level hands it its guests' pictures in the order the guests come. They are the application's shared pictures
// (PlixAppBase::GetSharedImage), so whoever asks for one later finds it decoded, or while it is still being
// decoded an entry whose picture shows once done, and never decodes it again on the main thread. It also holds
// registered interface pictures (KCImageDesc) locked, so that a dialog shown later finds its pictures decoded.
// The application stops it as its shutdown starts: from then on it lets everything go and decodes nothing more.
class PicturePreloader final : public Plix::AppWorkers {
public:
    // app: where the pictures are decoded into (null: nothing is ever loaded). threads: the most decoding at once
    // (0: one fewer than the processors, at least one and at most three).
    explicit PicturePreloader(Plix::PlixAppBase* app, int threads = 0);
    ~PicturePreloader();
    PicturePreloader(const PicturePreloader&) = delete;
    PicturePreloader& operator=(const PicturePreloader&) = delete;

    // Decodes the pictures (those not held yet) before it returns, on the worker threads.
    void LoadNow(const std::vector<std::string>& names);
    // Queues the pictures (those not held or queued yet), to be decoded in this order behind what is queued
    // already; returns at once.
    void LoadAhead(const std::vector<std::string>& names);
    // Queues a lock on each registered picture (those not locked or queued yet), taken on the worker threads
    // with the picture decoded there (KCImageDesc::LockAhead); the locks are given back by Clear. Returns at once.
    void LockAhead(const std::vector<KCImageDesc*>& pictures);
    // Returns once nothing is queued or being decoded.
    void Wait();
    // Returns once each of the pictures is held (all of them queued before), or once the preloader is cleared.
    void WaitFor(const std::vector<std::string>& names);
    // Returns once each of the registered pictures is locked (all of them queued before), or once it is cleared.
    void WaitFor(const std::vector<KCImageDesc*>& pictures);
    // Drops what is still queued, waits for the pictures being decoded and lets every picture go (and every lock).
    void Clear();

    // The pictures held (decoded, or found not to decode), locked registered pictures included.
    std::size_t Held() const;
    bool Holds(const std::string& name) const;

    // The application's shutdown has started: Clear, and nothing is queued any more.
    void StopForShutdown() override;

private:
    // A shared picture by name, or a registered picture to lock (name empty).
    struct Job {
        std::string name;
        KCImageDesc* desc = nullptr;
    };

    void Queue(std::vector<Job> jobs);
    void Work();

    Plix::PlixAppBase* mApp;
    int mThreadCount;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Job> mQueue;
    std::set<std::string> mNamed;  // every name queued since the last clear
    std::set<KCImageDesc*> mLocking;  // every registered picture queued since the last clear
    std::vector<KCImageDesc*> mLocked;  // those locked
    int mBusy = 0;
    bool mStopping = false;
    bool mShutDown = false;  // nothing is queued any more
    std::vector<std::unique_ptr<Plix::SharedImageHandle>> mHeld;
    std::set<std::string> mHeldNames;
    std::vector<plat::Thread> mThreads;
};
