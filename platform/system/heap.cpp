#include "platform/system/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {

// Blocks from this size up are mapped on their own. A fixed threshold also stops the allocator from raising it
// after each such block is freed (its default), which would put later pictures back into the heaps.
constexpr int kMappedBlockBytes = 256 * 1024;
// Free memory at a heap's top beyond this is returned at once.
constexpr int kTrimBytes = 1024 * 1024;
// A kept heap: the stretch made ahead in large pages, and the size of a large page. Blocks up to the largest size the
// allocator allows come from the heap.
constexpr std::size_t kKeptHeapStretch = std::size_t{24} << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr int kKeptMappedBlockBytes = 32 << 20;
// Below this a block spans too few pages for one call to beat their faults.
constexpr std::size_t kSmallestMappedIn = 16 * 1024;

}  // namespace

void useReturningHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimBytes);
#endif
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {
void adviseBlock(void* block, std::size_t bytes, int advice);
}  // namespace
#endif

namespace {

void keepHeap() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_THRESHOLD, kKeptMappedBlockBytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The heap grows by one block of the stretch's size, which is advised and freed: it stays the heap's top, from
    // which the next blocks are cut. Its start shares a large page with what the heap held before, so that stretch
    // up to the next large page is kept aside, never written: the blocks after it start on a large page.
    if (void* stretch = std::malloc(kKeptHeapStretch)) {
        adviseBlock(stretch, kKeptHeapStretch, MADV_HUGEPAGE);
        const auto start = reinterpret_cast<std::uintptr_t>(stretch);
        const std::uintptr_t head = (start + kLargePage - 1) / kLargePage * kLargePage - start;
        std::free(stretch);
        // Held for the process's life; the store is one the compiler may not drop with the allocation.
        [[maybe_unused]] static void* volatile keptAside = nullptr;
        if (head > 4 * sizeof(void*))
            keptAside = std::malloc(head - 2 * sizeof(void*));
    }
#endif
#endif
}

}  // namespace

void useKeptHeap() {
    // Once a process: the stretch kept aside is held for the process's life.
    static const bool kept = (keepHeap(), true);
    (void)kept;
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {

// The pages a block lies on, from the one it starts in. Pages shared with its neighbours in the heap keep what
// they hold: the advice given on them only maps in what is not there yet, or asks for large pages.
void adviseBlock(void* block, std::size_t bytes, int advice) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block) / page * page;
    const auto length = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(block) + bytes - start);
    ::madvise(reinterpret_cast<void*>(start), length, advice);
}

}  // namespace
#endif

void mapInBlock(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it and the faults come as before
#endif
    if (!block || bytes < kSmallestMappedIn) return;
    // A mapped block has its mapping to itself; the heap's own mappings are left as they are.
    useLargePages(block, bytes);
    adviseBlock(block, bytes, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

void useLargePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!block || bytes < static_cast<std::size_t>(kMappedBlockBytes)) return;
    adviseBlock(block, bytes, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void returnFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace plat
