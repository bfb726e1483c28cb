#pragma once

// Locked-surface stand-ins for the surface renderer tests: a width x height surface in 8888, 565 or 555
// inside a guard band of known bytes, so that a test sees any write outside the surface.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/native_display.h"
#include "graphics/display/surface_target.h"

namespace surfacetest {

enum class Layout { k8888, k565, k555 };

inline std::string Name(Layout l) { return l == Layout::k8888 ? "8888" : (l == Layout::k565 ? "565" : "555"); }

inline Plix::NativeDisplay DisplayOf(Layout l) {
    Plix::NativeDisplay d;
    switch (l) {
        case Layout::k8888: d.SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF); break;
        case Layout::k565: d.SetPixelFormat(16, 0xF800, 0x07E0, 0x001F); break;
        case Layout::k555: d.SetPixelFormat(16, 0x7C00, 0x03E0, 0x001F); break;
    }
    return d;
}

class Surface {
public:
    static constexpr int kGuard = 3;  // pixels of guard band on every side
    static constexpr uint8_t kGuardByte = 0xA5;

    Surface(Layout layout, int width, int height, uint32_t fill = 0)
        : layout_(layout), format_(DisplayOf(layout)), bytes_(layout == Layout::k8888 ? 4 : 2) {
        pitch_ = (width + 2 * kGuard) * bytes_ + 4;  // a pitch wider than the row, as display memory has
        memory_.assign(static_cast<size_t>(pitch_) * (height + 2 * kGuard), kGuardByte);
        const Plix::NativeDisplay& d = format_.Display();
        target_.bits = memory_.data() + static_cast<size_t>(kGuard) * pitch_ + kGuard * bytes_;
        target_.pitch = pitch_;
        target_.width = width;
        target_.height = height;
        target_.bitsPerPixel = d.mRGBBits;
        target_.redMask = static_cast<uint32_t>(d.mRedMask);
        target_.greenMask = static_cast<uint32_t>(d.mGreenMask);
        target_.blueMask = static_cast<uint32_t>(d.mBlueMask);
        Fill(fill);
    }

    const Plix::SurfaceTarget& Target() const { return target_; }
    const Plix::SurfaceFormat& Format() const { return format_; }
    Layout GetLayout() const { return layout_; }
    int Width() const { return target_.width; }
    int Height() const { return target_.height; }

    uint32_t At(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, target_.bits + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bytes_, bytes_);
        return v;
    }
    void Set(int x, int y, uint32_t v) {
        std::memcpy(target_.bits + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bytes_, &v, bytes_);
    }
    void Fill(uint32_t v) {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) Set(x, y, v);
    }
    std::vector<uint32_t> Row(int y) const {
        std::vector<uint32_t> r;
        for (int x = 0; x < Width(); ++x) r.push_back(At(x, y));
        return r;
    }
    // Every byte outside the surface's rows (the guard band, and the padding past each row) is untouched.
    void ExpectGuardIntact() const {
        const uint8_t* first = target_.bits;
        for (size_t i = 0; i < memory_.size(); ++i) {
            const ptrdiff_t off = static_cast<ptrdiff_t>(i) - (first - memory_.data());
            const bool inRow = off >= 0 && off / pitch_ < Height() && off % pitch_ < Width() * bytes_;
            if (!inRow && memory_[i] != kGuardByte) {
                ADD_FAILURE() << "byte " << i << " outside the surface was written";
                return;
            }
        }
    }

private:
    Layout layout_;
    Plix::SurfaceFormat format_;
    int bytes_;
    int pitch_ = 0;
    std::vector<uint8_t> memory_;
    Plix::SurfaceTarget target_;
};

// A 32-bit target over `pixels` (w x h words, no guard band) with red in the low byte and blue in the high one
// of the three: a layout the usual-mask kernels do not take.
inline Plix::SurfaceTarget BlueHighTarget(std::vector<uint32_t>& pixels, int w, int h) {
    Plix::SurfaceTarget t;
    t.bits = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = w * 4;
    t.width = w;
    t.height = h;
    t.bitsPerPixel = 32;
    t.redMask = 0xFF;
    t.greenMask = 0xFF00;
    t.blueMask = 0xFF0000;
    return t;
}

// Channels of a surface word in that layout's own units.
struct Rgb {
    uint32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline Rgb Channels(Layout l, uint32_t v) {
    switch (l) {
        case Layout::k8888: return {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
        case Layout::k565: return {(v >> 11) & 0x1F, (v >> 5) & 0x3F, v & 0x1F};
        case Layout::k555: return {(v >> 10) & 0x1F, (v >> 5) & 0x1F, v & 0x1F};
    }
    return {};
}
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace surfacetest
