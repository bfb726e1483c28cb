#pragma once

#include <cstddef>
#include <vector>

namespace Plix::simd {

// Scratch for n elements of a draw: on the stack while they fit in N (a sprite's rows, the common case), else
// on the heap. The elements start uninitialised on the stack; a draw writes them before it reads them.
template <typename T, size_t N>
class ScratchArray {
public:
    explicit ScratchArray(size_t n) : mLarge(n > N ? n : 0) {}
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return mLarge.empty() ? mSmall : mLarge.data(); }
    // Whether the elements are on the stack: n was at most N.
    bool OnStack() const { return mLarge.empty(); }

private:
    T mSmall[N];
    std::vector<T> mLarge;
};

}  // namespace Plix::simd
