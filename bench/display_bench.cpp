// What a presented frame costs at 1024 x 768 in each screen format: the display's whole Redraw (the 16-bit
// surface widened, the frame handed to SDL's software renderer on the headless driver), the widening alone,
// and SDL's own pixel conversion of the same 16-bit frame as the peer of the widening.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_start.h"
#include "framework/draw/color.h"
#include "framework/draw/image.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The display on a hidden window of the frame's size, its draw surface holding a picture of colour bands.
struct Screen {
    SDL_Window* window = nullptr;
    plat::SdlDisplayDevice device;
    std::unique_ptr<Plix::DDInterface> display;

    explicit Screen(int depth) {
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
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
    add("Widen565/1024x768/ours", WidenOurs);
    add("Widen565/1024x768/sdl", WidenSdl);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
