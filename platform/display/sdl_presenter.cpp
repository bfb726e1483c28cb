#include "platform/display/presenter.h"

#include "platform/display/area_backlog.h"
#include "platform/display/frame_scaler.h"
#include "platform/display/x11_shared_frame.h"
#include "platform/window/x11_session.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace plat {

namespace {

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

// Rows of 32-bit words from one place to another.
void copyRows(const uint8_t* from, int32_t fromPitch, uint8_t* to, int32_t toPitch, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(to + ptrdiff_t(y) * toPitch, from + ptrdiff_t(y) * fromPitch, size_t(width) * 4);
    }
}

// Copies the area r of a picture into another, at the same place moved by at.
void copyArea(const uint32_t* pixels, int32_t pitchBytes, const Rect& r, void* to, int32_t toPitch, Point at) {
    copyRows(reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(r.y) * pitchBytes + ptrdiff_t(r.x) * 4, pitchBytes,
             static_cast<uint8_t*>(to) + ptrdiff_t(at.y + r.y) * toPitch + ptrdiff_t(at.x + r.x) * 4, toPitch, r.width,
             r.height);
}

// Whether a window surface keeps its pixels as the frames do: 32-bit words, red, green and blue in the low three
// bytes from the top (the top byte unused or alpha).
bool holdsFrameWords(const SDL_Surface* surface) {
    const Uint32 f = surface->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

struct SdlPresenter::Impl {
    SDL_Window* window = nullptr;
    // The accelerated road (a hardware GL): a streaming texture the frame is written into, drawn by the GPU.
    // Without one (null), the frame goes straight into the window's own surface, the memory the window system
    // shows: one copy, and no renderer in between.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Size textureSize;
    bool textureHolds = false;  // the texture holds the last picture presented: areas can go into it
    Rect placement;  // where the last picture went, in window coordinates
    bool lost = false;
    bool captureEnabled = false;
    bool glRenderer = false;  // draws through GL: its output is anchored at the bottom of the window
    bool vsync = false;
    Frame lastFrame;
    // The window surface that holds the last picture (1:1, or scaled by scaler into keptTarget), and where in
    // it (null when none does): only into that surface can a picture go area by area.
    SDL_Surface* keptSurface = nullptr;
    void* keptPixels = nullptr;
    Size keptSurfaceSize;
    Size keptPicture;
    Rect keptTarget;
    FrameScaler scaler;
    // On X11, a picture shown 1:1 goes through memory shared with the server without waiting for its answer
    // (see x11::SharedFrame): the frame that holds the last picture when sharedHolds, the areas presented while
    // the server was not ready for them, and the size for which no such frame could be made.
    std::unique_ptr<x11::SharedFrame> shared;
    bool sharedHolds = false;
    AreaBacklog pending;
    Size sharedRefused;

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
        textureHolds = false;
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

    // The part of the output inside the window as it really is, and where the picture goes in it.
    void place(Size output, Size picture, Rect* visible, Rect* target) const {
        Size believed;
        SDL_GetWindowSize(window, &believed.width, &believed.height);
        *visible = visibleOutputRect(output, believed, clientSize(), glRenderer);
        const Rect r = framePlacement({visible->width, visible->height}, picture);
        *target = {visible->x + r.x, visible->y + r.y, r.width, r.height};
    }

    // The same place in window coordinates: within the part of the window the output reaches.
    void notePlacement(Size picture) {
        Size believed;
        SDL_GetWindowSize(window, &believed.width, &believed.height);
        const Size actual = clientSize();
        const Size shown = actual.width > 0 && actual.height > 0
                               ? Size{std::min(actual.width, believed.width), std::min(actual.height, believed.height)}
                               : believed;
        placement = framePlacement(shown, picture);
    }

    bool presentToSurface(const uint32_t* pixels, Size picture, int32_t pitchBytes) {
        keptSurface = nullptr;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return false;
        Rect visible, target;
        place({surface->w, surface->h}, picture, &visible, &target);
        if (target.width <= 0 || target.height <= 0) return false;
        // Black bars around a letterboxed picture; a picture that covers the output needs no clearing.
        const SDL_Rect bars[] = {{0, 0, surface->w, target.y},
                                 {0, target.y + target.height, surface->w, surface->h - target.y - target.height},
                                 {0, target.y, target.x, target.height},
                                 {target.x + target.width, target.y, surface->w - target.x - target.width, target.height}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0 && SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0)) != 0) {
                return false;
            }
        }
        const bool oneToOne = target.width == picture.width && target.height == picture.height;
        if (holdsFrameWords(surface)) {
            if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
            if (oneToOne) {
                auto* to =
                    static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(target.y) * surface->pitch + target.x * 4;
                copyRows(reinterpret_cast<const uint8_t*>(pixels), pitchBytes, to, surface->pitch, picture.width,
                         picture.height);
            } else {
                // Scaled by our own scaler, which can later scale the areas that change alone to the same pixels.
                if (scaler.picture() != picture || scaler.target() != target) scaler.prepare(picture, target);
                scaler.scaleArea(pixels, pitchBytes, static_cast<uint32_t*>(surface->pixels), surface->pitch, target);
            }
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            keptSurface = surface;
            keptPixels = surface->pixels;
            keptSurfaceSize = {surface->w, surface->h};
            keptPicture = picture;
            keptTarget = target;
        } else {
            // Converted to the window's own format (and scaled). The frame is only read.
            SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), picture.width,
                                                                    picture.height, 32, pitchBytes,
                                                                    SDL_PIXELFORMAT_ARGB8888);
            if (!frame) return false;
            SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
            SDL_Rect to{target.x, target.y, target.width, target.height};
            const int result = oneToOne ? SDL_BlitSurface(frame, nullptr, surface, &to)
                                        : SDL_BlitScaled(frame, nullptr, surface, &to);
            SDL_FreeSurface(frame);
            if (result != 0) return false;
        }
        if (captureEnabled) captureSurface(surface, visible);
        if (SDL_UpdateWindowSurface(window) != 0) {
            keptSurface = nullptr;
            return false;
        }
        return true;
    }

    // The changed areas alone (scaled as the whole picture is, when it is), into the surface that holds the last
    // picture; the whole picture when there is none (a new or resized surface, a converted picture).
    bool presentAreasToSurface(const uint32_t* pixels, Size picture, int32_t pitchBytes, const Rect* areas,
                               int32_t count) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface != keptSurface || surface->pixels != keptPixels ||
            keptSurfaceSize != Size{surface->w, surface->h} || keptPicture != picture) {
            return presentToSurface(pixels, picture, pitchBytes);
        }
        Rect visible, target;
        place({surface->w, surface->h}, picture, &visible, &target);
        if (target != keptTarget) return presentToSurface(pixels, picture, pitchBytes);
        std::vector<SDL_Rect> shown;
        shown.reserve(size_t(std::max(count, 0)));
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return presentToSurface(pixels, picture, pitchBytes);
        const bool oneToOne = target.width == picture.width && target.height == picture.height;
        for (int32_t i = 0; i < count; ++i) {
            const Rect r = withinPicture(areas[i], picture);
            if (r.width == 0) continue;
            if (oneToOne) {
                copyArea(pixels, pitchBytes, r, surface->pixels, surface->pitch, {target.x, target.y});
                shown.push_back({target.x + r.x, target.y + r.y, r.width, r.height});
                continue;
            }
            // Scaled, an area reaches the output pixels that mix any of its pixels.
            const Rect out = scaler.outputAreaOf(r);
            if (out.width <= 0 || out.height <= 0) continue;
            scaler.scaleArea(pixels, pitchBytes, static_cast<uint32_t*>(surface->pixels), surface->pitch, out);
            shown.push_back({out.x, out.y, out.width, out.height});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (captureEnabled) captureSurface(surface, visible);
        if (shown.empty()) return true;
        if (SDL_UpdateWindowSurfaceRects(window, shown.data(), int(shown.size())) != 0) {
            keptSurface = nullptr;
            return false;
        }
        return true;
    }

    void captureSurface(SDL_Surface* surface, const Rect& visible) {
        Frame f;
        f.width = visible.width;
        f.height = visible.height;
        f.pixels.resize(size_t(visible.width) * size_t(visible.height));
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            lastFrame = {};
            return;
        }
        const auto* from = static_cast<const uint8_t*>(surface->pixels) + ptrdiff_t(visible.y) * surface->pitch +
                           visible.x * surface->format->BytesPerPixel;
        const bool ok = SDL_ConvertPixels(visible.width, visible.height, surface->format->format, from,
                                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, f.pixels.data(),
                                          visible.width * 4) == 0;
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        lastFrame = ok ? std::move(f) : Frame{};
    }

    void dropShared() {
        shared.reset();
        sharedHolds = false;
        pending.clear();
    }

    enum class Shared { NotHere, Shown, Failed };

    // The picture 1:1 into a window of its size through the shared frame: the areas given (all of it when
    // null, or when the frame does not hold the last picture), with those still pending. While the server has
    // not read the last areas, they wait for the next present (or the capture, which waits for the server).
    Shared presentShared(const uint32_t* pixels, Size picture, int32_t pitchBytes, const Rect* areas,
                         int32_t count) {
        if (renderer || sharedRefused == picture) return Shared::NotHere;
        Size believed;
        SDL_GetWindowSize(window, &believed.width, &believed.height);
        if (believed != picture || clientSize() != picture) {
            dropShared();
            return Shared::NotHere;
        }
        if (!shared || shared->size() != picture || !shared->current()) {
            dropShared();
            shared = x11::SharedFrame::create(window, picture);
            if (!shared) {
                sharedRefused = picture;
                return Shared::NotHere;
            }
        }
        // The window's own surface no longer holds the last picture.
        keptSurface = nullptr;
        if (!areas || !sharedHolds) {
            pending.addWhole(picture);
        } else {
            for (int32_t i = 0; i < count; ++i) pending.add(areas[i], picture);
        }
        if (captureEnabled) shared->waitReady(1000);
        if (!shared->ready()) return Shared::Shown;
        for (const Rect& r : pending.areas()) copyArea(pixels, pitchBytes, r, shared->pixels(), shared->pitchBytes(), {});
        if (!shared->show(pending.areas().data(), int32_t(pending.areas().size()))) {
            dropShared();
            return Shared::Failed;
        }
        pending.clear();
        sharedHolds = true;
        if (captureEnabled) {
            Frame f;
            f.width = picture.width;
            f.height = picture.height;
            f.pixels.resize(size_t(picture.width) * size_t(picture.height));
            copyRows(reinterpret_cast<const uint8_t*>(shared->pixels()), shared->pitchBytes(),
                     reinterpret_cast<uint8_t*>(f.pixels.data()), picture.width * 4, picture.width, picture.height);
            lastFrame = std::move(f);
        }
        return Shared::Shown;
    }

    bool presentToRenderer(const uint32_t* pixels, Size picture, int32_t pitchBytes) {
        textureHolds = false;
        if (!ensureTexture(picture)) return false;
        void* texels = nullptr;
        int texturePitch = 0;
        if (SDL_LockTexture(texture, nullptr, &texels, &texturePitch) != 0) return false;
        copyRows(reinterpret_cast<const uint8_t*>(pixels), pitchBytes, static_cast<uint8_t*>(texels), texturePitch,
                 picture.width, picture.height);
        SDL_UnlockTexture(texture);
        textureHolds = true;
        return showTexture(picture);
    }

    // The changed areas alone into the texture that holds the last picture (each a rectangle update of it), which
    // is then drawn as a whole; the whole picture when the texture does not hold the last one.
    bool presentAreasToRenderer(const uint32_t* pixels, Size picture, int32_t pitchBytes, const Rect* areas,
                                int32_t count) {
        if (!texture || !textureHolds || textureSize != picture) return presentToRenderer(pixels, picture, pitchBytes);
        for (int32_t i = 0; i < count; ++i) {
            const Rect r = withinPicture(areas[i], picture);
            if (r.width == 0) continue;
            const SDL_Rect rect{r.x, r.y, r.width, r.height};
            void* texels = nullptr;
            int texturePitch = 0;
            if (SDL_LockTexture(texture, &rect, &texels, &texturePitch) != 0) {
                return presentToRenderer(pixels, picture, pitchBytes);
            }
            copyRows(reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(r.y) * pitchBytes + ptrdiff_t(r.x) * 4,
                     pitchBytes, static_cast<uint8_t*>(texels), texturePitch, r.width, r.height);
            SDL_UnlockTexture(texture);
        }
        return showTexture(picture);
    }

    // The texture drawn into the output (scaled when letterboxed) and presented.
    bool showTexture(Size picture) {
        Size output;
        if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0) return false;
        Rect visible, target;
        place(output, picture, &visible, &target);
        const SDL_Rect dst{target.x, target.y, target.width, target.height};
        // The picture covers the whole output at 1:1: nothing is left to clear.
        const bool covers = dst.x == 0 && dst.y == 0 && dst.w == output.width && dst.h == output.height;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        if ((!covers && SDL_RenderClear(renderer) != 0) || SDL_RenderCopy(renderer, texture, nullptr, &dst) != 0) {
            return false;
        }
        if (captureEnabled) {
            Frame f;
            f.width = visible.width;
            f.height = visible.height;
            f.pixels.resize(size_t(visible.width) * size_t(visible.height));
            const SDL_Rect area{visible.x, visible.y, visible.width, visible.height};
            if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, f.pixels.data(), visible.width * 4) ==
                0) {
                lastFrame = std::move(f);
            } else {
                lastFrame = {};
            }
        }
        SDL_RenderPresent(renderer);
        return true;
    }
};

