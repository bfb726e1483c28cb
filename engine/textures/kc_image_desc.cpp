/*
 * Reference-counts one picture file: the first lock loads the image through the application and
 * the last unlock deletes it. Every count change happens under the mutex that Guard chooses.
 * LockAhead splits the decode from the count so that the decode runs unguarded.
 */
#include "engine/textures/kc_image_desc.h"

#include <utility>

#include "engine/app/engine_log.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"
#include "platform/files/file_io.h"

KCImageDesc::KCImageDesc(Plix::PlixAppBase* app, std::string file) : mApp(app), mFile(std::move(file)) {}

KCImageDesc::~KCImageDesc() = default;

// The mutex is recursive, so a thread that already holds the display lock can lock a picture
// without deadlocking.
plat::RecursiveMutex& KCImageDesc::Guard() const { return mApp ? mApp->DisplayLock() : mOwnLock; }

void KCImageDesc::Lock() {
    std::lock_guard<plat::RecursiveMutex> hold(Guard());
    if (++mLockCount == 1 && mApp) {
        mImage = mApp->LoadDisplayImage(mFile, true);
        LogFailureOnce();
    }
}

void KCImageDesc::LockAhead() {
    {
        std::lock_guard<plat::RecursiveMutex> hold(Guard());
        // When the picture is already held, or there is nothing to load, only the count changes.
        if (mLockCount > 0 || !mApp) {
            ++mLockCount;
            return;
        }
    }
    std::unique_ptr<Plix::Image> image = mApp->LoadDisplayImage(mFile, true);
    std::lock_guard<plat::RecursiveMutex> hold(Guard());
    // Another thread may have locked in between. Its image then stays, and this decode is freed
    // when it goes out of scope.
    if (++mLockCount == 1) {
        mImage = std::move(image);
        LogFailureOnce();
    }
}

// Said once: a picture that does not load stays missing however often it is asked for again. A run that loads
// no pictures has nothing to say about them.
void KCImageDesc::LogFailureOnce() {
    if (!mImage && !mFailureLogged && mApp->LoadsDisplayImages()) {
        mFailureLogged = true;
        plat::logFileFailure(mFile, "does not load as a picture (missing, unreadable or not a picture); "
                                    "what uses it draws nothing");
    }
}

void KCImageDesc::Unlock() {
    std::lock_guard<plat::RecursiveMutex> hold(Guard());
    // An extra unlock leaves the count at zero rather than below it.
    if (mLockCount == 0) {
        return;
    }
    if (--mLockCount == 0) {
        mImage.reset();
    }
}

Plix::Image* KCImageDesc::GetImage() const {
    std::lock_guard<plat::RecursiveMutex> hold(Guard());
    return mImage.get();
}

Rect KCImageDesc::GetRect() const {
    const Plix::Image* image = GetImage();
    if (!image) {
        LogMessage("WARNING: Trying to call KCImageDesc::GetRect() with empty image. File: '%s'", mFile.c_str());
        return Rect();
    }
    return Rect(0, 0, image->GetWidth(), image->GetHeight());
}

int KCImageDesc::GetLockCount() const {
    std::lock_guard<plat::RecursiveMutex> hold(Guard());
    return mLockCount;
}
