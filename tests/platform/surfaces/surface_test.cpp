/*
 * Tests the surface type: creation in each pixel layout, exclusive locking, reference counting,
 * colour-key and stretching blits, rectangle and format checks, and blits shared across threads.
 * The helpers lock the surface, walk its pixels row by row through the pitch, and unlock again,
 * widening 16-, 24- and 32-bit pixels to words. A lock is exclusive, so no test may hold one while
 * it calls fill or contents; the surface would answer busy. Surfaces are held through SurfaceRef,
 * whose counts the reference tests read back through addRef and release.
 */
#include "platform/surfaces/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace surface_test {

using namespace plat;
using namespace plat::surface_result;

namespace {

// The code starts at -1, so the check fails if create never writes a result code.
SurfaceRef make(int32_t w, int32_t h, PixelFormat f) {
    int32_t code = -1;
    SurfaceRef s = SurfaceRef::adopt(Surface::create(w, h, f, kSurfaceSystemMemory, &code));
    EXPECT_EQ(code, kOk);
    return s;
}

// The byte offset is y * pitch + x * bytes per pixel; memcpy avoids unaligned reads, and 24-bit
// pixels are assembled from three little-endian bytes because no 3-byte integer exists.
uint32_t readAt(const LockedPixels& l, int x, int y) {
    const uint8_t* p = l.pixels + size_t(y) * size_t(l.pitch) + size_t(x) * size_t(l.bitsPerPixel / 8);
    switch (l.bitsPerPixel) {
        case 16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 24: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// Only bitsPerPixel / 8 bytes are stored, so a 16-bit write of 0x12345 keeps 0x2345.
void writeAt(const LockedPixels& l, int x, int y, uint32_t v) {
    uint8_t* p = l.pixels + size_t(y) * size_t(l.pitch) + size_t(x) * size_t(l.bitsPerPixel / 8);
    std::memcpy(p, &v, size_t(l.bitsPerPixel / 8));  // little-endian: the low bytes
}

// Row-major values written into the surface.
void fill(Surface& s, const std::vector<uint32_t>& values) {
    // Values are indexed y * width + x, so the vector must hold width * height words.
    LockedPixels l;
    ASSERT_EQ(s.lock(l), kOk);
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) writeAt(l, x, y, values[size_t(y) * size_t(l.width) + size_t(x)]);
    s.unlock();
}

std::vector<uint32_t> contents(Surface& s) {
    LockedPixels l;
    EXPECT_EQ(s.lock(l), kOk);
    std::vector<uint32_t> out;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) out.push_back(readAt(l, x, y));
    s.unlock();
    return out;
}

TEST(Surface, CreatesZeroFilledSurfacesInEveryLayout) {
    struct Case {
        PixelFormat format;
        int32_t bpp;
        uint32_t r, g, b;
        int32_t pitchFor5;
    };
    // The expected pitches round each row up to a multiple of four bytes: Rgb888 needs 15 bytes
    // for 5 pixels and gets 16, and Rgb565 needs 10 and gets 12.
    const Case cases[] = {
        {PixelFormat::Xrgb8888, 32, 0xFF0000, 0xFF00, 0xFF, 20},
        {PixelFormat::Rgb888, 24, 0xFF0000, 0xFF00, 0xFF, 16},
        {PixelFormat::Rgb565, 16, 0xF800, 0x07E0, 0x001F, 12},
        {PixelFormat::Xrgb1555, 16, 0x7C00, 0x03E0, 0x001F, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        SurfaceRef s = make(5, 3, c.format);
        ASSERT_TRUE(s);
        LockedPixels l;
        ASSERT_EQ(s->lock(l), kOk);
        EXPECT_EQ(l.bitsPerPixel, c.bpp);
        EXPECT_EQ(l.redMask, c.r);
        EXPECT_EQ(l.greenMask, c.g);
        EXPECT_EQ(l.blueMask, c.b);
        EXPECT_EQ(l.pitch, c.pitchFor5);
        EXPECT_EQ(l.width, 5);
        EXPECT_EQ(l.height, 3);
        // The padding bytes at the end of each row are checked as well, not just the pixels.
        for (int i = 0; i < l.pitch * 3; ++i) EXPECT_EQ(l.pixels[i], 0) << i;
        EXPECT_EQ(s->unlock(), kOk);
    }
}

TEST(Surface, RefusesUnusableSizes) {
    // Zero, negative and 16385-wide or -high sizes all fail with a null surface and
    // kInvalidParams.
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 4}, {16385, 1}, {1, 16385}}) {
        int32_t code = kOk;
        EXPECT_EQ(Surface::create(w, h, PixelFormat::Rgb565, 0, &code), nullptr);
        EXPECT_EQ(code, kInvalidParams);
    }
}

