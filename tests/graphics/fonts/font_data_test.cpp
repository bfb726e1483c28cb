// The font description language: layers, glyphs and metrics from commands, and the errors it reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/string_convert.h"
#include "graphics/fonts/font_data.h"
#include "tests/graphics/fonts/font_test_support.h"

namespace {

using Plix::FontData;
using Plix::FontLayerInfo;

// Writes the picture into the folder root for every test. Load places the description under
// fonts/, so '../glyphs.png' reaches the picture.
class FontDescriptions : public ::testing::Test {
protected:
    FontDescriptions() { fonttest::WriteGlyphPicture(dir, "glyphs.png"); }

    // Loads the text as fonts/f.txt, one folder below the picture.
    FontData& Load(const std::u16string& text) {
        path = fonttest::WriteFontFile(dir, "fonts/f.txt", text);
        // Load's result is ignored here, because the tests judge the outcome by mLoaded and the
        // popups.
        data.Load(&app, path);
        return data;
    }
    // at() throws for an unknown name, which fails the test. Layers are keyed in upper case, so
    // "createlayer Main" is found as "MAIN".
    FontLayerInfo& Layer(const std::string& name) { return *data.mFontLayerMap.at(name); }
    std::vector<std::string> Popups() const {
        std::vector<std::string> out;
        for (const auto& p : app.popups) out.push_back(Plix::WStringToString(p));
        return out;
    }
    // The message of each popup: the text between the header line and " on Line".
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const std::string& p : Popups()) {
            const size_t start = p.find("\r\n") + 2;
            out.push_back(p.substr(start, p.find(" on Line") - start));
        }
        return out;
    }

    testing_support::TempDir dir;
    fonttest::FontApp app;
    FontData data;
    std::string path;
};

