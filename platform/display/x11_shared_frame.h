#pragma once

#include "platform/window/geometry.h"

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace plat::x11 {

// A window's picture in memory shared with the X server, shown area by area without waiting for the server.
// SDL's window surface waits for the server's answer after every update of the window, and a busy server (or
// one waiting for a processor) holds the program's main thread that long. Here the server tells when it has
// read what it was shown; until then the memory is not written again, and the caller gathers the areas it
// would show meanwhile and shows them with the pixels of that moment once the server is ready. Main thread only.
class SharedFrame {
public:
    // For a window on X11 whose server shares memory and whose visual holds the frames' 32-bit words (red,
    // green, blue from the top, in the machine's byte order), of the given size; null anywhere else.
    static std::unique_ptr<SharedFrame> create(SDL_Window* window, Size size);
    ~SharedFrame();
    SharedFrame(const SharedFrame&) = delete;
    SharedFrame& operator=(const SharedFrame&) = delete;

    Size size() const { return size_; }
    uint32_t* pixels() const { return pixels_; }
    int32_t pitchBytes() const { return pitch_; }

    // Whether the window is still the X window the frame was made for (SDL makes a new one for some changes).
    bool current() const;
    // Whether the server has read everything shown so far (its answers are taken without waiting).
    bool ready();
    // Waits for that, at most timeoutMs; false when it did not come.
    bool waitReady(int timeoutMs);
    // Shows the areas of pixels() in the window (areas within size()). False when the window cannot take it
    // any more (the connection lost, the window destroyed from outside).
    bool show(const Rect* areas, int32_t count);

private:
    struct Impl;
    SharedFrame(std::unique_ptr<Impl> impl, Size size, uint32_t* pixels, int32_t pitch);
    std::unique_ptr<Impl> impl_;
    Size size_;
    uint32_t* pixels_;
    int32_t pitch_;
};

}  // namespace plat::x11
