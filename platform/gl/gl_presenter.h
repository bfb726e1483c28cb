#pragma once

#include "platform/display/presenter.h"
#include "platform/gl/gl_device.h"

namespace plat {

// The 3-D road's presenter: the frame is already in the device's render target, so present() ignores the
// pixels it is handed and shows the render target, 1:1 when the window has the frame's size, else letterboxed.
class GLPresenter final : public Presenter {
public:
    // The device is not owned and must outlive the presenter.
    explicit GLPresenter(GLWindowDevice& device, bool vsync);

    bool present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) override;
    void setVSync(bool on) override;
    Rect presentationRect() const override { return last_; }
    Size outputSize() const override { return device_.outputSize(); }
    Frame capture() const override { return device_.capture(); }
    void setCaptureEnabled(bool on) override { device_.setCaptureEnabled(on); }

private:
    GLWindowDevice& device_;
    Rect last_;
};

}  // namespace plat
