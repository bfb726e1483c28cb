#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "framework/draw/graphics.h"
#include "graphics/fonts/glyph_cache.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/software/memory_image.h"
#include "platform/fonts/font_face.h"

namespace {

using Plix::Graphics;
using Plix::MemoryImage;

using Plix::SysFont;

// The sum of FreeType's own advances for the code points, loading each glyph from the matched file the way the
// fonts do: the judge of the widths.
int FreeTypeWidth(const SysFont& font, const std::u32string& text) {
    auto face = plat::FontFace::open(font.GetFaceName(), false, false, font.GetPixelSize());
    FT_Library lib = nullptr;
    FT_Face ft = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, face->file().c_str(), face->faceIndex(), &ft), 0);
    EXPECT_EQ(FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(font.GetPixelSize())), 0);
    int width = 0;
    for (char32_t c : text) {
        EXPECT_EQ(FT_Load_Char(ft, c, plat::FontFace::loadFlags()), 0);
        width += static_cast<int>(ft->glyph->advance.x / 64);
    }
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
    return width;
}

// Whether the pixel is opaque and each channel within one step of rgb: the software blit of an image with
// partial alpha rounds fully covered pixels down by at most one.
bool IsOpaque(uint32_t pixel, uint32_t rgb) {
    if (pixel >> 24 != 0xFF) return false;
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(rgb >> shift & 0xFF);
        if (a - b > 1 || b - a > 1) return false;
    }
    return true;
}

struct Canvas {
    explicit Canvas(int w, int h) : image(nullptr) {
        std::vector<uint32_t> clear(static_cast<size_t>(w * h), 0);
        image.SetBits(clear.data(), w, h, true);
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * image.width + x]; }
    // Bounding box of the pixels with any alpha; empty when none.
    Rect Inked() {
        int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (At(x, y) >> 24) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        }
        return x1 < 0 ? Rect() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    // The columns whose pixels carry the colour (rgb) with full alpha.
    std::vector<int> ColumnsOf(uint32_t rgb) {
        std::vector<int> columns;
        for (int x = 0; x < image.width; ++x) {
            for (int y = 0; y < image.height; ++y) {
                if (IsOpaque(At(x, y), rgb)) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }
    MemoryImage image;
};

TEST(SysFont, WidthsAreFreeTypesAdvances) {
    struct Case {
        const char* face;
        int points;
        std::u16string text;
        std::u32string codePoints;
    };
    const Case cases[] = {
        {"DejaVu Sans", 12, u"Quillory caf\u00e9, 1-2-3!", U"Quillory caf\u00e9, 1-2-3!"},
        {"DejaVu Sans", 7, u"iiiWWW mmm", U"iiiWWW mmm"},
        {"Arial", 16, u"The quick brown fox", U"The quick brown fox"},
        {"Arial", 10, u"AVAVA To", U"AVAVA To"},  // no kerning
        {"DejaVu Sans", 12, u"a\U0001F600b", U"a\U0001F600b"},  // a surrogate pair is one character
    };
    for (const Case& c : cases) {
        SysFont font(c.face, c.points);
        SCOPED_TRACE(font.GetFaceName());
        EXPECT_EQ(font.GetStringWidth(c.text), FreeTypeWidth(font, c.codePoints));
    }
}

TEST(SysFont, ArialRequestsMeasureWithArialsWidths) {
    // Design widths (of 2048 per em) that the metric-compatible stand-in shares with the face it stands for.
    const auto units = [](char16_t c) {
        switch (c) {
            case u' ': case u't': case u',': case u'.': return 569;
            case u'i': case u'l': return 455;
            case u'W': return 1933;
            case u'H': return 1479;
            case u'T': return 1251;
            case u'r': return 682;
            case u'c': case u's': case u'y': case u'x': return 1024;
            default: return 1139;  // a b d e g h n o p q u, the digits
        }
    };
    for (int points : {9, 12, 18}) {
        SysFont font("Arial", points);
        ASSERT_EQ(font.GetFaceName(), "Liberation Sans");
        for (std::u16string text : {u"Hello, World", u"Tea costs 30.", u"Wheat in sync"}) {
            int expected = 0;
            for (char16_t c : text) expected += (units(c) * font.GetPixelSize() + 1024) / 2048;
            EXPECT_EQ(font.GetStringWidth(text), expected) << points;
        }
    }
}

TEST(SysFont, MetricsAndWidthRules) {
    EXPECT_EQ(SysFont::PixelSize(12), 16);
    EXPECT_EQ(SysFont::PixelSize(9), 12);
    EXPECT_EQ(SysFont::PixelSize(10), 13);  // 13.33 rounds down
    EXPECT_EQ(SysFont::PixelSize(-12), 16);
    EXPECT_EQ(SysFont::PixelSize(0), 16);

    SysFont font("DejaVu Sans", 12, true);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetDescent(), 0);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0);
    EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(font.GetStringWidth(u""), 0);
    EXPECT_LT(font.GetCharWidth(u'i'), font.GetCharWidth(u'W'));
    EXPECT_EQ(font.GetStringWidth(u"ab"), font.GetCharWidth(u'a') + font.GetCharWidth(u'b'));
    for (char16_t previous : {u'\0', u'A', u'T'}) {
        EXPECT_EQ(font.GetCharWidthKerned(u'V', previous), font.GetCharWidth(u'V'));
    }
}

