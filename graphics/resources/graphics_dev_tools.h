#pragma once

#include "framework/devtools/dev_image_tools.h"

namespace Plix {

// The developer tools' view of the graphics layer's images: software and display-surface images, the PNG and
// JPEG writers.
class GraphicsDevTools : public DevImageTools {
public:
    bool ReadPixels(Image& image, std::vector<uint32_t>& pixels) override;
    ImageMemoryInfo MemoryInfo(Image& image) override;
    bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels) override;
    bool WriteJpeg(const std::string& path, int width, int height, const uint32_t* pixels) override;
    void PrepareOverlayImage(Image& image) override;
    void MarkChanged(Image& image) override;
};

}  // namespace Plix
