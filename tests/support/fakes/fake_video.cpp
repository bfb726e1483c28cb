/*
 * Counts init calls and reports the scripted work area, or the whole desktop when its width or
 * height is not positive.
 */
#include "tests/support/fakes/fake_video.h"

namespace plat {

bool FakeVideo::init() {
    ++initCalls;
    initialised_ = initSucceeds;
    return initSucceeds;
}

Rect FakeVideo::workArea() const {
    if (work.width > 0 && work.height > 0) return work;
    return {0, 0, desktop.width, desktop.height};
}

}  // namespace plat