TEST(SysFont, CloneOutlivesItsSource) {
    auto source = std::make_unique<SysFont>("Arial", 14, false, true);
    source->mDropShadow = true;
    const int width = source->GetStringWidth(u"clone");
    std::unique_ptr<Plix::Font> clone = source->Clone();
    source.reset();
    auto* sys = dynamic_cast<SysFont*>(clone.get());
    ASSERT_NE(sys, nullptr);
    EXPECT_FALSE(sys->mDropShadow);
    EXPECT_EQ(clone->GetStringWidth(u"clone"), width);
    Canvas canvas(80, 30);
    Graphics g(&canvas.image);
    g.SetFont(clone.get());
    g.DrawString(u"clone", 1, 20);
    EXPECT_GT(canvas.Inked().width, 0);
}

TEST(SysFont, CoveredPixelsAreTheTextColourAndTheRestUntouched) {
    SysFont font("DejaVu Sans", 18);
    Canvas canvas(60, 40);
    Graphics g(&canvas.image);
    g.SetFont(&font);
    g.Translate(5, 2);
    g.SetColor(Color(200, 10, 60, 64));  // the colour's alpha is not the text's
    g.DrawString(u"\u2588", 0, font.GetAscent());
    const Rect box = canvas.Inked();
    ASSERT_GT(box.width, 4);
    EXPECT_GE(box.x, 5);
    EXPECT_GE(box.y, 2);
    EXPECT_LE(box.x + box.width, 5 + font.GetCharWidth(u'\u2588'));
    EXPECT_LE(box.y + box.height, 2 + font.GetHeight());
    for (int y = box.y + 1; y < box.y + box.height - 1; ++y) {
        for (int x = box.x + 1; x < box.x + box.width - 1; ++x) {
            ASSERT_TRUE(IsOpaque(canvas.At(x, y), 0xC80A3C)) << std::hex << canvas.At(x, y) << " at " << std::dec << x << "," << y;
        }
    }

    // The same text in another colour is not the line drawn before.
    g.SetColor(Color(0, 0, 255));
    g.DrawString(u"\u2588", 0, font.GetAscent());
    EXPECT_TRUE(IsOpaque(canvas.At(box.x + box.width / 2, box.y + box.height / 2), 0x0000FF));
}

