/*
 * Turns a 32-bit pixel buffer into an 8-bit index image and a palette of at most 256 exact
 * colours, in one pass. A sorted copy of the colours met so far lets each pixel be found by binary
 * search, and a parallel array maps each sorted slot back to the colour's palette index, which
 * follows first appearance. The first new colour past 256 stops the pass.
 */
#include "graphics/software/exact_palette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Plix {

bool BuildExactPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette) {
    // Negative sizes count as zero pixels; the 64-bit product cannot overflow.
    const int64_t count = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    // The colours met so far, sorted by value, and beside each its palette index.
    std::array<uint32_t, 256> sorted;
    std::array<uint8_t, 256> sortedIndex;
    int used = 0;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        int lo = 0;
        int hi = used - 1;
        bool found = false;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (p < sorted[static_cast<size_t>(mid)]) {
                hi = mid - 1;
            } else if (p > sorted[static_cast<size_t>(mid)]) {
                lo = mid + 1;
            } else {
                indices[i] = sortedIndex[static_cast<size_t>(mid)];
                found = true;
                break;
            }
        }
        if (found) {
            continue;
        }
        // The 257th distinct colour fails, with the indices and palette left only partly written.
        if (used == 256) {
            return false;
        }
        // lo is where p keeps the array sorted.
        std::copy_backward(sorted.begin() + lo, sorted.begin() + used, sorted.begin() + used + 1);
        std::copy_backward(sortedIndex.begin() + lo, sortedIndex.begin() + used, sortedIndex.begin() + used + 1);
        sorted[static_cast<size_t>(lo)] = p;
        sortedIndex[static_cast<size_t>(lo)] = static_cast<uint8_t>(used);
        palette[used] = p;
        indices[i] = static_cast<uint8_t>(used);
        ++used;
    }
    std::fill(palette + used, palette + 256, 0xFF000000u);
    return true;
}

}  // namespace Plix
