#pragma once

#include "platform/display/presenter.h"
#include "platform/gl/adapter_info.h"
#include "platform/gl/gl_device.h"
#include "platform/window/win_msg.h"

#include <memory>
#include <string>

namespace plat {

// The drawing device over an OpenGL 3.3 core context made with SDL: the render target is a framebuffer object
// with an RGBA8 colour texture; one shader program emulates the two texture stages; vertices stream through
// one buffer. The projection is shifted by half a pixel so that whole coordinates fall on pixel centres.
// GL objects are made and deleted on the thread that created the device; releaseTexture from any other thread
// queues the texture, which the next call on the device's thread deletes.
class SdlGLDevice final : public GLWindowDevice {
public:
    // A context on an existing window (by its id), made with the window's GL flag (the window is recreated
    // by SDL if it lacked it). Null with *error set ("SDL_GL_CreateContext: ...") when no context can be made.
    static std::unique_ptr<SdlGLDevice> createForWindow(WindowId window, std::string* error = nullptr);
    // A context on a hidden window of its own (width x height).
    static std::unique_ptr<SdlGLDevice> createHidden(int32_t width, int32_t height, std::string* error = nullptr);
    ~SdlGLDevice() override;
    SdlGLDevice(const SdlGLDevice&) = delete;
    SdlGLDevice& operator=(const SdlGLDevice&) = delete;

    int32_t createRenderTarget(int32_t width, int32_t height) override;
    int32_t renderTargetWidth() const override;
    int32_t renderTargetHeight() const override;
    int32_t setRenderTarget() override;
    GLCaps getCaps() const override;
    int32_t enumTextureFormats(const std::function<void(const GLPixelFormat&)>& each) override;
    int32_t setViewport(const GLViewport& viewport) override;
    int32_t clear(uint32_t color, float z, uint32_t stencil) override;
    int32_t beginScene() override;
    int32_t endScene() override;
    int32_t setRenderState(uint32_t state, uint32_t value) override;
    int32_t setTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    int32_t createTexture(int32_t width, int32_t height, int formatCode, GLTextureId& out) override;
    int32_t lockTexture(GLTextureId texture, uint32_t flags, GLLockedRect& out) override;
    int32_t unlockTexture(GLTextureId texture) override;
    void releaseTexture(GLTextureId texture) override;
    int32_t setTexture(uint32_t stage, GLTextureId texture) override;
    int32_t drawPrimitive(uint32_t primitive, uint32_t fvf, const void* vertices, uint32_t count) override;
    int32_t readRenderTarget(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) override;

    bool present(const Rect& destination) override;
    void setVSync(bool on) override;
    Size outputSize() const override;
    void setCaptureEnabled(bool on) override;
    Frame capture() const override;
    AdapterInfo adapterInfo() const override;
    // Deletes the textures queued by other threads (also done by every call that creates or draws).
    void deleteQueuedTextures();
    // Live textures (for tests of the deletion queue).
    size_t textureCount() const;

private:
    struct Impl;
    explicit SdlGLDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
