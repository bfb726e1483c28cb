/*
 * Drives Cursor through FakeCursorBackend, which records the images made, the images set, each
 * show or hide and each destroyed handle, and through an Events loop whose pump is where calls
 * queued on other threads reach the backend. The cases check how monochrome planes become data and
 * mask bits, which sizes and hot spots are refused, that repeated sets, hides and system requests
 * reach the backend once, that destroying the current cursor puts up the arrow before the handle
 * goes, and that queued work is dropped with the Cursor. The last case runs the SDL backend
 * itself.
 */
#include "platform/window/cursor.h"
#include "platform/window/events.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_cursor_backend.h"
#include "tests/support/fakes/fake_event_backend.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace plat;

// Members are built in declaration order, so backend and events exist before cursor takes
// references to them, and cursor is destroyed first.
struct CursorTest : ::testing::Test {
    FakeClock clock;
    Events events{clock, std::make_unique<FakeEventBackend>()};
    FakeCursorBackend backend;
    Cursor cursor{backend, events};

    void pump() { events.pump([](const WinMsg&) {}); }
};

TEST_F(CursorTest, MonochromePlanesBecomeTheWindowSystemsDataAndMask) {
    // One row of 8 pixels: black, white, transparent, inverted, then four transparent.
    const uint8_t andPlane[] = {0b0011'1111};
    const uint8_t xorPlane[] = {0b0101'0000};
    const CursorId id = cursor.createMono(andPlane, xorPlane, 8, 1, 3, 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(backend.monoCreated.size(), 1u);
    const auto& m = backend.monoCreated[0];
    // Per pixel, AND 0 and XOR 0 (black) gives data 1 and mask 1; 0 and 1 (white) gives data 0 and
    // mask 1; 1 and 0 (transparent) gives 0 and 0; 1 and 1 (inverted) gives data 1 and mask 0.
    // That yields 1001 0000 and 1100 0000.
    EXPECT_EQ(m.data, (std::vector<uint8_t>{0b1001'0000}));
    EXPECT_EQ(m.mask, (std::vector<uint8_t>{0b1100'0000}));
    EXPECT_EQ(m.hotX, 3);
}

TEST_F(CursorTest, BadImagesAreRefused) {
    // 128 bytes hold exactly a 32x32 mono plane at 4 bytes a row, so 33 rows, which need 132, are
    // too short. 1024 pixels fit 32x32 colour but not 33x32. A hot spot must lie in 0..size-1, so
    // 31,31 passes and 32 fails.
    const std::vector<uint8_t> plane(4 * 32, 0);
    const std::vector<uint32_t> argb(32 * 32, 0);
    EXPECT_EQ(cursor.createMono(plane, plane, 12, 8, 0, 0), 0u) << "width not a multiple of 8";
    EXPECT_EQ(cursor.createMono(plane, plane, 32, 33, 0, 0), 0u) << "planes too short";
    EXPECT_EQ(cursor.createMono(plane, plane, 32, 32, 32, 0), 0u) << "hot spot outside";
    EXPECT_EQ(cursor.createColor(argb, 33, 32, 0, 0), 0u) << "pixels too few";
    EXPECT_EQ(cursor.createColor(argb, 0, 0, 0, 0), 0u);
    EXPECT_NE(cursor.createColor(argb, 32, 32, 31, 31), 0u);
    EXPECT_TRUE(backend.monoCreated.empty());
}

TEST_F(CursorTest, SettingTheSameCursorAgainDoesNothing) {
    const CursorId arrow = cursor.system(SystemCursor::Arrow);
    EXPECT_EQ(cursor.system(SystemCursor::Arrow), arrow) << "made once";
    const CursorId hand = cursor.system(SystemCursor::Hand);
    EXPECT_EQ(backend.systemCreated, (std::vector<SystemCursor>{SystemCursor::Arrow, SystemCursor::Hand}));

    cursor.set(arrow);
    cursor.set(arrow);
    cursor.set(hand);
    cursor.set(hand);
    EXPECT_EQ(backend.setCalls.size(), 2u);
    EXPECT_EQ(cursor.current(), hand);

    // Hiding twice asks the backend once. Setting the same image again only makes it visible, so
    // setCalls stays at 2 while showCalls records false, then true.
    cursor.hide();
    cursor.hide();
    EXPECT_EQ(cursor.current(), 0u);
    cursor.set(hand);  // showing again needs no new image
    EXPECT_EQ(backend.setCalls.size(), 2u);
    EXPECT_EQ(backend.showCalls, (std::vector<bool>{false, true}));

    cursor.set(12345);  // unknown ids are ignored
    EXPECT_EQ(cursor.current(), hand);
}

TEST_F(CursorTest, DestroyingTheCurrentCursorFallsBackToTheArrowFirst) {
    const std::vector<uint32_t> argb(16 * 16, 0xFF000000u);
    const CursorId custom = cursor.createColor(argb, 16, 16, 0, 0);
    cursor.set(custom);
    void* customHandle = backend.setCalls.back();
    // Destroying the current cursor first sets the system arrow, the second setCalls entry, and
    // only then destroys the custom handle.
    cursor.destroy(custom);
    EXPECT_EQ(cursor.current(), cursor.system(SystemCursor::Arrow));
    ASSERT_EQ(backend.setCalls.size(), 2u);
    EXPECT_NE(backend.setCalls.back(), customHandle);
    EXPECT_EQ(backend.destroyed, (std::vector<void*>{customHandle}));
    cursor.destroy(custom);  // twice is harmless
    EXPECT_EQ(backend.destroyed.size(), 1u);
}

// From another thread, system and set hand back an id and update current at once. The backend is
// touched only when the main thread pumps, and then from that thread.
TEST_F(CursorTest, CallsFromOtherThreadsWaitForTheMainThread) {
    CursorId made = 0;
    std::thread([&] {
        made = cursor.system(SystemCursor::Wait);
        cursor.set(made);
    }).join();
    EXPECT_NE(made, 0u);
    EXPECT_EQ(cursor.current(), made) << "the wish is visible at once";
    EXPECT_TRUE(backend.systemCreated.empty()) << "but nothing reached the window system";
    pump();
    EXPECT_EQ(backend.systemCreated, (std::vector<SystemCursor>{SystemCursor::Wait}));
    EXPECT_EQ(backend.setCalls.size(), 1u);
    EXPECT_EQ(backend.lastCallThread, std::this_thread::get_id());

    // Made and destroyed elsewhere before the main thread got to it: never made at all.
    std::thread([&] {
        // A create and a destroy both still queued cancel out at the pump: no image is made and
        // none is destroyed.
        const CursorId brief = cursor.system(SystemCursor::No);
        cursor.destroy(brief);
    }).join();
    pump();
    EXPECT_EQ(backend.systemCreated.size(), 1u);
    EXPECT_TRUE(backend.destroyed.empty());
}

TEST_F(CursorTest, QueuedCallsOutlivingTheCursorAreDropped) {
    auto shortLived = std::make_unique<Cursor>(backend, events);
    std::thread([&] { shortLived->system(SystemCursor::IBeam); }).join();
    shortLived.reset();
    pump();
    EXPECT_TRUE(backend.systemCreated.empty());
}

// The real SDL backend: each id must be non-zero and every call must return, with no check of what
// the driver showed.
TEST(SdlCursor, WorksOrFailsQuietlyOnTheHeadlessDriver) {
    FakeClock clock;
    Events events(clock, std::make_unique<FakeEventBackend>());
    SdlCursorBackend backend;
    Cursor cursor(backend, events);
    const std::vector<uint8_t> andPlane(4 * 32, 0xF0), xorPlane(4 * 32, 0x0F);
    const std::vector<uint32_t> argb(32 * 32, 0x80FF0000u);
    for (CursorId id : {cursor.system(SystemCursor::Arrow), cursor.system(SystemCursor::Hand),
                        cursor.createMono(andPlane, xorPlane, 32, 32, 11, 4), cursor.createColor(argb, 32, 32, 15, 10)}) {
        EXPECT_NE(id, 0u);
        cursor.set(id);
    }
    cursor.hide();
    cursor.show();
    cursor.destroy(cursor.current());
}

}  // namespace
