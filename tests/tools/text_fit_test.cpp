#include "tools/text_fit/text_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/software/memory_image.h"

namespace {

// The rows a text widget's layout inks when it draws the text in the field: the text is drawn as the text widget
// draws it (its layout rectangle at the measured top), into a picture with room above and below the field, so
// that what the field would cut shows. Rows are counted from the field's top; first > last when nothing is inked.
struct InkRows {
    int first = 0;
    int last = -1;
};

constexpr int kMargin = 120;

InkRows DrawnRows(Plix::Font& font, const TextField& field, const TextFit& fit, const std::u16string& text)
{
    Plix::MemoryImage image;
    image.Create(field.width, field.height + 2 * kMargin);
    image.Clear();
    Plix::Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color::White);
    const Rect layout(0, kMargin + fit.top, field.width, fit.textHeight);
    g.DrawWrappedText(layout, text, field.lineSpacing, -1);
    InkRows rows{image.GetHeight(), -1};
    const uint32_t* bits = image.GetBits();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (bits[y * image.GetWidth() + x] >> 24) {
                rows.first = std::min(rows.first, y - kMargin);
                rows.last = std::max(rows.last, y - kMargin);
            }
        }
    }
    return rows;
}

// The measure against the game's own drawing: what it calls a fit is drawn wholly inside the field, and its line
// boxes hold every pixel drawn; a text a line too tall for its field, or pulled above it, is drawn outside it.
TEST(TextFit, AgreesWithTheDrawnText)
{
    Plix::SysFont text("DejaVu Sans", 16);
    Plix::SysFont heading("DejaVu Sans", 22, true);
    Plix::SysFont serif("DejaVu Serif", 16);
    const int line = text.GetLineSpacing();
    const struct {
        Plix::Font* font;
        TextField field;
        const char16_t* text;
        bool fits;
        bool inkOutside;  // pixels fall outside the field
    } cases[] = {
        // Descenders and accents on one line, in a field one line box tall.
        {&text, {.width = 400, .height = line}, u"Gingerbread, jam and \u00c9clairs", true, false},
        // Wrapped to two lines: fits two line boxes, not a pixel less.
        {&text, {.width = 240, .height = 2 * line}, u"Tea and cupcakes for the corner table", true, false},
        {&text, {.width = 240, .height = 2 * line - 1}, u"Tea and cupcakes for the corner table", false, false},
        // A third line in a field of two is drawn below it; centred, it spills over both edges.
        {&text, {.width = 200, .height = 2 * line}, u"Tea and cupcakes for the corner table", false, true},
        {&text, {.width = 200, .height = 2 * line, .valign = 0}, u"Tea and cupcakes for the corner table", false,
         true},
        // An offset moves the layout down past the bottom edge.
        {&text, {.width = 300, .height = line + 4, .hoffset = 10}, u"Gingerbread", false, true},
        // A word wider than the field is broken between two letters.
        {&heading, {.width = 90, .height = 200}, u"Marshmallows", false, false},
        // A caption keeps to one line a paragraph, even where its field has room for two.
        {&heading, {.width = 120, .height = 200, .kind = TextField::kCaption}, u"Serve tea", false, false},
        {&heading, {.width = 200, .height = 80, .kind = TextField::kCaption}, u"Serve\ntea", true, false},
        // A cutscene's caption starts at its first baseline, the font's height and the offset below the top.
        {&serif, {.width = 300, .height = 2 * line, .hoffset = -5, .kind = TextField::kCutscene}, u"Gingerbread",
         true, false},
        {&serif, {.width = 300, .height = 2 * line, .hoffset = -20, .kind = TextField::kCutscene}, u"Gingerbread",
         false, true},
    };
    for (const auto& c : cases) {
        const std::u16string shown(c.text);
        SCOPED_TRACE(Plix::WStringToString(shown) + " in " + std::to_string(c.field.width) + " x " +
                     std::to_string(c.field.height));
        const TextFit fit = MeasureTextFit(*c.font, c.field, shown);
        EXPECT_EQ(fit.fits, c.fits) << fit.problem;
        EXPECT_EQ(fit.problem.empty(), fit.fits);
        const InkRows ink = DrawnRows(*c.font, c.field, fit, shown);
        ASSERT_LE(ink.first, ink.last) << "nothing drawn";
        EXPECT_GE(ink.first, fit.top);
        EXPECT_LT(ink.last, fit.top + fit.textHeight);
        EXPECT_EQ(ink.first < 0 || ink.last >= c.field.height, c.inkOutside)
            << "ink from row " << ink.first << " to " << ink.last;
    }
}

}  // namespace
