/*
 * Holds at most one lock per handle on a shared picture description, so locking or unlocking a
 * handle twice changes the description's count only once.
 */
#include "engine/textures/image_handle.h"

#include "engine/textures/kc_image_desc.h"

ImageHandle& ImageHandle::operator=(const ImageHandle& other) {
    // Unlocking first would free the last lock's picture only to load it again.
    if (this == &other) {
        return *this;
    }
    Unlock();
    mDesc = other.mDesc;
    // The copy takes a new lock of its own, so each handle later gives back exactly what it took.
    if (other.mLocked) {
        Lock();
    }
    return *this;
}

void ImageHandle::Lock() {
    if (mLocked) {
        return;
    }
    mLocked = true;
    if (mDesc) {
        mDesc->Lock();
    }
}

void ImageHandle::LockAhead() {
    if (mLocked) {
        return;
    }
    mLocked = true;
    if (mDesc) {
        mDesc->LockAhead();
    }
}

void ImageHandle::Unlock() {
    if (!mLocked) {
        return;
    }
    mLocked = false;
    if (mDesc) {
        mDesc->Unlock();
    }
}

void ImageHandle::Release() {
    Unlock();
    mDesc = nullptr;
}

Plix::Image* ImageHandle::GetImage() {
    if (!mDesc) {
        return nullptr;
    }
    // Reading the picture leaves the handle locked until Unlock, Release or destruction.
    Lock();
    return mDesc->GetImage();
}

Rect ImageHandle::GetRect() const { return mDesc ? mDesc->GetRect() : Rect(); }
