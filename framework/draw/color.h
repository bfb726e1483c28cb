#pragma once

#include <cstdint>

// A colour as four plain ints. Nothing clamps or masks the components: a value outside 0..255 is kept as it
// is and spills into its neighbour when packed.
class Color {
public:
    Color() = default;  // opaque black
    // Packed ARGB word: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
    explicit Color(uint32_t argb)
        : red(static_cast<int>((argb >> 16) & 0xFF)),
          green(static_cast<int>((argb >> 8) & 0xFF)),
          blue(static_cast<int>(argb & 0xFF)),
          alpha(static_cast<int>(argb >> 24)) {}
    Color(int r, int g, int b) : red(r), green(g), blue(b) {}
    Color(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}
    // The colour of another, made opaque.
    Color(const Color& other, bool /*opaque*/) : red(other.red), green(other.green), blue(other.blue) {}
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    int GetRed() const { return red; }
    int GetGreen() const { return green; }
    int GetBlue() const { return blue; }
    int GetAlpha() const { return alpha; }

    // alpha << 24 | red << 16 | green << 8 | blue, without masking. Opaque white gives 0xFFFFFFFF.
    uint32_t ToArgb() const {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
    }

    bool operator==(const Color& other) const {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }

    // White is the neutral tint: renderers compare a tint against it to take their untinted paths.
    static const Color White;
    static const Color Black;

    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;
};

// How a fill, line or blit combines with the destination. No other value is defined.
using DrawMode = int;
inline constexpr DrawMode DrawModeNormal = 0;
inline constexpr DrawMode DrawModeAdditive = 1;
