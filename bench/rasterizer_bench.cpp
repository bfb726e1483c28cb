// Throughput of the rasteriser: every filler the driver can select, per pixel format, on full-screen quads,
// sprites and particles, and a matrix blit, each timed through the whole driver (RasterizeTriangleStrip, one
// strip per quad) next to SDL2's software renderer drawing the same triangles with the same texels. Items are
// covered pixels. Quads are placed as the image blits place them (corners half a pixel up-left of the pixel
// centres). The members that row kernels draw also run at each vector level forced (ours-<level>/...). Each
// benchmark runs 3 times and the tables take the median, unless --benchmark_repetitions says otherwise; every
// cell where ours is behind the peer is marked.
//
// Reading the peer's figures: SDL 2.26 recognises an axis-aligned textured quad and draws it with its
// surface blitter (full, sprite0, particle, and linear scaling there); any other triangle goes through its
// triangle filler, which samples the nearest texel only (sprite30, blit256).
//
//   rasterizer_bench                                   everything (a few minutes), then the summary tables
//   rasterizer_bench --benchmark_filter='RGB565/(TA|blend)/a128'
//                                                      a subset: our TA and the peer's blend (peer/<format>/<draw>/...)
//   rasterizer_bench --benchmark_min_time=0.5          steadier figures (the default is 0.05 s per run)

#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/bench_scene.h"
#include "bench/sdl_peer.h"
#include "bench/summary_reporter.h"
#include "rasterizer/triangle_driver.h"
#include "rasterizer/simd/simd_level.h"
#include "rasterizer/triangle_fillers.h"

