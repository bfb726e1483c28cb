#pragma once

#include <memory>

namespace Plix {
class SharedImageHandle;
}

class KCItem;

// What items ask of the layers above them. Each hook is set once at start-up, before any level loads; unset
// (null) means "none".

// The item that owns a place item (the worker at a station, the client at a seat), or null.
using PlaceOwnerFinder = KCItem* (*)(KCItem* place);
void SetPlaceOwnerFinder(PlaceOwnerFinder finder);
KCItem* FindPlaceOwner(KCItem* place);

// Takes the animation images that parts give up, to free them between frames. Without a queue an image is let
// go of at once (its shared entry is then freed by the application's next clean-up).
using ImageReleaseQueue = void (*)(std::unique_ptr<Plix::SharedImageHandle> image);
void SetImageReleaseQueue(ImageReleaseQueue queue);
void QueueImageRelease(std::unique_ptr<Plix::SharedImageHandle> image);
