// Particles updated and drawn per millisecond with 5,000 live particles on the software road, beside SDL2's
// software renderer drawing the same 5,000 tinted, stretched sprites (the same rectangles and colours, taken
// from our particles) onto a surface of the same size. The goal is a whole busy frame at 60 frames a second, within
// 16.7 ms (board_frame_bench measures that frame, with 1,000 particles in it).
//
// The scene: one emitter in the middle of a 1024 x 768 screen, 2,500 particles a second living 2 s (so 5,000
// live once warm), flying out in every direction, a 16 x 16 soft puff scaled 0.5 to 1.5 with a colour ramp
// that fades in and out, as the game's smoke and stars do. Ours draws where the 2-D road draws: into the
// display's 32-bit screen surface (SDL's headless driver), with the fast stretch the screen draw turns on
// there, each sprite tinted by its particle's colour. Rows:
//   Update/ours    one update of 10 ms (ageing, motion, colour keys, scale, deaths and births)
//   Draw/ours      one draw of every particle
//   Draw/sdl       SDL_RenderCopy per sprite with colour and alpha modulation, BLEND and nearest scaling into
//                  an ARGB surface, then SDL_RenderFlush
//   Frame/ours     an update and a draw: the whole per-frame cost of the particles
// Items are particles; the table at the end gives particles per millisecond and milliseconds per 5,000.
//
//   particles_bench                               everything, 3 repetitions each (the table takes the median)
//   particles_bench --benchmark_filter=Draw       one part

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/median_rates.h"
#include "engine/app/cosmetic_random.h"
#include "engine/particles/kc_particle_system.h"
#include "engine/particles/particle.h"
#include "engine/textures/texture_registry.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/software_image_factory.h"
#include "platform/display/display_device.h"

namespace bench {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kSprite = 16;
constexpr int kLive = 5000;
constexpr float kStep = 0.01f;

class BenchApp : public Plix::PlixAppBase {
public:
    BenchApp() : PlixAppBase(Services()) {}

private:
    static Plix::AppServices Services() {
        static Plix::SoftwareImageFactory factory;
        Plix::AppServices services;
        services.images = &factory;
        return services;
    }
};

// A white puff, opaque in the middle and fading to nothing at the rim.
std::vector<uint32_t> PuffPixels() {
    std::vector<uint32_t> pixels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y) {
        for (int x = 0; x < kSprite; ++x) {
            const double dx = x + 0.5 - kSprite / 2.0, dy = y + 0.5 - kSprite / 2.0;
            const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / (kSprite / 2.0));
            const auto alpha = static_cast<uint32_t>(std::lround(255 * fall));
            pixels[y * kSprite + x] = alpha << 24 | 0xFFFFFF;
        }
    }
    return pixels;
}

ParticleDesc SceneDesc() {
    ParticleDesc d;
    d.SetImage("puff");
    d.emissionRate = 2500;
    d.life = 2.0f;
    d.speed = 180;
    d.birthScale = 0.5f;
    d.deathScale = 1.5f;
    d.emitterX = kScreenWidth / 2.0f;
    d.emitterY = kScreenHeight / 2.0f;
    d.driftY = 20;
    d.spread = 360;
    d.speedFadeTime = 2.5f;
    d.randomFactor = 0.5f;
    d.randomFlags = ParticleDesc::kRandomBirthScale | ParticleDesc::kRandomDeathScale | ParticleDesc::kRandomSpeed;
    d.colorKeyCount = 4;
    d.colorKeys[0] = {0.0f, 255, 240, 200, 1};
    d.colorKeys[1] = {0.2f, 255, 200, 120, 220};
    d.colorKeys[2] = {0.8f, 160, 160, 160, 200};
    d.colorKeys[3] = {1.01f, 120, 120, 120, 1};
    return d;
}

// The app, the puff registered as a texture, the display's screen on a hidden window, and an emitter run until
// 5,000 particles live.
class Scene {
public:
    Scene() : registry_(&app_) {
        char folder[] = "/tmp/particles_bench.XXXXXX";
        if (mkdtemp(folder)) {
            file_ = std::string(folder) + "/puff.png";
            ImageLib::Image puff;
            puff.Allocate(kSprite, kSprite);
            const std::vector<uint32_t> pixels = PuffPixels();
            std::memcpy(puff.GetBits(), pixels.data(), pixels.size() * 4);
            if (WritePngImage(file_, puff)) registry_.Register("puff", file_);
            folder_ = folder;
        }
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
        display_ = std::make_unique<Plix::DDInterface>(&app_, device_, kScreenWidth, kScreenHeight);
        display_->mColorDepth = 32;
        if (!window_ || display_->Init(SDL_GetWindowID(window_), true) != Plix::Display::ResultOk) display_.reset();
        SeedCosmeticRandom(12345);
        const ParticleDesc desc = SceneDesc();
        system_.Init(&desc, &registry_);
        system_.Start();
        for (int i = 0; i < 400; ++i) system_.Update(kStep);
    }
    ~Scene() {
        system_.Clear();
        display_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (!file_.empty()) unlink(file_.c_str());
        if (!folder_.empty()) rmdir(folder_.c_str());
    }

    bool Ready(benchmark::State& state) {
        if (!registry_.Has("puff")) {
            state.SkipWithError("the sprite could not be written or registered");
            return false;
        }
        // Births and deaths of one step balance to within a particle or two of float rounding.
        if (!display_) {
            state.SkipWithError("no display");
            return false;
        }
        if (system_.GetLiveCount() < kLive - 50) {
            state.SkipWithError("the emitter did not reach 5,000 live particles");
            return false;
        }
        return true;
    }

