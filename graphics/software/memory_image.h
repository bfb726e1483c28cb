#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/app/native_display.h"
#include "framework/draw/image.h"
#include "graphics/software/exact_palette.h"
#include "graphics/software/run_table.h"

struct RasterVertex;

namespace ImageLib {
struct PackedPage;
}

namespace Plix {

class NativeDisplay;
class PlixAppBase;
class ImageTextureSet;

// The software image: ARGB pixels in main memory (alpha in the top byte, rows without gaps), or one of the
// compact forms standing in for them (a palette with one index per pixel, a premultiplied copy in the display's
// format, the image's textures). Every software renderer reads and writes the pixels through GetBits and ends
// with BitsChanged. Registered with its application from construction to destruction.
class MemoryImage : public Image {
public:
    static constexpr uint32_t kGuardWord = 0x4BEEFADE;

    // Registered with the process-wide application (none: not registered).
    MemoryImage();
    explicit MemoryImage(PlixAppBase* app);
    // Deep copy of pixels, palette and caches; the texture set is not copied.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // --- caches (premultiplied and run-length) ---
    virtual uint32_t* BuildNativeAlpha(const NativeDisplay* display);
    // The run tables: the runs of each row by alpha class (0, 255, any other), and by whether the
    // premultiplied colour is black. Made once and held until the pixels change.
    virtual const RunTable* BuildRLAlpha();
    virtual const RunTable* BuildRLAdditive(const NativeDisplay* display);
    // Keeps of the premultiplied words, when they alone hold the picture, only those of the runs that are not
    // clear or are shorter than shortestLeftOut, row after row (a sprite page's clear margins and the gaps
    // between its frames are most of it): the run table then gives the stretches of columns they keep
    // (RunTable::Packed). Short clear runs kept inside a figure let its row be drawn in one piece. Nothing
    // changes for an image with nothing to leave out, or wider than 65535 columns.
    static constexpr uint32_t kShortestClearRunLeftOut = 8;
    void PackNativeAlpha(uint32_t shortestLeftOut = kShortestClearRunLeftOut);
    // Whether NativeAlpha holds the packed words, as PackNativeAlpha leaves them.
    bool NativeAlphaPacked() const { return mNativeAlphaPacked; }
    // The packed words in the display's format, made again from the pixels when the format changed; null when
    // the image is not packed (then BuildNativeAlpha gives its words).
    const uint32_t* PackedNativeAlpha(const NativeDisplay* display);
    // How many words NativeAlpha holds (0 without it).
    size_t NativeAlphaWords() const;
    // The premultiplied words of row y from column x on, count of them, into out: what a per-pixel NativeAlpha
    // holds there, a packed one's clear runs read as 0. Needs a per-pixel or a packed NativeAlpha.
    void ReadNativeAlphaRow(int y, int x, int count, uint32_t* out) const;
    // The same for a reader of rows one after another from one column: hint as for RunTable::Stretches, kept
    // from row to row (start with RunTable::kNoHint).
    void ReadNativeAlphaRow(int y, int x, int count, uint32_t* out, uint32_t& hint) const;
    // A packed image's words, one a pixel, as a per-pixel NativeAlpha would hold them: made on demand and not
    // held (the draws read a packed image's rows as they go, ReadNativeAlphaRow; this is for a reader that wants
    // the words one a pixel for good). Counted process-wide (DenseCopies). Of a part (inside the image): the
    // part's words alone, row after row.
    std::unique_ptr<uint32_t[]> DenseNativeAlpha() const { return DenseNativeAlpha(Rect(0, 0, width, height)); }
    std::unique_ptr<uint32_t[]> DenseNativeAlpha(const Rect& part) const;
    static uint64_t DenseCopies();

    // --- stores ---
    virtual void PurgeBits();
    virtual void DropSoftwareCaches();
    virtual void DropTexture();
    void DropExtraBuffers() override;
    void Reinitialize() override;
    virtual void BitsChanged();
    virtual void CommitBits();
    void DropNativeAlpha() override;
    virtual void Clear();
    virtual void SetBits(const uint32_t* pixels, int width, int height, bool commit = true);
    // SetBits without a copy: the image takes over pixels, an array of width x height + 1 words (the last
    // becomes the guard word).
    void AdoptBits(std::unique_ptr<uint32_t[]> pixels, int width, int height, bool commit = true);
    // Takes a sprite page in the form the 2-D road draws it (graphics/imagefiles/packed_page.h): the image then
    // holds what ConvertToNativeAlpha, BuildRLAlpha and PackNativeAlpha would leave of the page's ARGB pixels,
    // without making them: its words, in the display's format (converted here from 32-bit ARGB when the display has
    // another), and its run table, packed unless every run is kept. The page's arrays are taken over.
    void AdoptPackedPage(ImageLib::PackedPage&& page);
    // Turns the ARGB bits, in place, into the premultiplied words of the display's format and lets the ARGB
    // bits go: the one form the 2-D road draws from, held once (the run table follows with the first blit, or
    // as a sprite page is decoded: DDImageFactory). The image counts as purged from then on, so that a display of another
    // format converts it again. Nothing happens to an image without ARGB bits.
    void ConvertToNativeAlpha();
    virtual void Create(int width, int height);
    // The ARGB pixels, made from whichever store holds them; never null for a software image (a display image
    // whose surface cannot be read now gives null: see PixelsReadable). Valid until the next operation that
    // drops or replaces them. Like SetBits and Create, throws std::bad_alloc for a size beyond 32-bit counts.
    virtual uint32_t* GetBits();
    // Whether GetBits can give the pixels now.
    virtual bool PixelsReadable() { return true; }
    // The pixels as premultiplied words in the 32-bit ARGB layout, when those are the one store that holds them
    // (a picture converted or purged for the 2-D road), so that a reader of premultiplied texels need not make
    // the ARGB pixels; else null. Valid as GetBits's pixels are.
    virtual const uint32_t* PremultipliedPixels() const;
    // The source of a draw as a software image whose pixels can be read; null when it is not one, so that
    // nothing is drawn from it.
    static MemoryImage* ReadableSource(Image& source);
    virtual void SetImageMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool Palletize();