TEST(Surface, LockIsExclusiveAndUnlockNeedsALock) {
    SurfaceRef s = make(2, 2, PixelFormat::Xrgb8888);
    LockedPixels a, b;
    EXPECT_EQ(s->unlock(), kInvalidParams);
    ASSERT_EQ(s->lock(a), kOk);
    EXPECT_TRUE(s->isLocked());
    EXPECT_EQ(s->lock(b), kSurfaceBusy);
    EXPECT_EQ(s->clear(), kSurfaceBusy);
    EXPECT_EQ(s->unlock(), kOk);
    EXPECT_FALSE(s->isLocked());

    // While set, lock reports busy and takes no lock.
    s->failLocksForTesting(true);
    EXPECT_EQ(s->lock(a), kSurfaceBusy);
    EXPECT_FALSE(s->isLocked());
    s->failLocksForTesting(false);
    EXPECT_EQ(s->lock(a), kOk);
    s->unlock();
}

TEST(Surface, ReferencesKeepTheSurfaceAlive) {
    Surface* raw = Surface::create(1, 1, PixelFormat::Rgb565, 0);
    ASSERT_NE(raw, nullptr);
    {
        SurfaceRef first(raw);
        SurfaceRef second = first;
        raw->addRef();
        // Three references are held: first, second and the explicit addRef; release returns the
        // count that is left.
        EXPECT_EQ(raw->release(), 3);
    }
    EXPECT_EQ(raw->release(), 0);  // the last reference deletes it (ASan checks)
}

TEST(Surface, ColorKeyComparesTheColourBitsOnly) {
    uint32_t lo = 1, hi = 1;
    SurfaceRef src = make(4, 1, PixelFormat::Xrgb8888);
    // Before any key is set, colorKey answers false; lo and hi start at 1 so the later checks show
    // it wrote zeros.
    EXPECT_FALSE(src->colorKey(lo, hi));
    src->setColorKey(0x000000, 0x000000);
    EXPECT_TRUE(src->colorKey(lo, hi));
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, 0u);
    // The top byte is not a colour: 0xFF000000 matches key 0.
    fill(*src, {0x00000000, 0xFF000000, 0x00010203, 0x00000001});
    SurfaceRef dst = make(4, 1, PixelFormat::Xrgb8888);
    fill(*dst, {0x1234, 0x1234, 0x1234, 0x1234});
    // With key 0, pixels 0 and 0xFF000000 both match because the top byte is masked off, so the
    // destination keeps 0x1234 there.
    ASSERT_EQ(dst->blit({0, 0, 4, 1}, *src, {0, 0, 4, 1}, kBlitKeySource), kOk);
    EXPECT_EQ(contents(*dst), (std::vector<uint32_t>{0x1234, 0x1234, 0x00010203, 0x00000001}));

    // Without the flag, or with the key cleared, everything is copied.
    ASSERT_EQ(dst->blit({0, 0, 4, 1}, *src, {0, 0, 4, 1}, 0), kOk);
    EXPECT_EQ(contents(*dst), (std::vector<uint32_t>{0, 0xFF000000, 0x00010203, 1}));

    // 555: the unused top bit is not a colour either; a key range drops everything inside it.
    SurfaceRef s16 = make(3, 1, PixelFormat::Xrgb1555);
    fill(*s16, {0x8005, 0x0007, 0x0009});
    // The range is inclusive: 0x8005 masks to 5 and 0x0007 stays 7, both inside 4..8 and dropped,
    // while 9 is copied.
    s16->setColorKey(0x0004, 0x0008);
    SurfaceRef d16 = make(3, 1, PixelFormat::Xrgb1555);
    fill(*d16, {0x1111, 0x1111, 0x1111});
    ASSERT_EQ(d16->blit({0, 0, 3, 1}, *s16, {0, 0, 3, 1}, kBlitKeySource), kOk);
    EXPECT_EQ(contents(*d16), (std::vector<uint32_t>{0x1111, 0x1111, 0x0009}));
}

