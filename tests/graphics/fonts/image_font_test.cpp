// Image fonts: layers chosen by size, scale and tags, measured with widths, kerning and spacing, and drawn in
// order buckets with per-layer colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "graphics/fonts/font_data.h"
#include "graphics/fonts/image_font.h"
#include "graphics/software/memory_image.h"
#include "tests/graphics/fonts/font_test_support.h"
#include "tests/support/build_paths.h"

namespace {

using Plix::ImageFont;
using fonttest::RecordingImage;

// One layer over the hand-drawn picture, drawn for point size 12.
const std::u16string kMainLayer =
    u"SetDefaultPointSize 12;\n"
    u"Define Letters ('c' 'a' 'f' 'e' '!');\n"
    u"CreateHorzSpanRectList Cells (0 0 0 7) (6 6 6 6 5);\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetImageMap Main Letters Cells;\n"
    u"LayerSetCharWidths Main Letters (6 6 5 6 4);\n"
    u"LayerSetKerningPairs Main ('fe') (-1);\n"
    u"LayerSetAscent Main 7; LayerSetSpacing Main 1; LayerSetPointSize Main 12;\n";

class ImageFonts : public ::testing::Test {
protected:
    ImageFonts() { fonttest::WriteGlyphPicture(dir, "glyphs.png"); }

    std::unique_ptr<ImageFont> Make(const std::u16string& text) {
        // A new file name for each Make keeps fonts within one test from sharing a path.
        const std::string path = fonttest::WriteFontFile(dir, "font" + std::to_string(++files) + ".txt", text);
        auto font = std::make_unique<ImageFont>(&app, path);
        // gtest builds the message only when the check fails, so front() is reached only when
        // popups is not empty.
        EXPECT_TRUE(app.popups.empty()) << Plix::WStringToString(app.popups.front());
        return font;
    }

    testing_support::TempDir dir;
    fonttest::FontApp app;
    int files = 0;
};

TEST_F(ImageFonts, WidthsAddKerningAndSpacingBetweenCharactersOnly) {
    auto font = Make(kMainLayer);
    // GetCharWidthKerned gives the first character's width after the second: a after c is 6 +
    // spacing 1 = 7, and e after f is 6 - 1 + 1 = 6. The first character of a string gets no
    // spacing, so "cafe!" measures 6 + 7 + 6 + 6 + 5 = 30.
    EXPECT_EQ(font->GetCharWidth(u'c'), 6);
    EXPECT_EQ(font->GetCharWidthKerned(u'a', u'c'), 7);
    EXPECT_EQ(font->GetCharWidthKerned(u'e', u'f'), 6) << "kerning -1 and spacing 1";
    EXPECT_EQ(font->GetCharWidth(u'x'), 0) << "a character the font lacks";
    EXPECT_EQ(font->GetStringWidth(u"cafe!"), 6 + 7 + 6 + 6 + 5);
    EXPECT_EQ(font->GetStringWidth(u""), 0);
    EXPECT_EQ(font->GetAscent(), 7);
    EXPECT_EQ(font->GetHeight(), 7) << "the default height from the image map";

    RecordingImage dest;
    Plix::Graphics g(&dest);
    int width = -1;
    std::vector<Rect> rects;
    font->DrawStringLayered(g, 10, 20, u"cafe!", Color::White, Rect(), &rects, &width);
    EXPECT_EQ(width, font->GetStringWidth(u"cafe!"));
    ASSERT_EQ(dest.draws.size(), 5u);
    // The pen starts at 10. It moves 6 plus 1 to 17, then 6 plus 1 to 24, then 5 to 29 (kerning -1
    // and spacing 1 cancel before e), then 6 plus 1 to 36.
    const int xs[] = {10, 17, 24, 29, 36};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dest.draws[i].x, xs[i]);
        EXPECT_EQ(dest.draws[i].y, 13) << "the baseline less the ascent";
        EXPECT_EQ(rects[i], Rect(xs[i], 13, i == 4 ? 5 : 6, 7));
    }
    EXPECT_EQ(dest.draws[4].sourceRect, Rect(24, 0, 5, 7));
}