    // --- fills and lines ---
    void FillRect(const Rect& rect, const Color& color, int mode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void FillSpansCoverage(const Span* spans, int count, const Color& color, int mode, const uint8_t* coverage,
                           int coverageX, int coverageY, int coveragePitch, int coverageHeight) override;
    void DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color);

    // --- blits ---
    void DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) override;
    void DrawImageNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& tint);
    void DrawImageAdditive(Image& source, int x, int y, const Rect& sourceRect, const Color& tint);
    void DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                         const Color& tint, int mode, const Rect& sourceRect, bool linearBlend, Image* mask,
                         const Rect& maskSourceRect, const Rect& maskRect, const Matrix3x3& maskMatrix) override;
    void DrawTexturedTriangles(Image& source, const RasterVertex* vertices, int triangleCount, const Rect& clip,
                               const Color& tint, int mode, float offsetX, float offsetY,
                               bool linearBlend) override;
    // Draw into any pixel buffer the rasteriser accepts (format: 0x8888 or 0x888); no BitsChanged. A writable
    // rectangle with area limits the pixels written, not the draw's placing (see Image::replayArea).
    static void BltMatrixHelper(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                const Color& tint, int mode, const Rect& sourceRect, void* bits, int pitch,
                                int format, bool linearBlend, const Rect& writable = Rect());
    static void BltTrianglesHelper(Image& source, const RasterVertex* vertices, int triangleCount,
                                   const Rect& clip, const Color& tint, int mode, void* bits, int pitch,
                                   int format, float offsetX, float offsetY, bool linearBlend);
    // The rasteriser's format code for this image as a destination.
    int RasterFormat() const;

    // --- rotated blit ---
    void DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& tint,
                    int mode) override;
    void DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& tint, int mode, double angle, float centerX, float centerY) override;
    // The destination box of the rotated source rectangle, cut by the clip; false when it is empty.
    static bool RotatedBoundingBox(float x, float y, const Rect& sourceRect, const Rect& clip, double angle,
                                   DoubleRect& box, float centerX, float centerY);

    // --- stretched blits ---
    void DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& tint, int mode, bool fastStretch) override;
    // The fractional source part and the destination cut by the clip; false when nothing is left.
    static bool ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                 DoubleRect& sourcePart, Rect& clippedDest);
    void StretchBltFast(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart, const Color& tint,
                        int mode);
    void StretchBltFiltered(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart,
                            const Color& tint, int mode);
    // The filtered renderer writing the filter's own colour and alpha as they are, straight rather than
    // composited (alpha 0 leaves a pixel): a temporary resampled with it keeps the colour exactly for its draw.
    void StretchBltFilteredStraight(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart);

    // The pixel format the premultiplied caches use: the application's display, else 32-bit ARGB.
    const NativeDisplay& DisplayFormat() const;

    // Fields (order as the stores are described above).
    uint32_t* mBits = nullptr;
    int32_t mBitsChangedCount = 0;
    ImageTextureSet* mTextureSet = nullptr;
    int32_t mImageFlags = 8;
    uint32_t* mPalette = nullptr;
    uint8_t* mColorIndices = nullptr;
    bool Forced = false;
    bool HasTrans = false;
    bool HasAlpha = false;
    bool Volatile = false;
    bool mPurgeBits = false;
    bool mWantPalletize = false;
    uint32_t* NativeAlpha = nullptr;
    RunTable* RLAlpha = nullptr;
    RunTable* RLAdditive = nullptr;
    bool mAlphaScanPending = false;
    PlixAppBase* mApp = nullptr;

protected:
    void FreeNativeAlpha();

private:
    // width x height as a buffer count; a count beyond 32 bits throws std::bad_alloc, so that no short buffer
    // is ever allocated.
    static size_t PixelCount(int width, int height);
    void Init();
    void StretchFiltered(Image& source, const Rect& clippedDest, const DoubleRect& sourcePart, bool straight);
    void FreeBits();
    void FreePalette();
    // Fills count words with the pixels of the stores that stand in for mBits when there is neither mBits nor
    // a palette: the premultiplied cache of a purged image, else zeros. Leaves the image untouched.
    void ReadPurgedPixels(uint32_t* out, size_t count) const;
    // Turns a NativeAlpha of palette entries into one entry per pixel, before the palette goes.
    void ExpandNativeAlphaPerPixel();

    // NativeAlpha kept in the format (made in nativeFormat) when that is the display's, else rebuilt from the
    // pixels it stands for.
    void RefreshNativeAlpha(const NativeDisplay& format);
    // Frees NativeAlpha and the additive runs made from it, the pixels read back first when nothing else holds
    // them.
    void LetNativeAlphaGo();

    // The layout of NativeAlpha: 256 entries, one per palette entry (true), or one per pixel (false), or the
    // packed words of RLAlpha's stretches (mNativeAlphaPacked, mPackedWords of them).
    bool mNativeAlphaPerPaletteEntry = false;
    bool mNativeAlphaPacked = false;
    size_t mPackedWords = 0;
    // The pixel format NativeAlpha was made in: its words are read back through it, whatever the display's
    // format is by then.
    NativeDisplay mNativeAlphaFormat;
};

}  // namespace Plix