// A line drawn for the first time onto an opaque picture (the blit that copies, skips and blends whole runs)
// looks exactly as its coverage picture blitted normally: clear runs longer than a run entry holds, long
// opaque runs (an underline), and runs at the letters.
TEST(SysFont, FreshLinesDrawAsTheirCoveragePicture) {
    const struct {
        std::u16string text;
        bool underline;
    } cases[] = {
        {u"Mocha", false},
        {u"i" + std::u16string(90, u' ') + u"W", false},  // more than 255 clear pixels in a row
        {u"Flat white " + std::u16string(60, u'_') + u" 3.20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        SysFont font("DejaVu Sans", 12, false, false, c.underline);
        const int width = font.GetStringWidth(c.text);
        const int height = font.GetHeight();
        auto glyphs = Plix::GlyphCache::Get("DejaVu Sans", false, false, font.GetPixelSize());
        ASSERT_NE(glyphs, nullptr);
        std::vector<uint8_t> coverage(static_cast<size_t>(width * height), 0);
        glyphs->AddCoverage(c.text, coverage.data(), width, height, 0, font.GetAscent());
        if (c.underline) {
            const plat::FontFaceMetrics& m = glyphs->Face().metrics();
            const int top = font.GetAscent() + m.underlinePosition;
            std::fill_n(coverage.begin() + top * width, m.underlineThickness * width, uint8_t{255});
        }
        std::vector<uint32_t> line(coverage.size());
        for (size_t i = 0; i < line.size(); ++i) line[i] = coverage[i] ? uint32_t{coverage[i]} << 24 | 0x3C1E0F : 0;
        MemoryImage picture(nullptr);
        picture.SetBits(line.data(), width, height, true);

        // Whole, and cut on the left so that the blit starts inside runs.
        for (int clipLeft : {0, 7 + width / 3}) {
            SCOPED_TRACE(clipLeft);
            const int canvasWidth = width + 20;
            std::vector<uint32_t> ground(static_cast<size_t>(canvasWidth * 40), 0xFFF4E8D0);
            MemoryImage expected(nullptr), drawn(nullptr);
            expected.SetBits(ground.data(), canvasWidth, 40, true);
            drawn.SetBits(ground.data(), canvasWidth, 40, true);
            Graphics ge(&expected);
            ge.SetClipRect(clipLeft, 0, canvasWidth, 40);
            ge.DrawImage(picture, 7, 28 - font.GetAscent());
            Graphics gd(&drawn);
            gd.SetClipRect(clipLeft, 0, canvasWidth, 40);
            gd.SetFont(&font);
            gd.SetColor(Color(0x3C, 0x1E, 0x0F));
            gd.DrawString(c.text, 7, 28);
            int differing = 0, inked = 0;
            for (size_t i = 0; i < ground.size(); ++i) {
                differing += expected.GetBits()[i] != drawn.GetBits()[i];
                inked += drawn.GetBits()[i] != ground[i];
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(inked, 10);
        }
    }
}

// A character set asks for a face that writes its language when the named face does not; clones keep it.
TEST(SysFont, CharacterSetPicksAFaceThatWritesItsLanguage) {
    const char* regularOnly = "DejaVu Math TeX Gyre";
    if (SysFont(regularOnly, 12).GetFaceName() != regularOnly) GTEST_SKIP() << regularOnly << " is not installed";
    EXPECT_EQ(SysFont(nullptr, regularOnly, 12, 0, false, false, false).GetFaceName(), regularOnly);  // Western
    EXPECT_EQ(SysFont(nullptr, "DejaVu Sans", 12, 204, false, false, false).GetFaceName(), "DejaVu Sans");
    for (int charSet : {204, 161}) {  // Cyrillic, Greek
        SysFont font(nullptr, regularOnly, 12, charSet, false, false, false);
        EXPECT_NE(font.GetFaceName(), regularOnly) << charSet;
        EXPECT_NE(font.GetFaceName(), "");
        EXPECT_EQ(font.Clone()->GetStringWidth(u"\u0416\u03a9"), font.GetStringWidth(u"\u0416\u03a9"));
        EXPECT_EQ(dynamic_cast<SysFont&>(*font.Clone()).GetFaceName(), font.GetFaceName());
    }
    EXPECT_EQ(SysFont::CharSetLanguage(128), "ja");
    EXPECT_EQ(SysFont::CharSetLanguage(2), "");  // symbol: any face
}

TEST(SysFont, NothingIsDrawnForEmptyTextNoDestinationOrNoFont) {
    SysFont font("DejaVu Sans", 12);
    Canvas canvas(40, 20);
    Graphics g(&canvas.image);
    g.SetFont(&font);
    g.DrawString(u"", 2, 15);
    EXPECT_EQ(canvas.Inked().width, 0);

    Graphics measuring;  // the placeholder destination
    measuring.SetFont(&font);
    measuring.DrawString(u"text", 0, 10);
    EXPECT_EQ(measuring.DrawWrappedText(Rect(0, 0, 100, 0), u"text"), font.GetHeight());

    Graphics bare(&canvas.image);
    bare.DrawString(u"text", 2, 15);
    EXPECT_EQ(bare.DrawTaggedString(u"text", 2, 15, 40, 0, true), 0);
    EXPECT_EQ(bare.DrawWrappedText(Rect(0, 0, 40, 0), u"some text"), 0);
    EXPECT_EQ(bare.DrawWrappedTextAt(u"some text", 0, 10, 40), 0);
    EXPECT_EQ(bare.MeasureWrappedText(40, u"some text"), 0);
    EXPECT_EQ(canvas.Inked().width, 0);
}

// Text layout of the drawing context with a real font.
class SysFontLayout : public ::testing::Test {
protected:
    SysFontLayout() : font("DejaVu Sans", 12), canvas(400, 200), g(&canvas.image) {
        g.SetFont(&font);
        g.SetColor(Color(0, 0, 0));
    }
    SysFont font;
    Canvas canvas;
    Graphics g;
};

TEST_F(SysFontLayout, TagsColourTheirRunsAndAreNotMeasured) {
    const int width = g.DrawTaggedString(u"^FF0000^HH^0000FF^HH", 0, 20, 0, -1, true);
    EXPECT_EQ(width, font.GetStringWidth(u"HH") * 2);
    const std::vector<int> red = canvas.ColumnsOf(0xFF0000);
    const std::vector<int> blue = canvas.ColumnsOf(0x0000FF);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    EXPECT_LT(red.back(), font.GetStringWidth(u"HH"));
    EXPECT_GE(blue.front(), font.GetStringWidth(u"HH"));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 255));
}

