#include "engine/fonts/kc_cursor_manager.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using Plix::PlixAppBase;

class KCCursorManagerTest : public testing::Test {
protected:
    KCCursorManagerTest() : here(dir.path()) {
        enginetest::WritePicture(dir, "arrow.png", 2, 2, 0xFFFF0000);
        enginetest::WritePicture(dir, "hand.png", 2, 2, 0xFF00FF00);
        registry.Register("arrow", "arrow.png");
        registry.Register("hand", "hand.png");
        app.mMainThreadId = std::this_thread::get_id();
        document = enginetest::ParseXml(
            "<root>"
            "<cursors mode='normal' image='arrow' hot_spot_x='5' hot_spot_y='3'/>"
            "<cursors mode='normal' image='hand' hot_spot_x='1' hot_spot_y='1'/>"  // the first of a mode wins
            "<cursors mode='active' image='hand'/>"
            "<cursors mode='text' image='unregistered'/>"
            "<cursors mode='busy'/>"
            "<cursors image='hand'/>"
            "</root>");
        cursors.Load(enginetest::Root(*document), &registry);
    }

    // The colour at (x, y) after drawing the cursor on a 12 x 12 black picture with the mouse at (mx, my).
    uint32_t DrawnAt(int mx, int my, int x, int y) {
        Plix::MemoryImage canvas(&app);
        canvas.Create(12, 12);
        app.GetWidgetManager()->lastMouseX = mx;
        app.GetWidgetManager()->lastMouseY = my;
        Plix::Graphics g(&canvas);
        cursors.Draw(g);
        return canvas.GetBits()[y * 12 + x] & 0xFFFFFF;
    }

    // The blend may round a channel by one.
    static bool IsRed(uint32_t rgb) { return (rgb >> 16) >= 0xF0 && (rgb & 0xFFFF) == 0; }
    static bool IsGreen(uint32_t rgb) { return ((rgb >> 8) & 0xFF) >= 0xF0 && (rgb & 0xFF00FF) == 0; }

    bool FrameworkDrawsCustom() const { return app.mCustomCursors && app.mCursorId == PlixAppBase::CursorCustom; }
    bool FrameworkShowsStandard() const {
        return !app.mCustomCursors && app.mCursorId == PlixAppBase::CursorPointer;
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    enginetest::PictureApp app;
    TextureRegistry registry{&app};
    std::unique_ptr<XmlDocument> document;
    KCCursorManager cursors{&app};
};

TEST_F(KCCursorManagerTest, LoadsOneLockedEntryPerModeFirstWins) {
    const KCCursorManager::Entry* normal = cursors.FindEntry("normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->image.GetDesc(), registry.Find("arrow").GetDesc());
    EXPECT_EQ(normal->hotSpotX, 5);
    EXPECT_EQ(normal->hotSpotY, 3);
    EXPECT_TRUE(normal->image.IsLocked());
    EXPECT_NE(normal->image.GetDesc()->GetImage(), nullptr) << "cursor pictures load with the entry";
    const KCCursorManager::Entry* active = cursors.FindEntry("active");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->hotSpotX, 0);
    for (const char* mode : {"text", "busy", ""}) {
        EXPECT_EQ(cursors.FindEntry(mode), nullptr) << mode;
    }
    KCImageDesc* arrow = registry.Find("arrow").GetDesc();
    cursors.Clear();
    EXPECT_EQ(arrow->GetLockCount(), 0) << "Clear gives the pictures back";
    EXPECT_TRUE(FrameworkShowsStandard());
}

TEST_F(KCCursorManagerTest, ModesSwitchTheFrameworkAndDrawAtTheHotSpot) {
    cursors.SetCursor("normal");
    EXPECT_EQ(cursors.GetCurrentMode(), "normal");
    EXPECT_TRUE(FrameworkDrawsCustom());
    EXPECT_EQ(app.mCursorImages[PlixAppBase::CursorCustom], nullptr) << "the engine draws it, not the framework";
    // The 2 x 2 picture's top left corner lands on the mouse position minus the hot spot (5, 3).
    EXPECT_TRUE(IsRed(DrawnAt(10, 10, 5, 7)));
    EXPECT_TRUE(IsRed(DrawnAt(10, 10, 6, 8)));
    EXPECT_EQ(DrawnAt(10, 10, 4, 7), 0x000000u);
    EXPECT_EQ(DrawnAt(10, 10, 7, 9), 0x000000u);

    cursors.SetCursor("active");
    EXPECT_TRUE(IsGreen(DrawnAt(3, 4, 3, 4)));

    // Hidden: nothing drawn, and the framework stays in custom mode, so no pointer is seen at all.
    cursors.Hide();
    EXPECT_EQ(DrawnAt(3, 4, 3, 4), 0x000000u);
    EXPECT_TRUE(FrameworkDrawsCustom());
    cursors.Show();
    EXPECT_TRUE(IsGreen(DrawnAt(3, 4, 3, 4)));

    // A mode without an entry brings the standard pointer back and forgets the mode; Refresh keeps it so.
    cursors.SetCursor("text");
    EXPECT_EQ(cursors.GetCurrentMode(), "");
    EXPECT_TRUE(FrameworkShowsStandard());
    EXPECT_EQ(DrawnAt(3, 4, 3, 4), 0x000000u);
    cursors.Refresh();
    EXPECT_TRUE(FrameworkShowsStandard());

    // The standard pointer keeps the mode, so Refresh returns to it.
    cursors.SetCursor("normal");
    cursors.UseStandardCursor();
    EXPECT_TRUE(FrameworkShowsStandard());
    EXPECT_EQ(cursors.GetCurrentMode(), "normal");
    cursors.Refresh();
    EXPECT_TRUE(FrameworkDrawsCustom());
}

TEST_F(KCCursorManagerTest, CursorSetOffTheMainThreadReachesTheFrameworkOnTheMainThread) {
    std::atomic<bool> done{false};
    std::thread loader([&] {
        cursors.SetCursor("normal");
        cursors.Hide();
        cursors.Show();
        done.store(true, std::memory_order_release);
    });
    // The main thread keeps drawing meanwhile, as the engine's overlay does.
    Plix::MemoryImage canvas(&app);
    canvas.Create(4, 4);
    Plix::Graphics g(&canvas);
    while (!done.load(std::memory_order_acquire)) {
        cursors.Draw(g);
    }
    loader.join();
    EXPECT_EQ(cursors.GetCurrentMode(), "normal");

    KCCursorManager late(&app);
    late.Load(enginetest::Root(*document), &registry);
    app.SetCustomCursorsEnabled(false);
    app.SetCursor(PlixAppBase::CursorPointer);
    std::thread([&] { late.SetCursor("active"); }).join();
    EXPECT_TRUE(FrameworkShowsStandard()) << "nothing reaches the framework from the loading thread";
    late.ApplyPending();
    EXPECT_TRUE(FrameworkDrawsCustom());
    late.ApplyPending();  // nothing waits any more
    EXPECT_TRUE(FrameworkDrawsCustom());
}

}  // namespace
