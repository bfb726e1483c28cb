#pragma once

#include <cstdint>
#include <vector>

namespace Plix {

// Frame timing of an image that holds several frames in its grid.
class ImageAnimation {
public:
    enum Kind { KindNone = 0, KindOnce = 1, KindPingPong = 2, KindLoop = 3 };

    // Grows the per-frame delays with zeros up to index + 1 entries, then stores the delay.
    void SetFrameDelay(int index, int delay);
    // Completes the record once kind, frame delay, per-frame delays and frame map are filled in.
    void SetUp(int count, int beginDelay, int endDelay);

    int32_t kind = KindNone;
    int32_t frameDelay = 1;
    int32_t frameCount = 1;
    std::vector<int32_t> perFrameDelays;  // empty: every frame uses frameDelay
    std::vector<int32_t> frameMap;        // empty: step i shows frame i
    int32_t totalDuration = 0;
};

}  // namespace Plix