TEST_F(SysFontLayout, JustificationPlacesTheInk) {
    const int width = font.GetStringWidth(u"HIH");
    int left[3];
    const int codes[3] = {-1, 0, 1};
    for (int k = 0; k < 3; ++k) {
        Canvas c(400, 40);
        Graphics gc(&c.image);
        gc.SetFont(&font);
        gc.DrawTaggedString(u"HIH", 10, 20, 300, codes[k], true);
        left[k] = c.Inked().x;
    }
    EXPECT_EQ(left[1] - left[0], (300 - width) / 2);
    EXPECT_EQ(left[2] - left[0], 300 - width);
}

TEST_F(SysFontLayout, WrapsMeasuresAndAlwaysAdvances) {
    const std::u16string text = u"alpha beta gamma";
    const int fits = font.GetStringWidth(u"alpha beta");
    const int spacing = font.GetLineSpacing();
    const int twoLines = font.GetAscent() + spacing + font.GetDescent();
    int widest = 0;
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, fits + 2, 0), text, -1, -1, &widest), twoLines);
    EXPECT_EQ(g.MeasureWrappedText(fits + 2, text), twoLines);
    const Rect ink = canvas.Inked();
    EXPECT_GT(ink.y + ink.height, spacing) << "the second line is drawn below the first";
    EXPECT_LT(ink.x + ink.width, fits + 2);

    // Boxes narrower than a space (or empty) still end: each character takes a line of its own, and a space
    // that does not fit leaves an empty line behind.
    const int spaceWidth = font.GetCharWidth(u' ');
    for (int box : {0, 1, spaceWidth - 1}) {
        SCOPED_TRACE(box);
        const int lines = (g.MeasureWrappedText(box, u"a b c") - font.GetAscent() - font.GetDescent()) / spacing + 1;
        EXPECT_EQ(lines, 5);
        EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, box, 0), u"a b c"), g.MeasureWrappedText(box, u"a b c"));
    }
}

}  // namespace
