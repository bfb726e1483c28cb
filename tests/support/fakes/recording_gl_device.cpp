/*
 * Every device call first logs its text, then checks the scripted failures, and only then
 * validates its arguments and updates the recorded state. The render target is a width by height
 * vector of 32-bit pixels that clear fills inside the viewport, readRenderTarget copies out, and
 * present snapshots while capturing is on. Textures live in a map by id with a CPU shadow buffer:
 * lock hands that buffer out, and unlock counts an upload unless the lock was read-only. Two stage
 * slots hold the bound textures, which each draw records.
 */
#include "tests/support/fakes/recording_gl_device.h"

#include <algorithm>
#include <cstring>

namespace plat {

std::vector<GLVertexTex1> RecordingGLDevice::Draw::tex1() const {
    // Gives the recorded bytes back as count vertices only when the draw used kFvfTex1; any other
    // format gives an empty vector.
    std::vector<GLVertexTex1> out(fvf == kFvfTex1 ? count : 0);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(GLVertexTex1));
    return out;
}

std::vector<GLVertexTex2> RecordingGLDevice::Draw::tex2() const {
    // Same as tex1(), for draws made with kFvfTex2.
    std::vector<GLVertexTex2> out(fvf == kFvfTex2 ? count : 0);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(GLVertexTex2));
    return out;
}

RecordingGLDevice::RecordingGLDevice() {
    // Default scripted caps and the three formats enumTextureFormats reports, in this order; a
    // test can overwrite both before the code under test queries them.
    caps.minTextureWidth = 1;
    caps.minTextureHeight = 1;
    caps.maxTextureWidth = 2048;
    caps.maxTextureHeight = 2048;
    caps.maxTextureAspectRatio = 0;
    formats = {glPixelFormatOf(kTexFormatA8R8G8B8), glPixelFormatOf(kTexFormatA4R4G4B4),
               glPixelFormatOf(kTexFormatR5G6B5)};
}

int32_t RecordingGLDevice::failure(const char* op) const {
    // Callers test the result as a truth value, so only a nonzero scripted code makes an operation
    // return early. The map is read without the mutex.
    auto it = failures.find(op);
    return it == failures.end() ? kGLOk : it->second;
}

void RecordingGLDevice::log(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back(std::move(text));
}

// Textures, bound stages, states, presents and the render target are kept.
void RecordingGLDevice::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.clear();
    draws.clear();
}

int32_t RecordingGLDevice::createRenderTarget(int32_t width, int32_t height) {
    // Logging comes before the failure check, so a scripted failure still shows up in calls. A
    // failure or bad size leaves the previous size and pixels as they were.
    log("createRenderTarget " + std::to_string(width) + " " + std::to_string(height));
    if (int32_t r = failure("createRenderTarget"))
        return r;
    if (width <= 0 || height <= 0)
        return kGLErrInvalidParams;
    width_ = width;
    height_ = height;
    // Every successful create resets all pixels to zero.
    target.assign(size_t(width) * size_t(height), 0);
    return kGLOk;
}

int32_t RecordingGLDevice::renderTargetWidth() const { return width_; }
int32_t RecordingGLDevice::renderTargetHeight() const { return height_; }

int32_t RecordingGLDevice::setRenderTarget() {
    log("setRenderTarget");
    if (int32_t r = failure("setRenderTarget"))
        return r;
    // Succeeds only once a render target has been created.
    return width_ > 0 ? kGLOk : kGLErrInvalidDevice;
}

GLCaps RecordingGLDevice::getCaps() const { return caps; }

int32_t RecordingGLDevice::enumTextureFormats(const std::function<void(const GLPixelFormat&)>& each) {
    log("enumTextureFormats");
    // The callback sees every format even when a failure is scripted; the failure only changes the
    // return value.
    for (const GLPixelFormat& f : formats)
        each(f);
    return failure("enumTextureFormats");
}

int32_t RecordingGLDevice::setViewport(const GLViewport& v) {
    log("setViewport " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.width) + " " +
        std::to_string(v.height));
    // The viewport is stored before the failure check, so even a failing setViewport changes the
    // area clear fills.
    viewport = v;
    return failure("setViewport");
}

