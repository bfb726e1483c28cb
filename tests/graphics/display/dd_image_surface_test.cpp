// The display-surface image's surface: colour keys, read-back, the counted lock, and that no storage operation
// or failed lock loses the picture.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/display/dd_image_test_support.h"
#include "tests/graphics/software/software_draw_support.h"

using namespace ddtest;

namespace {

// Fixture whose only parameter is the surface layout; each TEST_P below runs once for every layout
// listed in the instantiation that follows.
class DDImageSurface : public testing::TestWithParam<Layout> {};

// The three layouts cover a 32-bit surface and two 16-bit ones; each generated test name ends in
// "L" followed by surfacetest::Name of its layout.
INSTANTIATE_TEST_SUITE_P(Layouts, DDImageSurface,
                         testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + surfacetest::Name(i.param); });

// Locks can be made to fail from the first one on, which the platform surface cannot do before it exists.
class FailingLockImage : public Plix::DDImage {
public:
    using DDImage::DDImage;
    // While failLocks is set, the base lock is never reached, so even the lock inside MakeSurface
    // reports failure before any platform surface could refuse it.
    bool LockSurface() override { return failLocks ? false : DDImage::LockSurface(); }
    bool failLocks = false;
};

TEST_P(DDImageSurface, TransparentPixelsGetAKeyNoOpaquePixelUses) {
    App app(GetParam());
    DDTEST_REQUIRE_LAYOUT(app, GetParam());
    // Transparent black and opaque black convert to the same value: the key must move elsewhere.
    auto image = app.MakeImage(2, 1, {0x00000000, 0xFF000000});
    ASSERT_TRUE(image->HasTrans);
    ASSERT_TRUE(image->MakeSurface());
    uint32_t low = 0, high = 0;
    // The key is a single value (low equals high), and it cannot be 0, because opaque black
    // already converts to 0.
    ASSERT_TRUE(image->mSurface->colorKey(low, high));
    EXPECT_EQ(low, high);
    EXPECT_NE(low, 0u);
    // The transparent pixel is stored as the key value and opaque black as 0, so the two stay
    // apart on the surface.
    EXPECT_EQ(SurfaceWord(*image, 0, 0), low);
    EXPECT_EQ(SurfaceWord(*image, 1, 0), 0u);

    // A keyed platform blit leaves the destination under the transparent pixel alone.
    plat::Surface* dest = plat::Surface::create(2, 1, image->mSurface->format(), plat::kSurfaceSystemMemory);
    ASSERT_NE(dest, nullptr);
    plat::SurfaceRef destRef = plat::SurfaceRef::adopt(dest);
    plat::LockedPixels px;
    ASSERT_EQ(dest->lock(px), 0);
    const int bytes = px.bitsPerPixel / 8;
    // Each destination pixel gets the bytes 34 12 (padded with zeros on a 32-bit layout), which
    // read back into a zeroed word as 0x1234 on a little-endian machine.
    for (int x = 0; x < 2; ++x) std::memcpy(px.pixels + x * bytes, "\x34\x12\x00\x00", static_cast<size_t>(bytes));
    dest->unlock();
    // With a source key, the keyed pixel 0 leaves the destination's 0x1234 in place, and the
    // opaque black pixel 1 overwrites it with 0.
    ASSERT_EQ(dest->blit({0, 0, 2, 1}, *image->mSurface, {0, 0, 2, 1}, plat::kBlitKeySource), 0);
    ASSERT_EQ(dest->lock(px), 0);
    uint32_t words[2] = {};
    for (int x = 0; x < 2; ++x) std::memcpy(&words[x], px.pixels + x * bytes, static_cast<size_t>(bytes));
    dest->unlock();
    EXPECT_EQ(words[0], 0x1234u);
    EXPECT_EQ(words[1], 0u);
}

