/*
 * Shares one GlyphCache per face request through a process-wide registry of weak pointers, and
 * serves advances and rendered coverage for code points decoded from UTF-16. Get finds or opens a
 * face under the registry lock. StringWidth and AddCoverage each take the cache's own lock once
 * and then call the Locked helpers, which expect it to be held. Advances of code points below 256
 * sit in a flat array filled on first use; other advances and the rendered glyphs sit in hash maps
 * that are emptied whole once they reach kMaxGlyphs. AddCoverage moves its pen by the same
 * advances StringWidth sums.
 */
#include "graphics/fonts/glyph_cache.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Plix {

namespace {

// The code point at text[i], advancing i past it; a surrogate pair is one code point, a lone surrogate stands
// for itself (the face draws its missing-glyph box for it).
char32_t NextCodePoint(std::u16string_view text, size_t& i) {
    const char32_t unit = text[i++];
    // A high surrogate joins only a low surrogate that follows it; at the end of the text, or
    // before any other unit, it comes back alone and i is left on the next unit. For example, D83D
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size()) {
        const char32_t low = text[i];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

}  // namespace

std::shared_ptr<GlyphCache> GlyphCache::Get(const std::string& family, bool bold, bool italic, int pixelSize,
                                            const std::string& language) {
    using Key = std::tuple<std::string, bool, bool, int, std::string>;
    // Function-local statics are initialised once, even when several threads make the first call
    // at the same time.
    static std::mutex registryLock;
    static std::map<Key, std::weak_ptr<GlyphCache>> registry;

    const Key key(family, bold, italic, pixelSize, language);
    std::lock_guard<std::mutex> hold(registryLock);
    auto found = registry.find(key);
    if (found != registry.end()) {
        if (std::shared_ptr<GlyphCache> alive = found->second.lock()) {
            return alive;
        }
    }
    // The face is opened while the registry lock is held, so two threads asking for the same key
    // never open two caches.
    std::unique_ptr<plat::FontFace> face = plat::FontFace::open(family, bold, italic, pixelSize, language);
    if (!face) {
        return nullptr;
    }
    auto cache = std::make_shared<GlyphCache>(std::move(face));
    // Entries whose caches have gone are dropped here, so the registry never outgrows the faces in use.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    registry[key] = cache;
    return cache;
}

GlyphCache::GlyphCache(std::unique_ptr<plat::FontFace> face) : mFace(std::move(face)) { mLatinAdvance.fill(-1); }

int GlyphCache::AdvanceLocked(char32_t codePoint) {
    // Advances are clamped to 0..0x7FFF so they fit int16_t and can never be mistaken for the -1
    // "not asked" marker; a negative advance from the face is stored as 0.
    if (codePoint < mLatinAdvance.size()) {
        int16_t& slot = mLatinAdvance[codePoint];
        if (slot < 0) {
            slot = static_cast<int16_t>(std::clamp(mFace->advance(codePoint), 0, 0x7FFF));
        }
        return slot;
    }
    auto found = mAdvance.find(codePoint);
    if (found != mAdvance.end()) {
        return found->second;
    }
    // The whole map is dropped rather than one entry evicted; later lookups ask the face again.
    if (mAdvance.size() >= kMaxGlyphs) {
        mAdvance.clear();
    }
    const int advance = mFace->advance(codePoint);
    mAdvance.emplace(codePoint, advance);
    return advance;
}

const GlyphCache::Glyph& GlyphCache::GlyphLocked(char32_t codePoint) {
    auto found = mGlyphs.find(codePoint);
    if (found != mGlyphs.end()) {
        return found->second;
    }
    // Clearing here invalidates any Glyph reference returned earlier, so a returned reference
    // holds only until the next GlyphLocked call.
    if (mGlyphs.size() >= kMaxGlyphs) {
        mGlyphs.clear();
    }
    // operator[] default-constructs the entry. When rendering fails, loaded stays false and the
    // entry is kept, so that character is not rendered again.
    Glyph& glyph = mGlyphs[codePoint];
    glyph.loaded = mFace->render(codePoint, glyph.coverage);
    return glyph;
}

int GlyphCache::StringWidth(std::u16string_view text) {
    std::lock_guard<std::mutex> hold(mLock);
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        width += AdvanceLocked(NextCodePoint(text, i));
    }
    return width;
}

void GlyphCache::AddCoverage(std::u16string_view text, uint8_t* plane, int width, int height, int penX,
                             int baseline) {
    std::lock_guard<std::mutex> hold(mLock);
    int pen = penX;
    for (size_t i = 0; i < text.size();) {
        const char32_t codePoint = NextCodePoint(text, i);
        const Glyph& glyph = GlyphLocked(codePoint);
        const plat::GlyphCoverage& g = glyph.coverage;
        // The pen moves by the same advance the widths are measured with.
        const int advance = AdvanceLocked(codePoint);
        // g.left is measured from the pen and g.top upward from the baseline. For example, with
        // pen 10, g.left -1, g.width 5 and a 12-wide plane: left is 9, x0 is 9 and x1 is min(12,
        // 14) = 12, so only columns 9..11 are written.
        if (glyph.loaded && g.width > 0 && g.height > 0) {
            const int left = pen + g.left;
            const int top = baseline - g.top;
            const int x0 = std::max(0, left);
            const int x1 = std::min(width, left + g.width);
            const int y0 = std::max(0, top);
            const int y1 = std::min(height, top + g.height);
            for (int y = y0; y < y1; ++y) {
                // The source pointer skips the rows and columns clipped off above and to the left.
                const uint8_t* from = g.coverage.data() + static_cast<size_t>(y - top) * g.width + (x0 - left);
                uint8_t* to = plane + static_cast<size_t>(y) * width + x0;
                for (int x = x0; x < x1; ++x, ++from, ++to) {
                    *to = std::max(*to, *from);
                }
            }
        }
        // The pen moves even for a glyph that failed to render or has no pixels.
        pen += advance;
    }
}

}  // namespace Plix
