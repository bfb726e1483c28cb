/*
 * Cuts a software image into a row-major grid of device textures, uploads its pixels into them and
 * can read them back. LayoutPieces picks the cell sizes from the good-size table and
 * GetBestTextureDimensions. CreateTextures, reached through CheckCreateTextures whenever the size,
 * bits counter, flags or format no longer match, chooses a format, rebuilds the grid when needed,
 * creates missing textures and fills each cell through CopyImageToTexture. The recorded width,
 * height and bits counter are what CheckCreateTextures, RecoverBits and the drawing code compare
 * against, and they are updated only after a full upload succeeds. GetTexture maps an image pixel
 * to its cell and that cell's texture coordinates.
 */
#include "graphics/d3d/image_texture_set.h"

#include <algorithm>
#include <cstring>

#include "graphics/d3d/d3d_interface.h"
#include "graphics/software/memory_image.h"

namespace Plix {

namespace {

// Smallest power of two not below n; 1 for any n up to 1. For example, 100 gives 128.
constexpr int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) {
        p <<= 1;
    }
    return p;
}

constexpr bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Evaluated at compile time. Side i takes the next power of two when that wastes at most 64
// texels, so 100 gives 128. Otherwise the size halves until the remainder i % d is under 64 or a
// power of two: 300 gives 256 (remainder 44), and 700 stops at 128 (remainder 60). The loop ends
// at d = 1 at the latest, where the remainder is 0.
constexpr std::array<int, 2048> BuildGoodSizes() {
    std::array<int, 2048> sizes{};
    for (int i = 0; i < 2048; ++i) {
        const int c = NextPowerOfTwo(i);
        if (c - i <= 64) {
            sizes[i] = c;
            continue;
        }
        int d = c / 2;
        while (i % d >= 64 && !IsPowerOfTwo(i % d)) {
            d /= 2;
        }
        sizes[i] = d;
    }
    return sizes;
}

// A side of the good-size table; sides past its end take the largest texture.
int GoodSize(int side) {
    // Negative sides get a one-texel size instead of indexing before the table.
    if (side < 0) {
        return 1;
    }
    return side < static_cast<int>(gGoodTextureSizes.size()) ? gGoodTextureSizes[static_cast<size_t>(side)]
                                                             : gMaxTextureWidth;
}

// Keeps the top four bits of each of A, R, G and B, so 0xFF804020 becomes 0xF842.
uint16_t To4444(uint32_t c) {
    return static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) |
                                 ((c >> 4) & 0x000F));
}

// Drops alpha and keeps the top 5, 6 and 5 bits of R, G and B, so 0x00FF8040 becomes 0xFC08.
uint16_t To565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Each nibble goes back to the top of its byte with the low bits zero. 0xF842 therefore returns as
// 0xF0804020, not as the colour it came from.
uint32_t From4444(uint16_t t) {
    const uint32_t a = t >> 12 & 0xF, r = t >> 8 & 0xF, g = t >> 4 & 0xF, b = t & 0xF;
    return a << 28 | r << 20 | g << 12 | b << 4;
}

// Alpha comes back opaque, so 0xFC08 returns as 0xFFF88040.
uint32_t From565(uint16_t t) {
    const uint32_t r = t >> 11 & 0x1F, g = t >> 5 & 0x3F, b = t & 0x1F;
    return 0xFF000000u | r << 19 | g << 10 | b << 3;
}

}  // namespace

// Built once, at static initialisation, from the constexpr builder.
const std::array<int, 2048> gGoodTextureSizes = BuildGoodSizes();

