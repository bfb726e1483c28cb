// Throughput of the 3-D road beside the 2-D (software) road on the same frame: 1024 x 768 screens, the same
// 64 x 64 sprites (translucent, and drawn additively), a full-screen opaque picture, and the cost of uploading
// a picture into textures. The 3-D road runs on whatever GL the offscreen driver gives (Mesa llvmpipe on CI):
// on a software rasteriser the figures show the cost of the road itself, not of a graphics card.
//
// Rows are <what>/<who>, who being 3d or 2d. Items are destination pixels (Mpixel/s in the items column);
// quads per second are given as a counter. Times are wall-clock times. Each 3-D iteration ends with a read-back
// of one pixel, so that the work queued with GL is finished inside the timing.
//
//   d3d_bench                                  everything
//   d3d_bench --benchmark_filter='Sprites'     one part

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "graphics/software/memory_image.h"
#include "platform/gl/sdl_gl_device.h"

namespace {

constexpr int kW = 1024, kH = 768, kSprite = 64, kSprites = 400;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

void Fill(Plix::MemoryImage& image, int width, int height, uint32_t alphaMask) {
    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < bits.size(); ++i) {
        const uint32_t alpha = alphaMask ? Hash(static_cast<uint32_t>(i) * 7u) & alphaMask : 0xFF000000u;
        bits[i] = (Hash(static_cast<uint32_t>(i)) & 0xFFFFFFu) | alpha;
    }
    image.SetBits(bits.data(), width, height, true);
}

// One device for the run, let go before SDL quits.
std::unique_ptr<plat::SdlGLDevice> gDevice;

plat::SdlGLDevice* Device() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string why;
        gDevice = plat::SdlGLDevice::createHidden(kW, kH, &why);
        if (gDevice && gDevice->createRenderTarget(kW, kH) != plat::kGLOk) gDevice.reset();
        if (!gDevice) std::fprintf(stderr, "no GL device: %s\n", why.c_str());
    }
    return gDevice.get();
}

struct Scene {
    Scene() : sprite(nullptr), picture(nullptr) {
        Fill(sprite, kSprite, kSprite, 0xFF000000u);
        Fill(picture, kW, kH, 0);
    }
    Plix::MemoryImage sprite;
    Plix::MemoryImage picture;
};

// The 3-D road of one run: a fresh interface on the shared device, cleaned up at the end of the run. Without a
// device the run is skipped (ok() is false).
class Road3D {
public:
    explicit Road3D(benchmark::State& state) : gl_(Device()) {
        if (!gl_) {
            state.SkipWithError("no GL device");
            return;
        }
        d3d.Init(gl_, kW, kH);
    }
    ~Road3D() {
        if (gl_) d3d.Cleanup();
    }
    bool ok() const { return gl_ != nullptr; }
    // Waits for the queued GL work by reading back one pixel.
    void Finish() {
        d3d.Flush();
        uint32_t px = 0;
        gl_->readRenderTarget(0, 0, 1, 1, &px);
        benchmark::DoNotOptimize(px);
    }

    Plix::D3DInterface d3d;

private:
    plat::SdlGLDevice* gl_;
};

void Sprites3D(benchmark::State& state, int mode) {
    Scene scene;
    Road3D road(state);
    if (!road.ok()) return;
    const auto frame = [&] {
        for (int i = 0; i < kSprites; ++i) {
            road.d3d.Blt(scene.sprite, static_cast<float>((i * 97) % (kW - kSprite)),
                         static_cast<float>((i * 53) % (kH - kSprite)), Rect(0, 0, kSprite, kSprite), Color::White,
                         mode, false);
        }
        road.Finish();
    };
    frame();  // untimed: uploads the sprite and lets the driver build its code for these states
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kSprites * kSprite * kSprite);
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
}

void Sprites2D(benchmark::State& state, int mode) {
    Scene scene;
    Plix::MemoryImage screen(nullptr);
    Fill(screen, kW, kH, 0);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            screen.DrawImage(scene.sprite, (i * 97) % (kW - kSprite), (i * 53) % (kH - kSprite),
                             Rect(0, 0, kSprite, kSprite), Color::White, mode);
        }
        benchmark::DoNotOptimize(screen.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kSprites * kSprite * kSprite);
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
}

void Picture3D(benchmark::State& state) {
    Scene scene;
    Road3D road(state);
    if (!road.ok()) return;
    const auto frame = [&] {
        road.d3d.Blt(scene.picture, 0, 0, Rect(0, 0, kW, kH), Color::White, 0, false);
        road.Finish();
    };
    frame();  // untimed: uploads the picture
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void Picture2D(benchmark::State& state) {
    Scene scene;
    Plix::MemoryImage screen(nullptr);
    Fill(screen, kW, kH, 0);
    for (auto _ : state) {
        screen.DrawImage(scene.picture, 0, 0, Rect(0, 0, kW, kH), Color::White, 0);
        benchmark::DoNotOptimize(screen.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The picture's pixels change every time: each draw uploads all its cells again.
void Upload3D(benchmark::State& state) {
    Scene scene;
    Road3D road(state);
    if (!road.ok()) return;
    for (auto _ : state) {
        scene.picture.BitsChanged();
        road.d3d.PrepareImage(scene.picture);
        road.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

int main(int argc, char** argv) {
    bool minTimeGiven = false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("QUILLORY_ALLOW_SOFTWARE_GL", "1", 0);
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    }
    const auto reg = [&](const char* name, auto fn) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        b->Unit(benchmark::kMillisecond);
        // GL draws on its own threads (llvmpipe): wall time, not this thread's CPU time.
        b->UseRealTime();
        if (!minTimeGiven) b->MinTime(0.2);
    };
    reg("Sprites/blended/3d", [](benchmark::State& s) { Sprites3D(s, 0); });
    reg("Sprites/blended/2d", [](benchmark::State& s) { Sprites2D(s, 0); });
    reg("Sprites/additive/3d", [](benchmark::State& s) { Sprites3D(s, 1); });
    reg("Sprites/additive/2d", [](benchmark::State& s) { Sprites2D(s, 1); });
    reg("Picture/opaque/3d", Picture3D);
    reg("Picture/opaque/2d", Picture2D);
    reg("Upload/1024x768/3d", Upload3D);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gDevice.reset();
    SDL_Quit();
    return 0;
}
