/*
 * Checks plat::FontFace against FreeType opened directly on the same file. The tests cover family,
 * weight and slant matching with fallback to DejaVu Sans, bold and italic made from a regular-only
 * family, choosing a face by language, one substitution line per family, and advances and kerning.
 * They also cover line metrics, coverage bitmaps and pixel-size clamping. DirectFace reopens the
 * matched face's file, face index and pixel size, and its answers are the reference. InkOf reduces
 * a rendered bitmap to ink totals and column centroids, which tell heavier and slanted strokes
 * apart. Tests that need the regular-only family skip when it is absent.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "platform/fonts/font_face.h"

namespace {

using plat::FontFace;

// FreeType opened by the test itself on the file the face was matched to: the judge of what the face reports.
class DirectFace {
public:
    // Reopens exactly what the face was matched to. A zero width in FT_Set_Pixel_Sizes makes
    // FreeType use the height for both dimensions, so pixelSize() sets the em in pixels.
    DirectFace(const FontFace& face) {
        EXPECT_EQ(FT_Init_FreeType(&lib_), 0);
        EXPECT_EQ(FT_New_Face(lib_, face.file().c_str(), face.faceIndex(), &face_), 0);
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(face.pixelSize())), 0);
    }
    // The face is released before the library it was created in.
    ~DirectFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    // Loads with the face's own load flags so hinting matches. The advance is 26.6 fixed point, so
    // dividing by 64 truncates to whole pixels, e.g. 650 gives 10.
    int advance(char32_t c) {
        EXPECT_EQ(FT_Load_Char(face_, c, FontFace::loadFlags()), 0);
        return static_cast<int>(face_->glyph->advance.x / 64);
    }
    // Kerning is looked up by glyph indices. v starts at zero, so a pair with no kerning gives 0.
    int kerning(char32_t a, char32_t b) {
        FT_Vector v{};
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b), FT_KERNING_DEFAULT, &v);
        return static_cast<int>(v.x / 64);
    }
    // Public so tests can read style_flags and glyph indices of the reference face.
    FT_Face face_ = nullptr;

private:
    FT_Library lib_ = nullptr;
};

// One matching expectation: the name asked for, the style asked for, and the family the face must
// report.
struct MatchCase {
    const char* requested;
    bool bold;
    bool italic;
    const char* family;
};

TEST(FontFace, MatchesFamilyWeightAndSlant) {
    const MatchCase cases[] = {
        {"DejaVu Sans", false, false, "DejaVu Sans"},
        {"Arial", false, false, "Liberation Sans"},  // metric-compatible stand-in
        {"arial", true, false, "Liberation Sans"},
        {"Arial", false, true, "Liberation Sans"},
        {"Arial Unicode MS", false, false, "DejaVu Sans"},
        {"No Such Face At All", true, true, "DejaVu Sans"},
        {"", false, false, "DejaVu Sans"},
    };
    // The trace labels each failure with the requested name, including the empty one.
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.requested);
        auto face = FontFace::open(c.requested, c.bold, c.italic, 16);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family(), c.family);
        DirectFace judge(*face);
        // The face's own style, or one made from it where the installed family lacks it.
        EXPECT_EQ((judge.face_->style_flags & FT_STYLE_FLAG_BOLD) != 0 || face->emboldened(), c.bold);
        EXPECT_EQ((judge.face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || face->slanted(), c.italic);
    }
}

// A family installed in one style only (regular); gives the test a face that truly lacks bold and italic.
constexpr const char* kRegularOnly = "DejaVu Math TeX Gyre";

// Counts a family as installed only when matching kept its name, since a substitute reports a
// different family.
bool Installed(const char* family) {
    auto face = FontFace::open(family, false, false, 16);
    return face && face->family() == family;
}

// Coverage of a glyph: its total ink and the mean column of the ink in its top and bottom thirds.
struct Ink {
    long total = 0;
    double topColumn = 0;
    double bottomColumn = 0;
};

// Sums all coverage into total. Ink in the top and bottom thirds is also weighted by its column
// g.left + x, so bearings are included. With height 30, rows 0–9 are top and rows 20–29 are
// bottom. With height 4, only row 0 is top and only row 3 is bottom. Middle rows count toward
// total only.
Ink InkOf(const FontFace& face, char32_t c) {
    plat::GlyphCoverage g;
    EXPECT_TRUE(face.render(c, g));
    Ink ink;
    double top[2] = {0, 0}, bottom[2] = {0, 0};
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const int v = g.coverage[static_cast<size_t>(y * g.width + x)];
            ink.total += v;
            double* third = y < g.height / 3 ? top : (y >= g.height - g.height / 3 ? bottom : nullptr);
            if (third) third[0] += v * double(g.left + x), third[1] += v;
        }
    }
    // A third with no ink reports column 0 instead of dividing by zero.
    ink.topColumn = top[1] > 0 ? top[0] / top[1] : 0;
    ink.bottomColumn = bottom[1] > 0 ? bottom[0] / bottom[1] : 0;
    return ink;
}

TEST(FontFace, MissingBoldAndItalicAreMadeFromTheRegularFace) {
    if (!Installed(kRegularOnly)) GTEST_SKIP() << kRegularOnly << " is not installed (fonts-dejavu-extra)";
    auto regular = FontFace::open(kRegularOnly, false, false, 32);
    ASSERT_NE(regular, nullptr);
    EXPECT_FALSE(regular->emboldened());
    EXPECT_FALSE(regular->slanted());
    const Ink upright = InkOf(*regular, U'l');
    // The stem of l is vertical, so its two centroids agree upright, and the italic check measures
    // lean against this.
    EXPECT_NEAR(upright.topColumn, upright.bottomColumn, 1.0);

    const struct {
        bool bold, italic;
    } styles[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& style : styles) {
        SCOPED_TRACE(std::to_string(style.bold) + " " + std::to_string(style.italic));
        auto face = FontFace::open(kRegularOnly, style.bold, style.italic, 32);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family(), kRegularOnly) << "the asked family is kept, not swapped for one with the style";
        EXPECT_EQ(face->emboldened(), style.bold);
        EXPECT_EQ(face->slanted(), style.italic);
        const Ink ink = InkOf(*face, U'l');
        if (style.bold) {
            // Bold must add more than a quarter of the ink, e.g. 1000 upright needs more than
            // 1250.
            EXPECT_GT(ink.total, upright.total * 5 / 4) << "a heavier stroke";
            EXPECT_GT(face->advance(U'l'), regular->advance(U'l')) << "the pen moves past the wider stroke";
        } else {
            EXPECT_EQ(face->advance(U'l'), regular->advance(U'l'));
        }
        if (style.italic) {
            // A slanted face must move the top third's centroid more than 2 pixels right of the
            // bottom's.
            EXPECT_GT(ink.topColumn, ink.bottomColumn + 2) << "leans to the right";
        } else {
            EXPECT_NEAR(ink.topColumn, ink.bottomColumn, 1.0);
        }
        // Advances and drawn glyphs agree.
        plat::GlyphCoverage g;
        ASSERT_TRUE(face->render(U'W', g));
        // The rendered advance must equal advance(), so layout and drawing agree even when
        // emboldening widens the glyph.
        EXPECT_EQ(g.advance, face->advance(U'W'));
    }

    // A family that has the style is not made heavier or slanted again.
    auto real = FontFace::open("Liberation Sans", true, true, 32);
    ASSERT_NE(real, nullptr);
    // Liberation Sans is expected to carry its own bold italic, so nothing is synthesized.
    EXPECT_FALSE(real->emboldened());
    EXPECT_FALSE(real->slanted());
}

TEST(FontFace, LanguageAsksForAFaceThatWritesIt) {
    if (!Installed(kRegularOnly)) GTEST_SKIP() << kRegularOnly << " is not installed (fonts-dejavu-extra)";
    const struct {
        const char* family;
        const char* language;
        bool keepsFamily;
    } cases[] = {
        {kRegularOnly, "", true},
        {kRegularOnly, "en", true},      // it writes English
        {kRegularOnly, "ru", false},     // but no Cyrillic
        {kRegularOnly, "el", false},     // nor Greek
        {"DejaVu Sans", "ru", true},
        {"Liberation Sans", "el", true},
        {"Liberation Sans", "x-none", true},  // no face writes it: the face as matched
    };
    // Stderr is captured across all cases so that any substitution line fails the final check.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.language);
        auto face = FontFace::open(c.family, false, false, 16, c.language);
        ASSERT_NE(face, nullptr);
        // keepsFamily false means matching picked another family for the language; the chosen name
        // is printed on failure.
        EXPECT_EQ(face->family() == c.family, c.keepsFamily) << face->family();
        // For Russian and Greek, a representative letter must have a nonzero glyph index (index 0
        // is the missing glyph) in the file actually opened.
        if (std::string(c.language) == "ru" || std::string(c.language) == "el") {
            DirectFace judge(*face);
            const char32_t letter = std::string(c.language) == "ru" ? U'Ж' : U'Ω';
            EXPECT_NE(FT_Get_Char_Index(judge.face_, letter), 0u) << "the face has the language's letters";
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("not installed"), std::string::npos) << "a face chosen for its language is no substitute: " << log;
}

TEST(FontFace, SubstituteIsLoggedOncePerFamily) {
    testing::internal::CaptureStderr();
    auto a = FontFace::open("Quillory Missing Face", false, false, 12);
    // Same family in another case, style and size; it must not log again.
    auto b = FontFace::open("quillory missing face", true, false, 20);
    auto c = FontFace::open("DejaVu Sans", false, false, 12);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->family(), "DejaVu Sans");
    const std::string line = "\"Quillory Missing Face\" is not installed; using \"DejaVu Sans\"";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // The search after the first line looks for the lowercase name b asked with, so a second line
    // quoting it fails.
    EXPECT_EQ(log.find("missing face", first + 1), std::string::npos) << log;
    // An installed family like c must log nothing.
    EXPECT_EQ(log.find("\"DejaVu Sans\" is not installed"), std::string::npos) << log;
}

// Sizes 9, 16 and 33 are checked so rounding of advances and kerning must match FreeType at
// several scales.
TEST(FontFace, AdvancesAndKerningAreFreeTypesOwn) {
    for (const char* family : {"DejaVu Sans", "Arial"}) {
        for (int size : {9, 16, 33}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
            auto face = FontFace::open(family, false, false, size);
            ASSERT_NE(face, nullptr);
            DirectFace judge(*face);
            for (char32_t c : std::u32string(U"AVWaijl .,\u00e9\u20ac\U0001F600")) {
                EXPECT_EQ(face->advance(c), judge.advance(c)) << static_cast<uint32_t>(c);
            }
            for (auto pair : {std::u32string(U"AV"), std::u32string(U"To"), std::u32string(U"ab")}) {
                EXPECT_EQ(face->kerning(pair[0], pair[1]), judge.kerning(pair[0], pair[1]));
            }
        }
    }
}

// Descent and underline position are positive below the baseline, and the underline must end
// within the descent.
TEST(FontFace, LineBoxHoldsTheGlyphs) {
    for (const char* family : {"DejaVu Sans", "Arial"}) {
        auto face = FontFace::open(family, false, false, 20);
        ASSERT_NE(face, nullptr);
        const plat::FontFaceMetrics& m = face->metrics();
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_GT(m.underlinePosition, 0);
        EXPECT_LE(m.underlinePosition + m.underlineThickness, m.descent);
        for (char32_t c : std::u32string(U"ÅgjpqyÉ|{}")) {
            plat::GlyphCoverage g;
            ASSERT_TRUE(face->render(c, g));
            EXPECT_LE(g.top, m.ascent) << family << " " << static_cast<uint32_t>(c);
            // height − top is the rows below the baseline, e.g. top 15 and height 20 give 5, which
            // must fit in the descent.
            EXPECT_LE(g.height - g.top, m.descent) << family << " " << static_cast<uint32_t>(c);
            EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width * g.height));
            EXPECT_EQ(g.advance, face->advance(c));
        }
    }
}

TEST(FontFace, FullBlockCoversItsInteriorAndSpaceNothing) {
    auto face = FontFace::open("DejaVu Sans", false, false, 24);
    ASSERT_NE(face, nullptr);
    plat::GlyphCoverage block;
    ASSERT_TRUE(face->render(U'\u2588', block));
    ASSERT_GT(block.width, 4);
    ASSERT_GT(block.height, 4);
    // The one-pixel border is skipped because edge pixels may be partly covered.
    for (int y = 1; y < block.height - 1; ++y) {
        for (int x = 1; x < block.width - 1; ++x) {
            ASSERT_EQ(block.coverage[static_cast<size_t>(y * block.width + x)], 255) << x << "," << y;
        }
    }
    plat::GlyphCoverage space;
    ASSERT_TRUE(face->render(U' ', space));
    EXPECT_GT(space.advance, 0);
    // Space moves the pen but leaves no ink.
    for (uint8_t v : space.coverage) EXPECT_EQ(v, 0);
}

TEST(FontFace, SizesOutsideReasonAreClamped) {
    // Sizes are clamped to 1 at the low end and 1024 at the high end, as the two checks below
    // require.
    auto tiny = FontFace::open("DejaVu Sans", false, false, -5);
    auto huge = FontFace::open("DejaVu Sans", false, false, 1 << 30);
    ASSERT_NE(tiny, nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(tiny->pixelSize(), 1);
    EXPECT_EQ(huge->pixelSize(), 1024);
}

}  // namespace
