#include "engine/textures/picture_preloader.h"

#include <algorithm>
#include <iterator>

#include "engine/textures/kc_image_desc.h"
#include "framework/app/plix_app_base.h"
#include "framework/app/shared_image.h"
#include "framework/pak/pak_file.h"

int PicturePreloader::ThreadsFor(int asked)
{
    if (asked > 0)
        return asked;
    // The processors this process may use, not the machine's: on two of eight, three workers beside the level's
    // loader would leave it half a processor for the reading its pictures wait on.
    return std::clamp(plat::usableProcessors() - 1, 1, 3);
}

PicturePreloader::PicturePreloader(Plix::PlixAppBase* app, int threads) : mApp(app), mThreadCount(ThreadsFor(threads))
{
    mShutDown = mApp && !mApp->AttachWorkers(this);
}

PicturePreloader::~PicturePreloader()
{
    // Detached first: the application's shutdown does not reach a preloader that is going.
    if (mApp)
        mApp->DetachWorkers(this);
    Clear();
}

void PicturePreloader::StopForShutdown()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mShutDown = true;
    }
    Clear();
}

// Under the lock.
void PicturePreloader::StartWorkers()
{
    if (mShutDown) {
        // Nothing is decoded any more: whoever waits goes on at once.
        mQueue.clear();
        mRegisteredToCome = 0;
        mStopping = true;
        mChanged.notify_all();
        return;
    }
    mStopping = false;
    // The workers start with the first pictures and stay until the next clear.
    while (static_cast<int>(mThreads.size()) < mThreadCount && !mQueue.empty())
        mThreads.emplace_back("pictures", [this] { Work(); });
    mChanged.notify_all();
}

void PicturePreloader::LoadNow(const std::vector<std::string>& names)
{
    LoadAhead(names);
    Wait();
}

void PicturePreloader::LoadAhead(const std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::string& name : names) {
        if (name.empty() || !mNamed.insert(name).second)
            continue;
        mQueue.push_back({name, {}});
    }
    StartWorkers();
}

void PicturePreloader::LoadAhead(std::vector<ImageHandle> pictures)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (ImageHandle& picture : pictures) {
        if (picture.IsEmpty() || !mRegistered.insert(picture.GetDesc()).second)
            continue;
        picture.Unlock();
        mQueue.push_back({std::string(), std::move(picture)});
        ++mRegisteredToCome;
    }
    StartWorkers();
}

void PicturePreloader::Wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mQueue.empty() && mBusy == 0; });
}

bool PicturePreloader::IsIdle() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mQueue.empty() && mBusy == 0;
}

void PicturePreloader::WaitFor(const std::vector<std::string>& names)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto done = [this, &names] {
        return mStopping || (mRegisteredToCome == 0 &&
                             std::all_of(names.begin(), names.end(), [this](const std::string& name) {
                                 return name.empty() || mHeldNames.count(name) > 0 || mNamed.count(name) == 0;
                             }));
    };
    // A waiting thread other than the main thread decodes too while the next picture queued is one it waits for:
    // it would sit idle otherwise (the level's loader waits here for the pictures the day starts with). The main
    // thread only waits: it decodes no picture while a day opens.
    const bool helps = !plat::isMainThread();
    const std::set<std::string> awaited(names.begin(), names.end());
    while (!done()) {
        if (helps && !mQueue.empty() &&
            (mQueue.front().name.empty() ? mRegisteredToCome > 0 : awaited.count(mQueue.front().name) > 0)) {
            DecodeFront(lock);
            continue;
        }
        mChanged.wait(lock);
    }
}

void PicturePreloader::WaitFor(const std::vector<ImageHandle>& pictures)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this, &pictures] {
        return mStopping || std::all_of(pictures.begin(), pictures.end(), [this](const ImageHandle& picture) {
                   const KCImageDesc* desc = picture.GetDesc();
                   return !desc || mRegistered.count(desc) == 0 ||
                          std::any_of(mHeldRegistered.begin(), mHeldRegistered.end(),
                                      [desc](const ImageHandle& held) { return held.GetDesc() == desc; });
               });
    });
}

