#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Fixed-size blocks from one array allocated up front, so that taking and giving back a block allocates
// nothing. When the array is used up Alloc falls back to the heap (counted); Free tells the two apart by
// address. Blocks are aligned for any type.
class ParticlePool {
public:
    ParticlePool(size_t blockSize, size_t blockCount);
    ~ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // The next free block of the array, else a new heap block.
    void* Alloc();
    // A block of the array goes back on the free stack; a heap block is deleted. Null is ignored.
    void Free(void* block);

    // Whether a block of the array is still free (Alloc would not need the heap).
    bool HasFree() const { return !mFree.empty(); }
    size_t GetBlockSize() const { return mBlockSize; }
    size_t GetBlockCount() const { return mBlockCount; }
    // Blocks handed out and not given back, from the array and from the heap together.
    size_t GetUsedCount() const { return mUsed; }
    size_t GetHeapCount() const { return mHeapUsed; }

private:
    struct AlignedDelete {
        void operator()(std::byte* p) const;
    };

    bool Owns(const void* block) const;

    size_t mBlockSize;
    size_t mBlockCount;
    std::unique_ptr<std::byte[], AlignedDelete> mBlocks;
    std::vector<void*> mFree;  // a stack: the top is handed out next
    size_t mUsed = 0;
    size_t mHeapUsed = 0;
};
