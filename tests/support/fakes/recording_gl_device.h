#pragma once

#include "platform/gl/gl_device.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// A device that draws nothing: it records every call in order as text ("setRenderState 19 5"), keeps each
// draw's vertices, keeps textures as CPU copies, and answers with scripted caps, formats and failures.
// The render target is a plain pixel array that clear() fills; present() records the destination and, with
// capturing on, keeps the target's pixels as the captured frame.
class RecordingGLDevice final : public GLWindowDevice {
public:
    struct Draw {
        uint32_t primitive = 0;
        uint32_t fvf = 0;
        uint32_t count = 0;
        GLTextureId texture0 = 0;
        GLTextureId texture1 = 0;
        std::vector<uint8_t> bytes;  // count * stride
        std::vector<GLVertexTex1> tex1() const;
        std::vector<GLVertexTex2> tex2() const;
    };
    struct Texture {
        int32_t width = 0;
        int32_t height = 0;
        int format = 0;
        std::vector<uint8_t> shadow;  // height rows of width * texel bytes
        bool locked = false;
        bool lockedReadOnly = false;
        int uploads = 0;
    };

    RecordingGLDevice();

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

    // --- scripting ---
    GLCaps caps;
    std::vector<GLPixelFormat> formats;
    // Failure answers by operation name ("drawPrimitive", "setRenderTarget", "createTexture", ...): the
    // result given to every later call of it until erased.
    std::map<std::string, int32_t> failures;
    AdapterInfo adapter{"Test Vendor", "Test Renderer", "3.3", false, "", 0, -1};
    Size output{1024, 768};
    bool presentResult = true;

    // --- what happened ---
    std::vector<std::string> calls;
    std::vector<Draw> draws;
    GLViewport viewport;
    std::vector<uint32_t> target;  // renderTargetWidth() x renderTargetHeight()
    std::map<uint32_t, uint32_t> renderStates;
    std::map<uint32_t, uint32_t> stageStates[2];
    bool inScene = false;
    std::vector<Rect> presents;
    bool vsync = false;

    // The live textures (released ones are gone).
    const std::map<GLTextureId, Texture>& textures() const { return textures_; }
    const Texture* texture(GLTextureId id) const;
    int createdTextureCount() const { return created_; }
    // Forgets the recorded calls and draws.
    void clearLog();

private:
    int32_t failure(const char* op) const;
    void log(std::string text);

    mutable std::mutex mutex_;  // releaseTexture may come from another thread
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::map<GLTextureId, Texture> textures_;
    GLTextureId bound_[2] = {0, 0};
    GLTextureId next_ = 1;
    int created_ = 0;
    bool capturing_ = false;
    Frame captured_;
};

}  // namespace plat
