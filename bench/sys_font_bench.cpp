// Time to draw one 40-character line of system-font text into a 1024 x 768 software image (the Time column is
// microseconds per line), beside SDL2_ttf rendering the same string in the same face and size
// (TTF_RenderUTF8_Blended) and blitting it onto a 32-bit surface of the same size.
//   new_text: a different line every time (the glyphs are cached, the line is composed anew)
//   same_text: the same line again (as labels are redrawn each frame)
//
//   sys_font_bench                                  every row
//   sys_font_bench --benchmark_filter=SdlTtf        one peer

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "framework/draw/graphics.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/software/memory_image.h"
#include "platform/fonts/font_face.h"

namespace {

constexpr int kPoints = 12;
const std::u16string kLine = u"Two flat whites, one croissant: 4.50 EUR";  // 40 characters
const char* const kLineUtf8 = "Two flat whites, one croissant: 4.50 EUR";

// Forty variants of the line (one character changed) so that "new text" never repeats within the kept lines.
std::u16string Variant(int i) {
    std::u16string text = kLine;
    text[static_cast<size_t>(i % 40)] = static_cast<char16_t>(u'A' + (i / 40) % 26);
    return text;
}

std::string Utf8Variant(int i) {
    std::string text = kLineUtf8;
    text[static_cast<size_t>(i % 40)] = static_cast<char>('A' + (i / 40) % 26);
    return text;
}

void SysFontDraw(benchmark::State& state, bool sameText) {
    Plix::MemoryImage screen(nullptr);
    std::vector<uint32_t> pixels(1024 * 768, 0xFF203040);
    screen.SetBits(pixels.data(), 1024, 768, true);
    Plix::Graphics g(&screen);
    Plix::SysFont font("DejaVu Sans", kPoints);
    g.SetFont(&font);
    g.SetColor(Color(250, 240, 200));
    int i = 0;
    for (auto _ : state) {
        g.DrawString(sameText ? kLine : Variant(i++), 20, 300);
    }
    benchmark::DoNotOptimize(screen.GetBits()[300 * 1024 + 30]);
}

void SdlTtfDraw(benchmark::State& state, bool sameText) {
    if (TTF_Init() != 0) {
        state.SkipWithError("TTF_Init failed");
        return;
    }
    // The same face file and em size the system font uses.
    auto face = plat::FontFace::open("DejaVu Sans", false, false, Plix::SysFont::PixelSize(kPoints));
    TTF_Font* font = face ? TTF_OpenFontDPI(face->file().c_str(), kPoints, 96, 96) : nullptr;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!font || !screen) {
        state.SkipWithError("cannot open the face or the surface");
    } else {
        SDL_FillRect(screen, nullptr, 0xFF203040);
        const SDL_Color colour{250, 240, 200, 255};
        int i = 0;
        for (auto _ : state) {
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, sameText ? kLineUtf8 : Utf8Variant(i++).c_str(), colour);
            SDL_Rect at{20, 300 - TTF_FontAscent(font), 0, 0};
            SDL_BlitSurface(line, nullptr, screen, &at);
            SDL_FreeSurface(line);
        }
    }
    if (font) TTF_CloseFont(font);
    if (screen) SDL_FreeSurface(screen);
    TTF_Quit();
}

void Measure(benchmark::State& state) {
    Plix::SysFont font("DejaVu Sans", kPoints);
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.GetStringWidth(kLine));
    }
}

}  // namespace

BENCHMARK_CAPTURE(SysFontDraw, new_text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SysFontDraw, same_text, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SdlTtfDraw, new_text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SdlTtfDraw, same_text, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(Measure)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
