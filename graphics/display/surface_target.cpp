/*
 * Describes a display's pixel format from its red, green and blue masks: each channel's shift, its
 * width capped at 8 bits, and its saturation table, plus whether blue, green and red masks ascend.
 */
#include "graphics/display/surface_target.h"

#include <bit>

namespace Plix {

SurfaceFormat::SurfaceFormat(const NativeDisplay& display) : display_(display) {
    const uint32_t masks[3] = {static_cast<uint32_t>(display.mRedMask), static_cast<uint32_t>(display.mGreenMask),
                               static_cast<uint32_t>(display.mBlueMask)};
    for (size_t c = 0; c < 3; ++c) {
        // A channel is the run of bits from the mask's lowest to its highest set bit.
        const uint32_t m = masks[c];
        shift_[c] = m == 0 ? 0 : static_cast<uint32_t>(std::countr_zero(m));
        bits_[c] = m == 0 ? 0 : static_cast<uint32_t>(32 - std::countl_zero(m)) - shift_[c];
        bits_[c] = std::min<uint32_t>(bits_[c], 8);
        const uint32_t max = (1u << bits_[c]) - 1;
        // Example: red mask 0xF800 gives shift 11 and 5 bits, so max 31 and 63 entries; entry 40
        // holds 31. A zero mask leaves one entry, 0.
        tables_[c].resize(2 * max + 1);
        for (uint32_t i = 0; i < tables_[c].size(); ++i) {
            tables_[c][i] = std::min(i, max);
        }
    }
    rgbOrder_ = masks[2] < masks[1] && masks[1] < masks[0];
}

}  // namespace Plix