void GetBestTextureDimensions(int& width, int& height, bool exactPowerOfTwo, int flags) {
    // Images with 64-cell flags ignore the requested size: every texture is 64 x 64.
    if (flags & TextureFlagCells64) {
        width = height = 64;
        return;
    }
    // Sides at or beyond the device maximum are clamped to it. Below it, they round up to a power
    // of two here, or to the good-size table entry in the other branch.
    if (exactPowerOfTwo || (flags & TextureFlagPowerOfTwo)) {
        width = width < gMaxTextureWidth ? NextPowerOfTwo(width) : gMaxTextureWidth;
        height = height < gMaxTextureHeight ? NextPowerOfTwo(height) : gMaxTextureHeight;
    } else {
        width = width < gMaxTextureWidth ? std::min(GoodSize(width), gMaxTextureWidth) : gMaxTextureWidth;
        height = height < gMaxTextureHeight ? std::min(GoodSize(height), gMaxTextureHeight) : gMaxTextureHeight;
    }
    // The device minimum applies after rounding, and the aspect-ratio limit applies after that.
    width = std::max(width, gMinTextureWidth);
    height = std::max(height, gMinTextureHeight);
    // Stretch the short side until the ratio fits; bounded so that a ratio below 1 cannot loop for ever.
    const int64_t ratio = std::max(gMaxTextureAspectRatio, 1);
    // Example with ratio 8: 512 x 16 grows to 512 x 64. Heights 16 and 32 are too thin, while 8 x
    // 64 = 512 is not exceeded.
    while (height < width && width > ratio * height) {
        height *= 2;
    }
    while (width < height && height > ratio * width) {
        width *= 2;
    }
}

ImageTextureSet::ImageTextureSet(plat::GLDevice* device) : mDevice(device) {}

ImageTextureSet::~ImageTextureSet() { ReleaseTextures(); }

// Without a device the ids are only forgotten. The memory counter restarts because every cell is
// dropped.
void ImageTextureSet::ReleaseTextures() {
    for (TexturePiece& cell : mCells) {
        if (cell.texture && mDevice) {
            mDevice->releaseTexture(cell.texture);
        }
        cell.texture = 0;
    }
    mCells.clear();
    mTextureMemory = 0;
}

void ImageTextureSet::LayoutPieces(const MemoryImage& image) {
    const int w = image.width, h = image.height, flags = image.mImageFlags;
    // An empty image leaves no cells and zero columns and rows. CreateTextures then uploads
    // nothing and the drawing code draws nothing.
    mCells.clear();
    mColumns = mRows = 0;
    mMaxU = mMaxV = 0.0f;
    if (w <= 0 || h <= 0) {
        return;
    }
    // Example, with limits that do not bite: a 300 x 100 image gives 256 x 128 pieces, 2 columns
    // and 1 row.
    int pw = w, ph = h;
    GetBestTextureDimensions(pw, ph, false, flags);
    mPieceWidth = pw;
    mPieceHeight = ph;
    int cw = pw, chh = ph;
    // Only when the width does not divide evenly does the last column get its own exact
    // power-of-two size, computed with the piece height. The 44-pixel column of the example
    // becomes 64 x 128.
    if (w % pw != 0) {
        cw = w % pw;
        GetBestTextureDimensions(cw, chh, true, flags);
    }
    int rw = pw, rh = ph;
    if (h % ph != 0) {
        rh = h % ph;
        GetBestTextureDimensions(rw, rh, true, flags);
    }
    int kw = cw, kh = rh;
    GetBestTextureDimensions(kw, kh, true, flags);
    // Rounding up gives a partial last column or row its own cell.
    mColumns = (w + pw - 1) / pw;
    mRows = (h + ph - 1) / ph;
    mCells.assign(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows), TexturePiece{0, pw, ph});
    // The order matters. The last column is written first, the last row then overwrites its cells,
    // and the corner finally overwrites the last cell, so overlaps end with the most specific
    // size.
    for (int r = 0; r < mRows; ++r) {
        mCells[static_cast<size_t>(r * mColumns + mColumns - 1)] = TexturePiece{0, cw, chh};
    }
    for (int c = 0; c < mColumns; ++c) {
        mCells[static_cast<size_t>((mRows - 1) * mColumns + c)] = TexturePiece{0, rw, rh};
    }
    mCells.back() = TexturePiece{0, kw, kh};
    // The image's extent in pieces: 300 / 256 = 1.17 in the example. DrawTriangles scales
    // whole-image u and v by these values to reach piece units.
    mMaxU = static_cast<float>(w) / static_cast<float>(pw);
    mMaxV = static_cast<float>(h) / static_cast<float>(ph);
}