SdlPresenter::SdlPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPresenter::~SdlPresenter() = default;

std::unique_ptr<SdlPresenter> SdlPresenter::create(WindowId windowId, bool vsync, std::string* error, Road road) {
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window || x11::windowGone(window)) {
        if (error) *error = "no window";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->vsync = vsync;
    // An accelerated renderer on a software GL only adds a second rasteriser (and its threads and memory) in
    // front of the window: there the frame goes into the window's own surface.
    if (road == Road::AnyRenderer) {
        impl->renderer = SDL_CreateRenderer(window, -1, vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : 0u);
        if (!impl->renderer) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
    } else if (hasRenderNode()) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : 0u));
        if (renderer && isSoftwareGlRenderer(glRendererOf(renderer))) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        impl->renderer = renderer;
    }
    if (impl->renderer) {
        SDL_RendererInfo info{};
        impl->glRenderer = SDL_GetRendererInfo(impl->renderer, &info) == 0 && info.name &&
                           std::string(info.name).rfind("opengl", 0) == 0;
    } else {
        // Left to itself, SDL would first make a GL context to decide whether to back the window's surface with
        // a GL texture, loading the very software GL this road avoids; the window system's own shared-memory
        // framebuffer serves better here.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window)) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
    }
    // The size the window has is followed from here on, whoever made the window.
    x11::watchWindow(window);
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
    bool ok;
    switch (m.renderer ? Impl::Shared::NotHere : m.presentShared(pixels, picture, pitchBytes, nullptr, 0)) {
    case Impl::Shared::Shown:
        ok = true;
        break;
    case Impl::Shared::Failed:
        ok = false;
        break;
    default:
        ok = m.renderer ? m.presentToRenderer(pixels, picture, pitchBytes)
                        : m.presentToSurface(pixels, picture, pitchBytes);
    }
    if (!ok) return false;
    m.notePlacement(picture);
    return true;
}

