#pragma once

#include "platform/display/simd/frame_rows.h"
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
    // How an area is worked out. Rows once: each picture row the area reads is mixed along once, and each output
    // row blends the two mixed rows it falls between, with the CPU's widest vectors. Two passes: each output row
    // first blends the two picture rows it falls between and then mixes the blend along, with 128-bit vectors (the
    // earlier way, kept to compare with). Both round twice and differ by at most one in a byte; each is the same
    // whichever area is scaled.
    enum class Way { RowsOnce, TwoPasses };
    // Sets the way every scaler takes from then on and returns the one in force; for tests and benchmarks.
    static Way forceWay(Way way);

    // The picture's size and the output rectangle it fills (any sizes of at least one pixel).
    void prepare(Size picture, Rect target);
    Size picture() const { return picture_; }
    Rect target() const { return target_; }

    // The output pixels (within the target) that the picture's area reaches; empty when it reaches none.
    Rect outputAreaOf(const Rect& pictureArea) const;
    // Writes the output's area (held to the target) from the picture's pixels (32-bit words, rows pitchBytes
    // apart) into out (the output's pixels, rows outPitchBytes apart). The top byte of each word is scaled as
    // the others.
    void scaleArea(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes, const Rect& area);

private:
    using Tap = frame_rows::Tap;
    static std::vector<Tap> taps(int32_t outputLength, int32_t pictureLength);
    // The output's area ax0..ax1 by ay0..ay1, relative to the target and within it.
    void scaleRowsOnce(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes, int32_t ax0,
                       int32_t ay0, int32_t ax1, int32_t ay1);
    void scaleTwoPasses(const uint32_t* pixels, int32_t pitchBytes, uint32_t* out, int32_t outPitchBytes, int32_t ax0,
                        int32_t ay0, int32_t ax1, int32_t ay1);

    Size picture_;
    Rect target_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Per output column, its two weights four times each (the SIMD form of columns_).
    std::vector<uint16_t> columnWeights_;
    // Two passes: an output row's blend of two picture rows, and the taps shifted to the blend's first column.
    std::vector<uint32_t> mixedRow_;
    std::vector<Tap> shiftedColumns_;
    // Rows once: two picture rows mixed along over the area's columns, and which rows they are (-1: none).
    std::vector<uint32_t> alongRows_[2];
    int32_t alongRowOf_[2] = {-1, -1};
};

}  // namespace plat