int32_t RecordingGLDevice::clear(uint32_t color, float, uint32_t) {
    log("clear " + std::to_string(color));
    if (int32_t r = failure("clear"))
        return r;
    // The viewport is clipped to the target, e.g. x = -10 and width 30 on a 16-wide target fills
    // columns 0 to 15. z and stencil are ignored.
    for (int32_t y = std::max(0, viewport.y); y < std::min(height_, viewport.y + viewport.height); ++y)
        for (int32_t x = std::max(0, viewport.x); x < std::min(width_, viewport.x + viewport.width); ++x)
            target[size_t(y) * size_t(width_) + size_t(x)] = color;
    return kGLOk;
}

int32_t RecordingGLDevice::beginScene() {
    log("beginScene");
    if (int32_t r = failure("beginScene"))
        return r;
    // A nested beginScene fails and leaves the open scene as it is.
    if (inScene)
        return kGLErrSceneInScene;
    inScene = true;
    return kGLOk;
}

int32_t RecordingGLDevice::endScene() {
    log("endScene");
    if (int32_t r = failure("endScene"))
        return r;
    // endScene without an open scene fails.
    if (!inScene)
        return kGLErrSceneNotInScene;
    inScene = false;
    return kGLOk;
}

int32_t RecordingGLDevice::setRenderState(uint32_t state, uint32_t value) {
    log("setRenderState " + std::to_string(state) + " " + std::to_string(value));
    if (int32_t r = failure("setRenderState"))
        return r;
    // Each state keeps only its latest value.
    renderStates[state] = value;
    return kGLOk;
}

int32_t RecordingGLDevice::setTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
    log("setTextureStageState " + std::to_string(stage) + " " + std::to_string(state) + " " +
        std::to_string(value));
    if (int32_t r = failure("setTextureStageState"))
        return r;
    // Only stages 0 and 1 exist.
    if (stage > 1)
        return kGLErrInvalidParams;
    stageStates[stage][state] = value;
    return kGLOk;
}

int32_t RecordingGLDevice::createTexture(int32_t width, int32_t height, int formatCode, GLTextureId& out) {
    // Cleared first, so every failure path hands back id 0.
    out = 0;
    log("createTexture " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(formatCode));
    if (int32_t r = failure("createTexture"))
        return r;
    int bytes = glTexelBytes(formatCode);
    // A format whose texel size is 0 is rejected before the size is checked.
    if (bytes == 0)
        return kGLErrTextureCreateFailed;
    // The size limit is fixed here and not taken from caps.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return kGLErrTextureBadSize;
    std::lock_guard<std::mutex> lock(mutex_);
    Texture t;
    t.width = width;
    t.height = height;
    t.format = formatCode;
    t.shadow.assign(size_t(width) * size_t(height) * size_t(bytes), 0);
    // Ids start at 1 and only go up, so a released id is never handed out again; created_ also
    // counts textures released later.
    out = next_++;
    textures_[out] = std::move(t);
    ++created_;
    return kGLOk;
}

int32_t RecordingGLDevice::lockTexture(GLTextureId id, uint32_t flags, GLLockedRect& out) {
    // Cleared first, so a failed lock yields null bits.
    out = {};
    log("lockTexture " + std::to_string(id) + " " + std::to_string(flags));
    if (int32_t r = failure("lockTexture"))
        return r;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = textures_.find(id);
    // A texture already locked cannot be locked again until it is unlocked.
    if (it == textures_.end() || it->second.locked)
        return kGLErrTextureLockFailed;
    it->second.locked = true;
    it->second.lockedReadOnly = (flags & kLockReadOnly) != 0;
    out.bits = it->second.shadow.data();
    // Rows are packed with no padding, e.g. width 64 with 4-byte texels gives a pitch of 256.
    out.pitch = it->second.width * glTexelBytes(it->second.format);
    return kGLOk;
}

int32_t RecordingGLDevice::unlockTexture(GLTextureId id) {
    log("unlockTexture " + std::to_string(id));
    if (int32_t r = failure("unlockTexture"))
        return r;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end() || !it->second.locked)
        return kGLErrTextureNotLocked;
    it->second.locked = false;
    // Each writable lock and unlock counts one upload; read-only locks count none.
    if (!it->second.lockedReadOnly)
        ++it->second.uploads;
    return kGLOk;
}