namespace bench {
namespace {

struct Format {
    const char* name;
    int32_t code;
    uint32_t sdlFormat;
    int bytesPerPixel;
    uint32_t background;  // 0x336699 opaque, packed for the format
};

const Format kFormats[] = {
    {"ARGB8888", kRasterFormatARGB8888, SDL_PIXELFORMAT_ARGB8888, 4, 0xFF336699u},
    {"xRGB888", kRasterFormatXRGB888, SDL_PIXELFORMAT_RGB888, 4, 0xFF336699u},
    {"RGB565", kRasterFormatRGB565, SDL_PIXELFORMAT_RGB565, 2, 0x3333u},
};

// What decides whether a member blends: nothing (opaque texture, white-ish vertices), the texel alpha, or
// the vertex alpha of the untextured members.
enum class Regime { Opaque, TexelAlpha, VertexAlpha };

struct Member {
    const char* name;
    int flags;
    Regime regime;
    PeerDraw peer;
};

constexpr int T = kFillerTextured, A = kFillerAlpha, G = kFillerVertexColours, M = kFillerModulate,
              F = kFillerBilinear;

// Every member the driver selects: bilinear always comes with alpha, so T/TM/TG/TGM have no F partner.
const Member kMembers[] = {
    {"G", G, Regime::VertexAlpha, PeerDraw::Fill},
    {"GM", G | M, Regime::VertexAlpha, PeerDraw::Fill},
    {"T", T, Regime::Opaque, PeerDraw::Copy},
    {"TM", T | M, Regime::Opaque, PeerDraw::CopyTint},
    {"TG", T | G, Regime::Opaque, PeerDraw::CopyColours},
    {"TGM", T | G | M, Regime::Opaque, PeerDraw::CopyColours},
    {"TA", T | A, Regime::TexelAlpha, PeerDraw::Blend},
    {"TAF", T | A | F, Regime::TexelAlpha, PeerDraw::Blend},
    {"TAM", T | A | M, Regime::TexelAlpha, PeerDraw::BlendTint},
    {"TAMF", T | A | M | F, Regime::TexelAlpha, PeerDraw::BlendTint},
    {"TAG", T | A | G, Regime::TexelAlpha, PeerDraw::BlendColours},
    {"TAGF", T | A | G | F, Regime::TexelAlpha, PeerDraw::BlendColours},
    {"TAGM", T | A | G | M, Regime::TexelAlpha, PeerDraw::BlendColours},
    {"TAGMF", T | A | G | M | F, Regime::TexelAlpha, PeerDraw::BlendColours},
};

const Shape kShapes[] = {Shape::FullScreen, Shape::Sprite0, Shape::Sprite30, Shape::Particle};

std::vector<int> Alphas(Regime regime) {
    switch (regime) {
        case Regime::Opaque: return {255};
        case Regime::TexelAlpha: return {0, 128, 255};
        case Regime::VertexAlpha: return {128, 255};
    }
    return {};
}

std::string AlphaLabel(Regime regime, int alpha) {
    if (regime == Regime::Opaque) return "opaque";
    std::string label(1, regime == Regime::TexelAlpha ? 'a' : 'v');
    label += std::to_string(alpha);
    return label;
}

// The destination, every pixel the background colour (room for 32-bit pixels; 16-bit ones go two a word).
std::vector<uint32_t> Target(const Format& format) {
    const uint32_t word = format.bytesPerPixel == 4 ? format.background : format.background * 0x10001u;
    return std::vector<uint32_t>(static_cast<size_t>(kTargetWidth) * kTargetHeight, word);
}

const FillerColor kWhite{255, 255, 255, 255};
const FillerColor kTint{kTintA, kTintR, kTintG, kTintB};

void SetCounters(benchmark::State& state, const Scene& scene) {
    state.SetItemsProcessed(state.iterations() * scene.coveredPixels);
    state.counters["per_tri"] = benchmark::Counter(static_cast<double>(scene.Triangles()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The member through the whole driver, as the program draws: each quad of the scene a four-vertex strip to
// RasterizeTriangleStrip, whose flags (texture, its alpha flag, vertex colours, a tint, bilinear) select the
// member's filler.
void RunMember(benchmark::State& state, const Format& format, const Member& member, int alpha, Shape shape) {
    const Scene& scene = GetScene(shape);
    const int vertexAlpha = member.regime == Regime::VertexAlpha ? alpha : 255;
    std::vector<RasterVertex> strips;
    for (const BenchQuad& q : scene.quads) {
        for (int k : {0, 1, 3, 2}) strips.push_back(RasterVertex{q.x[k], q.y[k], q.u[k], q.v[k], CornerColour(k, vertexAlpha)});
    }
    const std::vector<uint32_t>& texels = GetTexels(shape, member.regime == Regime::TexelAlpha ? alpha : 255);
    RasterTexture texture;
    texture.texels = texels.data();
    texture.width = scene.textureWidth;
    texture.height = scene.textureHeight;
    texture.hasAlpha = member.flags & A;
    RasterTexture* const textured = (member.flags & T) ? &texture : nullptr;
    const FillerColor& colour = (member.flags & M) ? kTint : kWhite;
    std::vector<uint32_t> pixels = Target(format);
    const RasterTarget target{pixels.data(), kTargetWidth * format.bytesPerPixel, format.code,
                              RasterRect{0, 0, kTargetWidth, kTargetHeight}};
    const bool bilinear = member.flags & F, vertexColours = member.flags & G;

    for (auto _ : state) {
        for (size_t i = 0; i + 3 < strips.size(); i += 4)
            RasterizeTriangleStrip(&strips[i], 4, textured, colour, 0, target, bilinear, vertexColours);
        benchmark::ClobberMemory();
    }
    SetCounters(state, scene);
}

// The timed loop of a four-vertex strip through the whole driver onto a fresh target of the format.
void DrawStrips(benchmark::State& state, const Format& format, RasterVertex (&strip)[4], RasterTexture& texture,
                const FillerColor& colour, bool bilinear) {
    std::vector<uint32_t> pixels = Target(format);
    const RasterTarget target{pixels.data(), kTargetWidth * format.bytesPerPixel, format.code,
                              RasterRect{0, 0, kTargetWidth, kTargetHeight}};
    for (auto _ : state) {
        RasterizeTriangleStrip(strip, 4, &texture, colour, 0, target, bilinear, false);
        benchmark::ClobberMemory();
    }
}

// The whole driver: a four-vertex strip clipped, converted and filled, as an image drawn through a matrix.
void RunDriverBlit(benchmark::State& state, const Format& format, bool bilinear, int alpha) {
    const Scene& scene = GetScene(Shape::Blit256);
    const BenchQuad& q = scene.quads.front();
    RasterVertex strip[4];
    int n = 0;
    for (int k : {0, 1, 3, 2}) strip[n++] = RasterVertex{q.x[k], q.y[k], q.u[k], q.v[k], 0xFFFFFFFFu};
    const std::vector<uint32_t>& texels = GetTexels(Shape::Blit256, alpha);
    RasterTexture texture;
    texture.texels = texels.data();
    texture.width = scene.textureWidth;
    texture.height = scene.textureHeight;
    texture.hasAlpha = true;
    DrawStrips(state, format, strip, texture, kWhite, bilinear);
    SetCounters(state, scene);
}

// The briefing's dialog as it fades: a 640 x 580 panel, opaque but for its corners, rounded off through a rim a few
// pixels wide, drawn 1:1 through the driver with a global colour of alpha `fade` (255: none), from straight ARGB
// texels or from the premultiplied words the 2-D road holds its pictures in. Items are the panel's pixels.
constexpr int kDialogWidth = 640, kDialogHeight = 580;

std::vector<uint32_t> DialogTexels(bool premultiplied) {
    std::vector<uint32_t> texels(static_cast<size_t>(kDialogWidth) * kDialogHeight);
    constexpr double kRadius = 24.0;
    for (int y = 0; y < kDialogHeight; ++y) {
        for (int x = 0; x < kDialogWidth; ++x) {
            const double dx = std::max({kRadius - x - 0.5, x + 0.5 - (kDialogWidth - kRadius), 0.0});
            const double dy = std::max({kRadius - y - 0.5, y + 0.5 - (kDialogHeight - kRadius), 0.0});
            const double inside = kRadius - std::sqrt(dx * dx + dy * dy);
            const uint32_t a = inside <= 0 ? 0 : inside >= 3 ? 255 : static_cast<uint32_t>(inside * 85);
            const uint32_t c = 0xE8D2A0u ^ static_cast<uint32_t>((x * 7 + y * 13) & 0x1F);
            const uint32_t q = a + 1;
            texels[static_cast<size_t>(y) * kDialogWidth + x] =
                a << 24 | (premultiplied && a < 255 ? (((c & 0xFF00FFu) * q >> 8) & 0xFF00FFu) | (((c & 0xFF00u) * q >> 8) & 0xFF00u)
                                                    : c);
        }
    }
    return texels;
}

// A picture with clear pixels drawn nearest onto the box (x0, y0) - (x1, y1), faded by `fade`.
void DrawPicture(benchmark::State& state, const Format& format, float x0, float y0, float x1, float y1,
                 const std::vector<uint32_t>& texels, int width, int height, bool premultiplied, int fade) {
    RasterVertex strip[4] = {{x0, y0, 0, 0, 0xFFFFFFFFu}, {x1, y0, 1, 0, 0xFFFFFFFFu},
                             {x0, y1, 0, 1, 0xFFFFFFFFu}, {x1, y1, 1, 1, 0xFFFFFFFFu}};
    RasterTexture texture;
    texture.texels = texels.data();
    texture.width = width;
    texture.height = height;
    texture.hasAlpha = true;
    texture.hasTrans = true;
    texture.premultiplied = premultiplied;
    DrawStrips(state, format, strip, texture, FillerColor{fade, 255, 255, 255}, false);
}

void RunDialog(benchmark::State& state, const Format& format, int fade, bool premultiplied) {
    const float x0 = 192 - 0.5f, y0 = 94 - 0.5f;
    DrawPicture(state, format, x0, y0, x0 + kDialogWidth, y0 + kDialogHeight, DialogTexels(premultiplied),
                kDialogWidth, kDialogHeight, premultiplied, fade);
    state.SetItemsProcessed(state.iterations() * kDialogWidth * kDialogHeight);
}

// A splash stamped onto the screen: a 520 x 160 ribbon, opaque but for a rim three pixels wide, scaled by `scale`
// about the screen's centre without turning (its rows never march one texel per pixel), nearest, with a global
// alpha `fade`. Items are the screen pixels the ribbon covers.
void RunStamp(benchmark::State& state, const Format& format, float scale, int fade) {
    constexpr int kWidth = 520, kHeight = 160;
    std::vector<uint32_t> texels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double edge = std::min({x + 0.5, kWidth - x - 0.5, y + 0.5, kHeight - y - 0.5});
            const uint32_t a = edge >= 3 ? 255 : static_cast<uint32_t>(edge * 85);
            texels[static_cast<size_t>(y) * kWidth + x] = a << 24 | (0x803020u ^ static_cast<uint32_t>((x * 7 + y * 13) & 0x1F));
        }
    }
    const float cx = kTargetWidth / 2.0f, cy = kTargetHeight / 2.0f, hw = kWidth * scale / 2, hh = kHeight * scale / 2;
    DrawPicture(state, format, cx - hw, cy - hh, cx + hw, cy + hh, texels, kWidth, kHeight, false, fade);
    const double covered = std::min<double>(kWidth * scale, kTargetWidth) * std::min<double>(kHeight * scale, kTargetHeight);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * covered));
}

struct Registrar {
    SummaryReporter& reporter;
    double minTime;  // 0: leave it to --benchmark_min_time
    bool repeat;     // 3 repetitions (false: leave it to --benchmark_repetitions)
    std::set<std::string> peers;