TEST_F(ImageFonts, OrderBucketsDecideTheDrawingSequence) {
    auto font = Make(kMainLayer +
                     u"LayerSetCharOrders Main ('c' 'a' 'f' 'e') (300 -200 127 -129);\n"
                     u"CreateLayerFrom Under Main; LayerSetBaseOrder Under -1; LayerSetOffset Under (1 1);\n");
    RecordingImage dest;
    Plix::Graphics g(&dest);
    font->DrawString(g, 0, 10, u"!cae!f", Color::White, Rect());
    // Main's orders +128: "!" 128, c 255 (300), a 0 (-200), e 0 (-129), f 255; Under's one lower.
    std::vector<std::pair<int, int>> order;  // (source x, drawn by the Under layer)
    for (const auto& draw : dest.draws) order.push_back({draw.sourceRect.x, draw.y == 4 ? 1 : 0});
    // Within a bucket, each character's draws for both layers come together, in the order the
    // characters were queued.
    const std::vector<std::pair<int, int>> expected = {
        {6, 0}, {6, 1}, {18, 0}, {18, 1},  // bucket 0: a and e of both layers, in queue order
        {24, 1}, {24, 1},                  // 127: Under's two "!"
        {24, 0}, {24, 0},                  // 128: Main's two "!"
        {12, 1},                           // 254: Under's f
        {0, 0}, {0, 1}, {12, 0},           // 255: c of both layers, then Main's f
    };
    EXPECT_EQ(order, expected);
}

TEST_F(ImageFonts, LayerColoursAreHeldInsideTheChannelRange) {
    // Bright adds red 128 and Dim multiplies by 0.5, which is stored as 127. The six draws are c
    // on Main, Bright and Dim for each of the two strings.
    auto font = Make(kMainLayer +
                     u"CreateLayerFrom Bright Main; LayerSetColorAdd Bright 0x00800000;\n"
                     u"CreateLayerFrom Dim Main; LayerSetColorMult Dim (0.5 0.5 0.5 1); LayerSetDrawMode Dim 1;\n");
    RecordingImage dest;
    Plix::Graphics g(&dest);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(DrawModeNormal);
    font->DrawString(g, 0, 10, u"c", Color(200, 100, 50, 255), Rect());
    font->DrawString(g, 0, 10, u"c", Color(-50, 10, 300, 255), Rect());
    ASSERT_EQ(dest.draws.size(), 6u);
    EXPECT_EQ(dest.draws[0].tint, Color(200, 100, 50, 255)) << "white multiply and no add keep the colour";
    // 200 + 128 = 328 is held at 255.
    EXPECT_EQ(dest.draws[1].tint, Color(255, 100, 50, 255)) << "an add past 255 stops there";
    // Each channel is multiplied by 127/255 and truncated: 200 gives 99, 100 gives 49 and 50 gives
    // 24.
    EXPECT_EQ(dest.draws[2].tint, Color(99, 49, 24, 255));
    EXPECT_EQ(dest.draws[0].mode, DrawModeNormal) << "-1 keeps the context's mode";
    EXPECT_EQ(dest.draws[2].mode, DrawModeAdditive);
    EXPECT_EQ(dest.draws[3].tint, Color(0, 10, 255, 255)) << "out-of-range tints end inside 0..255";
    // After drawing, the context's colour, colorize flag and draw mode are as they were before.
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetDrawMode(), DrawModeNormal);
}

