#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"
#include "platform/gl/gl_device.h"

struct RasterVertex;

namespace Plix {

class D3DInterface;
class MemoryImage;

// Texture pixel formats: the device's format codes, each also a bit of the supported-format mask.
enum TextureFormat : int {
    TextureFormatNone = 0,
    TextureFormatA8R8G8B8 = plat::kTexFormatA8R8G8B8,
    TextureFormatA4R4G4B4 = plat::kTexFormatA4R4G4B4,
    TextureFormatR5G6B5 = plat::kTexFormatR5G6B5,
    TextureFormatP8 = plat::kTexFormatP8,
};

// Texture flags of an image (bits of MemoryImage::mImageFlags).
enum TextureFlags : int {
    TextureFlagPowerOfTwo = 1,
    TextureFlagCells64 = 2,
    TextureFlagPrefer4444 = 4,
    TextureFlagKeepAlpha = 8,
};

// One cell of the grid: a texture of width x height texels (none until created). A cell of the last column
// or row holds image pixels only in its top-left part.
struct TexturePiece {
    plat::GLTextureId texture = 0;
    int width = 0;
    int height = 0;
};

// Per entry i < 2048: a cell size for an image side of i, either the power of two that wastes at most 64
// texels or a smaller power of two that leaves a small or power-of-two remainder.
extern const std::array<int, 2048> gGoodTextureSizes;

// Texture size for an image area within the device's limits (flags as in TextureFlags).
void GetBestTextureDimensions(int& width, int& height, bool exactPowerOfTwo, int flags);

// The textures that hold one software image on the 3-D device: a row-major grid of cells. Owned by the image
// (its mTextureSet); made, refreshed and read back through the device (D3DInterface::PrepareImage,
// D3DInterface::RecoverBits).
class ImageTextureSet {
public:
    explicit ImageTextureSet(plat::GLDevice* device = nullptr);
    ~ImageTextureSet();
    ImageTextureSet(const ImageTextureSet&) = delete;
    ImageTextureSet& operator=(const ImageTextureSet&) = delete;

    // Uploads when the textures are missing or stale (format 0, or a new size, bits counter or flags).
    void CheckCreateTextures(MemoryImage& image, D3DInterface& d3d);
    // Chooses the format, lays out the grid when it changed, creates what is missing and uploads every cell.
    void CreateTextures(MemoryImage& image, D3DInterface& d3d);
    // Cell sizes for the image's size and flags; the cells get no textures.
    void LayoutPieces(const MemoryImage& image);
    void ReleaseTextures();
    // The format an image would be uploaded in, given the supported-format mask.
    static int ChooseFormat(const MemoryImage& image, int supportedFormats);

    // The cell holding image pixel (x, y); width and height shrink to the part of the area inside it, whose
    // texture coordinates come back in uL..uR, vT..vB.
    const TexturePiece& GetTexture(int x, int y, int& width, int& height, float& uL, float& vT, float& uR,
                                   float& vB) const;

    // Writes the textures' texels (from their CPU copies) into out, width x height ARGB words; false when
    // the textures do not hold the image's current pixels or a copy cannot be read.
    bool RecoverBits(const MemoryImage& image, uint32_t* out, D3DInterface* d3d = nullptr) const;

    // --- drawing (on the device's scene, state prepared by the caller) ---
    // The source rectangle 1:1 at (x, y), cell by cell.
    void DrawPieces(D3DInterface& d3d, float x, float y, const Rect& source, uint32_t color);
    // The source rectangle through M (local source point p lands on M p + (x, y)); clip may be null.
    void BltTransformed(D3DInterface& d3d, const Matrix3x3& m, const Rect& source, uint32_t color,
                        const Rect* clip, float x, float y);
    // The same under a mask: the mask image's alpha (its set, source rectangle, placement and matrix)
    // multiplies the drawn alpha.
    void BltTransformedMasked(D3DInterface& d3d, const Matrix3x3& m, const Rect& source, uint32_t color,
                              const Rect* clip, float x, float y, ImageTextureSet& mask, const Rect& maskSource,
                              const Rect& maskPlace, const Matrix3x3& maskMatrix);
    // Textured triangles (u, v across the whole image) at (ox, oy).
    void DrawTriangles(D3DInterface& d3d, const RasterVertex* triangles, int count, uint32_t color, float ox,
                       float oy);

    // Fields.
    plat::GLDevice* mDevice = nullptr;
    // The device that registered the image (none for a set made outside a device).
    D3DInterface* mOwner = nullptr;
    std::vector<TexturePiece> mCells;
    int mWidth = 0;
    int mHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    int32_t mBitsStamp = 0;
    int mTextureMemory = 0;
    float mMaxU = 0.0f;
    float mMaxV = 0.0f;
    int mFormat = TextureFormatNone;
    int mFlags = 0;

private:
    // Copies image pixels from (x, y) into the cell, with a one-texel border to the right and below when the
    // image ends inside it.
    void CopyImageToTexture(D3DInterface& d3d, const TexturePiece& cell, const MemoryImage& image,
                            const uint32_t* bits, int x, int y);
};

// Destroys the image's texture set and clears its pointer; the device that made it forgets the image (under
// the display lock). Nothing for an image without a set. Any thread: the textures are released by the device,
// which defers the work of another thread to the main thread.
void ReleaseImageTextureSet(MemoryImage& image);

// Packs a colour as 0xAARRGGBB, each channel clamped to 0..255.
uint32_t PackColor(const Color& color);

}  // namespace Plix