    void Timed(benchmark::internal::Benchmark* b) const {
        if (minTime > 0) b->MinTime(minTime);
        if (repeat) b->Repetitions(3);
    }

    void Peer(const Format& format, PeerDraw draw, int alpha, Shape shape, bool linear, const std::string& name) {
        if (!peers.insert(name).second) return;
        Timed(benchmark::RegisterBenchmark(name.c_str(), [&format, draw, alpha, shape, linear](benchmark::State& s) {
            RunPeer(s, format.sdlFormat, draw, alpha, shape, linear);
        }));
    }

    void Ours(const Format& format, const bench::Member& member, int alpha, Shape shape,
                const std::string& name, Plix::simd::Level level) const {
        Timed(benchmark::RegisterBenchmark(name.c_str(), [&format, &member, alpha, shape, level](benchmark::State& s) {
            const Plix::simd::Level before = Plix::simd::ForceLevel(level);
            RunMember(s, format, member, alpha, shape);
            Plix::simd::ForceLevel(before);
        }));
    }

    void All() {
        for (const Format& format : kFormats) {
            for (Shape shape : kShapes) {
                for (const Member& member : kMembers) {
                    for (int alpha : Alphas(member.regime)) {
                        const std::string label = AlphaLabel(member.regime, alpha);
                        const std::string ours = std::string("ours/") + format.name + "/" + member.name + "/" +
                                                 label + "/" + ShapeName(shape);
                        Ours(format, member, alpha, shape, ours, Plix::simd::ActiveLevel());
                        const bool linear = member.flags & F;
                        const std::string peer = std::string("peer/") + format.name + "/" + PeerDrawName(member.peer) +
                                                 (linear ? "+linear" : "") + "/" + label + "/" + ShapeName(shape);
                        Peer(format, member.peer, alpha, shape, linear, peer);
                        reporter.AddPair({"Fillers", std::string(format.name) + " " + member.name + " " + label,
                                          ShapeName(shape), ours, peer, true, shape == Shape::Particle});
                        // The members a row kernel draws, at each vector level (on RGB565 the texel-alpha ones).
                        const bool spans = (format.bytesPerPixel == 4 || (member.flags & A) != 0) &&
                                           (shape == Shape::FullScreen || shape == Shape::Sprite0);
                        if (!spans || (member.flags & G) != 0 || member.flags == (T | F) ||
                            member.flags == (T | A | M | F)) {
                            continue;
                        }
                        for (Plix::simd::Level level : {Plix::simd::Level::Scalar, Plix::simd::Level::Sse2,
                                                        Plix::simd::Level::Avx2}) {
                            if (static_cast<int>(level) > static_cast<int>(Plix::simd::CpuLevel())) continue;
                            const std::string levelName = Plix::simd::LevelName(level);
                            const std::string forced = std::string("ours-") + levelName + "/" + format.name + "/" +
                                                       member.name + "/" + label + "/" + ShapeName(shape);
                            Ours(format, member, alpha, shape, forced, level);
                            reporter.AddPair({"Texel spans at each vector level (forced)",
                                              std::string(format.name) + " " + member.name + " " + label + " " +
                                                  ShapeName(shape),
                                              levelName, forced, peer, true, false});
                        }
                    }
                }
            }
        }
        for (const Format& format : kFormats) {
            for (int alpha : {128, 255}) {
                for (bool bilinear : {false, true}) {
                    const std::string member = bilinear ? "TAF" : "TA";
                    const std::string label = AlphaLabel(Regime::TexelAlpha, alpha);
                    const std::string ours = std::string("ours/") + format.name + "/driver-" + member + "/" + label +
                                             "/" + ShapeName(Shape::Blit256);
                    Timed(benchmark::RegisterBenchmark(ours.c_str(),
                                                            [&format, bilinear, alpha](benchmark::State& s) {
                                                                RunDriverBlit(s, format, bilinear, alpha);
                                                            }));
                    const std::string peer = std::string("peer/") + format.name + "/blend" +
                                             (bilinear ? "+linear" : "") + "/" + label + "/" +
                                             ShapeName(Shape::Blit256);
                    Peer(format, PeerDraw::Blend, alpha, Shape::Blit256, bilinear, peer);
                    reporter.AddPair({"Matrix blit through RasterizeTriangleStrip (256 x 256 sprite, x1.25, 30 deg)",
                                      std::string(format.name) + " " + member + " " + label,
                                      ShapeName(Shape::Blit256), ours, peer, true, false});
                }
            }
        }
        // The stamped splash at the best vector level against the per-pixel loop.
        for (const Format& format : kFormats) {
            for (float scale : {2.0f, 1.25f}) {
                for (int fade : {255, 160}) {
                    const std::string label = "x" + std::to_string(scale).substr(0, 4) + "/fade" + std::to_string(fade);
                    const std::string ours = std::string("ours/") + format.name + "/stamp/" + label;
                    const std::string loop = std::string("ours-scalar/") + format.name + "/stamp/" + label;
                    for (const bool scalar : {false, true}) {
                        const std::string& name = scalar ? loop : ours;
                        Timed(benchmark::RegisterBenchmark(name.c_str(), [&format, scale, fade, scalar](benchmark::State& s) {
                            const Plix::simd::Level before =
                                Plix::simd::ForceLevel(scalar ? Plix::simd::Level::Scalar : Plix::simd::ActiveLevel());
                            RunStamp(s, format, scale, fade);
                            Plix::simd::ForceLevel(before);
                        }));
                    }
                    reporter.AddPair({"A 520 x 160 splash stamped (scaled, not turned) through RasterizeTriangleStrip, "
                                      "against the per-pixel loop",
                                      std::string(format.name) + " " + label, "stamp", ours, loop, true, false});
                }
            }
        }
        // The fading dialog: each form of its texels at the best vector level against the same straight texels
        // through the per-pixel loop (the scalar level), which is how every faded picture was drawn before the
        // tinted spans.
        for (const Format& format : kFormats) {
            if (format.bytesPerPixel != 4) continue;
            for (int fade : {255, 192, 64}) {
                const std::string label = "fade" + std::to_string(fade);
                const std::string loop = std::string("ours-scalar/") + format.name + "/dialog-straight/" + label;
                Timed(benchmark::RegisterBenchmark(loop.c_str(), [&format, fade](benchmark::State& s) {
                    const Plix::simd::Level before = Plix::simd::ForceLevel(Plix::simd::Level::Scalar);
                    RunDialog(s, format, fade, false);
                    Plix::simd::ForceLevel(before);
                }));
                for (bool premultiplied : {false, true}) {
                    const std::string texels = premultiplied ? "premultiplied" : "straight";
                    const std::string ours =
                        std::string("ours/") + format.name + "/dialog-" + texels + "/" + label;
                    Timed(benchmark::RegisterBenchmark(ours.c_str(), [&format, fade, premultiplied](benchmark::State& s) {
                        RunDialog(s, format, fade, premultiplied);
                    }));
                    reporter.AddPair({"A 640 x 580 dialog fading through RasterizeTriangleStrip (1:1), against the "
                                      "per-pixel loop",
                                      std::string(format.name) + " " + label, texels, ours, loop, true, false});
                }
            }
        }
    }
};

}  // namespace
}  // namespace bench

namespace bench {
namespace {
bool RepetitionsGiven(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) return true;
    }
    return false;
}
}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const bool repetitionsGiven = bench::RepetitionsGiven(argc, argv);  // read before the flags are taken out
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;

    bench::SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                          : benchmark::ConsoleReporter::OO_Tabular);
    bench::Registrar registrar{reporter, minTimeGiven ? 0.0 : 0.05, !repetitionsGiven, {}};
    registrar.All();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
