#pragma once

#include "platform/window/geometry.h"
#include "platform/window/win_msg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Where a picture goes in an output of another size: scaled to fill it with the picture's aspect kept, centred,
// the rest left black (bars left and right when the output is wider, above and below when it is taller).
// Sizes are whole pixels (divisions truncate); an output of the picture's size gives the whole output.
// Any size of 0 or less gives an empty rectangle.
Rect letterboxRect(Size output, Size picture);

// Where a picture goes in an output: 1:1 at the top left when the output has the picture's size, else
// letterboxRect.
Rect framePlacement(Size output, Size picture);

// The part of a renderer's output that the window shows. A renderer sizes its output after the size it
// believes the window has; a window can be smaller (on X11 a window asked to cover the desktop stays as it was
// when no window manager makes it so), and then only part of the output reaches it: the top left part for a
// renderer that draws into the window's own memory, the bottom left part for a GL one (GL counts rows from the
// bottom of the window). actual is in the believed size's units; the result is in output pixels. An actual
// size of 0 or one not smaller than the believed size gives the whole output.
Rect visibleOutputRect(Size output, Size believed, Size actual, bool anchoredAtBottom);

// Whether a picture can be presented at all: pixels given, 1..16384 pixels a side (larger frames are refused
// rather than handed to a renderer), rows of whole pixels at least a row apart.
bool presentableFrame(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes);

// Whether a GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast, SwiftShader).
bool isSoftwareGlRenderer(const std::string& renderer);

// A frame of 32-bit pixels 0xAARRGGBB (alpha ignored), rows top to bottom.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height
};

// Shows frames of the program's drawing buffer in its window: 1:1 when the window's client area has the
// frame's size, else letterboxed (desktop full screen) into the client area the window really has. Main
// thread only.
class Presenter {
public:
    virtual ~Presenter() = default;

    // Shows pixels (width x height, rows pitchBytes apart, pitchBytes >= 4 * width). False when the picture
    // could not be shown (the renderer was reset or lost, or the arguments are unusable); the caller redraws
    // everything and presents again.
    virtual bool present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) = 0;
    // Shows the same picture where only the given areas (in picture pixels) changed since the last picture
    // presented: a presenter that keeps the last picture copies and shows those areas alone, any other shows
    // the whole picture. The caller names every changed pixel.
    virtual bool presentAreas(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                              const Rect* areas, int32_t count) {
        (void)areas;
        (void)count;
        return present(pixels, width, height, pitchBytes);
    }
    // Whether areas presented are still to be shown: the window system was not ready for them, and the next
    // present (with no new areas, if nothing changed) shows them.
    virtual bool holdsAreas() const { return false; }
    // Waits, at most timeoutMs, until the window system has taken in everything shown so far (areas still
    // held are not shown by this); false when it did not within that time. For measuring a present whole,
    // the window system's part included: a presenter whose presents already wait for it returns at once.
    virtual bool waitShown(int timeoutMs) {
        (void)timeoutMs;
        return true;
    }
    // Whether presenting waits for the display's vertical blank.
    virtual void setVSync(bool on) = 0;
    // Where the last frame went, in window coordinates (the target of the pointer remapping); empty before the
    // first present.
    virtual Rect presentationRect() const = 0;
    // The window's client size in window coordinates (the size it has, not the size it was asked for).
    virtual Size outputSize() const = 0;
    // The window's contents as of the last present, bars included; empty before the first present and when
    // capturing is off.
    virtual Frame capture() const = 0;
    // Keeps a copy of each presented picture for capture() (off by default: it costs a read-back per frame).
    virtual void setCaptureEnabled(bool on) = 0;
};

// Each frame is copied once, into what SDL hands over: on a hardware GL, a streaming ARGB8888 texture of an
// accelerated renderer (cleared around the picture only when it is letterboxed; presentAreas updates only the
// changed rectangles of it); where GL would be a software rasteriser or there is none, the window's own
// surface, which the window system shows (black bars filled around a letterboxed picture, which is scaled
// smoothly into it). On that surface presentAreas copies (or
// scales) and shows only the changed areas, as long as the surface is the one the last picture went into. On
// X11, a picture shown 1:1 goes instead into memory shared with the X server that the presenter keeps, and
// presenting does not wait for the server (see x11::SharedFrame): areas presented while it is not ready are
// held for the next present. The renderer may report itself reset (a lost device); present then returns false
// once, and the next present rebuilds the texture.
class SdlPresenter final : public Presenter {
public:
    // Which road a presenter takes: the one described above, or any renderer SDL can make (its software one
    // included), which tests use to walk the accelerated road on machines without a GPU.
    enum class Road { Automatic, AnyRenderer };
    // For an existing SdlWindow (by its id). Null (and *error set) when there is no such window or no renderer
    // can be made for it. The presenter must go before its window.
    static std::unique_ptr<SdlPresenter> create(WindowId window, bool vsync, std::string* error = nullptr,
                                                Road road = Road::Automatic);
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) override;
    bool presentAreas(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes, const Rect* areas,
                      int32_t count) override;
    bool holdsAreas() const override;
    bool waitShown(int timeoutMs) override;
    void setVSync(bool on) override;
    Rect presentationRect() const override;
    Size outputSize() const override;
    Frame capture() const override;
    void setCaptureEnabled(bool on) override;

    // The renderer's name ("software", "opengl", ...).
    std::string rendererName() const;
    // Marks the renderer lost, as the event source does on a render reset; the next present returns false.
    void markLost();

private:
    struct Impl;
    explicit SdlPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
