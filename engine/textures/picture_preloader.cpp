#include "engine/textures/picture_preloader.h"

#include <algorithm>
#include <thread>

#include "framework/app/plix_app_base.h"
#include "framework/app/shared_image.h"

namespace {

int ThreadsFor(int asked)
{
    if (asked > 0)
        return asked;
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 1, 3);
}

}  // namespace

PicturePreloader::PicturePreloader(Plix::PlixAppBase* app, int threads) : mApp(app), mThreadCount(ThreadsFor(threads)) {}

PicturePreloader::~PicturePreloader() { Clear(); }

void PicturePreloader::Queue(const std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::string& name : names) {
        if (name.empty() || !mNamed.insert(name).second)
            continue;
        mQueue.push_back(name);
    }
    mStopping = false;
    // The workers start with the first pictures and stay until the next clear.
    while (static_cast<int>(mThreads.size()) < mThreadCount && !mQueue.empty())
        mThreads.emplace_back("pictures", [this] { Work(); });
    mChanged.notify_all();
}

void PicturePreloader::LoadNow(const std::vector<std::string>& names)
{
    Queue(names);
    Wait();
}

void PicturePreloader::LoadAhead(const std::vector<std::string>& names) { Queue(names); }

void PicturePreloader::Wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mQueue.empty() && mBusy == 0; });
}

void PicturePreloader::WaitFor(const std::vector<std::string>& names)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this, &names] {
        return mStopping || std::all_of(names.begin(), names.end(), [this](const std::string& name) {
                   return name.empty() || mHeldNames.count(name) > 0 ||
                          mNamed.count(name) == 0;
               });
    });
}

void PicturePreloader::Clear()
{
    std::vector<plat::Thread> threads;
    std::vector<std::unique_ptr<Plix::SharedImageHandle>> held;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mQueue.clear();
        mStopping = true;
        mChanged.notify_all();
        threads.swap(mThreads);
        held.swap(mHeld);
        mHeldNames.clear();
        mNamed.clear();
    }
    for (plat::Thread& thread : threads)
        thread.join();
    // A picture being decoded while the lists were taken was added after: let it go too.
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld.clear();
    mHeldNames.clear();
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

void PicturePreloader::Work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mStopping)
            return;
        const std::string name = std::move(mQueue.front());
        mQueue.pop_front();
        ++mBusy;
        lock.unlock();
        auto handle = std::make_unique<Plix::SharedImageHandle>();
        if (mApp)
            mApp->GetSharedImage(*handle, name, "");
        lock.lock();
        mHeld.push_back(std::move(handle));
        mHeldNames.insert(name);
        --mBusy;
        mChanged.notify_all();
    }
}
