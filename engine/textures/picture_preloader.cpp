#include "engine/textures/picture_preloader.h"

#include <algorithm>
#include <thread>

#include "engine/textures/kc_image_desc.h"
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

void PicturePreloader::Queue(std::vector<Job> jobs)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mShutDown)
        return;
    for (Job& job : jobs) {
        const bool fresh =
            job.desc ? mLocking.insert(job.desc).second : !job.name.empty() && mNamed.insert(job.name).second;
        if (fresh)
            mQueue.push_back(std::move(job));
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
    std::vector<Job> jobs;
    jobs.reserve(names.size());
    for (const std::string& name : names)
        jobs.push_back(Job{name, nullptr});
    Queue(std::move(jobs));
}

void PicturePreloader::LockAhead(const std::vector<KCImageDesc*>& pictures)
{
    std::vector<Job> jobs;
    for (KCImageDesc* desc : pictures) {
        if (desc)
            jobs.push_back(Job{{}, desc});
    }
    Queue(std::move(jobs));
}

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

void PicturePreloader::WaitFor(const std::vector<KCImageDesc*>& pictures)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this, &pictures] {
        return mStopping || std::all_of(pictures.begin(), pictures.end(), [this](KCImageDesc* desc) {
                   return !desc || mLocking.count(desc) == 0 ||
                          std::find(mLocked.begin(), mLocked.end(), desc) != mLocked.end();
               });
    });
}

void PicturePreloader::Clear()
{
    std::vector<plat::Thread> threads;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mQueue.clear();
        mStopping = true;
        mChanged.notify_all();
        threads.swap(mThreads);
    }
    for (plat::Thread& thread : threads)
        thread.join();
    // The workers are gone: what they held goes, outside the lock (an unlock takes the display's).
    std::vector<std::unique_ptr<Plix::SharedImageHandle>> held;
    std::vector<KCImageDesc*> locked;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        held.swap(mHeld);
        locked.swap(mLocked);
        mHeldNames.clear();
        mNamed.clear();
        mLocking.clear();
    }
    for (KCImageDesc* desc : locked)
        desc->Unlock();
}

std::size_t PicturePreloader::Held() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeld.size() + mLocked.size();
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
        Job job = std::move(mQueue.front());
        mQueue.pop_front();
        ++mBusy;
        lock.unlock();
        if (job.desc) {
            job.desc->LockAhead();
            lock.lock();
            mLocked.push_back(job.desc);
        } else {
            auto handle = std::make_unique<Plix::SharedImageHandle>();
            if (mApp)
                mApp->GetSharedImage(*handle, job.name, "");
            lock.lock();
            mHeld.push_back(std::move(handle));
            mHeldNames.insert(job.name);
        }
        --mBusy;
        mChanged.notify_all();
    }
}
