// What a presented frame costs at 1024 x 768 in each screen format: the display's whole Redraw (the 16-bit
// surface widened, the frame handed to SDL's software renderer on the headless driver), the widening alone,
// and SDL's own pixel conversion of the same 16-bit frame as the peer of the widening.
//
// The Frame rows draw and present a frame whose draws change a little (a 32 x 32 square moved, as a cursor or
// a walker: "small") or much (sixteen 96 x 96 squares moved: "busy") in a window of the frame's size and in one
// of a 1920 x 1080 desktop (full screen, the frame scaled into it), each with only what changed presented
// ("changes") and with the whole frame drawn and presented ("whole"), at 32 and 16 bits; in full screen also with
// the scaler's earlier way ("/twopasses": each output row blended, then mixed along). Run under an X server
// (SDL_VIDEODRIVER=x11, e.g. xvfb-run -s '-screen 0 1920x1080x24'), their real times hold the server's part of
// a present too.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_start.h"
#include "framework/draw/color.h"
#include "framework/draw/draw_list.h"
#include "framework/draw/image.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"
#include "platform/display/frame_scaler.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The display on a hidden window of the frame's size, its draw surface holding a picture of colour bands.
struct Screen {
    SDL_Window* window = nullptr;
    plat::SdlDisplayDevice device;
    std::unique_ptr<Plix::DDInterface> display;

    explicit Screen(int depth, int windowWidth = kWidth, int windowHeight = kHeight, bool shown = false) {
        window = SDL_CreateWindow("bench", 0, 0, windowWidth, windowHeight,
                                  shown ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_HIDDEN);
        display = std::make_unique<Plix::DDInterface>(nullptr, device, kWidth, kHeight);
        display->mColorDepth = depth;
        if (!window || display->Init(SDL_GetWindowID(window), true) != Plix::Display::ResultOk) {
            display.reset();
            return;
        }
        for (int i = 0; i < 16; ++i) {
            display->GetScreenImage()->FillRect(Rect(i * 64, 0, 64, kHeight), Color(i * 16, 255 - i * 16, i * 8), 0);
        }
    }
    ~Screen() {
        display.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

void SetRate(benchmark::State& state) {
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void Present(benchmark::State& state, int depth) {
    Screen screen(depth);
    if (!screen.display) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        if (!screen.display->Redraw(nullptr)) {
            state.SkipWithError("present failed");
            return;
        }
    }
    SetRate(state);
}

// A frame drawn through the display's list of draws: a background of bands, then squares moved by a step each
// frame; presented with the changes alone, or whole.
void Frame(benchmark::State& state, int depth, int windowWidth, int windowHeight, int squares, int side,
           bool changesOnly, plat::FrameScaler::Way way) {
    struct WayInForce {
        plat::FrameScaler::Way previous;
        ~WayInForce() { plat::FrameScaler::forceWay(previous); }
    } inForce{plat::FrameScaler::forceWay(way)};
    Screen screen(depth, windowWidth, windowHeight, true);
    if (!screen.display) {
        state.SkipWithError("no display");
        return;
    }
    screen.display->SetDrawChangesOnly(changesOnly);
    Plix::Image* image = screen.display->GetScreenImage();
    int step = 0;
    const auto frame = [&] {
        Plix::DrawList* list = image->GetDrawList();
        if (list) list->BeginFrame(*image, Rect(0, 0, kWidth, kHeight));
        for (int i = 0; i < 16; ++i) {
            image->FillRect(Rect(i * 64, 0, 64, kHeight), Color(i * 16, 255 - i * 16, i * 8), 0);
        }
        for (int i = 0; i < squares; ++i) {
            const int x = (i % 4) * 256 + (step * 3 + i * 17) % (256 - side);
            const int y = (i / 4) * 192 + (step * 2 + i * 29) % (192 - side);
            image->FillRect(Rect(x, y, side, side), Color(255, 255 - i * 12, 40), 0);
        }
        if (list) list->EndFrame();
        ++step;
        return screen.display->Redraw(nullptr);
    };
    // The window's first presents (it is mapped, the first picture goes whole) are not the steady state.
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        if (!frame()) {
            state.SkipWithError("present failed");
            return;
        }
    }
    for (auto _ : state) {
        if (!frame()) {
            state.SkipWithError("present failed");
            return;
        }
    }
    SetRate(state);
}

// A 565 frame with every word different along a row.
std::vector<uint16_t> Frame565() {
    std::vector<uint16_t> px(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint16_t(i * 2654435761u >> 7);
    return px;
}

void WidenOurs(benchmark::State& state) {
    std::vector<uint16_t> src = Frame565();
    std::vector<uint32_t> out(src.size());
    plat::LockedPixels lock;
    lock.pixels = reinterpret_cast<uint8_t*>(src.data());
    lock.pitch = kWidth * 2;
    lock.width = kWidth;
    lock.height = kHeight;
    lock.bitsPerPixel = 16;
    lock.redMask = 0xF800;
    lock.greenMask = 0x07E0;
    lock.blueMask = 0x001F;
    for (auto _ : state) {
        Plix::WidenToArgb(lock, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetRate(state);
}

void WidenSdl(benchmark::State& state) {
    std::vector<uint16_t> src = Frame565();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state) {
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGB565, src.data(), kWidth * 2,
                          SDL_PIXELFORMAT_ARGB8888, out.data(), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
    }
    SetRate(state);
}

}  // namespace

int main(int argc, char** argv) {
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    auto add = [&](const char* name, auto fn) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (!minTimeGiven) b->MinTime(0.2);
    };
    add("Present/1024x768/8888", [](benchmark::State& s) { Present(s, 32); });
    add("Present/1024x768/565", [](benchmark::State& s) { Present(s, 16); });
    for (const int depth : {32, 16}) {
        for (const bool full : {false, true}) {
            for (const bool busy : {false, true}) {
                for (const bool changes : {true, false}) {
                    for (const auto way : {plat::FrameScaler::Way::RowsOnce, plat::FrameScaler::Way::TwoPasses}) {
                        const bool twoPasses = way == plat::FrameScaler::Way::TwoPasses;
                        if (twoPasses && !full) continue;  // nothing scaled
                        const std::string name = std::string("Frame/") + (full ? "fullscreen" : "window") + "/" +
                                                 (depth == 32 ? "8888" : "565") + "/" + (busy ? "busy" : "small") +
                                                 "/" + (changes ? "changes" : "whole") +
                                                 (twoPasses ? "/twopasses" : "");
                        auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                            Frame(s, depth, full ? 1920 : kWidth, full ? 1080 : kHeight, busy ? 16 : 1,
                                  busy ? 96 : 32, changes, way);
                        });
                        b->Unit(benchmark::kMillisecond)->UseRealTime();
                        if (!minTimeGiven) b->MinTime(0.2);
                    }
                }
            }
        }
    }
    add("Widen565/1024x768/ours", WidenOurs);
    add("Widen565/1024x768/sdl", WidenSdl);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
