#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "framework/app/app_workers.h"
#include "platform/system/threads.h"

namespace Plix {
class PlixAppBase;
class SharedImageHandle;
}  // namespace Plix

// Decodes shared pictures ahead of their first draw, on threads of its own, and holds them until it is cleared: a
// level hands it its guests' pictures in the order the guests come. They are the application's shared pictures
// (PlixAppBase::GetSharedImage), so whoever asks for one later finds it decoded, or while it is still being
// decoded an entry whose picture shows once done, and never decodes it again on the main thread. Registered
// pictures (the interface's, by their handles) are decoded the same way and held locked. The application stops it
// as its shutdown starts: from then on it lets everything go and decodes nothing more.
class PicturePreloader final : public Plix::AppWorkers {
public:
    // app: where the pictures are decoded into (null: nothing is ever loaded). threads: the most decoding at once
    // (0: one fewer than the processors the process may use, at least one and at most three).
    explicit PicturePreloader(Plix::PlixAppBase* app, int threads = 0);
    // The most decoding at once of a preloader made with threads.
    static int ThreadsFor(int threads);
    ~PicturePreloader();
    PicturePreloader(const PicturePreloader&) = delete;
    PicturePreloader& operator=(const PicturePreloader&) = delete;

    // Decodes the pictures (those not held yet) before it returns, on the worker threads.
    void LoadNow(const std::vector<std::string>& names);
    // Queues the pictures (those not held or queued yet), to be decoded in this order behind what is queued
    // already; returns at once.
    void LoadAhead(const std::vector<std::string>& names);
    // Queues the registered pictures (those not queued yet) behind what is queued already; each is decoded outside
    // the display lock and its handle then held locked (KCImageDesc::LockAhead), so that whoever locks it later
    // finds it decoded. Returns at once.
    void LoadAhead(std::vector<ImageHandle> pictures);
    // Returns once nothing is queued or being decoded.
    void Wait();
    // Nothing is queued or being decoded: Wait would return at once.
    bool IsIdle() const;
    // Returns once each of the pictures is held (all of them queued before) and every registered picture queued
    // is, or once the preloader is cleared. A calling thread other than the main thread decodes those of them at
    // the front of the queue meanwhile.
    void WaitFor(const std::vector<std::string>& names);
    // Returns once each of the registered pictures is held locked (all of them queued before), or once it is
    // cleared.
    void WaitFor(const std::vector<ImageHandle>& pictures);
    // Lets go of those of the registered pictures it holds decoded: each stays only while somebody else holds it,
    // and is decoded again if it is queued again. A picture still queued or being decoded is kept.
    void LetGo(const std::vector<ImageHandle>& pictures);
    // From now on its workers give way to every other thread of the program: what is queued is decoded ahead of a
    // later use, behind a main thread that draws (a day's later guests once the day has loaded, while its first
    // frames are drawn). Their priority goes below normal; it stays so until the preloader goes.
    void DecodeBehind();
    // Drops what is still queued, waits for the pictures being decoded and lets every picture go.
    void Clear();
    // Lets go of up to count of the shared pictures it holds, the last held first (a name let go is decoded again
    // if it is queued again), and returns how many it still holds: pictures that go a share at a time go a share
    // an update, not all in one. What is queued or being decoded stays.
    std::size_t LetGoShared(std::size_t count);

    // The pictures held (decoded, or found not to decode).
    std::size_t Held() const;
    bool Holds(const std::string& name) const;

    // The application's shutdown has started: Clear, and nothing is queued any more.
    void StopForShutdown() override;

private:
    // A shared picture by its name, or a registered one by its handle (name empty).
    struct Item {
        std::string name;
        ImageHandle picture;
    };
    // A shared picture held, by its name.
    struct HeldShared {
        std::string name;
        std::unique_ptr<Plix::SharedImageHandle> handle;
    };

    void StartWorkers();
    void Work();
    // Takes the front of the queue (the lock held) and decodes it outside the lock.
    void DecodeFront(std::unique_lock<std::mutex>& lock);
    void Decode(Item& item);

    Plix::PlixAppBase* mApp;
    int mThreadCount;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Item> mQueue;
    std::set<std::string> mNamed;  // every name queued since the last clear
    std::set<const KCImageDesc*> mRegistered;  // every registered picture queued since the last clear
    int mRegisteredToCome = 0;     // registered pictures queued or being decoded
    int mBusy = 0;
    bool mStopping = false;
    bool mShutDown = false;  // nothing is queued any more
    bool mBehind = false;    // DecodeBehind: the workers below normal priority
    std::vector<HeldShared> mHeld;
    std::set<std::string> mHeldNames;
    std::vector<ImageHandle> mHeldRegistered;
    std::vector<plat::Thread> mThreads;
};