TEST(DDImageSurfaceKey, ImageUsingEveryValueStaysInMemoryAndDrawsRight) {
    App app(Layout::k565);
    // All 65,536 opaque 565 values, then a row of transparent pixels: no value is left for a key.
    std::vector<uint32_t> pixels;
    // Each 565 value is widened by shifting its fields into the top bits of 8-bit channels, so
    // converting back gives exactly v; for example, 0xFFFF becomes 0xFFF8FCF8.
    for (uint32_t v = 0; v < 65536; ++v) {
        pixels.push_back(0xFF000000 | ((v >> 11) << 3) << 16 | (((v >> 5) & 63) << 2) << 8 | (v & 31) << 3);
    }
    // The 65,536 values fill the first 256 rows; the padding makes row 256 all transparent zeros,
    // so a key is needed and every value is taken.
    pixels.resize(256 * 257, 0x00000000);
    auto image = app.MakeImage(256, 257, pixels);
    // With no value left for a key, neither a surface nor a lock can be had, and the image stays
    // in memory.
    EXPECT_FALSE(image->MakeSurface());
    EXPECT_FALSE(image->LockSurface());
    EXPECT_FALSE(image->mSurface);

    // As a source: transparent pixels are skipped and every opaque one lands with its exact value.
    auto dest = app.Filled(256, 257, 0xFF00FF00);
    dest->DrawImage(*image, 0, 0, Rect(0, 0, 256, 257), Color::White, DrawModeNormal);
    ASSERT_TRUE(dest->mSurface);
    // Sampling every 257th value; since rows are 256 wide, value v sits at column v % 256 and row
    // v / 256.
    for (uint32_t v = 0; v < 65536; v += 257) {
        EXPECT_EQ(SurfaceWord(*dest, static_cast<int>(v % 256), static_cast<int>(v / 256)), v);
    }
    // Row 256 was transparent, so the green fill shows through, and its 565 form is 0x07E0.
    EXPECT_EQ(SurfaceWord(*dest, 100, 256), 0x07E0u);

    // As a destination of a draw that always wants the surface: drawn on its memory copy instead.
    auto pair = app.MakeImage(2, 1, {0xFF0A141E, 0xFF1E140A});
    image->DrawImageMirrored(*pair, 0, 0, Rect(0, 0, 2, 1), Color::White, DrawModeNormal);
    EXPECT_FALSE(image->mSurface);
    ASSERT_NE(image->mBits, nullptr);
    // As the software image draws the same pixels, flipped.
    auto twin = drawtest::FromPixels(256, 257, pixels);
    // A mirrored draw of a two-pixel picture at x 0 equals an unmirrored draw of the same picture
    // with its pixels swapped by hand.
    auto flippedPair = drawtest::FromPixels(2, 1, {0xFF1E140A, 0xFF0A141E});
    twin->DrawImage(*flippedPair, 0, 0, Rect(0, 0, 2, 1), Color::White, DrawModeNormal);
    EXPECT_EQ(Pixels(*image), drawtest::Pixels(*twin));
    // Pixel 0 started as opaque black (v = 0) and now holds the pair's right-hand pixel, which
    // shows the draw landed on the memory copy.
    EXPECT_NE(image->mBits[0], pixels[0]);
}

// Read-back widens each field by shifting alone, so the low bits come back as zero: 565 white
// reads as F8 FC F8, 555 white as F8 F8 F8, and a 32-bit word with a zero top byte reads as
// opaque.
TEST(DDImageSurfaceReadBack, MissingLowBitsReadAsZeroAndAlphaAsOpaque) {
    const struct {
        Layout layout;
        uint32_t stored;
        uint32_t argb;
    } cases[] = {
        {Layout::k565, 0xFFFF, 0xFFF8FCF8},
        {Layout::k555, 0x7FFF, 0xFFF8F8F8},
        {Layout::k8888, 0x00FEFEFE, 0xFFFEFEFE},
        {Layout::k565, 0xF800, 0xFFF80000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(surfacetest::Name(c.layout));
        App app(c.layout);
        DDTEST_REQUIRE_LAYOUT(app, c.layout);
        auto image = app.Filled(1, 1, 0xFF000000);
        ASSERT_TRUE(image->MakeSurface());
        SetSurfaceWord(*image, 0, 0, c.stored);
        // With the memory copies dropped, the surface is the only store, so GetBits has to decode
        // it.
        image->DropMemoryCopies();
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits[0], c.argb);
        // The word just past the last pixel must hold the guard value after a read-back.
        EXPECT_EQ(bits[1], Plix::MemoryImage::kGuardWord);
        EXPECT_TRUE(image->mSurface) << "read-back keeps the surface";
    }
}

TEST(DDImageSurfaceReadBack, SurfaceIsReadInItsOwnLayoutAfterTheDisplayChanges) {
    App app(Layout::k565);
    auto image = app.Filled(2, 1, 0xFFF8FC00);
    image->FillRect(Rect(1, 0, 1, 1), Color(0, 0, 255, 255), DrawModeNormal);
    // A null mBits shows that both fills went to the surface alone.
    ASSERT_EQ(image->mBits, nullptr);
    app.Display()->UseLayout(Layout::k8888);
    // After the display switches to 8888, the surface is still decoded as 565: blue 255 was stored
    // as 0x1F and comes back as 0xF8, not 0xFF.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFF8FC00, 0xFF0000F8}));
}

