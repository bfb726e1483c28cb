// The application's set of software images and its shared images.

#include <mutex>

#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"

namespace Plix {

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

}  // namespace Plix