// No failure can be scripted for release. An unknown id is ignored, and the texture is unbound
// from both stages so later draws record 0.
void RecordingGLDevice::releaseTexture(GLTextureId id) {
    log("releaseTexture " + std::to_string(id));
    std::lock_guard<std::mutex> lock(mutex_);
    textures_.erase(id);
    for (GLTextureId& b : bound_)
        if (b == id)
            b = 0;
}

int32_t RecordingGLDevice::setTexture(uint32_t stage, GLTextureId id) {
    log("setTexture " + std::to_string(stage) + " " + std::to_string(id));
    if (int32_t r = failure("setTexture"))
        return r;
    if (stage > 1)
        return kGLErrInvalidParams;
    std::lock_guard<std::mutex> lock(mutex_);
    // Id 0 unbinds the stage; an id with no live texture is refused and the old binding stays.
    if (id != 0 && textures_.find(id) == textures_.end())
        return kGLErrInvalidParams;
    bound_[stage] = id;
    return kGLOk;
}

int32_t RecordingGLDevice::drawPrimitive(uint32_t primitive, uint32_t fvf, const void* vertices, uint32_t count) {
    log("drawPrimitive " + std::to_string(primitive) + " " + std::to_string(fvf) + " " + std::to_string(count));
    if (int32_t r = failure("drawPrimitive"))
        return r;
    uint32_t stride = glVertexStride(fvf);
    // The vertex format is checked before the primitive type, so a draw wrong in both reports the
    // vertex error.
    if (stride == 0)
        return kGLErrInvalidVertexType;
    // Primitive types from kPrimLineStrip to kPrimTriangleFan, both included, are accepted. Draws
    // are recorded whether or not a scene is open.
    if (primitive < kPrimLineStrip || primitive > kPrimTriangleFan)
        return kGLErrInvalidPrimitiveType;
    Draw d;
    d.primitive = primitive;
    d.fvf = fvf;
    d.count = count;
    // The textures bound at the moment of the draw are kept with it.
    d.texture0 = bound_[0];
    d.texture1 = bound_[1];
    // Null vertices or a count of 0 record a draw with no bytes.
    if (vertices && count)
        d.bytes.assign(static_cast<const uint8_t*>(vertices), static_cast<const uint8_t*>(vertices) + size_t(count) * stride);
    std::lock_guard<std::mutex> lock(mutex_);
    draws.push_back(std::move(d));
    return kGLOk;
}

int32_t RecordingGLDevice::readRenderTarget(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) {
    log("readRenderTarget");
    if (int32_t r = failure("readRenderTarget"))
        return r;
    // The rectangle must lie inside the target; a width or height of 0 is allowed and copies
    // nothing.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > width_ || y + height > height_ || !out)
        return kGLErrInvalidParams;
    // out is packed, width pixels per row.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col)
            out[size_t(row) * size_t(width) + size_t(col)] = target[size_t(y + row) * size_t(width_) + size_t(x + col)];
    return kGLOk;
}

// Read without the mutex; the pointer stays valid until releaseTexture erases that texture.
const RecordingGLDevice::Texture* RecordingGLDevice::texture(GLTextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

// No failure can be scripted here; the destination is recorded even when presentResult is false.
bool RecordingGLDevice::present(const Rect& d) {
    log("present " + std::to_string(d.x) + " " + std::to_string(d.y) + " " + std::to_string(d.width) + " " +
        std::to_string(d.height));
    presents.push_back(d);
    // The whole target is copied, whatever the destination rect.
    if (capturing_) {
        captured_.width = width_;
        captured_.height = height_;
        captured_.pixels = target;
    }
    return presentResult;
}

void RecordingGLDevice::setVSync(bool on) { vsync = on; }
Size RecordingGLDevice::outputSize() const { return output; }
void RecordingGLDevice::setCaptureEnabled(bool on) { capturing_ = on; }
// A default Frame until a present happens while capturing; turning capturing off keeps the last
// snapshot.
Frame RecordingGLDevice::capture() const { return captured_; }
AdapterInfo RecordingGLDevice::adapterInfo() const { return adapter; }

}  // namespace plat