int ImageTextureSet::ChooseFormat(const MemoryImage& image, int supported) {
    // Opaque images drop to 16-bit 5-6-5 when the device takes it and the flags do not ask to keep
    // alpha.
    int format = TextureFormatA8R8G8B8;
    if (!image.HasAlpha && !image.HasTrans && (supported & TextureFormatR5G6B5) &&
        !(image.mImageFlags & TextureFlagKeepAlpha)) {
        format = TextureFormatR5G6B5;
    }
    // Palette textures need palettes with alpha, which this device never offers: code 8 is not chosen.
    if (format == TextureFormatA8R8G8B8 &&
        (((image.mImageFlags & TextureFlagPrefer4444) && (supported & TextureFormatA4R4G4B4)) ||
         !(supported & TextureFormatA8R8G8B8))) {
        // 4444 is taken when the flags prefer it and the mask offers it, or whenever 8888 is not
        // in the mask.
        format = TextureFormatA4R4G4B4;
    }
    return format;
}

void ImageTextureSet::CheckCreateTextures(MemoryImage& image, D3DInterface& d3d) {
    // mFormat is none after any failed upload, so the next call retries instead of drawing with
    // stale textures.
    if (mFormat == TextureFormatNone || image.width != mWidth || image.height != mHeight ||
        image.mBitsChangedCount != mBitsStamp || image.mImageFlags != mFlags) {
        CreateTextures(image, d3d);
    }
}

void ImageTextureSet::CreateTextures(MemoryImage& image, D3DInterface& d3d) {
    if (!mDevice) {
        // A set made without a device adopts the interface's device on its first upload.
        mDevice = d3d.GetDevice();
    }
    image.DropSoftwareCaches();
    image.CommitBits();
    // A palettized image is read through its palette; otherwise the ARGB pixels, which a display image whose
    // surface cannot be read now does not have: nothing is uploaded then and the next draw tries again.
    const uint32_t* bits = image.mBits;
    // With a palette and colour indices, bits may stay null; CopyImageToTexture then reads the
    // pixels through the palette.
    if (!bits && !(image.mPalette && image.mColorIndices)) {
        bits = image.GetBits();
        if (!bits) {
            // The bits counter is also left unchanged, so CheckCreateTextures keeps calling back
            // here.
            mFormat = TextureFormatNone;
            return;
        }
    }
    const int format = ChooseFormat(image, gSupportedTextureFormats);
    bool newGrid = false;
    // A changed size, format or flags means new cell sizes, so the old textures are released
    // before the grid is laid out again. Otherwise the existing textures are refilled in place.
    if (mWidth != image.width || mHeight != image.height || mFormat != format || mFlags != image.mImageFlags ||
        mCells.empty()) {
        ReleaseTextures();
        mFlags = image.mImageFlags;
        LayoutPieces(image);
        newGrid = true;
    }
    mFormat = format;
    const int texelBytes = format == TextureFormatA8R8G8B8 ? 4 : 2;
    size_t index = 0;
    // Walks the image in piece steps, in the same row-major order as mCells. The index bound keeps
    // the walk from running past the grid.
    for (int y = 0; y < image.height && index < mCells.size(); y += mPieceHeight) {
        for (int x = 0; x < image.width && index < mCells.size(); x += mPieceWidth, ++index) {
            TexturePiece& cell = mCells[index];
            // A true CheckResult means the call failed. The set is then marked formatless and
            // left; the next CreateTextures sees a format change and rebuilds the whole grid.
            if (newGrid || !cell.texture) {
                // Nothing is bound while a texture is made, as the device expects.
                if (d3d.CheckResult(mDevice->setTexture(0, 0), "SetTexture NULL") ||
                    mDevice->createTexture(cell.width, cell.height, format, cell.texture) != plat::kGLOk ||
                    !cell.texture) {
                    cell.texture = 0;
                    mFormat = TextureFormatNone;
                    return;
                }
                // Counts texture bytes. For example, a 256 x 128 cell at 4 bytes per texel adds
                // 131072.
                mTextureMemory += cell.width * cell.height * texelBytes;
            }
            CopyImageToTexture(d3d, cell, image, bits, x, y);
        }
    }
    // Recorded only after every cell was uploaded; these are the values the staleness checks
    // compare.
    mWidth = image.width;
    mHeight = image.height;
    mBitsStamp = image.mBitsChangedCount;
}

