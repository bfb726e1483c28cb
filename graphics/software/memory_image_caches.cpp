#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(storage): premultiplied and run-length caches.
uint32_t* MemoryImage::BuildNativeAlpha(const NativeDisplay*) { return NativeAlpha; }
uint8_t* MemoryImage::BuildRLAlpha() { return RLAlpha; }
uint8_t* MemoryImage::BuildRLAdditive(const NativeDisplay*) { return RLAdditive; }

}  // namespace Plix
