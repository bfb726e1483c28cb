#include "platform/system/heap.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The pages of [block, block + bytes) that are resident.
size_t ResidentPages(const void* block, size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    std::vector<unsigned char> resident((end - start) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0) return 0;
    size_t count = 0;
    for (const unsigned char flag : resident) count += flag & 1;
    return count;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(Heap, AKeptHeapServesTheNextRoundWithThePagesOfTheLast) {
    plat::useKeptHeap();
    // A round makes and writes blocks under and over the allocator's usual mapping threshold, 20 MB in all (more
    // than an allocator that trims its heap keeps), then frees them all.
    const auto round = [] {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 80; ++i) {
            const size_t bytes = i % 4 == 0 ? 768 * 1024 : 64 * 1024 + 16 * 1024 * (i % 3);
            blocks.emplace_back(new char[bytes]);
            std::memset(blocks.back().get(), i, bytes);
        }
    };
    round();
    [[maybe_unused]] const long before = MinorFaults();
    round();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Under a sanitizer its own allocator serves every block, and the C library's heap settings do not apply.
    EXPECT_LT(MinorFaults() - before, 16);
#endif
}

TEST(Heap, MapsInALargeBlockAtOnceAndKeepsWhatEveryBlockHolds) {
    for (const size_t words : {size_t{1000}, size_t{1} << 20}) {
        std::unique_ptr<uint32_t[]> block(new uint32_t[words]);
        block[0] = 0x12345678u;
        block[words - 1] = 0x9ABCDEF0u;
        plat::mapInBlock(block.get(), words * sizeof(uint32_t));
        EXPECT_EQ(block[0], 0x12345678u) << words;
        EXPECT_EQ(block[words - 1], 0x9ABCDEF0u) << words;
        if (words > 1000) {
            // Nothing of the 4 MB block's middle was written, yet all of it is there.
            const size_t bytes = words * sizeof(uint32_t);
            EXPECT_GE(ResidentPages(block.get(), bytes), bytes / sysconf(_SC_PAGESIZE) - 1);
        }
        for (size_t i = 0; i < words; ++i) block[i] = static_cast<uint32_t>(i);
        EXPECT_EQ(block[words / 2], words / 2);
    }
    plat::mapInBlock(nullptr, size_t{1} << 22);
}

}  // namespace
