#pragma once

#include "platform/window/geometry.h"

#include <cstdint>
#include <vector>

namespace plat {

// A picture scaled smoothly (bilinear, pixel centres mapped onto pixel centres, the edges held) into a target
// rectangle of an output, one area of the output at a time. Each output pixel is worked out from the picture's
// pixels and its own place alone, so that an area scaled again gives exactly the pixels the whole picture
// scaled at once gives there: a picture whose areas changed is shown by scaling those areas only.
class FrameScaler {
public:
    // The picture's size and the output rectangle it fills (any sizes of at least one pixel).
    void prepare(Size picture, Rect target);
    Size picture() const { return picture_; }
    Rect target() const { return target_; }

    // The output pixels (within the target) that the picture's area reaches; empty when it reaches none.
    Rect outputAreaOf(const Rect& pictureArea) const;
    // Writes the output's area (held to the target) from the picture's pixels (32-bit words, rows pitchBytes
    // apart) into out (the output's pixels, rows outPitchBytes apart). The top byte of each word is scaled as
    // the others.
    void scaleArea(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes,
                   const Rect& area);

private:
    // Per output column (and row): the first of the two picture columns it mixes and the weight of the second,
    // 0..128.
    struct Tap {
        int32_t first;
        uint16_t weight;
    };
    static std::vector<Tap> taps(int32_t outputLength, int32_t pictureLength);

    Size picture_;
    Rect target_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Per output column, its two weights four times each (the SIMD form of columns_).
    std::vector<uint16_t> columnWeights_;
    std::vector<uint32_t> mixedRow_;
};

}  // namespace plat
