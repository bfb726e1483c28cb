#pragma once

// Software images for the drawing tests: images filled with a known value, and a check that a drawing
// operation changed exactly the pixels it should (everything else, the border around the drawn region
// included, keeps its old value).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/software/memory_image.h"

namespace drawtest {

// width x height pixels, all `fill`, with the alpha flags scanned.
inline std::unique_ptr<Plix::MemoryImage> Filled(int width, int height, uint32_t fill) {
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, fill);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

inline std::unique_ptr<Plix::MemoryImage> FromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

inline std::vector<uint32_t> Pixels(Plix::MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.width) * image.height);
}

// (x, y) -> expected pixel.
using PixelMap = std::map<std::pair<int, int>, uint32_t>;

// Every pixel of the image equals its entry in `expected`, or else its value in `before`.
inline void ExpectPixels(Plix::MemoryImage& image, const std::vector<uint32_t>& before, const PixelMap& expected) {
    const uint32_t* bits = image.GetBits();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            const auto it = expected.find({x, y});
            const uint32_t want = it != expected.end() ? it->second : before[i];
            EXPECT_EQ(bits[i], want) << std::hex << "at (" << std::dec << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(bits[static_cast<size_t>(image.width) * image.height], Plix::MemoryImage::kGuardWord);
}

// Every pixel of the rectangle has the same expected value.
inline void AddRect(PixelMap& map, int x, int y, int w, int h, uint32_t value) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            map[{i, j}] = value;
        }
    }
}

}  // namespace drawtest
