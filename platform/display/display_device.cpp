#include "platform/display/display_device.h"

namespace plat {

// The base's own answers live here, not beside SDL's device: whatever names the base (its type, under a check of
// dynamic types) then needs nothing of the window system.
std::unique_ptr<GLWindowDevice> DisplayDevice::createGLDevice(WindowId, std::string* error) {
    if (error) *error = "SDL_GL_CreateContext: no GL on this display device";
    return nullptr;
}

std::unique_ptr<GLWindowDevice> DisplayDevice::createHiddenGLDevice(int32_t, int32_t, std::string* error) {
    if (error) *error = "SDL_GL_CreateContext: no GL on this display device";
    return nullptr;
}

}  // namespace plat
