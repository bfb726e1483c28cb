#pragma once

#include "framework/draw/rect.h"

namespace Plix {
class Image;
}

class KCImageDesc;

// A widget's reference to one registered picture, remembering whether it holds one of the picture's locks.
// New, made-from-a-description and copied handles start unlocked; destroying a handle gives its lock back.
class ImageHandle {
public:
    ImageHandle() = default;
    explicit ImageHandle(KCImageDesc* desc) : mDesc(desc) {}
    ImageHandle(const ImageHandle& other) : mDesc(other.mDesc) {}
    // Takes the other's description and lock along; the other is left empty.
    ImageHandle(ImageHandle&& other) noexcept : mDesc(other.mDesc), mLocked(other.mLocked) {
        other.mDesc = nullptr;
        other.mLocked = false;
    }
    // Gives this handle's lock back, takes the other's description and locks it when the other holds a lock.
    ImageHandle& operator=(const ImageHandle& other);
    ~ImageHandle() { Unlock(); }

    // Takes one lock on the description unless this handle holds one already.
    void Lock();
    // The same, decoding outside the display lock (see KCImageDesc::LockAhead).
    void LockAhead();
    // Gives this handle's lock back, if it holds one.
    void Unlock();
    // Unlocks and forgets the description.
    void Release();
    // The picture, locking first when needed; null for an empty handle or a picture that does not decode.
    Plix::Image* GetImage();
    // The loaded picture's rectangle (see KCImageDesc::GetRect); all zeros for an empty handle.
    Rect GetRect() const;

    bool IsEmpty() const { return mDesc == nullptr; }
    bool IsLocked() const { return mLocked; }
    KCImageDesc* GetDesc() const { return mDesc; }

private:
    KCImageDesc* mDesc = nullptr;
    bool mLocked = false;
};
