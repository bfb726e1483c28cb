// A played day of the game's own pack on the 2-D display, frame by frame: each frame, drawn and presented where
// it changed only, must leave the pixels a whole draw of the same widget tree leaves, and the window must show
// what a whole present shows, the cursor included. The sprites walk, come and go, the texts and meters change,
// the HUD and the mini-game's row lie over the board.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "engine/app/kc_engine.h"
#include "framework/draw/draw_list.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "harness/staged_pack.h"
#include "platform/display/display_device.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace framechanges {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::vector<uint32_t> SurfacePixels(plat::Surface& surface) {
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    plat::LockedPixels lock;
    EXPECT_EQ(surface.lock(lock), 0);
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(out.data() + size_t(y) * kWidth, lock.pixels + size_t(y) * size_t(lock.pitch), kWidth * 4);
    }
    surface.unlock();
    return out;
}

// Where two frames differ first, for the failure message.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return "(" + std::to_string(int(i) % width) + ", " + std::to_string(int(i) / width) + ")";
        }
    }
    return a.size() == b.size() ? "none" : "sizes differ";
}

TEST(FrameChanges, APlayedDayDrawnAndPresentedWhereItChangedEqualsWholeFrames) {
    testing_support::TempDir scratch;
    const std::string pack = LinkStagedPack(std::filesystem::path(testing_support::toolsDir()).parent_path(), scratch.path());
    if (pack.empty()) GTEST_SKIP() << "the content was not built in this tree";
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window outlives the harness, whose display presents into it.
    SDL_Window* window = SDL_CreateWindow("frames", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        Plix::DDImageFactory images;
        Plix::AppServices services;
        services.images = &images;
        CafeHarness harness(pack, 2026, services);
        KCEngine& engine = harness.Engine();
        {
            auto display = std::make_unique<Plix::DDInterface>(&engine, std::make_unique<plat::SdlDisplayDevice>());
            display->mColorDepth = 32;
            display->mIs3D = false;
            ASSERT_EQ(display->Init(SDL_GetWindowID(window), true), Plix::Display::ResultOk);
            engine.UseDisplay(std::move(display));
        }
        ASSERT_TRUE(harness.Load(5)) << harness.GetError();
        auto& display = *static_cast<Plix::DDInterface*>(engine.GetDisplay());
        ASSERT_NE(display.GetDDScreenImage()->GetDrawList(), nullptr);
        plat::Presenter& presenter = *display.GetPresenter();
        presenter.setCaptureEnabled(true);

        // A cursor of its own: a ring of two colours, clear inside.
        Plix::DDImage cursor(&display);
        std::vector<uint32_t> ring(24 * 24, 0);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
                if (d < 144 && d > 64) ring[size_t(y) * 24 + size_t(x)] = (x < 12 ? 0xFFFF2080u : 0x80FFFFFFu);
            }
        }
        cursor.SetBits(ring.data(), 24, 24, true);
        display.SetCursorImage(&cursor);

        // The whole draw of each frame goes onto a screen of its own.
        plat::SurfaceRef wholeSurface;
        ASSERT_EQ(display.CreateSurface(kWidth, kHeight, 0, wholeSurface), 0);
        Plix::DDImage whole(&display);
        whole.AttachSurface(wholeSurface.get());
        whole.SetImageMode(false, false);

        Plix::WidgetManager& widgets = *engine.GetWidgetManager();
        GreedyCafeBot bot;
        std::mt19937 random(5);
        int partial = 0;
        for (int frame = 0; frame < 200 && harness.Board().IsPlaying(); ++frame) {
            for (int step = 0; step < 2; ++step) {
                if (const auto click = bot.Decide(harness.See())) harness.Apply(*click);
                harness.Step();
            }
            if (frame % 3 == 0) display.SetCursorPos(int(random() % kWidth), int(random() % kHeight));

            const bool presented = engine.DrawDirtyStuff();
            partial += display.GetDDScreenImage()->GetDrawList()->WholeDamage() ? 0 : 1;
            const std::vector<uint32_t> kept = SurfacePixels(*display.GetDrawSurface());
            const plat::Frame shown = presenter.capture();

            Plix::Image* screen = widgets.drawImage;
            widgets.drawImage = &whole;
            widgets.MarkTreeDirty();
            widgets.DrawScreen();
            widgets.drawImage = screen;
            const std::vector<uint32_t> truth = SurfacePixels(*wholeSurface);
            ASSERT_TRUE(kept == truth) << "frame " << frame << ": first difference at "
                                       << FirstDifference(kept, truth, kWidth);

            if (!presented) continue;
            display.InvalidateWindow();
            ASSERT_TRUE(display.Redraw(nullptr));
            const plat::Frame wholeShown = presenter.capture();
            ASSERT_EQ(shown.width, wholeShown.width);
            ASSERT_TRUE(shown.pixels == wholeShown.pixels)
                << "frame " << frame << ": the window differs at "
                << FirstDifference(shown.pixels, wholeShown.pixels, shown.width);
        }
        EXPECT_GT(partial, 100) << "most frames of a busy day change a part of the screen only";
        display.SetCursorImage(nullptr);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace framechanges
