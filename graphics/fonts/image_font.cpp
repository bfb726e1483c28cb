/*
 * Measures and draws text with the layers of a shared FontData. Constructing or cloning a font
 * retains the description, and the destructor releases it. RebuildActiveLayers keeps the layers
 * whose point-size range and tags match; it gives each one a picture at the font's scale (the
 * layer image itself, or a strip of rescaled characters) and derives ascent, height, padding and
 * line spacing from them. The point-size, scale and tag setters only mark the active list invalid,
 * and PrepareLayers rebuilds it at the next measure or draw. DrawStringLayered queues one picture
 * per character per layer into 256 buckets keyed by drawing order. It then draws bucket by bucket
 * under one global lock and restores the context's colour, draw mode and colorize flag.
 */
#include "graphics/fonts/image_font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/app/critical_section.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "graphics/fonts/font_data.h"
#include "graphics/software/memory_image.h"

namespace Plix {

namespace {

// Truncation toward zero, held inside int (file values times a scale can leave it).
int TruncInt(double value) {
    // NaN gives 0, and values beyond int saturate: 3e9 gives INT_MAX.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int ClampInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// What a character the layer does not have draws and measures as: nothing.
const GlyphInfo kNoGlyph;

// Returns null for a missing character; callers either count it as width 0 or substitute kNoGlyph.
const GlyphInfo* FindGlyph(const FontLayerInfo& layer, char16_t ch) {
    auto found = layer.mGlyphMap.find(ch);
    return found == layer.mGlyphMap.end() ? nullptr : &found->second;
}

// The kerning applied when glyph is followed by next; 0 when there is no glyph or no entry for
// that pair.
int KerningOf(const GlyphInfo* glyph, char16_t next) {
    if (glyph == nullptr) return 0;
    auto found = glyph->mKerningOffsets.find(next);
    return found == glyph->mKerningOffsets.end() ? 0 : found->second;
}

// One queued picture.
struct GlyphDrawEntry {
    Image* mImage;
    int mX;
    int mY;
    Rect mSrcRect;
    int mDrawMode;
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;
    // Buckets are singly linked lists threaded through the queue by index; indices stay valid when
    // the vector reallocates, where pointers would not.
    int mNext;  // index of the next entry of the same bucket, or -1
};

// One bucket per drawing order from -128 to 127; orders outside that range share the end buckets.
constexpr int kBucketCount = 256;
constexpr std::size_t kReservedEntries = 4096;

// One lock for all image-font drawing, whatever thread draws.
CriticalSection& ImageFontLock() {
    static CriticalSection lock;
    return lock;
}

// The queue of a draw: grows past its first 4096 entries for long layered strings, then keeps its storage,
// so that steady drawing allocates nothing.
std::vector<GlyphDrawEntry>& DrawQueue() {
    // thread_local gives each thread its own queue, and the reserving lambda runs once per thread.
    thread_local std::vector<GlyphDrawEntry> queue = [] {
        std::vector<GlyphDrawEntry> entries;
        entries.reserve(kReservedEntries);
        return entries;
    }();
    return queue;
}

// K x multiply / 255 + add, within 0..255 (a negative add or a huge tint must not leave the channel range).
int LayerChannel(int tint, int multiply, int add) {
    // The product is taken in 64 bits so a large multiply cannot overflow. Example: tint 200,
    // multiply 128, add -10 gives 25600 / 255 = 100, then 100 - 10 = 90.
    const int64_t value = int64_t{tint} * multiply / 255 + add;
    return static_cast<int>(std::clamp<int64_t>(value, 0, 255));
}

}  // namespace

ImageFont::ImageFont(PlixAppBase* app, const std::string& descriptionPath) {
    mFontData = new FontData();
    // The count starts at 0, so this Retain is this font's own reference, matched by the Release
    // in the destructor.
    mFontData->Retain();
    // The result of Load is not checked. If loading fails, mLoaded stays false,
    // RebuildActiveLayers does nothing, and the font measures 0 and draws nothing.
    mFontData->Load(app, descriptionPath);
    mPointSize = mFontData->mDefaultPointSize;
    RebuildActiveLayers();
    // The list is marked valid even when nothing was loaded, so PrepareLayers never retries.
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale) {
    // Active layers are deep-copied only when valid. Otherwise the clone starts with an empty list
    // that PrepareLayers rebuilds at first use.
    mFontData->Retain();
    if (mActiveListValid) {
        for (const auto& layer : other.mActiveLayerList) {
            mActiveLayerList.push_back(std::make_unique<ActiveFontLayer>(*layer));
        }
    }
}

ImageFont::~ImageFont() {
    // Active layers point into the description's layer list, so they are destroyed before this
    // font's reference to the description is released.
    mActiveLayerList.clear();
    mFontData->Release();
}

std::unique_ptr<Font> ImageFont::Clone() const { return std::make_unique<ImageFont>(*this); }

double ImageFont::LayerScale(const ActiveFontLayer& layer) const {
    // Example: a font at 24 points and scale 1.0 drawing a layer made for 12 points gives 2.0; a
    // layer with point size 0 just uses mScale.
    const int p = layer.mBaseFontLayer->mPointSize;
    return p != 0 ? mScale * mPointSize / p : mScale;
}

void ImageFont::RebuildActiveLayers() {
    // When nothing is loaded, the list and the metrics are left as they are.
    if (!mFontData->mLoaded) {
        return;
    }
    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;

    for (FontLayerInfo& layer : mFontData->mFontLayerList) {
        // A minimum of -1 lets sizes from -1 upward pass. Example: a layer for 10..20 is skipped
        // at size 24.
        if (layer.mMinPointSize > mPointSize || (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1)) {
            continue;
        }
        // Every required tag must be on the font (an empty list passes), and any font tag in the
        // excluded list rejects the layer; both lists are upper case.
        const bool required = std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(),
                                          [&](const std::string& tag) { return HasTag(tag); });
        const bool excluded = std::any_of(mTagVector.begin(), mTagVector.end(), [&](const std::string& tag) {
            return std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) !=
                   layer.mExcludedTags.end();
        });
        if (!required || excluded) {
            continue;
        }