TEST_F(ImageFonts, SizeScaleAndTagsChooseAndScaleTheLayers) {
    // Big applies only from 20 points up. Outline needs the tag outline, and Main is dropped when
    // that tag is present. At 12 points without tags only Main is active.
    auto font = Make(kMainLayer +
                     u"CreateLayer Big; LayerPointRange Big 20 -1; LayerSetAscent Big 50;\n"
                     u"CreateLayerFrom Outline Main; LayerRequireTags Outline ('outline');\n"
                     u"LayerExcludeTags Main ('outline');\n");
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    const Plix::ActiveFontLayer& borrowed = *font->mActiveLayerList[0];
    EXPECT_FALSE(borrowed.mOwnsImage) << "scale 1 at the layer's own size draws from its picture";
    EXPECT_EQ(borrowed.mScaledImage, font->mFontData->mFontLayerMap.at("MAIN")->mImage.GetImage());
    EXPECT_EQ(font->GetAscent(), 7) << "the layer for 20 points and up adds nothing at 12";

    font->SetPointSize(24);
    // SetPointSize does not prepare the layers itself. The width query prepares them, so the same
    // ascent call first gives 7 and then 50.
    EXPECT_EQ(font->GetAscent(), 7) << "metrics change when the layers are next prepared";
    EXPECT_EQ(font->GetCharWidth(u'c'), 12);
    EXPECT_EQ(font->GetAscent(), 50);
    ASSERT_EQ(font->mActiveLayerList.size(), 2u);
    const Plix::ActiveFontLayer& scaled = *font->mActiveLayerList[0];
    ASSERT_TRUE(scaled.mOwnsImage);
    // At scale 2 the picture is (6+6+6+6+5)·2 = 58 wide and 14 high. Glyphs are packed by
    // character code, so "!" takes x 0 to 10 and a follows at 10.
    EXPECT_EQ(scaled.mScaledImage->GetWidth(), 58);
    EXPECT_EQ(scaled.mScaledImage->GetHeight(), 14);
    EXPECT_EQ(scaled.mScaledCharImageRects.at(u'a'), Rect(10, 0, 12, 14)) << "after \"!\", in character order";
    EXPECT_EQ(font->mActiveLayerList[1]->mScaledImage, nullptr) << "a layer without a picture";

    font->SetPointSize(12);
    font->SetScale(0.5);
    // The widths 6 6 5 6 4 at half scale give 3 3 2 3 2 in total, with nothing added for spacing.
    EXPECT_EQ(font->GetStringWidth(u"cafe!"), 3 + 3 + 2 + 3 + 2);

    font->SetScale(1.0);
    // Tags ignore case, so adding a tag already present returns false, and removing an absent one
    // returns false too.
    EXPECT_TRUE(font->AddTag("outline"));
    EXPECT_FALSE(font->AddTag("OUTLINE"));
    EXPECT_TRUE(font->HasTag("Outline"));
    // Layers are prepared again by hand here, after the tag change.
    font->PrepareLayers();
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    EXPECT_EQ(font->mActiveLayerList[0]->mBaseFontLayer, font->mFontData->mFontLayerMap.at("OUTLINE"));
    EXPECT_TRUE(font->RemoveTag("outLINE"));
    EXPECT_FALSE(font->RemoveTag("outline"));
    EXPECT_EQ(font->GetDefineText(u"letters"), u"(c, a, f, e, !)");
    // An unknown define gives empty text.
    EXPECT_EQ(font->GetDefineText(u"nothing"), u"");
}

TEST_F(ImageFonts, LongLayeredStringsAreDrawnWhole) {
    auto font = Make(kMainLayer + u"CreateLayerFrom Second Main;\n");
    const std::u16string text(3000, u'a');
    RecordingImage dest;
    Plix::Graphics g(&dest);
    int width = 0;
    font->DrawStringLayered(g, 0, 10, text, Color::White, Rect(), nullptr, &width);
    // 3000 characters on two layers give 6000 draws.
    EXPECT_EQ(dest.draws.size(), 6000u) << "more pictures than the first 4096 the queue keeps room for";
    EXPECT_EQ(width, font->GetStringWidth(text));
}