void ImageTextureSet::CopyImageToTexture(D3DInterface& d3d, const TexturePiece& cell, const MemoryImage& image,
                                         const uint32_t* bits, int x, int y) {
    if (!cell.texture) {
        return;
    }
    plat::GLLockedRect lock;
    // A failed lock returns without unlocking.
    if (d3d.CheckResult(mDevice->lockTexture(cell.texture, plat::kLockWriteOnly, lock), "Lock Texture")) {
        return;
    }
    // n x m is the part of the image inside this cell. For the 44-pixel remainder in a 64-wide
    // cell, n is 44.
    const int n = std::min(cell.width, image.width - x);
    const int m = std::min(cell.height, image.height - y);
    auto* base = static_cast<uint8_t*>(lock.bits);
    if (base && n > 0 && m > 0 && lock.pitch > 0) {
        const size_t imageWidth = static_cast<size_t>(image.width);
        // Indexes the whole image. With no ARGB bits, the colour index is looked up in the
        // palette.
        const auto pixel = [&](int row, int col) -> uint32_t {
            const size_t i = (static_cast<size_t>(y) + static_cast<size_t>(row)) * imageWidth +
                             static_cast<size_t>(x) + static_cast<size_t>(col);
            return bits ? bits[i] : image.mPalette[image.mColorIndices[i]];
        };
        for (int row = 0; row < m; ++row) {
            uint8_t* line = base + static_cast<size_t>(row) * static_cast<size_t>(lock.pitch);
            if (mFormat == TextureFormatA8R8G8B8) {
                auto* out = reinterpret_cast<uint32_t*>(line);
                for (int col = 0; col < n; ++col) {
                    out[col] = pixel(row, col);
                }
                // The texel right of the image's last column repeats that column. Only this one
                // texel is written; the rest of the cell is not.
                if (n < cell.width) {
                    out[n] = out[n - 1];
                }
            } else {
                auto* out = reinterpret_cast<uint16_t*>(line);
                const bool is4444 = mFormat == TextureFormatA4R4G4B4;
                for (int col = 0; col < n; ++col) {
                    const uint32_t c = pixel(row, col);
                    out[col] = is4444 ? To4444(c) : To565(c);
                }
                if (n < cell.width) {
                    out[n] = out[n - 1];
                }
            }
        }
        // The row below the image's last one repeats it, so filtering at the bottom edge stays inside.
        if (m < cell.height) {
            // Copies a full pitch, so the extra texel on the right is repeated in the bottom
            // border too.
            std::memcpy(base + static_cast<size_t>(m) * static_cast<size_t>(lock.pitch),
                        base + static_cast<size_t>(m - 1) * static_cast<size_t>(lock.pitch),
                        static_cast<size_t>(lock.pitch));
        }
    }
    // Unlocked even when nothing was copied.
    d3d.CheckResult(mDevice->unlockTexture(cell.texture), "Texture Unlock");
}