        auto active = std::make_unique<ActiveFontLayer>();
        active->mBaseFontLayer = &layer;
        // m / d is the layer's pixel scale, the same value LayerScale returns.
        double m = mScale;
        double d = 1.0;
        if (layer.mPointSize != 0) {
            m = mPointSize * mScale;
            d = layer.mPointSize;
        }

        // At the layer's own size and scale 1, the layer image and its rectangles are used
        // directly. Otherwise a strip is built and handed to SetOwnedImage.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active->mScaledImage = layer.mImage.GetImage();
            for (const auto& [ch, glyph] : layer.mGlyphMap) {
                active->mScaledCharImageRects[ch] = glyph.mImageRect;
            }
        } else {
            // Every character's picture scaled into one strip, side by side in character order.
            int64_t stripWidth = 0;
            int stripHeight = 0;
            for (const auto& [ch, glyph] : layer.mGlyphMap) {
                // Each rectangle is truncated and floored at 0. Example: a 10x14 picture at m / d
                // = 1.5 becomes 15x21, placed at the current strip width.
                const int w = std::max(0, TruncInt(glyph.mImageRect.width * m / d));
                const int h = std::max(0, TruncInt(m * glyph.mImageRect.height / d));
                active->mScaledCharImageRects[ch] = Rect(ClampInt(stripWidth), 0, w, h);
                stripWidth += w;
                stripHeight = std::max(stripHeight, h);
            }
            // An empty strip, or one over the size limits, is not made; the characters keep their
            // scaled rectangles for placement but the layer gets no new picture.
            if (stripWidth > 0 && stripHeight > 0 && stripWidth <= kMaxScaledImageSide &&
                stripHeight <= kMaxScaledImageSide && stripWidth * stripHeight <= kMaxScaledImagePixels) {
                auto strip = std::make_unique<MemoryImage>(mFontData->mApp);
                strip->Create(static_cast<int>(stripWidth), stripHeight);
                // A layer without an image still gets its strip, left as created.
                if (Image* source = layer.mImage.GetImage()) {
                    Graphics g(strip.get());
                    for (const auto& [ch, glyph] : layer.mGlyphMap) {
                        g.DrawImageStretched(*source, active->mScaledCharImageRects[ch], glyph.mImageRect);
                    }
                }
                strip->Palletize();
                active->SetOwnedImage(strip.release());
            }
        }