    KCParticleSystem& System() { return system_; }
    Plix::Image& Screen() { return *display_->GetScreenImage(); }

private:
    BenchApp app_;
    TextureRegistry registry_;
    SDL_Window* window_ = nullptr;
    plat::SdlDisplayDevice device_;
    std::unique_ptr<Plix::DDInterface> display_;
    KCParticleSystem system_;
    std::string file_, folder_;
};

// Items are particles; "px" is the area their sprites cover in one draw, for a rate in pixels.
void Count(benchmark::State& state, const KCParticleSystem& system) {
    double area = 0;
    for (const Particle* p : system.GetParticles()) {
        const int w = static_cast<int>(kSprite * p->scale);
        if (w > 0) area += static_cast<double>(w) * w;
    }
    state.SetItemsProcessed(state.iterations() * system.GetLiveCount());
    state.counters["live"] = system.GetLiveCount();
    state.counters["px"] = area;
}

void RunUpdate(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    for (auto _ : state) {
        scene.System().Update(kStep);
        benchmark::ClobberMemory();
    }
    Count(state, scene.System());
}

void RunOursDraw(benchmark::State& state, bool update) {
    Scene scene;
    if (!scene.Ready(state)) return;
    Plix::Graphics g(&scene.Screen());
    g.SetFastStretch(true);
    for (auto _ : state) {
        if (update) scene.System().Update(kStep);
        scene.System().Draw(g);
        benchmark::ClobberMemory();
    }
    Count(state, scene.System());
}

struct SdlDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The same sprites through SDL's software renderer: each particle's rectangle and colour as our draw makes them.
void RunSdlDraw(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    struct Sprite {
        SDL_Rect rect;
        Color color;
    };
    std::vector<Sprite> sprites;
    for (const Particle* p : scene.System().GetParticles()) {
        const int w = static_cast<int>(kSprite * p->scale), h = static_cast<int>(kSprite * p->scale);
        if (w <= 0 || h <= 0) continue;
        sprites.push_back({{static_cast<int>(p->x - w / 2), static_cast<int>(p->y - h / 2), w, h}, p->color});
    }

    std::unique_ptr<SDL_Surface, SdlDeleter> dest(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(dest ? SDL_CreateSoftwareRenderer(dest.get()) : nullptr);
    std::unique_ptr<SDL_Texture, SdlDeleter> texture(
        renderer ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite,
                                     kSprite)
                 : nullptr);
    const std::vector<uint32_t> puff = PuffPixels();
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, puff.data(), kSprite * 4) != 0 ||
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest) != 0) {
        state.SkipWithError((std::string("SDL: ") + SDL_GetError()).c_str());
        return;
    }
    for (auto _ : state) {
        for (const Sprite& s : sprites) {
            SDL_SetTextureColorMod(texture.get(), static_cast<Uint8>(s.color.red), static_cast<Uint8>(s.color.green),
                                   static_cast<Uint8>(s.color.blue));
            SDL_SetTextureAlphaMod(texture.get(), static_cast<Uint8>(s.color.alpha));
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &s.rect);
        }
        SDL_RenderFlush(renderer.get());
        benchmark::DoNotOptimize(dest->pixels);
        benchmark::ClobberMemory();
    }
    Count(state, scene.System());
}

const char* const kRows[] = {"Update", "Draw", "Frame"};

class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        rates_.Add(runs);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[200];
        std::snprintf(line, sizeof line, "\n%-16s %14s %14s %12s %12s %8s\n", "5,000 particles", "ours /ms",
                      "sdl /ms", "ours ms", "sdl ms", "ours/sdl");
        out << line;
        for (const char* row : kRows) {
            const double ours = rates_.PerSecond(std::string(row) + "/ours") / 1000;
            const double sdl = rates_.PerSecond(std::string(row) + "/sdl") / 1000;
            if (ours <= 0) continue;
            const auto perMs = [](double v) { return v > 0 ? Figure(v, 0) : std::string("-"); };
            const auto ms = [](double v) { return v > 0 ? Figure(kLive / v, 3) : std::string("-"); };
            std::snprintf(line, sizeof line, "%-16s %14s %14s %12s %12s %8s\n", row, perMs(ours).c_str(),
                          perMs(sdl).c_str(), ms(ours).c_str(), ms(sdl).c_str(),
                          sdl > 0 ? Figure(ours / sdl, 2).c_str() : "-");
            out << line;
        }
        out << "(particles per millisecond, the milliseconds 5,000 particles take, and ours / SDL's software "
               "renderer; the goal is a whole busy frame within 16.7 ms, 60 frames a second)\n";
        out.flush();
    }

private:
    MedianRates rates_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    }
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;

    bench::Reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    const auto add = [&](const char* name, auto run) {
        auto* b = benchmark::RegisterBenchmark(name, run);
        b->Unit(benchmark::kMicrosecond);
        if (!minTimeGiven) b->MinTime(0.2);
        if (!repetitionsGiven) b->Repetitions(3);
    };
    add("Update/ours", [](benchmark::State& s) { bench::RunUpdate(s); });
    add("Draw/ours", [](benchmark::State& s) { bench::RunOursDraw(s, false); });
    add("Draw/sdl", [](benchmark::State& s) { bench::RunSdlDraw(s); });
    add("Frame/ours", [](benchmark::State& s) { bench::RunOursDraw(s, true); });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
