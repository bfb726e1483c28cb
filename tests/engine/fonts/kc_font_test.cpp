/*
 * Loads named fonts from XML font elements through KCFont and checks which elements give a font,
 * and of what kind. Each test writes an image-font script and its glyph picture into a temporary
 * folder made current, parses a document, calls Load, then looks fonts up by name with GetFont and
 * inspects them through dynamic_cast to the system or image font classes. System fonts come only
 * from a system-font factory passed to the constructor, while image fonts need only the app.
 * Refused elements leave their name unbound, and Load still returns true.
 */
#include "engine/fonts/kc_font.h"

#include <gtest/gtest.h>

#include "graphics/fonts/image_font.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/fonts/sys_font_factory.h"
#include "framework/text/string_convert.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/graphics/fonts/font_test_support.h"

namespace {

// Script for a five-letter image font; it names its picture as 'glyphs.png', and the tests write
// that picture beside the script as fonts/glyphs.png.
const std::u16string kCafeFont =
    u"SetDefaultPointSize 12;\n"
    u"Define Letters ('c' 'a' 'f' 'e' '!');\n"
    u"CreateHorzSpanRectList Cells (0 0 0 7) (6 6 6 6 5);\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetImageMap Main Letters Cells;\n"
    u"LayerSetCharWidths Main Letters (6 6 5 6 4);\n"
    u"LayerSetAscent Main 7; LayerSetPointSize Main 12;\n";

TEST(KCFont, MakesSystemAndImageFontsByNameEachElementStandingAlone) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    fonttest::WriteFontFile(dir, "fonts/cafe.txt", kCafeFont);  // makes the folder
    fonttest::WriteGlyphPicture(dir, "fonts/glyphs.png");
    enginetest::PictureApp app;
    // The document mixes good elements with refused ones: an unknown type, a lower-case type, a
    // missing name, a missing face, and one name used twice.
    auto document = enginetest::ParseXml(
        "<root>"
        "<font name='title' type='System' face='DejaVu Sans' size='18' bold='1' italic='1'/>"
        "<font name='body' type='System' face='DejaVu Sans'/>"  // nothing of 'title' carries over
        "<font name='cafe' type='Image' face='fonts/cafe.txt' scale='1.5'/>"
        "<font name='cafe1' type='Image' face='fonts/cafe.txt'/>"
        "<font name='vector' type='Vector' face='DejaVu Sans'/>"
        "<font name='lower' type='system' face='DejaVu Sans'/>"
        "<font type='System' face='DejaVu Sans' size='30'/>"
        "<font name='faceless' type='System' size='30'/>"
        "<font name='twice' type='System' face='DejaVu Sans' size='10'/>"
        "<font name='twice' type='System' face='DejaVu Sans' size='40'/>"
        "</root>");
    Plix::SysFontFactory sysFonts(&app);
    KCFont fonts(&app, &sysFonts);
    // Load reports success even though several of the elements above are refused.
    EXPECT_TRUE(fonts.Load(enginetest::Root(*document)));

    auto* title = dynamic_cast<Plix::SysFont*>(fonts.GetFont("title"));
    auto* body = dynamic_cast<Plix::SysFont*>(fonts.GetFont("body"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(title->GetPixelSize(), Plix::SysFont::PixelSize(18));
    // 'body' gives no size, so it gets kDefaultSize rather than the 18 of the element before it.
    EXPECT_EQ(body->GetPixelSize(), Plix::SysFont::PixelSize(KCFont::kDefaultSize));
    // The same face, size and style made directly measures the same: no bold or italic was inherited.
    Plix::SysFont plain("DejaVu Sans", KCFont::kDefaultSize);
    EXPECT_EQ(body->GetStringWidth(u"Whipped cream"), plain.GetStringWidth(u"Whipped cream"));
    Plix::SysFont boldItalic("DejaVu Sans", 18, true, true);
    EXPECT_EQ(title->GetStringWidth(u"Whipped cream"), boldItalic.GetStringWidth(u"Whipped cream"));

    auto* cafe = dynamic_cast<Plix::ImageFont*>(fonts.GetFont("cafe"));
    auto* cafe1 = dynamic_cast<Plix::ImageFont*>(fonts.GetFont("cafe1"));
    ASSERT_NE(cafe, nullptr);
    ASSERT_NE(cafe1, nullptr);
    // The scale is read from the element; 'cafe1' gives none and keeps 1.0, and the 1.5 scale
    // makes the same word measure wider.
    EXPECT_EQ(cafe->mScale, 1.5);
    EXPECT_TRUE(cafe->mActiveListValid) << "scaled and prepared before its first use";
    EXPECT_EQ(cafe1->mScale, 1.0);
    EXPECT_GT(cafe->GetStringWidth(u"cafe"), cafe1->GetStringWidth(u"cafe"));
    // Any popup raised while loading fails the check, and its first text is printed with the
    // failure.
    EXPECT_TRUE(app.popups.empty()) << (app.popups.empty() ? "" : Plix::WStringToString(app.popups[0]));

    auto* twice = dynamic_cast<Plix::SysFont*>(fonts.GetFont("twice"));
    ASSERT_NE(twice, nullptr);
    // A duplicate name does not keep the first element: the one with size 40 replaces the one with
    // size 10.
    EXPECT_EQ(twice->GetPixelSize(), Plix::SysFont::PixelSize(40)) << "a later font takes the name over";

    // 'Vector' is not a type Load makes, 'system' in lower case is not accepted, the nameless
    // element binds nothing (so '' finds nothing), and the element without a face is refused.
    for (const char* name : {"vector", "lower", "faceless", "", "never_loaded"}) {
        EXPECT_EQ(fonts.GetFont(name), nullptr) << name;
    }
}

// Without a factory of system fonts (the headless tools) no system font is made, and the image fonts as ever.
TEST(KCFont, MakesNoSystemFontWithoutAFactory) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    fonttest::WriteFontFile(dir, "fonts/cafe.txt", kCafeFont);
    fonttest::WriteGlyphPicture(dir, "fonts/glyphs.png");
    enginetest::PictureApp app;
    auto document = enginetest::ParseXml(
        "<root>"
        "<font name='title' type='System' face='DejaVu Sans' size='18'/>"
        "<font name='cafe' type='Image' face='fonts/cafe.txt'/>"
        "</root>");
    // Built without the factory argument, so the System element has nothing to make its font with.
    KCFont fonts(&app);
    EXPECT_TRUE(fonts.Load(enginetest::Root(*document)));
    EXPECT_EQ(fonts.GetFont("title"), nullptr);
    EXPECT_NE(dynamic_cast<Plix::ImageFont*>(fonts.GetFont("cafe")), nullptr);
    // Skipping the system font raises no popup.
    EXPECT_TRUE(app.popups.empty());
}

}  // namespace
