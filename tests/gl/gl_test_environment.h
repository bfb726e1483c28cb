#pragma once

#include <memory>
#include <string>

#include "platform/gl/sdl_gl_device.h"

namespace gltest {

// A device on a hidden window of the offscreen driver, width x height render target made; null with *why set
// when this machine offers no GL 3.3 context at all (tests then skip with that reason).
std::unique_ptr<plat::SdlGLDevice> makeDevice(int width, int height, std::string* why);

}  // namespace gltest

// Skips the test, saying why, when no GL context can be made.
#define GL_DEVICE_OR_SKIP(var, w, h)                                      \
    std::string var##Why;                                                 \
    auto var = gltest::makeDevice((w), (h), &var##Why);                   \
    if (!var)                                                             \
        GTEST_SKIP() << "no GL context on this machine: " << var##Why
