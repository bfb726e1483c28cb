#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/fonts/font_face.h"

namespace Plix {

// One system face at one pixel size with the advances and coverage of the characters drawn in it so far. Every
// system font of the same face, weight, slant and size shares one cache (clones too), so a dialog that makes its
// fonts again finds its glyphs ready. Safe to use from several threads.
class GlyphCache {
public:
    // The shared cache of the face nearest to the request (a language asks for a face that writes it, see
    // plat::FontFace::open); null only when no system font can be opened.
    static std::shared_ptr<GlyphCache> Get(const std::string& family, bool bold, bool italic, int pixelSize,
                                           const std::string& language = {});

    explicit GlyphCache(std::unique_ptr<plat::FontFace> face);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    const plat::FontFace& Face() const { return *mFace; }

    // Sum of the advances of the text's characters (a surrogate pair counts as one character; no kerning).
    int StringWidth(std::u16string_view text);

    // Adds the text's coverage into plane (width x height bytes, rows from the top, 0..255): the pen starts at
    // column penX on the row baseline; each pixel keeps the larger coverage; whatever falls outside is cut off.
    void AddCoverage(std::u16string_view text, uint8_t* plane, int width, int height, int penX, int baseline);

private:
    struct Glyph {
        plat::GlyphCoverage coverage;
        bool loaded = false;
    };

    // Beyond this many distinct characters the cache starts again: text that walks through a large part of
    // Unicode must not hold every glyph.
    static constexpr size_t kMaxGlyphs = 4096;

    int AdvanceLocked(char32_t codePoint);
    const Glyph& GlyphLocked(char32_t codePoint);

    std::unique_ptr<plat::FontFace> mFace;
    std::mutex mLock;
    std::array<int16_t, 256> mLatinAdvance;  // -1: not asked yet
    std::unordered_map<char32_t, int> mAdvance;
    std::unordered_map<char32_t, Glyph> mGlyphs;
};

}  // namespace Plix