TEST_F(ImageFonts, ClonesOwnTheirScaledPicturesAndBrokenFontsDrawNothing) {
    auto font = Make(kMainLayer);
    font->SetPointSize(24);
    font->PrepareLayers();
    std::unique_ptr<Plix::Font> clone = font->Clone();
    const Plix::Image* sourcePicture = font->mActiveLayerList[0]->mScaledImage;
    // The original font is destroyed before the clone draws, so the clone must hold its own scaled
    // picture.
    font.reset();
    auto& copy = static_cast<ImageFont&>(*clone);
    ASSERT_EQ(copy.mActiveLayerList.size(), 1u);
    EXPECT_NE(copy.mActiveLayerList[0]->mScaledImage, sourcePicture);
    Plix::MemoryImage canvas(&app);
    canvas.Create(80, 20);
    Plix::Graphics g(&canvas);
    clone->DrawString(g, 0, 16, u"cafe", Color::White, Rect());
    // At scale 2 c is 12 wide, and a is 12 plus doubled spacing 2.
    EXPECT_EQ(clone->GetStringWidth(u"ca"), 12 + 12 + 2);

    // The description file does not exist, so the font has no layers, measures 0 and draws
    // nothing.
    ImageFont broken(&app, dir.file("absent.txt"));
    RecordingImage dest;
    Plix::Graphics g2(&dest);
    int width = -1;
    broken.DrawStringLayered(g2, 0, 0, u"cafe", Color::White, Rect(), nullptr, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(dest.draws.empty());
    EXPECT_EQ(broken.GetStringWidth(u"cafe"), 0);
    EXPECT_EQ(broken.GetHeight(), 0);
}

TEST_F(ImageFonts, SizesFromOutsideMakeNoHugePictures) {
    auto font = Make(kMainLayer);
    font->SetPointSize(120000);  // 10000 times the layer's size: a strip of 290000 x 70000 pixels
    // 120000 / 12 gives scale 10000, so c is 6·10000 wide. Widths are still reported, but no
    // picture is made and drawing skips the layer.
    EXPECT_EQ(font->GetCharWidth(u'c'), 60000);
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    EXPECT_EQ(font->mActiveLayerList[0]->mScaledImage, nullptr);
    RecordingImage dest;
    Plix::Graphics g(&dest);
    font->DrawString(g, 0, 0, u"cafe", Color::White, Rect());
    EXPECT_TRUE(dest.draws.empty());

    font->SetPointSize(12);
    font->SetScale(-1.0);  // a negative scale gives empty pictures, never negative ones
    // Widths go negative with the scale, while the scaled cell rectangle stays empty.
    EXPECT_EQ(font->GetCharWidth(u'c'), -6);
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    EXPECT_EQ(font->mActiveLayerList[0]->mScaledCharImageRects.at(u'c'), Rect(0, 0, 0, 0));
}

// A line of two-layer text (a dark shadow under white letters) drawn into a software image, pixel for pixel
// against the stored picture. QUILLORY_WRITE_REFERENCES=1 writes the picture anew.
TEST_F(ImageFonts, RenderedLineMatchesTheReferencePicture) {
    auto font = Make(kMainLayer +
                     u"CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 1); LayerSetBaseOrder Shadow -1;\n"
                     u"LayerSetColorMult Shadow (0 0 0 0.75);\n");
    Plix::MemoryImage canvas(&app);
    canvas.Create(40, 12);
    Plix::Graphics g(&canvas);
    // A solid background fill, so the shadow's partial alpha shows in the stored pixels.
    g.SetColor(Color(0x20, 0x40, 0x60));
    g.FillRect(0, 0, 40, 12);
    font->DrawString(g, 3, 9, u"cafe!", Color(255, 200, 80), Rect());

    ImageLib::Image rendered;
    ASSERT_TRUE(rendered.Allocate(40, 12));
    // The canvas pixels are copied into an ImageLib::Image so they can be written and read as PNG.
    std::copy(canvas.GetBits(), canvas.GetBits() + 40 * 12, rendered.GetBits());
    const std::string reference = testing_support::sourcePath("tests/graphics/fonts/reference/cafe_line.png");
    // When the environment variable is set, the reference is rewritten first, and the comparison
    // below then checks it against itself.
    if (std::getenv("QUILLORY_WRITE_REFERENCES") != nullptr) {
        ASSERT_TRUE(WritePngImage(reference, rendered));
    }
    std::unique_ptr<ImageLib::Image> expected = ReadPngImage(reference);
    ASSERT_NE(expected, nullptr) << reference;
    ASSERT_EQ(expected->GetWidth(), 40);
    ASSERT_EQ(expected->GetHeight(), 12);
    // Every pixel must match exactly.
    EXPECT_TRUE(std::equal(rendered.GetBits(), rendered.GetBits() + 40 * 12, expected->GetBits()));
}

}  // namespace
