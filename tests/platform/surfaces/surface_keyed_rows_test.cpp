// The keyed copy with one key value, which works rows a group of words at a time: against a word-by-word
// reference on random rows of every length 1..67 (a blit of none is refused), every start column of source and
// destination, and keys the rows hit often, in each layout (the top bits of 8888 and 555 are not colour and never
// decide).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/surfaces/surface.h"

using namespace plat;
using namespace plat::surface_result;

namespace {

SurfaceRef make(int32_t w, int32_t h, PixelFormat f) {
    SurfaceRef s = SurfaceRef::adopt(Surface::create(w, h, f, kSurfaceSystemMemory, nullptr));
    EXPECT_TRUE(s);
    return s;
}

// Every pixel of the surface as a word (16-bit layouts widened), rows after one another.
std::vector<uint32_t> pixelsOf(Surface& s) {
    LockedPixels l;
    EXPECT_EQ(s.lock(l), kOk);
    std::vector<uint32_t> out;
    const size_t bytes = size_t(l.bitsPerPixel / 8);
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            uint32_t v = 0;
            std::memcpy(&v, l.pixels + size_t(y) * size_t(l.pitch) + size_t(x) * bytes, bytes);
            out.push_back(v);
        }
    }
    s.unlock();
    return out;
}

void setPixels(Surface& s, const std::vector<uint32_t>& words) {
    LockedPixels l;
    ASSERT_EQ(s.lock(l), kOk);
    const size_t bytes = size_t(l.bitsPerPixel / 8);
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            std::memcpy(l.pixels + size_t(y) * size_t(l.pitch) + size_t(x) * bytes,
                        &words[size_t(y) * size_t(s.width()) + size_t(x)], bytes);
        }
    }
    s.unlock();
}

TEST(SurfaceKeyedRows, EveryLengthAndStartColumnMatchesTheWordByWordCopy) {
    constexpr int32_t kWidth = 80, kHeight = 2;
    struct Layout {
        PixelFormat format;
        uint32_t colour;  // the colour bits; the rest of the word is left out of the key test
        uint32_t word;    // the bits a word has
    };
    for (const Layout& layout : {Layout{PixelFormat::Xrgb8888, 0xFFFFFF, 0xFFFFFFFF},
                                 Layout{PixelFormat::Rgb565, 0xFFFF, 0xFFFF},
                                 Layout{PixelFormat::Xrgb1555, 0x7FFF, 0xFFFF}}) {
        std::mt19937 random(0x7E1 + layout.colour);
        const auto word = [&] { return uint32_t(random()) & layout.word; };
        SurfaceRef src = make(kWidth, kHeight, layout.format);
        SurfaceRef dst = make(kWidth, kHeight, layout.format);
        for (int32_t n = 1; n <= 67; ++n) {
            for (int32_t from = 0; from < 8; ++from) {
                for (int32_t to = 0; to < 8; ++to) {
                    const uint32_t key = word() & layout.colour;
                    // Half the words carry the key's colour (some with other top bits), half are random.
                    std::vector<uint32_t> source(size_t(kWidth * kHeight)), start(source.size());
                    for (size_t i = 0; i < source.size(); ++i) {
                        source[i] = random() % 2 ? (key | (word() & ~layout.colour)) : word();
                        start[i] = word();
                    }
                    setPixels(*src, source);
                    setPixels(*dst, start);
                    src->setColorKey(key, key);
                    const int32_t y = int32_t(random() % 2);
                    ASSERT_EQ(dst->blit({to, 1 - y, n, 1}, *src, {from, y, n, 1},
                                        kBlitKeySource),
                              kOk);
                    std::vector<uint32_t> want = start;
                    for (int32_t x = 0; x < (n); ++x) {
                        const uint32_t v = source[size_t(y * kWidth + from + x)];
                        if ((v & layout.colour) != key) want[size_t((1 - y) * kWidth + to + x)] = v;
                    }
                    ASSERT_EQ(pixelsOf(*dst), want) << n << " words from column " << from << " to " << to
                                                    << ", key " << std::hex << key;
                }
            }
        }
    }
}

}  // namespace
