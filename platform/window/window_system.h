#pragma once

#include "platform/window/win_msg.h"

#include <memory>
#include <string>

namespace plat {

class Clipboard;
class CursorBackend;
class EventBackend;
class Events;
class MessageBox;
class Presenter;
class Shell;
class System;
class Video;
class Window;

// The services of the window system a program runs in: the video system, its events, windows, cursors, the
// system's own settings and boxes, the clipboard, the browser and what shows a frame in a window. An
// application that has a window gets them from here, one table for the whole backend; a program without a
// window system (the headless tools) has none and links none of it.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual std::unique_ptr<Video> makeVideo() = 0;
    virtual std::unique_ptr<EventBackend> makeEventBackend() = 0;
    virtual std::unique_ptr<Window> makeWindow(Events& events) = 0;
    virtual std::unique_ptr<System> makeSystem() = 0;
    virtual std::unique_ptr<CursorBackend> makeCursorBackend() = 0;
    virtual std::unique_ptr<Clipboard> makeClipboard() = 0;
    virtual std::unique_ptr<Shell> makeShell() = 0;
    // The box shown over the window (0: none): the process-wide one when one is installed or the run has no
    // person (see defaultMessageBox), else the window system's own. Main thread.
    virtual MessageBox& messageBox(WindowId window) = 0;
    // Shows frames in the existing window; null (and *error set) when it cannot.
    virtual std::unique_ptr<Presenter> makePresenter(WindowId window, bool vsync, std::string* error) = 0;
};

// SDL's (X11 or Wayland, or its dummy and offscreen drivers for tests): one for the process.
WindowSystem& sdlWindowSystem();

}  // namespace plat
