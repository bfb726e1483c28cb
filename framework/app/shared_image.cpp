#include "framework/app/shared_image.h"

#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"

namespace Plix {

namespace {

// Adds a holder to an entry that somebody already holds (the handle copied from, or the caller of
// GetSharedImage under the display lock).
void Retain(SharedImageEntry* entry) {
    if (entry) {
        entry->refCount.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

SharedImageHandle::SharedImageHandle(SharedImageEntry* entry) : mEntry(entry) { Retain(mEntry); }

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mEntry(other.mEntry), mUnshared(other.mUnshared) {
    Retain(mEntry);
}

SharedImageHandle::SharedImageHandle(SharedImageHandle&& other) noexcept
    : mEntry(std::exchange(other.mEntry, nullptr)), mUnshared(std::move(other.mUnshared)) {}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    if (this != &other) {
        SharedImageHandle copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageHandle&& other) noexcept {
    if (this != &other) {
        Release();
        mEntry = std::exchange(other.mEntry, nullptr);
        mUnshared = std::move(other.mUnshared);
    }
    return *this;
}

SharedImageHandle::~SharedImageHandle() { Release(); }

void SharedImageHandle::Release() {
    mUnshared.reset();
    SharedImageEntry* entry = std::exchange(mEntry, nullptr);
    if (!entry) {
        return;
    }
    // acq_rel: the clean-up that deletes the image after the last release must see every use before it.
    if (entry->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (PlixAppBase* app = entry->app.load(std::memory_order_acquire)) {
            app->mSharedImagesReleased.store(true, std::memory_order_release);
        }
    }
}

void SharedImageHandle::Assign(const SharedImageHandle& other) {
    // Take the new holder before letting go of the old one: with other == *this (or the same entry) the count
    // never passes through 0.
    SharedImageEntry* entry = other.mEntry;
    Retain(entry);
    Release();
    mEntry = entry;
}

void SharedImageHandle::SetShared(SharedImageEntry* entry) {
    Retain(entry);
    Release();
    mEntry = entry;
}

void SharedImageHandle::SetUnshared(std::shared_ptr<Image> image) {
    Release();
    mUnshared = std::move(image);
}

Image* SharedImageHandle::GetSharedImage() const {
    return mEntry ? mEntry->image.load(std::memory_order_acquire) : nullptr;
}

Image* SharedImageHandle::GetImage() const { return mUnshared ? mUnshared.get() : GetSharedImage(); }

SharedImageMap::~SharedImageMap() {
    for (auto& [key, entry] : entries) {
        (void)key;
        // Detach first: a release racing with the application's end then finds no application to flag.
        entry->app.store(nullptr, std::memory_order_release);
        if (entry->refCount.load(std::memory_order_acquire) == 0) {
            delete entry->image.exchange(nullptr);
        } else {
            (void)entry.release();  // still held: left alive with its image (see the class comment)
        }
    }
}

}  // namespace Plix
