#include "graphics/fonts/sys_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "graphics/display/dd_image.h"
#include "graphics/fonts/glyph_cache.h"
#include "graphics/software/memory_image.h"

namespace Plix {

namespace {

constexpr int kDotsPerInch = 96;
// The size a font asked for at 0 points gets (12 points at 96 dots per inch).
constexpr int kDefaultPixelSize = 16;

// Rows [top, top + rows) of a width-wide plane fully covered.
void CoverRows(std::vector<uint8_t>& plane, int width, int height, int top, int rows) {
    const int y0 = std::max(0, top);
    const int y1 = std::min(height, top + rows);
    for (int y = y0; y < y1; ++y) {
        std::fill_n(plane.begin() + static_cast<ptrdiff_t>(y) * width, width, uint8_t{255});
    }
}

// The first non-zero byte of row[0, width), eight at a time over the clear stretches; width when there is none.
int FirstInk(const uint8_t* row, int width) {
    int x = 0;
    uint64_t word = 0;
    while (x + 8 <= width && (std::memcpy(&word, row + x, 8), word == 0)) {
        x += 8;
    }
    while (x < width && row[x] == 0) {
        ++x;
    }
    return x;
}

// The runs of pixels of the same alpha class (clear, opaque, partial) in each row: the blit's run table (see
// MemoryImage::BuildRLAlpha). Made from the alpha plane (rows `pitch` apart) while the picture is written, so
// the fresh line needs no second scan at its first draw. Clear runs are skipped eight pixels at a time;
// paint(y, from, to) is called for every other run.
template <typename Paint>
std::unique_ptr<RunTable> BuildAlphaRuns(const uint8_t* alpha, size_t pitch, int width, int height, Paint paint) {
    auto kind = [](uint8_t a) { return static_cast<int>(a != 0) + static_cast<int>(a == 255); };
    std::vector<uint32_t> rows(static_cast<size_t>(height) + 1);
    std::vector<uint32_t> ends;
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = static_cast<uint32_t>(ends.size());
        const uint8_t* row = alpha + static_cast<size_t>(y) * pitch;
        int x = 0;
        while (x < width) {
            const int start = x;
            const int here = kind(row[x++]);
            if (here == 0) {
                x += FirstInk(row + x, width - x);
            } else {
                while (x < width && kind(row[x]) == here) {
                    ++x;
                }
                paint(y, start, x);
            }
            ends.push_back(static_cast<uint32_t>(x));
        }
    }
    rows[static_cast<size_t>(height)] = static_cast<uint32_t>(ends.size());
    return RunTable::FromEnds(width, height, rows, ends);
}

// The smallest box of a width x height plane that holds every non-zero byte; empty when there is none.
Rect InkBox(const std::vector<uint8_t>& plane, int width, int height) {
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        const int x = FirstInk(row, width);
        if (x == width) {
            continue;
        }
        int last = width - 1;
        while (row[last] == 0) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    return bottom < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
    Create(gPlixApp, face, pointSize, 0, bold, italic, underline);
}

SysFont::SysFont(PlixAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                 bool underline) {
    Create(app, face, pointSize, charSet, bold, italic, underline);
}

SysFont::~SysFont() = default;

int SysFont::PixelSize(int pointSize) {
    // points x 96 / 72, rounded half away from zero.
    const int64_t scaled = static_cast<int64_t>(pointSize) * kDotsPerInch;
    const int64_t rounded = (std::abs(scaled) + 36) / 72;
    // A negative size stands for the same size; 0 asks for the usual size.
    return rounded == 0 ? kDefaultPixelSize : static_cast<int>(std::min<int64_t>(rounded, 1 << 20));
}

std::string SysFont::CharSetLanguage(int charSet) {
    switch (charSet) {
        case 128: return "ja";     // Shift JIS
        case 129:                  // Hangul
        case 130: return "ko";     // Johab
        case 134: return "zh-cn";  // GB 2312
        case 136: return "zh-tw";  // Big5
        case 161: return "el";
        case 162: return "tr";
        case 163: return "vi";
        case 177: return "he";
        case 178: return "ar";
        case 186: return "lt";     // Baltic
        case 204: return "ru";     // Cyrillic
        case 222: return "th";
        case 238: return "pl";     // Central European
        default: return {};        // ANSI, default, symbol, Mac, OEM: any face
    }
}

void SysFont::Create(PlixAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                     bool underline) {
    mApp = app;
    mFaceRequest = face;
    mPointSize = pointSize;
    mCharSet = charSet;
    mPixelSize = PixelSize(pointSize);
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    mGlyphs = GlyphCache::Get(face, bold, italic, mPixelSize, CharSetLanguage(charSet));
    mAscent = 0;
    mHeight = 0;
    if (mGlyphs) {
        const plat::FontFaceMetrics& metrics = mGlyphs->Face().metrics();
        mAscent = metrics.ascent;
        mHeight = metrics.ascent + metrics.descent;
    }
    mAscentPadding = 0;
    mLineSpacingOffset = 0;
}

std::string SysFont::GetFaceName() const { return mGlyphs ? mGlyphs->Face().family() : std::string(); }

int SysFont::GetStringWidth(const std::u16string& text) const {
    return mGlyphs && !text.empty() ? mGlyphs->StringWidth(text) : 0;
}

std::unique_ptr<Font> SysFont::Clone() const {
    // The clone opens the same face for itself (sharing the glyphs): it lives on when this font is deleted.
    auto clone = std::make_unique<SysFont>(mApp, mFaceRequest, mPointSize, mCharSet, mBold, mItalic, mUnderline);
    clone->mAscent = mAscent;
    clone->mHeight = mHeight;
    return clone;
}

std::unique_ptr<MemoryImage> SysFont::RenderLine(const std::u16string& text, uint32_t rgb, int width,
                                                 Point& offset) {
    const int height = mHeight;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const plat::FontFaceMetrics& metrics = mGlyphs->Face().metrics();

    auto coverage = [&](int dx, int dy) {
        std::vector<uint8_t> plane(count, 0);
        mGlyphs->AddCoverage(text, plane.data(), width, height, dx, mAscent + dy);
        if (mSimulateBold) {
            mGlyphs->AddCoverage(text, plane.data(), width, height, dx + 1, mAscent + dy);
        }
        if (mUnderline) {
            CoverRows(plane, width, height, mAscent + dy + metrics.underlinePosition, metrics.underlineThickness);
        }
        return plane;
    };

    const std::vector<uint8_t> text0 = coverage(0, 0);
    std::vector<uint8_t> shadow;
    std::vector<uint8_t> alphas;
    if (mDropShadow) {
        // The text over its black shadow one pixel down and right, composed in straight alpha.
        shadow = coverage(1, 1);
        alphas.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t at = text0[i];
            alphas[i] = static_cast<uint8_t>(at + shadow[i] * (255 - at) / 255);
        }
    }
    const std::vector<uint8_t>& alpha = mDropShadow ? alphas : text0;

