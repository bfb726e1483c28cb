/*
 * Holds the two start-up hooks as atomics, so the level-loader thread sees what the main thread
 * set. Each setter stores with release, and each caller loads with acquire. When a hook is unset,
 * the caller returns null or does nothing.
 */
#include "board/items/item_hooks.h"

#include <atomic>

#include "framework/app/shared_image.h"

namespace {

// Set on the main thread at start-up, read on the level-loader thread too.
std::atomic<PlaceOwnerFinder> gPlaceOwnerFinder{nullptr};
std::atomic<ImageReleaseQueue> gImageReleaseQueue{nullptr};

}  // namespace

void SetPlaceOwnerFinder(PlaceOwnerFinder finder)
{
    gPlaceOwnerFinder.store(finder, std::memory_order_release);
}

KCItem* FindPlaceOwner(KCItem* place)
{
    const PlaceOwnerFinder finder = gPlaceOwnerFinder.load(std::memory_order_acquire);
    return finder ? finder(place) : nullptr;
}

void SetImageReleaseQueue(ImageReleaseQueue queue)
{
    gImageReleaseQueue.store(queue, std::memory_order_release);
}

void QueueImageRelease(std::unique_ptr<Plix::SharedImageHandle> image)
{
    if (!image)
        return;
    // With no queue set, the handle is destroyed at the end of this function, which releases the
    // image at once.
    if (const ImageReleaseQueue queue = gImageReleaseQueue.load(std::memory_order_acquire))
        queue(std::move(image));
}
