#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testing_support {

// count pixels in runs of 1 to 40 opaque, transparent or translucent pixels of random colours, as game art has
// them (and as a run table sees them).
inline std::vector<uint32_t> RandomArt(size_t count, std::mt19937& random) {
    std::vector<uint32_t> pixels(count);
    size_t i = 0;
    while (i < pixels.size()) {
        const uint32_t kind = random() % 3;
        const size_t run = 1 + random() % 40;
        for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i) {
            const uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : 1 + random() % 254;
            pixels[i] = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
        }
    }
    return pixels;
}

}  // namespace testing_support
