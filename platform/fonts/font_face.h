#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The vertical metrics of a face at its pixel size, in whole pixels.
struct FontFaceMetrics {
    int ascent = 0;   // top of a line to the baseline
    int descent = 0;  // baseline to the bottom of a line
    int underlinePosition = 0;   // rows below the baseline of the underline's top row
    int underlineThickness = 1;  // rows
};

// One glyph's coverage: 0 untouched .. 255 fully covered, rows from the top, pitch = width.
struct GlyphCoverage {
    int left = 0;     // columns from the pen position to the bitmap's left edge
    int top = 0;      // rows from the bitmap's top edge down to the baseline
    int width = 0;
    int height = 0;
    int advance = 0;  // pen movement in whole pixels
    std::vector<uint8_t> coverage;
};

// A system font face at one pixel size, found by family, weight and slant among the installed fonts. Hinting
// and anti-aliasing are fixed here, whatever the user's font preferences say, so that text measures and looks
// the same on every machine with the same font packages. Faces may be opened, measured and rendered from any
// thread; all of it goes through one lock.
class FontFace {
public:
    // The installed face nearest to the request; a family that is not installed falls back to DejaVu Sans (a
    // metric-compatible alias, such as Liberation Sans for Arial, comes first) and the substitution is logged
    // once per family. pixelSize is the em height. A language (an RFC 3066 tag such as "ru" or "ja") asks for a
    // face that writes it: when the matched face does not, the installed face nearest to the request that does
    // is taken instead, if there is one. A face without the asked weight or slant is emboldened or slanted
    // here. Null only when no font at all can be opened.
    static std::unique_ptr<FontFace> open(const std::string& family, bool bold, bool italic, int pixelSize,
                                          const std::string& language = {});

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // What fontconfig matched (family name, file, face index within it) and the em height asked for.
    const std::string& family() const { return family_; }
    const std::string& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }
    int pixelSize() const { return pixelSize_; }
    bool bold() const { return bold_; }
    bool italic() const { return italic_; }
    // Whether bold and italic are made from an upright or regular face rather than taken from the face's file.
    bool emboldened() const { return emboldened_; }
    bool slanted() const { return slanted_; }

    const FontFaceMetrics& metrics() const { return metrics_; }
    // Hinted pen advance of a code point in whole pixels (a code point the face lacks: its missing glyph).
    int advance(char32_t codePoint) const;
    // Kerning between two code points in whole pixels (0 where the face has no pair).
    int kerning(char32_t left, char32_t right) const;
    // Renders a code point's coverage; false when the glyph cannot be loaded (out is then empty, advance 0).
    bool render(char32_t codePoint, GlyphCoverage& out) const;

    // The load flags every glyph goes through; tests load glyphs the same way to judge the results.
    static int32_t loadFlags();

private:
    struct Impl;
    FontFace() = default;

    std::unique_ptr<Impl> impl_;
    std::string family_;
    std::string file_;
    int faceIndex_ = 0;
    int pixelSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool emboldened_ = false;
    bool slanted_ = false;
    FontFaceMetrics metrics_;
};

}  // namespace plat
