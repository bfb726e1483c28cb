#pragma once

#include <cstdint>
#include <memory>

#include "framework/draw/font.h"
#include "framework/draw/image.h"
#include "framework/perf/stopwatch.h"

namespace Plix {

// The developer overlays' images, fonts and counters, made on first use and kept with the application (their
// images belong to its display).
struct DevOverlayState {
    explicit DevOverlayState(plat::Clock* clock) : fpsTimer(clock) {}

    std::unique_ptr<Image> overlayImage;   // frame rate or pointer position
    std::unique_ptr<Image> demoTimeImage;  // time left in the demo being played
    std::unique_ptr<Font> fpsFont;
    std::unique_ptr<Font> mousePosFont;
    std::unique_ptr<Font> demoTimeFont;
    Stopwatch fpsTimer;
    int fpsFrames = 0;
    int fpsValue = 0;
    bool fpsRestart = false;
    uint32_t demoTimeLastTick = 0;
};

}  // namespace Plix
