#pragma once

#include "platform/window/window.h"

#include <cstdint>
#include <span>
#include <string>

namespace plat {

// A window that only remembers what was asked of it. State changes the window system would report
// (focus, minimise) are the test's to inject as events.
class FakeWindow final : public Window {
public:
    explicit FakeWindow(Events& events);
    ~FakeWindow() override;

    bool create(const WindowDesc& desc) override;
    bool reconfigure(const WindowDesc& desc) override;
    void destroy() override;
    bool exists() const override { return id_ != 0; }
    void show(ShowCommand command) override;
    void minimize() override { state = WindowState::Minimized; }
    void restore() override { state = WindowState::Normal; }
    void raise() override { ++raises; }
    bool isActive() const override { return active; }
    bool isFullScreen() const override { return desc.fullScreen; }
    WindowPlacement placement() const override;
    void setPosition(int32_t x, int32_t y) override;
    Point clientOrigin() const override;
    Size clientSize() const override { return {desc.clientWidth, desc.clientHeight}; }
    Size drawableSize() const override { return clientSize(); }
    FrameInsets frameInsets() const override { return frame; }
    void setTitle(const std::u16string& title) override { desc.title = title; }
    bool setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) override;
    WindowId id() const override { return id_; }

    // What the window looks like now, and knobs for the test.
    WindowDesc desc;
    bool visible = false;
    bool active = false;
    WindowState state = WindowState::Normal;
    FrameInsets frame{};
    int raises = 0;
    bool createSucceeds = true;
    bool fullScreenSucceeds = true;
    int createCalls = 0;
    int reconfigureCalls = 0;
    int iconWidth = 0;

private:
    WindowId id_ = 0;
};

}  // namespace plat
