#pragma once

// A 3-D device on the recording GL device: caps of a capable card (textures 1..2048, any aspect ratio) and the
// texture formats asked for, initialised on a small render target.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "graphics/d3d/pixel_format.h"
#include "graphics/software/memory_image.h"
#include "tests/support/fakes/recording_gl_device.h"

namespace d3dtest {

struct RecordingD3D {
    explicit RecordingD3D(std::initializer_list<int> formats = {1, 2, 4}, uint32_t maxTexture = 2048) {
        device.caps.minTextureWidth = 1;
        device.caps.minTextureHeight = 1;
        device.caps.maxTextureWidth = maxTexture;
        device.caps.maxTextureHeight = maxTexture;
        device.caps.maxTextureAspectRatio = 0;
        for (int code : formats) {
            plat::GLPixelFormat f;
            Plix::MakePixelFormat(code, f);
            device.formats.push_back(f);
        }
        d3d.Init(&device, 64, 64);
        device.clearLog();
    }
    ~RecordingD3D() { d3d.Cleanup(); }

    plat::RecordingGLDevice device;
    Plix::D3DInterface d3d;
};

// A software image (registered with no application) of width x height from a pixel function.
template <typename F>
void Fill(Plix::MemoryImage& image, int width, int height, F pixel) {
    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel(x, y);
        }
    }
    image.SetBits(bits.data(), width, height, true);
}

// The texel at (x, y) of a recorded texture, widened to 32 bits.
inline uint32_t Texel(const plat::RecordingGLDevice::Texture& t, int x, int y) {
    const int bytes = plat::glTexelBytes(t.format);
    const uint8_t* p = t.shadow.data() + (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) *
                                             static_cast<size_t>(bytes);
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

}  // namespace d3dtest