TEST_F(FontDescriptions, TwoLayersWithTheirGlyphs) {
    // Command and layer names ignore case here (createlayer, LAYERSETIMAGE main). Cells lays the
    // widths 6 6 6 6 5 side by side from x 0 at height 7, which gives x positions 0, 6, 12, 18 and
    // 24. The Cells check below shows that the first list's third number, 99, plays no part.
    Load(u"# two layers over one picture\n"
         u"SetDefaultPointSize 12;\n"
         u"Define Letters ('c' 'a' 'f' 'e' '!');\n"
         u"CreateHorzSpanRectList Cells (0 0 99 7) (6 6 6 6 5);\n"
         u"createlayer Main;\n"
         u"LAYERSETIMAGE main '../glyphs.png';\n"
         u"LayerSetImageMap Main Letters Cells;\n"
         u"LayerSetCharWidths Main Letters (6 6 5 6 3);\n"
         u"LayerSetCharOffsets Main ('f' 'a') ((1 -2) (0 3));\n"
         u"LayerSetKerningPairs Main ('fa' 'ce') (-1 200);\n"
         u"LayerSetCharOrders Main ('!') (5);\n"
         u"LayerSetAscent Main 7; LayerSetSpacing Main 1; LayerSetLineSpacingOffset Main 2;\n"
         u"LayerRequireTags Main ('Bold'); LayerRequireTags Main (\"wide\");\n"
         u"LayerSetColorAdd Main (0 0.5 0 0);\n"
         u"CreateLayerFrom Shadow Main;\n"
         u"LayerSetOffset Shadow (1 1); LayerSetColorMult Shadow 0xFF000000; LayerSetBaseOrder Shadow -1;\n"
         u"LayerSetDrawMode Shadow 1; LayerPointRange Shadow 10 -1; LayerSetPointSize Shadow 12;\n"
         u"LayerExcludeTags Shadow ('small'); LayerSetCharOffsetsShift Shadow 1 2 3;\n");
    // No popups means every command succeeded.
    EXPECT_EQ(Popups(), std::vector<std::string>{});
    ASSERT_TRUE(data.mLoaded);
    EXPECT_EQ(data.mDefaultPointSize, 12);
    ASSERT_EQ(data.mFontLayerList.size(), 2u);

    FontLayerInfo& main = Layer("MAIN");
    EXPECT_EQ(&main, &data.mFontLayerList.front());
    ASSERT_NE(main.mImage.GetImage(), nullptr);
    EXPECT_EQ(main.mImage.GetImage()->GetWidth(), 32);
    EXPECT_EQ(main.mGlyphMap.at(u'c').mImageRect, Rect(0, 0, 6, 7));
    // "!" is the fifth letter, so its cell starts at x 24 and is 5 wide.
    EXPECT_EQ(main.mGlyphMap.at(u'!').mImageRect, Rect(24, 0, 5, 7));
    EXPECT_EQ(main.mGlyphMap.at(u'f').mWidth, 5);
    EXPECT_EQ(main.mGlyphMap.at(u'f').mOffsetX, 1);
    EXPECT_EQ(main.mGlyphMap.at(u'f').mOffsetY, -2);
    EXPECT_EQ(main.mGlyphMap.at(u'f').mKerningOffsets.at(u'a'), -1);
    // The value is stored as a signed byte, so 200 becomes 200 - 256 = -56.
    EXPECT_EQ(main.mGlyphMap.at(u'c').mKerningOffsets.at(u'e'), -56) << "200 read as a signed byte";
    EXPECT_EQ(main.mGlyphMap.at(u'!').mOrder, 5);
    // The default height comes from the 7-pixel cells. f's y offset of -2 is set later and does
    // not change it.
    EXPECT_EQ(main.mDefaultHeight, 7) << "offsets set after the image map do not count";
    // Tags from both calls are upper-cased and appended, whichever kind of quotes they used.
    EXPECT_EQ(main.mRequiredTags, (std::vector<std::string>{"BOLD", "WIDE"}));
    // 0.5 of 255 truncates to 127.
    EXPECT_EQ(main.mColorAdd, Color(0, 127, 0, 0));
    // Main never sets a draw mode, so it keeps -1.
    EXPECT_EQ(main.mDrawMode, -1);
    EXPECT_EQ(main.mAscent, 7);
    EXPECT_EQ(main.mSpacing, 1);
    EXPECT_EQ(main.mLineSpacingOffset, 2);

    FontLayerInfo& shadow = Layer("SHADOW");
    // CreateLayerFrom copies the glyphs and kerning and shares the same picture object. The Shadow
    // settings that follow change only the copy.
    EXPECT_EQ(shadow.mImage.GetImage(), main.mImage.GetImage()) << "the copy shares the picture";
    EXPECT_EQ(shadow.mGlyphMap.at(u'c').mKerningOffsets.at(u'e'), -56);
    EXPECT_EQ(shadow.mColorMult, Color(0, 0, 0, 255));
    EXPECT_EQ(shadow.mColorAdd, Color(0, 127, 0, 0));
    EXPECT_EQ(shadow.mOffsetX, 1);
    EXPECT_EQ(shadow.mBaseOrder, -1);
    EXPECT_EQ(shadow.mDrawMode, 1);
    EXPECT_EQ(shadow.mMinPointSize, 10);
    EXPECT_EQ(shadow.mMaxPointSize, -1);
    EXPECT_EQ(shadow.mPointSize, 12);
    EXPECT_EQ(shadow.mExcludedTags, std::vector<std::string>{"SMALL"});
    EXPECT_EQ(main.mOffsetX, 0) << "the source layer keeps its own settings";

    EXPECT_EQ(Plix::DescParser::ElementToText(*data.FindDefine(u"cells")),
              u"((0, 0, 6, 7), (6, 0, 6, 7), (12, 0, 6, 7), (18, 0, 6, 7), (24, 0, 5, 7))");
    // A second Load of the same object returns false.
    EXPECT_FALSE(data.Load(&app, path)) << "a description is read once";
}

TEST_F(FontDescriptions, ThePopupNamesFileLineAndCommand) {
    Load(u"CreateLayer Main;\n\nLayerSetHeight Main\n  abc;\nLayerSetAscent Main 3;");
    EXPECT_FALSE(data.mLoaded);
    EXPECT_EQ(Popups(), std::vector<std::string>{"Font Descriptor Error in " + path +
                                                 "\r\nInvalid Paramater Type on Line 3:\r\n\r\n"
                                                 "LayerSetHeight Main\nabc"});
    EXPECT_EQ(Layer("MAIN").mAscent, 0) << "loading stopped at the failure";
}

