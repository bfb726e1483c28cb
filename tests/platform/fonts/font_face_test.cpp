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
    DirectFace(const FontFace& face) {
        EXPECT_EQ(FT_Init_FreeType(&lib_), 0);
        EXPECT_EQ(FT_New_Face(lib_, face.file().c_str(), face.faceIndex(), &face_), 0);
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(face.pixelSize())), 0);
    }
    ~DirectFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    int advance(char32_t c) {
        EXPECT_EQ(FT_Load_Char(face_, c, FontFace::loadFlags()), 0);
        return static_cast<int>(face_->glyph->advance.x / 64);
    }
    int kerning(char32_t a, char32_t b) {
        FT_Vector v{};
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b), FT_KERNING_DEFAULT, &v);
        return static_cast<int>(v.x / 64);
    }
    FT_Face face_ = nullptr;

private:
    FT_Library lib_ = nullptr;
};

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
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.requested);
        auto face = FontFace::open(c.requested, c.bold, c.italic, 16);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family(), c.family);
        DirectFace judge(*face);
        EXPECT_EQ((judge.face_->style_flags & FT_STYLE_FLAG_BOLD) != 0, c.bold);
        EXPECT_EQ((judge.face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0, c.italic);
    }
}

TEST(FontFace, SubstituteIsLoggedOncePerFamily) {
    testing::internal::CaptureStderr();
    auto a = FontFace::open("Quillory Missing Face", false, false, 12);
    auto b = FontFace::open("quillory missing face", true, false, 20);
    auto c = FontFace::open("DejaVu Sans", false, false, 12);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->family(), "DejaVu Sans");
    const std::string line = "\"Quillory Missing Face\" is not installed; using \"DejaVu Sans\"";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("missing face", first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("\"DejaVu Sans\" is not installed"), std::string::npos) << log;
}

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
    for (int y = 1; y < block.height - 1; ++y) {
        for (int x = 1; x < block.width - 1; ++x) {
            ASSERT_EQ(block.coverage[static_cast<size_t>(y * block.width + x)], 255) << x << "," << y;
        }
    }
    plat::GlyphCoverage space;
    ASSERT_TRUE(face->render(U' ', space));
    EXPECT_GT(space.advance, 0);
    for (uint8_t v : space.coverage) EXPECT_EQ(v, 0);
}

TEST(FontFace, SizesOutsideReasonAreClamped) {
    auto tiny = FontFace::open("DejaVu Sans", false, false, -5);
    auto huge = FontFace::open("DejaVu Sans", false, false, 1 << 30);
    ASSERT_NE(tiny, nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(tiny->pixelSize(), 1);
    EXPECT_EQ(huge->pixelSize(), 1024);
}

}  // namespace
