/*
 * SetFrameDelay and SetUp build an animation's frame count, optional frame map, per-frame delays
 * and total duration. SetUp must run after the kind, base delay and any per-frame delays are set,
 * since it derives everything from them.
 */
#include "framework/draw/image_animation.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Plix {

// A negative index is ignored; the zero-filled gap entries are replaced by frameDelay later in
// SetUp.
void ImageAnimation::SetFrameDelay(int index, int delay) {
    if (index < 0) {
        return;
    }
    if (perFrameDelays.size() < static_cast<std::size_t>(index) + 1) {
        perFrameDelays.resize(static_cast<std::size_t>(index) + 1, 0);
    }
    perFrameDelays[static_cast<std::size_t>(index)] = delay;
}

void ImageAnimation::SetUp(int count, int beginDelay, int endDelay) {
    frameCount = count > 0 ? count : 1;
    if (frameDelay <= 0) {
        frameDelay = 1;
    }
    // Ping-pong with 4 frames maps to 0, 1, 2, 3, 2, 1, giving frameCount 6.
    if (kind == KindPingPong && frameCount > 1) {
        frameMap.clear();
        for (int i = 0; i < frameCount; ++i) {
            frameMap.push_back(i);
        }
        for (int i = frameCount - 2; i >= 1; --i) {
            frameMap.push_back(i);
        }
    }
    if (!frameMap.empty()) {
        frameCount = static_cast<int32_t>(frameMap.size());
    }
    if (beginDelay > 0) {
        SetFrameDelay(0, beginDelay);
    }
    if (endDelay > 0) {
        // The end delay lands on the last entry of the mapped sequence.
        SetFrameDelay(frameCount - 1, endDelay);
    }
    // Delays come from files: a sum past the largest int is held there.
    int64_t total = 0;
    if (!perFrameDelays.empty()) {
        // The list is truncated or zero-padded to frameCount, and every delay below 1 takes
        // frameDelay.
        perFrameDelays.resize(static_cast<std::size_t>(frameCount), 0);
        for (int32_t& delay : perFrameDelays) {
            if (delay < 1) {
                delay = frameDelay;
            }
            total = std::min<int64_t>(total + delay, std::numeric_limits<int32_t>::max());
        }
    } else {
        // Uniform timing, e.g. 6 frames at 100 give 600.
        total = std::min<int64_t>(int64_t{frameCount} * frameDelay, std::numeric_limits<int32_t>::max());
    }
    totalDuration = static_cast<int32_t>(total);
    if (!frameMap.empty()) {
        frameMap.resize(static_cast<std::size_t>(frameCount), 0);
    }
}

}  // namespace Plix
