/*
 * Presents the render target the device already holds into a window rectangle placed for the
 * frame's size, and remembers that rectangle for presentationRect().
 */
#include "platform/gl/gl_presenter.h"

namespace plat {

GLPresenter::GLPresenter(GLWindowDevice& device, bool vsync) : device_(device) { device_.setVSync(vsync); }

bool GLPresenter::present(const uint32_t*, int32_t width, int32_t height, int32_t) {
    // Sizes outside 1..16384 are refused before any placement is computed.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    const Rect placed = framePlacement(device_.outputSize(), Size{width, height});
    if (placed.width <= 0 || placed.height <= 0)
        return false;
    if (!device_.present(placed))
        return false;
    last_ = placed;
    return true;
}

void GLPresenter::setVSync(bool on) { device_.setVSync(on); }

}  // namespace plat