    // The picture is cut to the ink: the clear cells around it draw nothing in any mode.
    const Rect box = InkBox(alpha, width, height);
    if (box.width <= 0) {
        return nullptr;
    }
    offset = Point{box.x, box.y};
    const size_t pitch = static_cast<size_t>(width);
    const size_t first = static_cast<size_t>(box.y) * pitch + static_cast<size_t>(box.x);
    const size_t boxCount = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);

    auto image = std::make_unique<MemoryImage>(mApp);
    image->Create(box.width, box.height);
    uint32_t* pixels = image->GetBits();
    std::fill_n(pixels, boxCount, 0u);
    // Clear pixels are 0 in the fresh picture already.
    auto runs = BuildAlphaRuns(alpha.data() + first, pitch, box.width, box.height, [&](int y, int from, int to) {
        const size_t in = first + static_cast<size_t>(y) * pitch;
        uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(box.width);
        if (!mDropShadow) {
            for (int x = from; x < to; ++x) {
                out[x] = static_cast<uint32_t>(text0[in + static_cast<size_t>(x)]) << 24 | rgb;
            }
            return;
        }
        for (int x = from; x < to; ++x) {
            const uint32_t at = text0[in + static_cast<size_t>(x)];
            const uint32_t a = alphas[in + static_cast<size_t>(x)];
            const uint32_t r = (rgb >> 16 & 0xFF) * at / a;
            const uint32_t g = (rgb >> 8 & 0xFF) * at / a;
            const uint32_t b = (rgb & 0xFF) * at / a;
            out[x] = a << 24 | r << 16 | g << 8 | b;
        }
    });
    image->BitsChanged();
    // A line of text has clear pixels around the letters and partial ones at their edges: say so rather than
    // scanning for it.
    image->SetImageMode(true, true);
    image->RLAlpha = runs.release();
    return image;
}

void SysFont::DrawString(Graphics& g, int x, int y, const std::u16string& text, const Color& color, const Rect&) {
    // A context without a destination only measures.
    if (!mGlyphs || g.mDestImage == &PlaceholderImage() || text.empty() || mHeight <= 0) {
        return;
    }
    const int width = GetStringWidth(text);
    if (width <= 0) {
        return;
    }
    // The colour's alpha is not used: the context applies its own colour to the blit.
    const uint32_t rgb = color.ToArgb() & 0xFFFFFF;

    auto kept = std::find_if(mLines.begin(), mLines.end(), [&](const Line& line) {
        return line.rgb == rgb && line.shadow == mDropShadow && line.bold == mSimulateBold && line.text == text;
    });
    if (kept != mLines.end()) {
        mLines.splice(mLines.begin(), mLines, kept);
    } else {
        if (mLines.size() >= kKeptLines) {
            mLines.pop_back();
        }
        Point offset;
        std::unique_ptr<MemoryImage> image = RenderLine(text, rgb, width, offset);
        mLines.push_front(Line{text, rgb, mDropShadow, mSimulateBold, std::move(image), offset});
    }
    const Line& line = mLines.front();
    if (!line.image) {
        return;  // nothing but blanks
    }
    // On a display image the cell's top lies one row below y - ascent, as the text of such images always has.
    const int top = y - mAscent + (dynamic_cast<DDImage*>(g.mDestImage) ? 1 : 0);
    g.DrawImage(*line.image, x + line.offset.x, top + line.offset.y);
}

}  // namespace Plix
