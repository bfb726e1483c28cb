#pragma once

#include <cstdint>
#include <span>
#include <thread>
#include <functional>
#include <memory>

namespace plat {

class Events;

// 0 is "no cursor".
using CursorId = uint32_t;

enum class SystemCursor : uint8_t { Arrow, IBeam, No, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait, Hand };

// The window system's side of cursors. Monochrome images come in SDL's convention: per pixel (data, mask)
// 1,1 black; 0,1 white; 0,0 transparent; 1,0 inverted. Handles are opaque; null means failure.
class CursorBackend {
public:
    virtual ~CursorBackend() = default;
    virtual void* createSystem(SystemCursor kind) = 0;
    virtual void* createMono(std::span<const uint8_t> data, std::span<const uint8_t> mask, int32_t width,
                             int32_t height, int32_t hotX, int32_t hotY) = 0;
    virtual void* createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX,
                              int32_t hotY) = 0;
    virtual void set(void* handle) = 0;
    virtual void show(bool visible) = 0;
    virtual void destroy(void* handle) = 0;
};

// SDL's cursors; main thread only.
class SdlCursorBackend final : public CursorBackend {
public:
    void* createSystem(SystemCursor kind) override;
    void* createMono(std::span<const uint8_t> data, std::span<const uint8_t> mask, int32_t width, int32_t height,
                     int32_t hotX, int32_t hotY) override;
    void* createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX,
                      int32_t hotY) override;
    void set(void* handle) override;
    void show(bool visible) override;
    void destroy(void* handle) override;
};

// The pointer's look. Every operation may be called from any thread: on the thread that created the object
// it happens at once, elsewhere it is queued and done by the next message pump (ids are handed out at once
// either way). Setting the cursor that is already set does nothing, so it may be applied on every mouse move.
class Cursor {
public:
    Cursor(CursorBackend& backend, Events& events);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The same id for the same kind, made once.
    CursorId system(SystemCursor kind);
    // From the classic AND/XOR planes, one bit per pixel, most significant bit first, width / 8 bytes a row;
    // per pixel (and, xor) 0,0 black; 0,1 white; 1,0 transparent; 1,1 inverted. 0 for a bad size (the width
    // must be a positive multiple of 8) or too little data.
    CursorId createMono(std::span<const uint8_t> andPlane, std::span<const uint8_t> xorPlane, int32_t width,
                        int32_t height, int32_t hotX, int32_t hotY);
    // From 0xAARRGGBB pixels; 0 for a bad size or too little data.
    CursorId createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY);

    // Shows cursor (0 hides the pointer).
    void set(CursorId cursor);
    void hide() { set(0); }
    void show();
    // The cursor goes; if it was the current one the pointer falls back to the arrow.
    void destroy(CursorId cursor);

    CursorId current() const;

private:
    struct State;

    // Runs fn now on the owner thread, else at the next pump of events_.
    void run(std::function<void(State&)> fn);

    CursorBackend& backend_;
    Events& events_;
    std::thread::id owner_;
    std::shared_ptr<State> state_;
};

}  // namespace plat
