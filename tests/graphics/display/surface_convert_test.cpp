/*
 * Checks surface::StoreArgb and surface::ReadArgb. StoreArgb writes ARGB pixels into a target in
 * the target's layout; when transparency is requested it returns a colour key that no opaque pixel
 * converts to, and writes that key for every transparent pixel. ReadArgb reads pixels back as
 * opaque ARGB. Platform surfaces must be locked before their pixels are reached and unlocked
 * before they are blitted. The helper Surface's guard check catches writes outside the pixels.
 */
#include "graphics/display/surface_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/surfaces/surface.h"
#include "tests/graphics/display/surface_test_support.h"

using namespace surfacetest;
namespace surface = Plix::surface;

namespace {

// Both pixels convert to 0 on 565, so the key has to move off 0. A source-keyed blit must then
// skip only pixel 0.
TEST(SurfaceConvert, CollidingKeyMovesToAFreeValueAndKeyedBlitsDropOnlyTransparentPixels) {
    // Transparent black and opaque black both convert to 0x0000 on 565.
    plat::SurfaceRef image = plat::SurfaceRef::adopt(plat::Surface::create(2, 1, plat::PixelFormat::Rgb565, 0));
    plat::LockedPixels lock;
    // The target is built from this lock, so StoreArgb has to run before the unlock that comes
    // before setColorKey.
    ASSERT_EQ(image->lock(lock), 0);
    const Plix::SurfaceTarget target = Plix::SurfaceTarget::FromLock(lock);
    const Plix::SurfaceFormat format(DisplayOf(Layout::k565));
    const uint32_t pixels[] = {0x00000000, 0xFF000000};
    uint32_t key = 0;
    ASSERT_TRUE(surface::StoreArgb(target, format, pixels, 2, 1, true, key));
    EXPECT_NE(key, 0u);
    image->unlock();
    image->setColorKey(key, key);

    plat::SurfaceRef screen = plat::SurfaceRef::adopt(plat::Surface::create(2, 1, plat::PixelFormat::Rgb565, 0));
    ASSERT_EQ(screen->lock(lock), 0);
    // The screen is prefilled with 0x1234 so a skipped pixel can be told apart from a copied black
    // one.
    reinterpret_cast<uint16_t*>(lock.pixels)[0] = 0x1234;
    reinterpret_cast<uint16_t*>(lock.pixels)[1] = 0x1234;
    screen->unlock();
    ASSERT_EQ(screen->blit({0, 0, 2, 1}, *image, {0, 0, 2, 1}, plat::kBlitKeySource), 0);
    ASSERT_EQ(screen->lock(lock), 0);
    // Pixel 0 was transparent and stored as the key, so the blit leaves it alone. Pixel 1 is
    // opaque black and copies as 0.
    EXPECT_EQ(reinterpret_cast<uint16_t*>(lock.pixels)[0], 0x1234);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(lock.pixels)[1], 0x0000);
    screen->unlock();
}

TEST(SurfaceConvert, KeyIsTheFirstTransparentValueWhenNothingCollides) {
    Surface s(Layout::k8888, 3, 1, 0xDEAD);
    const uint32_t pixels[] = {0xFF102030, 0x00ABCDEF, 0x00000001};
    uint32_t key = 0;
    ASSERT_TRUE(surface::StoreArgb(s.Target(), s.Format(), pixels, 3, 1, true, key));
    // The first transparent pixel gives the key with its alpha dropped. The later transparent
    // 0x00000001 is overwritten with that key, and the opaque pixel is stored with its top byte
    // cleared.
    EXPECT_EQ(key, 0x00ABCDEFu);
    EXPECT_EQ(s.Row(0), (std::vector<uint32_t>{0x00102030, 0x00ABCDEF, 0x00ABCDEF}));
    // Without transparency nothing is keyed.
    ASSERT_TRUE(surface::StoreArgb(s.Target(), s.Format(), pixels, 3, 1, false, key));
    // With transparency off, each pixel keeps its own colour bits and only the top byte is
    // cleared.
    EXPECT_EQ(s.Row(0), (std::vector<uint32_t>{0x00102030, 0x00ABCDEF, 0x00000001}));
    s.ExpectGuardIntact();
}

TEST(SurfaceConvert, AnImageUsingEverySixteenBitValueStaysOffTheSurface) {
    // 65,536 opaque pixels, one of each 565 value, and a transparent one: no value is left for a key.
    std::vector<uint32_t> pixels;
    for (uint32_t v = 0; v < 65536; ++v) {
        // Each 565 field of v is placed in the high bits of its byte. Dropping the low bits on
        // conversion therefore gives v back, so all 65,536 values are used once.
        pixels.push_back(0xFF000000 | ((v >> 11) << 3) << 16 | (((v >> 5) & 0x3F) << 2) << 8 | (v & 0x1F) << 3);
    }
    pixels.push_back(0x00000000);
    // The padding to 257 x 256 is opaque black, which converts to 0, a value already in use, so no
    // value is freed.
    pixels.resize(257 * 256, 0xFF000000);
    Surface s(Layout::k565, 257, 256, 0x4321);
    uint32_t key = 0;
    // When no key is free the call fails before writing, so the corner pixels keep the fill value.
    EXPECT_FALSE(surface::StoreArgb(s.Target(), s.Format(), pixels.data(), 257, 256, true, key));
    EXPECT_EQ(s.At(0, 0), 0x4321u);
    EXPECT_EQ(s.At(256, 255), 0x4321u);
    // One value fewer in use, and the key is that value.
    pixels[0x1234] = pixels[0];
    ASSERT_TRUE(surface::StoreArgb(s.Target(), s.Format(), pixels.data(), 257, 256, true, key));
    EXPECT_EQ(key, 0x1234u);
}

TEST(SurfaceConvert, ReadBackIsOpaqueWithTheMissingLowBitsZero) {
    struct Case {
        Layout layout;
        uint32_t stored, argb;
    };
    // 565 0xA8E5 splits into red 21, green 7 and blue 5. Shifted by 3, 2 and 3 these give 0xA8,
    // 0x1C and 0x28 with alpha 0xFF.
    for (const Case& c : {Case{Layout::k565, 0xFFFF, 0xFFF8FCF8}, Case{Layout::k555, 0x7FFF, 0xFFF8F8F8},
                          Case{Layout::k8888, 0x00FEFEFE, 0xFFFEFEFE}, Case{Layout::k565, 0xA8E5, 0xFFA81C28}}) {
        Surface s(c.layout, 2, 1, c.stored);
        uint32_t out[2] = {};
        surface::ReadArgb(s.Target(), s.Format(), out);
        EXPECT_EQ(out[0], c.argb) << Name(c.layout);
        EXPECT_EQ(out[1], c.argb);
    }
}

}  // namespace
