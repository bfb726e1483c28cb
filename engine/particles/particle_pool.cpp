#include "engine/particles/particle_pool.h"

#include <cstdint>
#include <functional>
#include <new>

namespace {

constexpr std::align_val_t kAlign{alignof(std::max_align_t)};

size_t RoundedBlockSize(size_t size) {
    const size_t align = static_cast<size_t>(kAlign);
    return size == 0 ? align : (size + align - 1) / align * align;
}

}  // namespace

void ParticlePool::AlignedDelete::operator()(std::byte* p) const { ::operator delete[](p, kAlign); }

ParticlePool::ParticlePool(size_t blockSize, size_t blockCount)
    : mBlockSize(RoundedBlockSize(blockSize)), mBlockCount(blockCount) {
    if (mBlockCount > SIZE_MAX / mBlockSize) {
        throw std::bad_array_new_length();
    }
    if (mBlockCount != 0) {
        mBlocks.reset(static_cast<std::byte*>(::operator new[](mBlockSize * mBlockCount, kAlign)));
    }
    // Pushed from the last block down, so the first block is handed out first.
    mFree.reserve(mBlockCount);
    for (size_t i = mBlockCount; i-- > 0;) {
        mFree.push_back(mBlocks.get() + i * mBlockSize);
    }
}

ParticlePool::~ParticlePool() = default;

void* ParticlePool::Alloc() {
    ++mUsed;
    if (!mFree.empty()) {
        void* block = mFree.back();
        mFree.pop_back();
        return block;
    }
    ++mHeapUsed;
    return ::operator new(mBlockSize, kAlign);
}

void ParticlePool::Free(void* block) {
    if (!block) {
        return;
    }
    --mUsed;
    if (Owns(block)) {
        mFree.push_back(block);
        return;
    }
    --mHeapUsed;
    ::operator delete(block, kAlign);
}

bool ParticlePool::Owns(const void* block) const {
    // Compared as addresses: a heap block lies outside the array, and relational operators on unrelated
    // pointers are not defined, std::less is.
    const std::byte* begin = mBlocks.get();
    const std::byte* end = begin + mBlockSize * mBlockCount;
    const auto* p = static_cast<const std::byte*>(block);
    return mBlockCount != 0 && !std::less<const std::byte*>()(p, begin) && std::less<const std::byte*>()(p, end);
}