// Locks are counted, and only the unlock that matches the outermost lock releases the platform
// surface.
TEST(DDImageSurfaceLock, NestsOnOnePlatformLock) {
    App app(Layout::k8888);
    auto image = app.Filled(4, 4, 0xFF102030);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_TRUE(image->mSurface->isLocked());
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_FALSE(image->mSurface->isLocked());
    EXPECT_FALSE(image->UnlockSurface()) << "an unlock without a lock is refused, not counted below zero";
    EXPECT_EQ(image->mLockCount, 0);
}

// A half-transparent pixel cannot be shown by a colour key, so every path to a surface is refused.
TEST(DDImageSurfaceLock, ImageWithPartialAlphaNeverGetsASurface) {
    App app(Layout::k8888);
    auto image = app.MakeImage(2, 1, {0x80FFFFFF, 0xFF000000});
    EXPECT_FALSE(image->MakeSurface());
    EXPECT_FALSE(image->LockSurface());
    EXPECT_EQ(image->GetSurface(), nullptr);
}

TEST(DDImageSurfaceLock, SurfaceWhoseFirstLockFailsIsNotKept) {
    App app(Layout::k8888);
    FailingLockImage image(app.Display());
    const std::vector<uint32_t> pixels(16, 0xFF102030);
    image.SetBits(pixels.data(), 4, 4, true);
    image.failLocks = true;
    EXPECT_FALSE(image.MakeSurface());
    EXPECT_FALSE(image.mSurface);
    // The fill has nowhere to go but the memory copy, and the rest of the picture stays.
    image.FillRect(Rect(1, 1, 2, 1), Color::White, DrawModeNormal);
    EXPECT_FALSE(image.mSurface);
    ASSERT_NE(image.mBits, nullptr);
    // Index 5 is (1, 1) on the 4-wide picture, inside the fill; index 0 lies outside it and keeps
    // its colour.
    EXPECT_EQ(image.mBits[5], 0xFFFFFFFFu);
    EXPECT_EQ(image.mBits[0], 0xFF102030u);

    image.failLocks = false;
    // Once locks work, the next draw makes the surface from the memory copy, which carries the
    // earlier white fill across.
    image.FillRect(Rect(0, 0, 1, 1), Color::White, DrawModeNormal);
    EXPECT_TRUE(image.mSurface);
    EXPECT_EQ(image.GetBits()[5], 0xFFFFFFFFu);
}

TEST(DDImageSurfaceLock, FailingLockNeverLosesThePicture) {
    App app(Layout::k8888);
    const Color grey(128, 128, 128, 255);  // 0x7F7F7F on the 32-bit surface, 0x808080 in memory

    // Surface and memory copy: the memory copy takes the draw, the surface goes.
    auto both = app.Filled(4, 4, 0xFF102030);
    ASSERT_TRUE(both->MakeSurface());
    both->mSurface->failLocksForTesting(true);
    both->FillRect(Rect(0, 0, 1, 1), grey, DrawModeNormal);
    EXPECT_FALSE(both->mSurface);
    ASSERT_NE(both->mBits, nullptr);
    // The memory copy keeps the grey as 0x808080, while pixel 1 shows the rest of the picture is
    // untouched.
    EXPECT_EQ(both->mBits[0], 0xFF808080u);
    EXPECT_EQ(both->mBits[1], 0xFF102030u);

    // Surface only: the draw is left out, and the picture is still there once the surface can be read.
    auto only = app.Filled(4, 4, 0xFF102030);
    // Drawing on the surface without a memory copy leaves the surface as the only store, as the
    // check below confirms.
    only->FillRect(Rect(0, 0, 1, 1), grey, DrawModeNormal);
    ASSERT_EQ(only->mBits, nullptr);
    plat::Surface* surface = only->mSurface.get();
    surface->failLocksForTesting(true);
    only->FillRect(Rect(1, 0, 1, 1), grey, DrawModeNormal);
    // While the surface cannot be locked, there is nothing to read, and the second fill was
    // dropped.
    EXPECT_EQ(only->GetBits(), nullptr);
    // Neither operation may release a surface that holds the only picture and cannot be read.
    only->DropExtraBuffers();
    only->Palletize();
    EXPECT_EQ(only->mSurface.get(), surface) << "an unreadable surface is kept";
    surface->failLocksForTesting(false);
    const uint32_t* bits = only->GetBits();
    ASSERT_NE(bits, nullptr);
    // The first fill survives as the surface's 0x7F7F7F, and pixel 1 keeps its colour because the
    // fill made during the failure was dropped.
    EXPECT_EQ(bits[0], 0xFF7F7F7Fu);
    EXPECT_EQ(bits[1], 0xFF102030u);
}