bool ImageTextureSet::RecoverBits(const MemoryImage& image, uint32_t* out, D3DInterface* d3d) const {
    // Reads only textures that still match the image's bits counter and size, with a complete
    // grid. out must hold width x height words.
    if (!out || !mDevice || mBitsStamp != image.mBitsChangedCount || mFormat == TextureFormatNone ||
        mWidth != image.width || mHeight != image.height ||
        mCells.size() != static_cast<size_t>(mColumns) * static_cast<size_t>(mRows)) {
        return false;
    }
    const auto check = [&](int32_t result, const char* step) {
        // Without an interface, any negative result counts as a failure.
        return d3d ? d3d->CheckResult(result, step) : result < 0;
    };
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            const TexturePiece& cell = mCells[static_cast<size_t>(r * mColumns + c)];
            plat::GLLockedRect lock;
            if (!cell.texture || check(mDevice->lockTexture(cell.texture, plat::kLockReadOnly, lock), "Lock Texture")) {
                // A missing texture or a failed lock ends the recovery with out partly written.
                return false;
            }
            const int x = c * mPieceWidth, y = r * mPieceHeight;
            const int n = std::min(cell.width, image.width - x);
            const int m = std::min(cell.height, image.height - y);
            const auto* base = static_cast<const uint8_t*>(lock.bits);
            for (int row = 0; base && row < m; ++row) {
                const uint8_t* line = base + static_cast<size_t>(row) * static_cast<size_t>(lock.pitch);
                uint32_t* dst = out + (static_cast<size_t>(y) + static_cast<size_t>(row)) *
                                          static_cast<size_t>(image.width) +
                                static_cast<size_t>(x);
                // Sixteen-bit texels come back with their low channel bits zero, and 5-6-5 texels
                // with opaque alpha, so the recovered pixels can differ from the uploaded ones.
                for (int col = 0; col < n; ++col) {
                    if (mFormat == TextureFormatA8R8G8B8) {
                        dst[col] = reinterpret_cast<const uint32_t*>(line)[col];
                    } else {
                        const uint16_t t = reinterpret_cast<const uint16_t*>(line)[col];
                        dst[col] = mFormat == TextureFormatA4R4G4B4 ? From4444(t) : From565(t);
                    }
                }
            }
            check(mDevice->unlockTexture(cell.texture), "Texture Unlock");
        }
    }
    return true;
}

const TexturePiece& ImageTextureSet::GetTexture(int x, int y, int& width, int& height, float& uL, float& vT,
                                                float& uR, float& vB) const {
    static const TexturePiece kNone{};
    // Integer division rounds a negative x toward zero, giving column 0, so x < 0 has to be tested
    // separately below.
    const int col = x / mPieceWidth, row = y / mPieceHeight;
    if (x < 0 || y < 0 || col >= mColumns || row >= mRows) {
        width = height = 0;
        uL = vT = uR = vB = 0.0f;
        return kNone;
    }
    const TexturePiece& cell = mCells[static_cast<size_t>(row * mColumns + col)];
    const int ox = x % mPieceWidth, oy = y % mPieceHeight;
    // Example with the 64-wide last cell of a 256-piece grid: x = 280 and a requested width of 50
    // give ox = 24, ex = 64, width 40, uL = 0.375 and uR = 1.
    const int ex = std::min(ox + width, cell.width), ey = std::min(oy + height, cell.height);
    width = ex - ox;
    height = ey - oy;
    // Coordinates are divided by the cell's own texture size, which in the last column or row can
    // be smaller than a piece.
    const float cw = static_cast<float>(cell.width), ch = static_cast<float>(cell.height);
    uL = static_cast<float>(ox) / cw;
    vT = static_cast<float>(oy) / ch;
    uR = static_cast<float>(ex) / cw;
    vB = static_cast<float>(ey) / ch;
    return cell;
}

}  // namespace Plix
