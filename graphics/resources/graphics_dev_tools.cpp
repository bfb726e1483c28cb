/*
 * Adapts the developer tools' image interface to the graphics layer. Every call casts the generic
 * image to MemoryImage (and, for surface sizes, to DDImage), and it does nothing or reports
 * failure for other kinds. Pixel dumps are copied as width times height 32-bit words. The PNG and
 * JPEG writers first copy such words into an ImageLib picture. MemoryInfo reports the byte size of
 * each store the image holds.
 */
#include "graphics/resources/graphics_dev_tools.h"

#include <algorithm>

#include "graphics/d3d/image_texture_set.h"
#include "graphics/display/dd_image.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"

namespace Plix {
namespace {

const char* TextureFormatName(int format) {
    switch (format) {
    case TextureFormatA8R8G8B8:
        return "A8R8G8B8";
    case TextureFormatA4R4G4B4:
        return "A4R4G4B4";
    case TextureFormatR5G6B5:
        return "R5G6B5";
    case TextureFormatP8:
        return "Palette8";
    // An unknown format gives an empty name rather than null.
    default:
        return "";
    }
}

// The writers take a decoded picture; a size they refuse writes nothing.
bool ToPicture(int width, int height, const uint32_t* pixels, ImageLib::Image& picture) {
    // Allocate decides which sizes are accepted, and pixels must then hold at least width times
    // height words.
    if (pixels == nullptr || !picture.Allocate(width, height)) {
        return false;
    }
    std::copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), picture.GetBits());
    return true;
}

}  // namespace

bool GraphicsDevTools::ReadPixels(Image& image, std::vector<uint32_t>& pixels) {
    auto* memory = dynamic_cast<MemoryImage*>(&image);
    // Pixels are copied only from a software image whose sides are positive and whose bits can be
    // read.
    if (memory == nullptr || image.width <= 0 || image.height <= 0 || !memory->PixelsReadable()) {
        return false;
    }
    const uint32_t* bits = memory->GetBits();
    if (bits == nullptr) {
        return false;
    }
    pixels.assign(bits, bits + static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    return true;
}

ImageMemoryInfo GraphicsDevTools::MemoryInfo(Image& image) {
    ImageMemoryInfo info;
    auto* memory = dynamic_cast<MemoryImage*>(&image);
    if (memory == nullptr) {
        return info;
    }
    // Sizes are in bytes at 4 per pixel. A 64 x 32 image has 2048 pixels, so its bits count 8192
    // and, when palettized, 2048 + 1024 = 3072.
    const int64_t pixels = int64_t{image.width} * image.height;
    const bool palettized = memory->mColorIndices != nullptr;
    info.bits = memory->mBits ? 4 * pixels : 0;
    info.palettized = palettized ? pixels + 1024 : 0;
    // Only a display-surface image that currently has a surface reports surface memory.
    if (auto* surfaceImage = dynamic_cast<DDImage*>(memory); surfaceImage && surfaceImage->mSurface) {
        info.surface = 4 * pixels;
    }
    if (memory->mTextureSet) {
        info.hasTextureSet = true;
        info.texture = memory->mTextureSet->mTextureMemory;
        info.textureFormat = TextureFormatName(memory->mTextureSet->mFormat);
    }
    // Native alpha is counted in 32-bit words, hence the factor of 4.
    info.nativeAlpha = 4 * static_cast<int64_t>(memory->NativeAlphaWords());
    info.rlAlpha = memory->RLAlpha ? memory->RLAlpha->Bytes() : 0;
    info.rlAdditive = memory->RLAdditive ? memory->RLAdditive->Bytes() : 0;
    info.isVolatile = memory->Volatile;
    info.forced = memory->Forced;
    info.hasAlpha = memory->HasAlpha;
    info.hasTrans = memory->HasTrans;
    return info;
}

bool GraphicsDevTools::WritePng(const std::string& path, int width, int height, const uint32_t* pixels) {
    ImageLib::Image picture;
    return ToPicture(width, height, pixels, picture) && WritePngImage(path, picture);
}

bool GraphicsDevTools::WriteJpeg(const std::string& path, int width, int height, const uint32_t* pixels) {
    ImageLib::Image picture;
    return ToPicture(width, height, pixels, picture) && WriteJpegImage(path, picture);
}

void GraphicsDevTools::PrepareOverlayImage(Image& image) {
    if (auto* memory = dynamic_cast<MemoryImage*>(&image)) {
        memory->SetImageMode(false, false);
        memory->SetVolatile(true);
        memory->PurgeBits();
    }
}

void GraphicsDevTools::MarkChanged(Image& image) {
    if (auto* memory = dynamic_cast<MemoryImage*>(&image)) {
        // Images that are not MemoryImage are left alone.
        memory->BitsChanged();
    }
}

}  // namespace Plix