TEST_F(FontDescriptions, FailingCommandsStopLoading) {
    struct Case {
        std::u16string command;
        std::vector<std::string> messages;
    };
    // Draw modes 2 and -1 are both refused. An unknown layer yields two popups, "Undefined Layer"
    // and then the type error. The picture is 32 wide, so a rectangle from x 30 and 6 wide runs
    // out of bounds, as does a negative width or a negative y.
    const Case cases[] = {
        {u"LayerSetDrawMode L 2", {"Invalid Paramater Type"}},
        {u"LayerSetDrawMode L -1", {"Invalid Paramater Type"}},
        {u"LayerSetOffset L (1 2 3)", {"Invalid Paramater Type"}},
        {u"LayerSetHeight L Three", {"Invalid Paramater Type"}},   // ints take no defines
        {u"LayerSetHeight L '3'", {"Invalid Paramater Type"}},     // nor quotes
        {u"LayerSetHeight L", {"Invalid Number of Parameters"}},
        {u"LayerJuggle L 3", {"Unknown Command"}},
        {u"LayerSetHeight Nobody 3", {"Undefined Layer", "Invalid Paramater Type"}},
        {u"LayerSetCharWidths L ('a' 'b') (1)", {"List Size Mismatch"}},
        {u"LayerSetCharWidths L (a) (1)", {"Unable to Dereference \"a\"", "Invalid Paramater Type"}},
        {u"LayerSetImage L 'missing.png'", {"Failed to Load Image"}},
        {u"LayerSetImageMap Bare ('a') ((0 0 1 1))", {"Layer image not set"}},
        {u"LayerSetImageMap L ('a' 'b') ((0 0 6 7) (30 0 6 7))", {"Image rectangle out of bounds"}},
        {u"LayerSetImageMap L ('a' 'b') ((0 0 6 7) (10 0 -4 7))", {"Image rectangle out of bounds"}},
        {u"LayerSetImageMap L ('a') ((0 -1 6 7))", {"Image rectangle out of bounds"}},
        {u"LayerSetHeight L (", {"Unterminated List"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Plix::WStringToString(c.command));
        // The application is shared by all cases, so its popups are cleared before each one.
        app.popups.clear();
        FontData fresh;
        const std::string file = fonttest::WriteFontFile(
            dir, "fonts/case.txt",
            u"Define Three 3; CreateLayer L; CreateLayer Bare; LayerSetImage L '../glyphs.png';\n" +
                c.command + u";\nLayerSetAscent L 9;");
        // Load returns true although mLoaded is false, so a parse failure shows only in mLoaded
        // and the popups.
        EXPECT_TRUE(fresh.Load(&app, file));
        EXPECT_FALSE(fresh.mLoaded);
        EXPECT_EQ(Messages(), c.messages);
        // A default height of 0 shows that no failing image map set it, and an ascent of 0 shows
        // that the command after the failure was skipped.
        EXPECT_EQ(fresh.mFontLayerMap.at("L")->mAscent, 0) << "later commands are not applied";
        EXPECT_EQ(fresh.mFontLayerMap.at("L")->mDefaultHeight, 0);
    }
}

TEST_F(FontDescriptions, BadEntriesAreSkippedAfterTheOthersApply) {
    // 'bc' is two characters, so it is no single character. The popup is raised and mLoaded is
    // cleared, but a and d still get their widths.
    Load(u"CreateLayer L; LayerSetCharWidths L ('a' 'bc' 'd') (4 5 6);");
    EXPECT_FALSE(data.mLoaded);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Paramater Type"});
    const FontLayerInfo& layer = Layer("L");
    EXPECT_EQ(layer.mGlyphMap.at(u'a').mWidth, 4);
    EXPECT_EQ(layer.mGlyphMap.at(u'd').mWidth, 6);
    EXPECT_EQ(layer.mGlyphMap.count(u'b'), 0u);
}

TEST_F(FontDescriptions, ADuplicateLayerIsReportedAndLoadingGoesOn) {
    // Layer names ignore case, so "top" duplicates "Top". The duplicate is reported but does not
    // clear mLoaded, and a second layer is still added to the list.
    Load(u"CreateLayer Top; LayerSetAscent Top 4; CreateLayer top; LayerSetAscent TOP 8;");
    EXPECT_TRUE(data.mLoaded);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Layer Already Exists"});
    ASSERT_EQ(data.mFontLayerList.size(), 2u);
    // A name lookup finds the first layer, so ascent 8 lands there and the second layer keeps 0.
    EXPECT_EQ(data.mFontLayerList.front().mAscent, 8) << "the name still means the first layer";
    EXPECT_EQ(data.mFontLayerList.back().mAscent, 0);
}

TEST_F(FontDescriptions, AFileThatCannotBeReadShowsNothing) {
    // A missing file makes Load return true with mLoaded false and raises no popup.
    EXPECT_TRUE(data.Load(&app, dir.file("fonts/none.txt")));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_TRUE(app.popups.empty());
}

}  // namespace
