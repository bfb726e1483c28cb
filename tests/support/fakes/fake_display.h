#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "framework/app/display.h"
#include "framework/app/screen_image.h"
#include "platform/system/clock.h"

namespace Plix {

// A display for tests: Init answers from a script, presents take time on the given clock (a fixed duration,
// or until the next vertical blank of a modelled refresh), and everything is counted.
class FakeDisplay final : public Display {
public:
    FakeDisplay(plat::Clock& clock, int width = 1024, int height = 768);

    int Init(plat::WindowId window, bool windowed) override;
    bool Redraw(const Rect* area) override;
    Image* GetScreenImage() override { return mScreen.get(); }

    // Init results, one per call; ResultOk once the script is empty. With threeDFails, a 3-D wish answers
    // Result3DFail without using the script.
    std::deque<int> initResults;
    bool threeDFails = false;
    // Refresh rate Init reports (0 = unknown).
    int refreshHz = 100;
    int outputWidth = 1024;
    int outputHeight = 768;
    // Each present sleeps this long on the clock...
    uint32_t presentMs = 0;
    // ...or, when non-zero, until the next vertical blank of this refresh rate (blank k at k * 1000 / vblankHz
    // ms on the clock, rounded up).
    int vblankHz = 0;
    // The next presents fail, one per call.
    int failPresents = 0;
    // A 3-D test that answers late: while lateVerdictAtMs is set, Init runs on the 2-D road and the test is
    // pending until the clock reaches that time; its verdict then sets the 3-D wish to lateVerdict3D.
    std::optional<uint32_t> lateVerdictAtMs;
    bool lateVerdict3D = false;
    int verdictsTaken = 0;

    bool Is3DTestPending() const override { return lateVerdictAtMs.has_value(); }
    bool Take3DTestVerdict() override;

    int initCalls = 0;
    int presentCount = 0;
    std::vector<bool> initWindowed;
    std::vector<uint32_t> presentTimes;

private:
    plat::Clock& mClock;
    std::unique_ptr<ScreenImage> mScreen;
    int mSurfaceWidth;
    int mSurfaceHeight;
};

}  // namespace Plix
