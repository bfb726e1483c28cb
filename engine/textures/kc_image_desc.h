#pragma once

#include <memory>
#include <string>

#include "framework/draw/rect.h"
#include "platform/system/threads.h"

namespace Plix {
class Image;
class PlixAppBase;
}  // namespace Plix

// One registered picture: its file name and an image that exists only while somebody holds a lock on it. The
// image is decoded on the first lock and deleted on the last unlock. Locks come from the loading thread (cursor
// pictures) as well as the main thread (widgets), so the count, the load and the free happen under the
// application's display lock, the one that already serialises image creation (a lock of our own would be taken
// in the opposite order by a draw that holds the display lock). Decoding on the loading thread is fine: a
// display image keeps its pixels in memory until its first draw, which happens on the main thread.
class KCImageDesc {
public:
    // app: where images are loaded from (null: nothing ever loads).
    KCImageDesc(Plix::PlixAppBase* app, std::string file);
    ~KCImageDesc();
    KCImageDesc(const KCImageDesc&) = delete;
    KCImageDesc& operator=(const KCImageDesc&) = delete;

    // Count + 1; the first lock loads the image (a file that does not decode leaves it null, and is logged the
    // first time).
    void Lock();
    // The same lock, for a thread that must not keep the display waiting (a picture worker): the picture is
    // decoded outside the display lock, so that frames go on being drawn meanwhile, and only when nobody holds it
    // yet. When somebody else loads it in between, theirs stays and this decode is dropped.
    void LockAhead();
    // Count - 1; the last unlock deletes the image. An unlock without a lock to match it changes nothing.
    void Unlock();
    // The image, or null while nobody holds a lock (or the file did not decode).
    Plix::Image* GetImage() const;
    // (0, 0, width, height) of the image; all zeros (with a warning in the developer log) when none is loaded.
    Rect GetRect() const;

    const std::string& GetFile() const { return mFile; }
    int GetLockCount() const;

private:
    plat::RecursiveMutex& Guard() const;
    void LogFailureOnce();

    Plix::PlixAppBase* mApp;
    const std::string mFile;
    mutable plat::RecursiveMutex mOwnLock;  // only without an application
    int mLockCount = 0;
    std::unique_ptr<Plix::Image> mImage;
    bool mFailureLogged = false;
};
