#include "graphics/fonts/sys_font.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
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

}  // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
    Create(gPlixApp, face, pointSize, bold, italic, underline);
}

SysFont::SysFont(PlixAppBase* app, const std::string& face, int pointSize, int /*charSet*/, bool bold, bool italic,
                 bool underline) {
    Create(app, face, pointSize, bold, italic, underline);
}

SysFont::~SysFont() = default;

int SysFont::PixelSize(int pointSize) {
    // points x 96 / 72, rounded half away from zero.
    const int64_t scaled = static_cast<int64_t>(pointSize) * kDotsPerInch;
    const int64_t rounded = (std::abs(scaled) + 36) / 72;
    // A negative size stands for the same size; 0 asks for the usual size.
    return rounded == 0 ? kDefaultPixelSize : static_cast<int>(std::min<int64_t>(rounded, 1 << 20));
}

void SysFont::Create(PlixAppBase* app, const std::string& face, int pointSize, bool bold, bool italic,
                     bool underline) {
    mApp = app;
    mFaceRequest = face;
    mPointSize = pointSize;
    mPixelSize = PixelSize(pointSize);
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    mGlyphs = GlyphCache::Get(face, bold, italic, mPixelSize);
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
    auto clone = std::make_unique<SysFont>(mApp, mFaceRequest, mPointSize, 0, mBold, mItalic, mUnderline);
    clone->mAscent = mAscent;
    clone->mHeight = mHeight;
    return clone;
}

std::unique_ptr<MemoryImage> SysFont::RenderLine(const std::u16string& text, uint32_t rgb, int width) {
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

    std::vector<uint32_t> pixels(count);
    const std::vector<uint8_t> text0 = coverage(0, 0);
    if (!mDropShadow) {
        for (size_t i = 0; i < count; ++i) {
            pixels[i] = text0[i] ? static_cast<uint32_t>(text0[i]) << 24 | rgb : 0;
        }
    } else {
        // The text over its black shadow one pixel down and right, composed in straight alpha.
        const std::vector<uint8_t> shadow = coverage(1, 1);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t at = text0[i];
            const uint32_t alpha = at + shadow[i] * (255 - at) / 255;
            if (alpha == 0) {
                pixels[i] = 0;
                continue;
            }
            const uint32_t r = (rgb >> 16 & 0xFF) * at / alpha;
            const uint32_t g = (rgb >> 8 & 0xFF) * at / alpha;
            const uint32_t b = (rgb & 0xFF) * at / alpha;
            pixels[i] = alpha << 24 | r << 16 | g << 8 | b;
        }
    }
    auto image = std::make_unique<MemoryImage>(mApp);
    // A line of text has clear pixels around the letters and partial ones at their edges: say so rather than
    // scanning for it.
    image->SetImageMode(true, true);
    image->SetBits(pixels.data(), width, height, false);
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
        mLines.push_front(Line{text, rgb, mDropShadow, mSimulateBold, RenderLine(text, rgb, width)});
    }
    g.DrawImage(*mLines.front().image, x, y - mAscent);
}

}  // namespace Plix
