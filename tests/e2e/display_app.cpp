// Shows a known picture through the display on a real X server: a window of 1024 x 768 (or desktop full
// screen), the display at the depth asked for, a picture of colour bands and boxes drawn through its screen
// image, presented with the capture on. Writes the capture as a binary PPM, prints "ready" with the window's
// position and the presentation rectangle, and keeps presenting until its input closes.
//
//   display_app DEPTH (16|32) MODE (window|full) CAPTURE.ppm
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "framework/draw/color.h"
#include "framework/draw/image.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"

namespace {

void DrawPicture(Plix::Image& screen) {
    const Color bands[] = {Color(255, 255, 255), Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255),
                           Color(255, 255, 0), Color(0, 255, 255), Color(255, 0, 255), Color(0, 0, 0),
                           Color(40, 90, 160), Color(200, 120, 30), Color(17, 34, 51), Color(128, 128, 128)};
    const int n = int(sizeof bands / sizeof bands[0]);
    for (int i = 0; i < n; ++i) {
        screen.FillRect(Rect(i * 1024 / n, 0, 1024 / n + 1, 384), bands[i], 0);
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            screen.FillRect(Rect(x * 64, 384 + y * 48, 64, 48), Color(x * 16, y * 32, 255 - x * 8), 0);
        }
    }
    // Half-transparent boxes over the bands: blending on the draw surface shows too.
    screen.FillRect(Rect(100, 100, 300, 150), Color(0, 0, 0, 128), 0);
    screen.FillRect(Rect(600, 200, 300, 300), Color(255, 255, 255, 64), 0);
}

bool WritePpm(const plat::Frame& f, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", f.width, f.height);
    for (uint32_t p : f.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0;
}

void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: display_app 16|32 window|full capture.ppm\n");
        return 2;
    }
    const int depth = std::atoi(argv[1]);
    const bool windowed = std::strcmp(argv[2], "full") != 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "display_app: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Display test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) {
        std::fprintf(stderr, "display_app: %s\n", SDL_GetError());
        return 1;
    }
    // Let the window manager place (and, in full screen, size) the window before the display measures it.
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    for (int i = 0; i < 100; ++i) {
        Pump();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (windowed ? (w == 1024 && h == 768) : (w == desktop.w && h == desktop.h)) break;
        SDL_Delay(20);
    }

    plat::SdlDisplayDevice device;
    Plix::DDInterface display(nullptr, device, 1024, 768);
    display.mColorDepth = depth;
    const int result = display.Init(SDL_GetWindowID(window), windowed);
    if (result != Plix::Display::ResultOk) {
        std::fprintf(stderr, "display_app: Init %s %s\n", Plix::DDInterface::ResultToString(result).c_str(),
                     display.mErrorString.c_str());
        return 1;
    }
    DrawPicture(*display.GetScreenImage());
    display.GetPresenter()->setCaptureEnabled(true);
    for (int i = 0; i < 10; ++i) {
        Pump();
        if (!display.Redraw(nullptr)) {
            std::fprintf(stderr, "display_app: %s\n", display.mErrorString.c_str());
            return 1;
        }
        SDL_Delay(20);
    }
    if (!WritePpm(display.GetPresenter()->capture(), argv[3])) {
        std::fprintf(stderr, "display_app: cannot write %s\n", argv[3]);
        return 1;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const Rect shown = display.mPresentationRect;
    std::printf("ready %d %d %d %d %d %d\n", x, y, shown.x, shown.y, shown.width, shown.height);
    std::fflush(stdout);

    // Keep the picture up (an exposed window is drawn again) until the test closes our input.
    for (;;) {
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 50) != 0) break;
        Pump();
        display.Redraw(nullptr);
    }
    // The window and SDL's video end while the display still lives, the harder order for its presenter: what it
    // holds of the window must go cleanly (and leave nothing behind) without them.
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