bool SdlPresenter::presentAreas(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                                const Rect* areas, int32_t count) {
    Impl& m = *impl_;
    if (m.lost || !areas || count < 0) return present(pixels, width, height, pitchBytes);
    if (!presentableFrame(pixels, width, height, pitchBytes)) return false;
    const Size picture{width, height};
    if (m.renderer) {
        if (!m.presentAreasToRenderer(pixels, picture, pitchBytes, areas, count)) return false;
        m.notePlacement(picture);
        return true;
    }
    switch (m.presentShared(pixels, picture, pitchBytes, areas, count)) {
    case Impl::Shared::Shown:
        break;
    case Impl::Shared::Failed:
        return false;
    default:
        if (!m.presentAreasToSurface(pixels, picture, pitchBytes, areas, count)) return false;
    }
    m.notePlacement(picture);
    return true;
}

void SdlPresenter::setVSync(bool on) {
    // The window's own surface is shown as soon as it is updated: there is no blank to wait for.
    impl_->vsync = on;
    if (impl_->renderer) SDL_RenderSetVSync(impl_->renderer, on ? 1 : 0);
}

bool SdlPresenter::holdsAreas() const { return !impl_->pending.empty(); }

bool SdlPresenter::waitShown(int timeoutMs) {
    // The window's surface and the renderer wait for the server as they present; the shared frame does not.
    return !impl_->shared || !impl_->sharedHolds || impl_->shared->waitReady(timeoutMs);
}

Rect SdlPresenter::presentationRect() const { return impl_->placement; }

Size SdlPresenter::outputSize() const { return impl_->clientSize(); }

Frame SdlPresenter::capture() const { return impl_->lastFrame; }

void SdlPresenter::setCaptureEnabled(bool on) {
    impl_->captureEnabled = on;
    if (!on) impl_->lastFrame = {};
}

std::string SdlPresenter::rendererName() const {
    if (!impl_->renderer) return "software";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

void SdlPresenter::markLost() { impl_->lost = true; }

}  // namespace plat