void PicturePreloader::Clear()
{
    std::vector<plat::Thread> threads;
    std::vector<HeldShared> held;
    std::vector<ImageHandle> heldRegistered;
    std::deque<Item> queued;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        queued.swap(mQueue);
        mStopping = true;
        mChanged.notify_all();
        threads.swap(mThreads);
        held.swap(mHeld);
        heldRegistered.swap(mHeldRegistered);
        mHeldNames.clear();
        mNamed.clear();
        mRegistered.clear();
    }
    for (plat::Thread& thread : threads)
        thread.join();
    // A picture being decoded while the lists were taken (by a worker, or by a thread that waits) was added
    // after: let it go too, outside the lock (a registered picture takes the display lock as it goes).
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mBusy == 0; });
    std::move(mHeld.begin(), mHeld.end(), std::back_inserter(held));
    std::move(mHeldRegistered.begin(), mHeldRegistered.end(), std::back_inserter(heldRegistered));
    mHeld.clear();
    mHeldRegistered.clear();
    mHeldNames.clear();
    mRegisteredToCome = 0;
}

std::size_t PicturePreloader::LetGoShared(std::size_t count)
{
    std::vector<HeldShared> going;
    std::lock_guard<std::mutex> lock(mMutex);
    while (count-- > 0 && !mHeld.empty()) {
        mHeldNames.erase(mHeld.back().name);
        mNamed.erase(mHeld.back().name);
        going.push_back(std::move(mHeld.back()));
        mHeld.pop_back();
    }
    return mHeld.size();
}

void PicturePreloader::LetGo(const std::vector<ImageHandle>& pictures)
{
    std::set<const KCImageDesc*> going;
    for (const ImageHandle& picture : pictures)
        if (!picture.IsEmpty())
            going.insert(picture.GetDesc());
    std::vector<ImageHandle> released;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Moved, never assigned: a handle's assignment takes the display lock, which is not taken under this one.
        std::vector<ImageHandle> kept;
        for (ImageHandle& held : mHeldRegistered) {
            if (going.count(held.GetDesc()) > 0) {
                mRegistered.erase(held.GetDesc());
                released.push_back(std::move(held));
            } else {
                kept.push_back(std::move(held));
            }
        }
        mHeldRegistered.swap(kept);
    }
    // Outside the lock: a registered picture takes the display lock as it goes.
    released.clear();
}

std::size_t PicturePreloader::Held() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeld.size();
}

bool PicturePreloader::Holds(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeldNames.count(name) > 0;
}

void PicturePreloader::DecodeBehind()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBehind = true;
    mChanged.notify_all();
}

void PicturePreloader::Work()
{
    // A worker starts at normal priority, below a main thread raised while a level loads, and as a batch: woken
    // for a picture, it waits for its turn rather than taking the processor from a frame being drawn.
    plat::setCurrentThreadBatch(true);
    bool behind = false;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mStopping)
            return;
        if (mBehind && !behind) {
            behind = true;
            plat::setCurrentThreadPriority(plat::ThreadPriority::BelowNormal);
        }
        DecodeFront(lock);
    }
}

void PicturePreloader::DecodeFront(std::unique_lock<std::mutex>& lock)
{
    Item item = std::move(mQueue.front());
    mQueue.pop_front();
    ++mBusy;
    lock.unlock();
    Decode(item);
    lock.lock();
    // The archive's pages the decodes read stay in the process until let go: the last decode of what was queued
    // lets them go before anyone waiting goes on (a day's later guests are decoded after the load's own release).
    if (mQueue.empty() && mBusy == 1) {
        lock.unlock();
        PakForgetMappedPages();
        lock.lock();
    }
    --mBusy;
    mChanged.notify_all();
}

// Decodes outside the lock, then holds the picture under it.
void PicturePreloader::Decode(Item& item)
{
    if (!item.name.empty()) {
        auto handle = std::make_unique<Plix::SharedImageHandle>();
        if (mApp)
            mApp->GetSharedImage(*handle, item.name, "");
        std::lock_guard<std::mutex> lock(mMutex);
        mHeldNames.insert(item.name);
        mHeld.push_back({item.name, std::move(handle)});
        return;
    }
    if (mApp)
        item.picture.LockAhead();
    std::lock_guard<std::mutex> lock(mMutex);
    mHeldRegistered.push_back(std::move(item.picture));
    --mRegisteredToCome;
}
