#include "platform/fonts/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/system/debug_output.h"
#include "platform/text/ascii.h"

namespace plat {

namespace {

// The face a family that is not installed falls back to: it is always installed with the program, and naming it
// keeps the fallback the same whatever the user's "sans-serif" preference is.
constexpr const char* kFallbackFamily = "DejaVu Sans";
// Beyond this the coverage of one glyph is many megabytes; no text of the program is that large.
constexpr int kMaxPixelSize = 1024;

// FreeType objects are not safe to share between threads, and fonts are made on the loading thread while the
// main thread draws: every FreeType and fontconfig call goes through this lock.
std::mutex& fontLock() {
    static std::mutex lock;
    return lock;
}

// Made on first use and kept for the life of the process (faces of static fonts may outlive any owner).
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return lib;
}

std::string patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

struct Match {
    std::string family;
    std::string file;
    int index = 0;
    bool writesLanguage = true;  // the face covers the language asked for (or none was asked for)
};

// family empty: any face (with a language: the face fontconfig prefers for it).
Match matchFont(const std::string& family, bool bold, bool italic, const std::string& language,
                bool withFallback = true) {
    Match match;
    if (!FcInit()) return match;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return match;
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    if (withFallback) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
    }
    if (!language.empty()) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    if (found) {
        match.family = patternString(found, FC_FAMILY);
        match.file = patternString(found, FC_FILE);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
        if (!language.empty()) {
            FcLangSet* languages = nullptr;
            match.writesLanguage =
                FcPatternGetLangSet(found, FC_LANG, 0, &languages) == FcResultMatch && languages &&
                FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language.c_str())) != FcLangDifferentLang;
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return match;
}

// Says once per requested family that another face stands in for it.
void noteSubstitute(const std::string& requested, const std::string& used) {
    static std::set<std::string> noted;
    std::string key;
    for (char c : requested) key += asciiLower(c);
    if (!noted.insert(key).second) return;
    debugOutput("fonts: \"" + requested + "\" is not installed; using \"" + used + "\" in its place\n");
}

// Design units to whole pixels, rounding up (a line must hold every glyph's extent).
int scaleUp(long units, int pixelSize, int unitsPerEm) {
    if (units <= 0) return 0;
    return static_cast<int>((static_cast<int64_t>(units) * pixelSize + unitsPerEm - 1) / unitsPerEm);
}

int scaleRound(long units, int pixelSize, int unitsPerEm) {
    const int64_t scaled = static_cast<int64_t>(units) * pixelSize;
    const int64_t half = unitsPerEm / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / unitsPerEm : -((-scaled + half) / unitsPerEm));
}

// 26.6 fixed point to whole pixels, rounded.
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;

    // The glyph of a code point in the face's slot, with the weight and slant the face itself lacks made from
    // its outline (the advance grows with the emboldening, as the stroke does). False when it cannot be loaded.
    bool load(char32_t codePoint) const {
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), FontFace::loadFlags()) != 0) return false;
        if (embolden) FT_GlyphSlot_Embolden(face->glyph);
        if (oblique) FT_GlyphSlot_Oblique(face->glyph);
        return true;
    }
};

int32_t FontFace::loadFlags() {
    // Light hinting fits outlines vertically only, so advances stay close to the design widths (and
    // metric-compatible faces keep their widths); embedded bitmaps are skipped so every size renders the same way.
    return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
}

std::unique_ptr<FontFace> FontFace::open(const std::string& family, bool bold, bool italic, int pixelSize,
                                         const std::string& language) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    std::lock_guard<std::mutex> hold(fontLock());
    FT_Library lib = library();
    if (!lib) return nullptr;

    Match match = matchFont(family, bold, italic, language);
    bool forLanguage = false;
    if (!match.writesLanguage) {
        // As a font asked for in a character set its face lacks: another face that writes the language, the
        // nearest in weight and slant, else the face as matched.
        Match writer = matchFont({}, bold, italic, language, false);
        if (writer.writesLanguage && !writer.file.empty()) {
            match = writer;
            forLanguage = true;
        }
    }
    FT_Face face = nullptr;
    if (match.file.empty() || FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0) {
        face = nullptr;
        match = matchFont(kFallbackFamily, bold, italic, {});
        if (match.file.empty() || FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0) return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (!family.empty() && !forLanguage && !equalsIgnoreAsciiCase(family, match.family)) {
        noteSubstitute(family, match.family);
    }

    std::unique_ptr<FontFace> made(new FontFace());
    made->impl_ = std::make_unique<Impl>();
    made->impl_->face = face;
    made->family_ = match.family;
    made->file_ = match.file;
    made->faceIndex_ = match.index;
    made->pixelSize_ = pixelSize;
    made->bold_ = bold;
    made->italic_ = italic;

    // The line box of the face: the OS/2 extents every glyph of the face fits in, else the horizontal header's.
    const int upem = face->units_per_EM;
    long ascentUnits = face->ascender;
    long descentUnits = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Bold from a face lighter than semibold, italic from an upright one: judged from the file itself, since
    // fontconfig reports the style it was asked for when its configuration synthesises one.
    const bool heavy = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                       (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 600);
    made->emboldened_ = made->impl_->embolden = bold && !heavy;
    made->slanted_ = made->impl_->oblique = italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    FontFaceMetrics& m = made->metrics_;
    m.ascent = scaleUp(ascentUnits, pixelSize, upem);
    m.descent = scaleUp(descentUnits, pixelSize, upem);
    m.underlineThickness = std::max(1, scaleRound(face->underline_thickness, pixelSize, upem));
    // FreeType gives the centre of the stroke, negative below the baseline.
    m.underlinePosition = std::max(1, scaleRound(-face->underline_position, pixelSize, upem) -
                                          m.underlineThickness / 2);
    if (m.underlinePosition + m.underlineThickness > m.descent) {
        m.underlinePosition = std::max(0, m.descent - m.underlineThickness);
    }
    return made;
}

FontFace::~FontFace() {
    std::lock_guard<std::mutex> hold(fontLock());
    if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

int FontFace::advance(char32_t codePoint) const {
    std::lock_guard<std::mutex> hold(fontLock());
    if (!impl_->load(codePoint)) return 0;
    return roundPixels(impl_->face->glyph->advance.x);
}

int FontFace::kerning(char32_t left, char32_t right) const {
    std::lock_guard<std::mutex> hold(fontLock());
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) != 0) {
        return 0;
    }
    return roundPixels(delta.x);
}

bool FontFace::render(char32_t codePoint, GlyphCoverage& out) const {
    out = GlyphCoverage{};
    std::lock_guard<std::mutex> hold(fontLock());
    if (!impl_->load(codePoint)) return false;
    FT_GlyphSlot slot = impl_->face->glyph;
    out.advance = roundPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256) {
        return bitmap.width == 0 || bitmap.rows == 0;  // a blank glyph (space) has no bitmap to speak of
    }
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    const int pitch = std::abs(bitmap.pitch);
    for (int row = 0; row < out.height; ++row) {
        // A negative pitch means the buffer starts with the bottom row.
        const int sourceRow = bitmap.pitch >= 0 ? row : out.height - 1 - row;
        std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(sourceRow) * pitch, out.width,
                    out.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(out.width));
    }
    return true;
}

}  // namespace plat
