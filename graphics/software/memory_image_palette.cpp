#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(storage): palettizing.
bool BuildExactPalette(const uint32_t*, int, int, uint8_t*, uint32_t*) { return false; }
bool MemoryImage::Palletize() { return false; }

}  // namespace Plix
