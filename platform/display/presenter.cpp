#include "platform/display/presenter.h"

#include "platform/window/x11_session.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace plat {

namespace {

constexpr int32_t kMaxSide = 16384;

// A GPU can only be there when the kernel offers a render node; without one every GL is a software one.
bool hasRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// The GL renderer string of an SDL renderer that runs on GL (empty for any other).
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

bool isSoftwareGlRenderer(const std::string& renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

bool presentableFrame(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    return pixels && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(pitchBytes) >= int64_t(width) * 4 && pitchBytes % 4 == 0;
}

Rect framePlacement(Size output, Size picture) {
    if (output == picture) return {0, 0, output.width, output.height};
    return letterboxRect(output, picture);
}

Rect visibleOutputRect(Size output, Size believed, Size actual, bool anchoredAtBottom) {
    const Rect whole{0, 0, output.width, output.height};
    if (output.width <= 0 || output.height <= 0 || believed.width <= 0 || believed.height <= 0 ||
        actual.width <= 0 || actual.height <= 0) {
        return whole;
    }
    // In output pixels (more than the window's units on a scaled desktop).
    const int32_t w = int32_t(std::min<int64_t>(output.width, int64_t(actual.width) * output.width / believed.width));
    const int32_t h =
        int32_t(std::min<int64_t>(output.height, int64_t(actual.height) * output.height / believed.height));
    if (w <= 0 || h <= 0) return whole;
    return {0, anchoredAtBottom ? output.height - h : 0, w, h};
}

Rect letterboxRect(Size output, Size picture) {
    if (output.width <= 0 || output.height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    const int64_t ow = output.width, oh = output.height, pw = picture.width, ph = picture.height;
    if (pw * oh <= ow * ph) {
        // The picture is narrower than the output (or the same shape): full height, bars left and right.
        const int64_t w = pw * oh / ph;
        return {int32_t((ow - w) / 2), 0, int32_t(w), int32_t(oh)};
    }
    const int64_t h = ph * ow / pw;
    return {0, int32_t((oh - h) / 2), int32_t(ow), int32_t(h)};
}

// ---- SdlPresenter

struct SdlPresenter::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Size textureSize;
    Rect placement;  // where the last picture went, in window coordinates
    bool lost = false;
    bool captureEnabled = false;
    bool glRenderer = false;  // draws through GL: its output is anchored at the bottom of the window
    Frame lastFrame;

    ~Impl() {
        // Without its X server a GL renderer's teardown may wait for answers; the end of the process frees it.
        if (x11::displayLost()) return;
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
    }

    // The window's client size as the window system has it.
    Size clientSize() const {
        Size s;
        if (!x11::clientSize(window, &s)) SDL_GetWindowSize(window, &s.width, &s.height);
        return s;
    }

    void dropTexture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        textureSize = {};
    }

    bool ensureTexture(Size size) {
        if (texture && textureSize == size) return true;
        dropTexture();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.width,
                                    size.height);
        if (!texture) return false;
        // Smooth when the picture is scaled into a letterbox; a 1:1 copy is unaffected.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureSize = size;
        return true;
    }
};

SdlPresenter::SdlPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPresenter::~SdlPresenter() = default;

std::unique_ptr<SdlPresenter> SdlPresenter::create(WindowId windowId, bool vsync, std::string* error) {
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) {
        if (error) *error = "no window";
        return nullptr;
    }
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // An accelerated renderer on a software GL only adds a second rasteriser (and its threads and memory) in
    // front of the window: there the software renderer draws straight into the window's surface.
    SDL_Renderer* renderer = nullptr;
    if (hasRenderNode()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
        if (renderer && isSoftwareGlRenderer(glRendererOf(renderer))) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (!renderer) {
        // The software renderer draws into the window's framebuffer. Left to itself, SDL would first make a GL
        // context to decide whether to back that framebuffer with a GL texture, loading the very software GL
        // this road avoids; the window system's own shared-memory framebuffer serves better here.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    }
    if (!renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The size the window has is followed from here on, whoever made the window.
    x11::watchWindow(window);
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->renderer = renderer;
    SDL_RendererInfo info{};
    impl->glRenderer = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                       std::string(info.name).rfind("opengl", 0) == 0;
    return std::unique_ptr<SdlPresenter>(new SdlPresenter(std::move(impl)));
}

bool SdlPresenter::present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    Impl& m = *impl_;
    if (m.lost) {
        // The device's textures are gone; start again from a fresh one with the caller's next full frame.
        m.lost = false;
        m.dropTexture();
        return false;
    }
    if (!presentableFrame(pixels, width, height, pitchBytes)) return false;
    const Size picture{width, height};
    if (!m.ensureTexture(picture)) return false;
    if (SDL_UpdateTexture(m.texture, nullptr, pixels, pitchBytes) != 0) return false;

    Size output;
    if (SDL_GetRendererOutputSize(m.renderer, &output.width, &output.height) != 0) return false;
    // The renderer's output follows the size SDL believes the window has; only the part inside the window
    // as it really is can be seen, and the picture goes there.
    Size believed;
    SDL_GetWindowSize(m.window, &believed.width, &believed.height);
    const Size actual = m.clientSize();
    const Rect visible = visibleOutputRect(output, believed, actual, m.glRenderer);
    const Rect r = framePlacement({visible.width, visible.height}, picture);
    const SDL_Rect dst{visible.x + r.x, visible.y + r.y, r.width, r.height};
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    if (SDL_RenderClear(m.renderer) != 0 || SDL_RenderCopy(m.renderer, m.texture, nullptr, &dst) != 0) return false;
    // The same place in window coordinates: within the part of the window the output reaches.
    const Size shown = actual.width > 0 && actual.height > 0
                           ? Size{std::min(actual.width, believed.width), std::min(actual.height, believed.height)}
                           : believed;
    m.placement = framePlacement(shown, picture);

    if (m.captureEnabled) {
        Frame f;
        f.width = visible.width;
        f.height = visible.height;
        f.pixels.resize(size_t(visible.width) * size_t(visible.height));
        const SDL_Rect area{visible.x, visible.y, visible.width, visible.height};
        if (SDL_RenderReadPixels(m.renderer, &area, SDL_PIXELFORMAT_ARGB8888, f.pixels.data(),
                                 visible.width * 4) == 0) {
            m.lastFrame = std::move(f);
        } else {
            m.lastFrame = {};
        }
    }
    SDL_RenderPresent(m.renderer);
    return true;
}

void SdlPresenter::setVSync(bool on) { SDL_RenderSetVSync(impl_->renderer, on ? 1 : 0); }

Rect SdlPresenter::presentationRect() const { return impl_->placement; }

Size SdlPresenter::outputSize() const { return impl_->clientSize(); }

Frame SdlPresenter::capture() const { return impl_->lastFrame; }

void SdlPresenter::setCaptureEnabled(bool on) {
    impl_->captureEnabled = on;
    if (!on) impl_->lastFrame = {};
}

std::string SdlPresenter::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

void SdlPresenter::markLost() { impl_->lost = true; }

}  // namespace plat