        auto scaled = [&](int value) { return TruncInt(value * m / d); };
        const bool first = mActiveLayerList.empty();
        // Ascent and height take the largest layer, padding the smallest and line spacing the
        // largest. The first layer seeds padding and spacing, because the reset value 0 would
        // otherwise win the min or max.
        mAscent = std::max(mAscent, scaled(layer.mAscent));
        mHeight = std::max(mHeight, scaled(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
        mAscentPadding = first ? scaled(layer.mAscentPadding) : std::min(mAscentPadding, scaled(layer.mAscentPadding));
        mLineSpacingOffset =
            first ? scaled(layer.mLineSpacingOffset) : std::max(mLineSpacingOffset, scaled(layer.mLineSpacingOffset));
        mActiveLayerList.push_back(std::move(active));
    }
}

void ImageFont::PrepareLayers() {
    if (!mActiveListValid) {
        RebuildActiveLayers();
        mActiveListValid = true;
    }
}

int ImageFont::GetCharWidth(char16_t ch) const { return GetCharWidthKerned(ch, 0); }

int ImageFont::GetCharWidthKerned(char16_t ch, char16_t previous) const {
    // Measuring builds the layers on demand; fonts are never const objects, only const references.
    const_cast<ImageFont*>(this)->PrepareLayers();
    // The result is the widest layer's advance plus kerning (layers of 10 and 12 give 12). A layer
    // lacking the character adds 0 width but still adds its kerning and spacing. Seeding from the
    // first layer lets negative totals count, and no layers gives 0.
    bool any = false;
    int64_t widest = 0;
    for (const auto& active : mActiveLayerList) {
        const FontLayerInfo& layer = *active->mBaseFontLayer;
        const double s = LayerScale(*active);
        const GlyphInfo* glyph = FindGlyph(layer, ch);
        const int64_t w = glyph != nullptr ? TruncInt(glyph->mWidth * s) : 0;
        int64_t k = 0;
        // previous 0 means no preceding character. The kerning comes from the previous glyph
        // toward ch, plus layer spacing, scaled.
        if (previous != 0) {
            k = TruncInt((static_cast<double>(KerningOf(FindGlyph(layer, previous), ch)) + layer.mSpacing) * s);
        }
        widest = any ? std::max(widest, w + k) : w + k;
        any = true;
    }
    return ClampInt(widest);
}

// Each character is measured with its predecessor: "AB" is width(A, none) + width(B, after A).
int ImageFont::GetStringWidth(const std::u16string& text) const {
    int64_t width = 0;
    char16_t previous = 0;
    for (char16_t ch : text) {
        width += GetCharWidthKerned(ch, previous);
        previous = ch;
    }
    return ClampInt(width);
}

void ImageFont::DrawString(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                           const Rect& clip) {
    DrawStringLayered(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringLayered(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                                  const Rect& /*clip*/, std::vector<Rect>* rects, int* width) {
    // The lock covers the whole draw, including layer preparation and the queue.
    ScopedLock lock(ImageFontLock());
    // One head and one tail per bucket; -1 marks an empty bucket.
    std::array<int, kBucketCount> heads;
    std::array<int, kBucketCount> tails;
    heads.fill(-1);
    tails.fill(-1);
    if (rects != nullptr) {
        rects->clear();
    }
    // When nothing is loaded, rects ends up empty, width is 0, and the context is left untouched.
    if (!mFontData->mLoaded) {
        if (width != nullptr) *width = 0;
        return;
    }
    PrepareLayers();
    // Colorizing is switched on so each entry's SetColor tints its picture; the previous flag is
    // restored at the end.
    const bool colorizeBefore = g.GetColorizeImages();
    g.SetColorizeImages(true);

    std::vector<GlyphDrawEntry>& queue = DrawQueue();
    // Clearing keeps the queue's capacity for the next draw.
    queue.clear();
    int64_t cur = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        // The last character has no next, so it gets no kerning or spacing.
        const char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
        // The pen moves by the largest end position among the layers.
        int64_t advance = cur;
        for (const auto& active : mActiveLayerList) {
            const FontLayerInfo& layer = *active->mBaseFontLayer;
            const double s = LayerScale(*active);
            const GlyphInfo* found = FindGlyph(layer, ch);
            const GlyphInfo& glyph = found != nullptr ? *found : kNoGlyph;
            const int kerning = next != 0 ? KerningOf(&glyph, next) : 0;
            int64_t px, py, w, k;
            // Example with y 100, layer ascent 20, layer offset 2 and glyph offset 1: at scale 1,
            // py = 100 + 2 + 1 - 20 = 83; at scale 2, py = 100 - trunc(17 * 2) = 66.
            if (s == 1.0) {
                px = cur + glyph.mOffsetX + layer.mOffsetX;
                py = int64_t{y} + layer.mOffsetY + glyph.mOffsetY - layer.mAscent;
                w = glyph.mWidth;
                k = next != 0 ? int64_t{kerning} + layer.mSpacing : 0;
            } else {
                px = cur + TruncInt((static_cast<double>(glyph.mOffsetX) + layer.mOffsetX) * s);
                py = y - int64_t{TruncInt(
                             (static_cast<double>(layer.mAscent) - layer.mOffsetY - glyph.mOffsetY) * s)};
                w = TruncInt(glyph.mWidth * s);
                k = next != 0 ? TruncInt((static_cast<double>(kerning) + layer.mSpacing) * s) : 0;
            }
            // Example: an order of -5 goes to bucket 123 and 300 goes to bucket 255.
            const int order = ClampInt(int64_t{glyph.mOrder} + layer.mBaseOrder);
            const int bucket = std::clamp(order, -128, 127) + 128;

            // A character with no scaled rectangle queues an empty rectangle.
            auto rect = active->mScaledCharImageRects.find(ch);
            GlyphDrawEntry entry{active->mScaledImage,
                                 ClampInt(px),
                                 ClampInt(py),
                                 rect != active->mScaledCharImageRects.end() ? rect->second : Rect(),
                                 layer.mDrawMode,
                                 LayerChannel(color.red, layer.mColorMult.red, layer.mColorAdd.red),
                                 LayerChannel(color.green, layer.mColorMult.green, layer.mColorAdd.green),
                                 LayerChannel(color.blue, layer.mColorMult.blue, layer.mColorAdd.blue),
                                 LayerChannel(color.alpha, layer.mColorMult.alpha, layer.mColorAdd.alpha),
                                 -1};
            const int index = static_cast<int>(queue.size());
            queue.push_back(entry);
            // Appending at the tail keeps queue order within a bucket, so equal orders draw
            // character by character, layer by layer.
            if (tails[bucket] < 0) {
                heads[bucket] = index;
            } else {
                queue[tails[bucket]].mNext = index;
            }
            tails[bucket] = index;
            // Rectangles follow queue order (character, then layer), not drawing order.
            if (rects != nullptr) {
                rects->push_back(Rect(entry.mX, entry.mY, entry.mSrcRect.width, entry.mSrcRect.height));
            }
            advance = std::max(advance, cur + w + k);
        }
        cur = advance;
    }
    // The width is the final pen position relative to x, clamped to int.
    if (width != nullptr) {
        *width = ClampInt(cur - x);
    }

    const Color colorBefore = g.GetColor();
    // Lower buckets draw first, so lower drawing orders end up underneath.
    for (int bucket = 0; bucket < kBucketCount; ++bucket) {
        for (int index = heads[bucket]; index >= 0; index = queue[index].mNext) {
            const GlyphDrawEntry& entry = queue[index];
            // The draw mode is saved and restored around each entry; a mode of -1 keeps the
            // context's mode.
            const int modeBefore = g.GetDrawMode();
            if (entry.mDrawMode != -1) {
                g.SetDrawMode(entry.mDrawMode);
            }
            g.SetColor(Color(entry.mRed, entry.mGreen, entry.mBlue, entry.mAlpha));
            if (entry.mImage != nullptr) {
                g.DrawImagePart(*entry.mImage, entry.mX, entry.mY, entry.mSrcRect);
            }
            g.SetDrawMode(modeBefore);
        }
    }
    g.SetColor(colorBefore);
    g.SetColorizeImages(colorizeBefore);
}

void ImageFont::SetPointSize(int pointSize) {
    // Only marks the layers stale; the rebuild happens at the next measure or draw.
    mPointSize = pointSize;
    mActiveListValid = false;
}

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() const { return mFontData->mDefaultPointSize; }

bool ImageFont::HasTag(const std::string& tag) const {
    // Stored tags are upper case, so the query is upper-cased before comparing.
    const std::string upper = StringToUpper(tag);
    return std::find(mTagVector.begin(), mTagVector.end(), upper) != mTagVector.end();
}

bool ImageFont::AddTag(const std::string& tag) {
    // A duplicate leaves the tags and the active layers untouched.
    if (HasTag(tag)) {
        return false;
    }
    mTagVector.push_back(StringToUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    // AddTag keeps tags unique, so removing one match removes the tag.
    auto found = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
    if (found == mTagVector.end()) {
        return false;
    }
    mTagVector.erase(found);
    mActiveListValid = false;
    return true;
}

std::u16string ImageFont::GetDefineText(const std::u16string& name) {
    // An unknown name yields an empty string.
    const DataElement* define = mFontData->FindDefine(name);
    return define != nullptr ? DescParser::ElementToText(*define) : std::u16string();
}

}  // namespace Plix
