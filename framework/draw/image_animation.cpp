#include "framework/draw/image_animation.h"

#include <cstddef>

namespace Plix {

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
        SetFrameDelay(frameCount - 1, endDelay);
    }
    if (!perFrameDelays.empty()) {
        perFrameDelays.resize(static_cast<std::size_t>(frameCount), 0);
        totalDuration = 0;
        for (int32_t& delay : perFrameDelays) {
            if (delay < 1) {
                delay = frameDelay;
            }
            totalDuration += delay;
        }
    } else {
        totalDuration = frameCount * frameDelay;
    }
    if (!frameMap.empty()) {
        frameMap.resize(static_cast<std::size_t>(frameCount), 0);
    }
}

}  // namespace Plix
