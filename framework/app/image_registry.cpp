// The application's set of software images, its shared images, and the display images it makes for itself.

#include <algorithm>
#include <chrono>
#include <mutex>

#include "framework/app/image_factory.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/debug_output.h"
#include "platform/system/threads.h"

namespace Plix {

namespace {

// Calls op on every image of the set, in its order, under the lock. The next image is looked up after each
// call, so an image that the operation creates or destroys does not break the walk.
template <typename Op>
void WalkImages(plat::RecursiveMutex& lock, const std::set<Image*>& images, Op op) {
    std::lock_guard<plat::RecursiveMutex> guard(lock);
    for (auto it = images.begin(); it != images.end();) {
        Image* image = *it;
        op(*image);
        it = images.upper_bound(image);
    }
}

}  // namespace

// The set is the application's own, under its own lock: images may register before any display exists (the
// loading thread makes images while the main thread is still creating the window).
void PlixAppBase::AddMemoryImage(Image* image) {
    std::lock_guard<plat::RecursiveMutex> lock(mDisplayLock);
    mMemoryImageSet.insert(image);
}

void PlixAppBase::RemoveMemoryImage(Image* image) {
    std::lock_guard<plat::RecursiveMutex> lock(mDisplayLock);
    mMemoryImageSet.erase(image);
    ReleaseImageTextures(image);
}

void PlixAppBase::ReleaseImageTextures(Image*) {}

void PlixAppBase::UseDisplay(std::unique_ptr<Display> display) {
    std::lock_guard<plat::RecursiveMutex> lock(mDisplayLock);
    mDisplayInterface = std::move(display);
    mDisplayInterface->ShareLock(mDisplayLock);
    mWidgetManager->drawImage = mDisplayInterface->GetScreenImage();
    mWidgetManager->MarkTreeDirty();
}

// The walks hold the lock: a display is restored while the loading thread may still be making images.
void PlixAppBase::ReinitImages() {
    WalkImages(mDisplayLock, mMemoryImageSet, [](Image& image) { image.Reinitialize(); });
}

void PlixAppBase::DeleteImageExtraData() {
    WalkImages(mDisplayLock, mMemoryImageSet, [](Image& image) { image.DropNativeAlpha(); });
}

void PlixAppBase::DeleteImageNativeData() {
    WalkImages(mDisplayLock, mMemoryImageSet, [](Image& image) { image.DropExtraBuffers(); });
}

std::unique_ptr<Image> PlixAppBase::CopyImageRect(Image& source, const Rect& rect) {
    if (!mServices.images) {
        return nullptr;
    }
    std::unique_ptr<Image> copy =
        mServices.images->NewImage(this, std::max(rect.width, 0), std::max(rect.height, 0));
    if (!copy) {
        return nullptr;
    }
    Graphics g(copy.get());
    g.DrawImage(source, -rect.x, -rect.y);
    copy->CopyAttributes(source);
    return copy;
}

std::unique_ptr<Image> PlixAppBase::CopyImage(Image& source) {
    return CopyImageRect(source, Rect(0, 0, source.width, source.height));
}

std::unique_ptr<Image> PlixAppBase::LoadDisplayImage(const std::string& path, bool commit) {
    if (!mServices.images) {
        return nullptr;
    }
    if (!plat::isMainThread()) {
        return mServices.images->LoadDisplayImage(this, path, commit);
    }
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Image> image = mServices.images->LoadDisplayImage(this, path, commit);
    mMainThreadDecodes.fetch_add(1, std::memory_order_relaxed);
    if (mLoadingFinished.load(std::memory_order_acquire)) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        plat::developerOutput("picture decoded on the main thread: " + path + ", " + std::to_string(int(ms + 0.5)) +
                              " ms\n");
    }
    return image;
}

SharedImageHandle& PlixAppBase::GetSharedImage(SharedImageHandle& handle, const std::string& name,
                                               const std::string& variant, bool* created) {
    SharedImageMap::Key key(StringToUpper(name), StringToUpper(variant));
    handle.Release();

    SharedImageEntry* entry = nullptr;
    bool isNew = false;
    {
        // The only place an entry's count rises from 0: the clean-up, under the same lock, cannot delete an
        // entry between our finding it and our holding it.
        std::lock_guard<plat::RecursiveMutex> lock(mDisplayLock);
        auto [it, inserted] = mSharedImageMap.entries.try_emplace(std::move(key));
        if (inserted) {
            it->second = std::make_unique<SharedImageEntry>();
            it->second->app.store(this, std::memory_order_release);
        }
        entry = it->second.get();
        handle.SetShared(entry);
        isNew = inserted;
    }
    if (created) {
        *created = isNew;
    }
    if (isNew) {
        // Made outside the lock, so that decoding never holds it. Another thread asking for the same name
        // meanwhile gets the entry with no image yet; its handle sees the image once it is stored.
        std::unique_ptr<Image> image;
        if (!name.empty() && name[0] == '!') {
            if (mServices.images) {
                image = mServices.images->NewImage(this);
            }
        } else {
            image = LoadDisplayImage(name, false);
        }
        entry->image.store(image.release(), std::memory_order_release);
    }
    return handle;
}

void PlixAppBase::CleanSharedImages() {
    if (!mSharedImagesReleased.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<plat::RecursiveMutex> lock(mDisplayLock);
    // Cleared before the walk: a release that lands during it raises the flag again for the next clean-up.
    if (!mSharedImagesReleased.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    auto& entries = mSharedImageMap.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        SharedImageEntry& entry = *it->second;
        if (entry.refCount.load(std::memory_order_acquire) == 0) {
            delete entry.image.exchange(nullptr, std::memory_order_acq_rel);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Plix