TEST(Surface, StretchTakesTheNearestPixelIn16Dot16Steps) {
    SurfaceRef src = make(4, 2, PixelFormat::Rgb565);
    fill(*src, {1, 2, 3, 4, 5, 6, 7, 8});

    SurfaceRef big = make(4, 4, PixelFormat::Rgb565);
    // Source {0,0,2,2} holds 1, 2, 5, 6; stretched to 4x4, each pixel is doubled in both
    // directions.
    ASSERT_EQ(big->blit({0, 0, 4, 4}, *src, {0, 0, 2, 2}, 0), kOk);
    EXPECT_EQ(contents(*big), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 5, 5, 6, 6, 5, 5, 6, 6}));

    // 3 columns onto 2: du = 3 * 65536 / 2 = 98304, so columns 0 and 1; the source rectangle's offset counts.
    SurfaceRef small = make(2, 1, PixelFormat::Rgb565);
    ASSERT_EQ(small->blit({0, 0, 2, 1}, *src, {1, 1, 3, 1}, 0), kOk);
    EXPECT_EQ(contents(*small), (std::vector<uint32_t>{6, 7}));

    // Keyed stretch leaves keyed samples out.
    src->setColorKey(6, 6);
    fill(*big, std::vector<uint32_t>(16, 0x99));
    // The source rectangle holds 6 and 7, each doubled across the width; the doubled 6 matches the
    // key and leaves 0x99, and rows 2 and 3 lie outside the destination rectangle.
    ASSERT_EQ(big->blit({0, 0, 4, 2}, *src, {1, 1, 2, 1}, kBlitKeySource), kOk);
    EXPECT_EQ(contents(*big),
              (std::vector<uint32_t>{0x99, 0x99, 7, 7, 0x99, 0x99, 7, 7, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99,
                                     0x99}));
}

TEST(Surface, BlitRefusesBadRectanglesFormatsAndLockedSurfaces) {
    SurfaceRef a = make(4, 4, PixelFormat::Xrgb8888);
    SurfaceRef b = make(4, 4, PixelFormat::Xrgb8888);
    SurfaceRef c = make(4, 4, PixelFormat::Rgb565);
    const Rect whole{0, 0, 4, 4};
    // Negative x, a rectangle running past the right or bottom edge, zero width, negative height,
    // and an x whose sum with the width overflows int32.
    for (Rect bad : {Rect{-1, 0, 2, 2}, Rect{3, 0, 2, 2}, Rect{0, 3, 1, 2}, Rect{0, 0, 0, 2}, Rect{0, 0, 2, -1},
                     Rect{2147483647, 0, 1, 1}}) {
        EXPECT_EQ(a->blit(bad, *b, whole, 0), kInvalidRect);
        EXPECT_EQ(a->blit(whole, *b, bad, 0), kInvalidRect);
    }
    // Both surfaces must share one pixel format.
    EXPECT_EQ(a->blit(whole, *c, whole, 0), kInvalidPixelFormat);
    LockedPixels l;
    ASSERT_EQ(b->lock(l), kOk);
    EXPECT_EQ(a->blit(whole, *b, whole, 0), kSurfaceBusy);
    // A lock on either surface blocks the blit, whether it is the source or the destination.
    EXPECT_EQ(b->blit(whole, *a, whole, 0), kSurfaceBusy);
    b->unlock();
}

TEST(Surface, BlitWithinOneSurfaceReadsTheOldPixels) {
    SurfaceRef s = make(4, 1, PixelFormat::Rgb888);
    fill(*s, {0x010203, 0x040506, 0x070809, 0x0A0B0C});
    // The rectangles overlap and shift right by one, and the result is the old row moved along, so
    // the copy never reads a pixel it has already written.
    ASSERT_EQ(s->blit({1, 0, 3, 1}, *s, {0, 0, 3, 1}, 0), kOk);
    EXPECT_EQ(contents(*s), (std::vector<uint32_t>{0x010203, 0x010203, 0x040506, 0x070809}));
    ASSERT_EQ(s->clear(), kOk);
    EXPECT_EQ(contents(*s), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST(Surface, WorkerThreadsShareASourceAndItsReferences) {
    SurfaceRef source = make(16, 16, PixelFormat::Rgb565);
    fill(*source, std::vector<uint32_t>(256, 0x1234));
    source->setColorKey(0, 0);
    std::vector<std::thread> workers;
    std::vector<uint32_t> firstPixel(4, 0);
    for (size_t t = 0; t < firstPixel.size(); ++t) {
        // Each worker captures its own reference and copies it again on every pass, so the count
        // changes from several threads at once.
        workers.emplace_back([&, t, ref = source] {
            for (int i = 0; i < 50; ++i) {
                SurfaceRef copy = ref;
                SurfaceRef own = SurfaceRef::adopt(Surface::create(8, 8, PixelFormat::Rgb565, 0));
                // Key 0 drops nothing here because every source pixel is 0x1234; a failed blit
                // returns early and leaves firstPixel at 0, which fails the check below.
                if (own->blit({0, 0, 8, 8}, *copy, {0, 0, 16, 16}, kBlitKeySource) != kOk) return;
                firstPixel[t] = contents(*own)[0];
            }
        });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(firstPixel, std::vector<uint32_t>(4, 0x1234));
    // Every copy the workers took has been given back.
    source->addRef();
    EXPECT_EQ(source->release(), 1);
}

}  // namespace

}  // namespace surface_test
