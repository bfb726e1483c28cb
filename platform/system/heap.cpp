#include "platform/system/heap.h"

#include <malloc.h>

namespace plat {

namespace {

// Blocks from this size up are mapped on their own. A fixed threshold also stops the allocator from raising it
// after each such block is freed (its default), which would put later pictures back into the heaps.
constexpr int kMappedBlockBytes = 256 * 1024;
// Free memory at a heap's top beyond this is returned at once.
constexpr int kTrimBytes = 1024 * 1024;

}  // namespace

void useReturningHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimBytes);
#endif
}

void returnFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace plat
