#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

class Image;

// What one image holds in memory, store by store, in bytes (0: the store is absent).
struct ImageMemoryInfo {
    int64_t bits = 0;
    int64_t palettized = 0;
    int64_t surface = 0;
    int64_t texture = 0;
    std::string textureFormat;  // "A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"; empty without a texture set
    bool hasTextureSet = false;
    int64_t nativeAlpha = 0;
    int64_t rlAlpha = 0;
    int64_t rlAdditive = 0;
    bool isVolatile = false;
    bool forced = false;
    bool hasAlpha = false;
    bool hasTrans = false;

    int64_t Total() const { return bits + palettized + surface + texture + nativeAlpha + rlAlpha + rlAdditive; }
    // Adds the other's store sizes (for totals over many images).
    void AddStores(const ImageMemoryInfo& other) {
        bits += other.bits;
        palettized += other.palettized;
        surface += other.surface;
        texture += other.texture;
        nativeAlpha += other.nativeAlpha;
        rlAlpha += other.rlAlpha;
        rlAdditive += other.rlAdditive;
    }
};

// What the developer tools need of the images, which the framework knows only through the drawing interface:
// their pixels and stores, and the image file writers. The program installs the graphics layer's tools; while
// none is installed the screenshot and the image dump write nothing.
class DevImageTools {
public:
    virtual ~DevImageTools() = default;

    // The image's ARGB pixels row by row; false when they cannot be read now.
    virtual bool ReadPixels(Image& image, std::vector<uint32_t>& pixels) = 0;
    virtual ImageMemoryInfo MemoryInfo(Image& image) = 0;
    // width x height ARGB pixels into a file, written whole or not at all.
    virtual bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels) = 0;
    virtual bool WriteJpeg(const std::string& path, int width, int height, const uint32_t* pixels) = 0;
    // An overlay image: opaque, volatile, its pixels kept where the display draws them.
    virtual void PrepareOverlayImage(Image& image) = 0;
    // The image's pixels were drawn on: caches made from them are stale.
    virtual void MarkChanged(Image& image) = 0;
};

void SetDevImageTools(DevImageTools* tools);
DevImageTools* GetDevImageTools();

}  // namespace Plix
