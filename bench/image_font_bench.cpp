// Time to measure and draw one 40-character line of image-font text into a 1024 x 768 software image (the
// Time column is microseconds per line): one layer drawn from its own picture, the same layer scaled (its picture rebuilt once,
// then reused), and two layers (a shadow under the letters), each in normal and additive mode.
//
//   image_font_bench                                  every row
//   image_font_bench --benchmark_filter=Draw/shadow   one row

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "graphics/fonts/font_data.h"
#include "graphics/fonts/image_font.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"

namespace {

// Cells are 9 x 14 and cover the codes 32 to 126 in order, so the picture is one strip 855 pixels
// wide. WriteDescription must give each character a width that matches kCellWidth.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 14;
constexpr int kFirst = 32;
constexpr int kCount = 95;  // printable ASCII
const std::u16string kLine = u"Two flat whites, one croissant: 4.50 EUR";  // 40 characters

// A made-up face: every printable character a box of its own dotted pattern, antialiased at the edges.
std::string WritePicture(const std::string& folder) {
    ImageLib::Image picture;
    picture.Allocate(kCellWidth * kCount, kCellHeight);
    uint32_t* bits = picture.GetBits();
    for (int c = 0; c < kCount; ++c) {
        // Only rows 2 to 12 and columns 1 to 7 of each cell are written.
        for (int y = 2; y < kCellHeight - 1; ++y) {
            for (int x = 1; x < kCellWidth - 1; ++x) {
                const bool edge = x == 1 || x == kCellWidth - 2 || y == 2 || y == kCellHeight - 2;
                // Adding c * 7 gives each character a different dot pattern. For c = 0, x = 1, y =
                // 2: (0 + 3 + 2) % 5 = 0, so that pixel is on.
                const bool on = ((c * 7 + x * 3 + y) % 5) < 3;
                const uint32_t alpha = !on ? 0 : edge ? 0x80 : 0xFF;
                // Each pixel is stored as white with the coverage in the top byte. Character c
                // starts c * 9 pixels along the row.
                bits[y * picture.GetWidth() + c * kCellWidth + x] = alpha << 24 | 0xFFFFFF;
            }
        }
    }
    const std::string path = folder + "/glyphs.png";
    WritePngImage(path, picture);
    return path;
}

std::string WriteDescription(const std::string& folder) {
    std::u16string chars = u"(";
    std::u16string widths = u"(";
    for (int c = 0; c < kCount; ++c) {
        const char16_t ch = static_cast<char16_t>(kFirst + c);
        // A single quote cannot sit inside single quotes, so it is wrapped in double quotes. A
        // backslash is doubled, so it becomes '\\'.
        chars += ch == u'\'' ? u"\"'\" " : u"'" + std::u16string(1, ch) + (ch == u'\\' ? u"\\" : u"") + u"' ";
        widths += u"9 ";
    }
    chars += u")";
    widths += u")";
    // Shadow is a copy of Main, moved by (1, 1) and drawn before it as black at 0.6. Because it
    // requires the 'shadow' tag, only the rows where Draw adds that tag pay for it.
    const std::u16string text =
        u"SetDefaultPointSize 14;\n"
        u"Define Chars " + chars + u";\n"
        u"CreateHorzSpanRectList Cells (0 0 0 14) " + widths + u";\n"
        u"CreateLayer Main; LayerSetImage Main 'glyphs.png'; LayerSetImageMap Main Chars Cells;\n"
        u"LayerSetCharWidths Main Chars " + widths + u"; LayerSetAscent Main 12; LayerSetPointSize Main 14;\n"
        u"LayerSetKerningPairs Main ('Tw' 'fl') (-1 -1);\n"
        u"CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 1); LayerSetBaseOrder Shadow -1;\n"
        u"LayerSetColorMult Shadow (0 0 0 0.6); LayerRequireTags Shadow ('shadow');\n";
    // The text is written as UTF-16 with the low byte first and no byte-order mark. For example,
    // 'S' (0x0053) becomes the bytes 0x53, 0x00.
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    const std::string path = folder + "/font.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // ImageFont reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct Fixture {
    Fixture() {
        // mkdtemp fills in the XXXXXX inside this array, and folder keeps a copy of the name.
        char pattern[] = "/tmp/quillory-image-font-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // The returned path is not needed, because the description names 'glyphs.png' relative to
        // font.txt in the same folder.
        WritePicture(folder);
        description = WriteDescription(folder);
        screen.Create(1024, 768);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The factory is a function-local static, so it outlives the app that points at it.
    static Plix::AppServices Services() {
        static Plix::SoftwareImageFactory factory;
        Plix::AppServices services;
        services.images = &factory;
        return services;
    }
    // Members are built in declaration order: app before screen, which is handed &app. Both exist
    // before the constructor body calls screen.Create.
    Plix::PlixAppBase app{Services()};
    std::string folder;
    std::string description;
    Plix::MemoryImage screen{&app};
};

// The fixture is built on the first run that needs it and shared by every row. At exit its
// destructor deletes the temporary folder.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Draw(benchmark::State& state, int pointSize, bool shadow, int mode) {
    Fixture& f = Shared();
    // The font is loaded from the file once per row, outside the timed loop.
    Plix::ImageFont font(&f.app, f.description);
    if (!font.mFontData->mLoaded) {
        state.SkipWithError("the font description did not load");
        return;
    }
    font.SetPointSize(pointSize);
    if (shadow) font.AddTag("shadow");
    Plix::Graphics g(&f.screen);
    g.SetDrawMode(mode);
    // The line moves down 16 pixels per draw: 20, 36, … 740, then back to 20. The lowest line ends
    // at 754, inside the 768-pixel screen.
    int y = 20;
    for (auto _ : state) {
        font.DrawString(g, 8, y, kLine, Color(250, 230, 200), Rect());
        y = y >= 740 ? 20 : y + 16;
    }
}

void Measure(benchmark::State& state) {
    Fixture& f = Shared();
    Plix::ImageFont font(&f.app, f.description);
    int width = 0;
    for (auto _ : state) {
        width += font.GetStringWidth(kLine);
        // This keeps the width calls from being optimised away.
        benchmark::DoNotOptimize(width);
    }
}

}  // namespace

BENCHMARK_CAPTURE(Draw, own_picture/normal, 14, false, DrawModeNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, own_picture/additive, 14, false, DrawModeAdditive)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, scaled_21pt/normal, 21, false, DrawModeNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, shadow/normal, 14, true, DrawModeNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, shadow/additive, 14, true, DrawModeAdditive)->Unit(benchmark::kMicrosecond);
BENCHMARK(Measure)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bool minTimeGiven = false;
    // If start-up fails, the program returns 1 before any benchmark runs.
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
