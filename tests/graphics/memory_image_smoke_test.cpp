/*
 * A freshly created 100 x 50 MemoryImage holds 5000 zero pixels and kGuardWord in the word right
 * after them.
 */
#include <gtest/gtest.h>

#include "graphics/software/memory_image.h"

namespace {

TEST(MemoryImageSmoke, NewImageReadsAsZeroesFollowedByTheGuardWord) {
    Plix::MemoryImage image(nullptr);
    image.Create(100, 50);
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(bits[i], 0u) << i;
    }
    EXPECT_EQ(bits[5000], Plix::MemoryImage::kGuardWord);
}

}  // namespace