TEST_P(DDImageSurface, StorageOperationsKeepTheSurfacesPicture) {
    const Layout l = GetParam();
    const std::vector<uint32_t> pixels = {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF80C0E0,
                                          0xFF123456, 0xFFABCDEF, 0xFF0F0F0F, 0xFFF0F0F0};
    const struct {
        const char* name;
        std::function<void(Plix::DDImage&)> op;
    } ops[] = {
        {"PurgeBits", [](Plix::DDImage& i) { i.PurgeBits(); }},
        {"DropExtraBuffers", [](Plix::DDImage& i) { i.DropExtraBuffers(); }},
        {"DropNativeAlpha", [](Plix::DDImage& i) { i.DropNativeAlpha(); }},
        {"Palletize", [](Plix::DDImage& i) { i.Palletize(); }},
        {"SetVideoMemory", [](Plix::DDImage& i) { i.SetVideoMemory(true); }},
        {"Reinitialize", [](Plix::DDImage& i) { i.Reinitialize(); }},
        {"ReleaseSurface", [](Plix::DDImage& i) { i.ReleaseSurface(); }},
    };
    for (const auto& o : ops) {
        SCOPED_TRACE(o.name);
        // Each operation gets a fresh app and image, so one operation's effects never carry into
        // the next.
        App app(l);
        DDTEST_REQUIRE_LAYOUT(app, l);
        auto image = app.MakeImage(4, 2, pixels);
        // The surface as the only store.
        ASSERT_TRUE(image->MakeSurface());
        image->DropMemoryCopies();
        ASSERT_TRUE(image->mSurface);
        ASSERT_EQ(image->mBits, nullptr);
        o.op(*image);
        const std::vector<uint32_t> after = Pixels(*image);
        ASSERT_EQ(after.size(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Values are compared after quantising to the layout, since the surface was the only
            // copy when the operation ran.
            EXPECT_EQ(after[i], Quantised(l, pixels[i])) << "pixel " << i;
        }
    }
}

TEST(DDImageSurfaceStores, PurgedImageTakesItsPictureToTheSurface) {
    App app(Layout::k8888);
    auto image = app.Filled(3, 1, 0xFF405060);
    image->PurgeBits();  // no surface wanted yet: the premultiplied cache holds the pixels
    ASSERT_EQ(image->mBits, nullptr);
    image->FillRect(Rect(0, 0, 1, 1), Color::White, DrawModeNormal);
    ASSERT_TRUE(image->mSurface);
    const std::vector<uint32_t> after = Pixels(*image);
    // White drawn on the 32-bit surface reads back as 0xFEFEFE, just as the grey above read as
    // 0x7F7F7F; the untouched pixels come from the cache exactly.
    EXPECT_EQ(after, (std::vector<uint32_t>{0xFFFEFEFE, 0xFF405060, 0xFF405060}));

    // Purged again with the surface wanted, the surface alone holds the picture.
    image->PurgeBits();
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_TRUE(image->mSurface);
    EXPECT_EQ(Pixels(*image), after);
}

TEST(DDImageSurfaceStores, NewPixelsReplaceTheSurfaceUnread) {
    App app(Layout::k565);
    auto image = app.Filled(2, 2, 0xFF000000);
    image->FillRect(Rect(0, 0, 2, 2), Color::White, DrawModeNormal);
    ASSERT_EQ(image->mBits, nullptr);
    const std::vector<uint32_t> fresh = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    // New pixels discard the surface without reading it back.
    image->SetBits(fresh.data(), 2, 2, true);
    EXPECT_FALSE(image->mSurface);
    // The exact 8-bit values come back, which a 565 surface could not hold, so the memory copy is
    // what is being read.
    EXPECT_EQ(Pixels(*image), fresh);
}

TEST(DDImageSurfaceStores, AttachedSurfaceStaysWithItsImage) {
    App app(Layout::k8888);
    plat::SurfaceRef surface =
        plat::SurfaceRef::adopt(plat::Surface::create(5, 3, plat::PixelFormat::Xrgb8888, plat::kSurfaceSystemMemory));
    Plix::DDImage image(app.Display());
    // An attached surface sets the image's size from its own dimensions: 5 by 3 here.
    image.AttachSurface(surface.get());
    image.SetImageMode(false, false);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    image.FillRect(Rect(0, 0, 1, 1), Color::White, DrawModeNormal);
    image.DropExtraBuffers();
    image.PurgeBits();
    image.SetVideoMemory(true);
    image.ReleaseSurface();
    // None of these storage calls detaches a surface that was attached from outside.
    EXPECT_EQ(image.mSurface.get(), surface.get());
    EXPECT_EQ(Pixels(image)[0], 0xFFFEFEFEu);
    // The pixel the fill never touched reads as opaque black, because read-back makes alpha
    // opaque.
    EXPECT_EQ(Pixels(image)[1], 0xFF000000u);
}

}  // namespace
