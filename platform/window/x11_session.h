#pragma once

#include "platform/window/geometry.h"
#include "platform/window/win_msg.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;

namespace plat::x11 {

// What the X server can do behind the program's back. Xlib answers a lost connection (the server ended, or
// another client killed the program's connection) and any request on a window that another client destroyed
// by printing a line and ending the process with status 1, before the program could write anything. Once a
// window is watched, both become news the event source reports instead: the lost connection as the end of
// the session, the destroyed window as a close. Everything here is a no-op where SDL does not run on X11.
//
// The program's own handler normally ends the process where the loss is met (setLostHandler). Otherwise the
// lost connection is never used again by this layer: every later request on it fails at once, but SDL's own
// bookkeeping around some requests (waiting for a window to be unmapped, ending its X11 driver) would wait
// for an answer forever, so the window, the presenter and the video system skip those once it is lost.

// Starts watching the window (and the connection it lives on, the first time). Main thread.
void watchWindow(SDL_Window* window);
// Stops watching it; right before SDL destroys it. A window that was destroyed from outside stays known, so
// that the errors its last requests cause are still taken as what they are, and SDL's destruction of it
// does not wait for the server to unmap it.
void forgetWindow(SDL_Window* window);

// What to do when the connection to the X server is lost: handler runs once, from inside the Xlib call that met
// the loss, and when it answers that it ran, the process ends there with status 0, never going back into SDL
// (whose X11 driver dereferences what the failed calls return). It must not use the window system. Without
// one, or when it did not run, the call returns, and the loss is news for the event source. Main thread.
void setLostHandler(std::function<bool()> handler);

// Whether the connection to the X server is gone. Any thread.
bool displayLost();
// Whether requests for the window would fail: the connection is gone or another client destroyed it.
bool windowUnusable(SDL_Window* window);
// The same, after reading what the server has sent so far (without waiting, and leaving the events queued for
// SDL). Before a request that must not meet a window that is gone: the software GL driver reads the size of a
// window whose geometry request failed from memory it never wrote. Main thread.
bool windowGone(SDL_Window* window);
// Runs work while no other client can destroy the window (the server is held for this client alone), if the
// window is still there; false, without running it, when it is gone. SDL reads a window's attributes from
// memory that a failed request never wrote. The work must not wait for another client (a window manager).
// Where SDL does not run on X11, runs it and returns true. Main thread.
bool whileWindowHeld(SDL_Window* window, const std::function<void()>& work);

// The news since the last call, for the event source: the SDL ids of windows destroyed from outside (each
// once) and whether the connection was lost (once). Main thread.
struct News {
    std::vector<WindowId> destroyedWindows;
    bool displayLost = false;
};
News takeNews();

// The client area's size as the X server has it, as of the last event the program took from it. SDL takes
// the desktop's size for a window it asked to make full screen, but without a window manager nobody resizes
// the window. False when not on X11 or not known.
bool clientSize(SDL_Window* window, Size* size);

// Before SDL's video system ends. False while the connection is lost (ending SDL's X11 driver would then wait
// forever or end the process) or once another client destroyed a window of ours (what was made on it fails as
// the driver ends, with Xlib's own handler back): the caller leaves it to the end of the process. Otherwise lets the server
// answer what was sent so far (so that errors about windows destroyed from outside still meet this layer's
// handler: SDL puts Xlib's own back as its driver ends), gives Xlib back its handlers and forgets the
// connection and its windows. Main thread.
bool prepareVideoQuit();

// The watched window becomes the one the crash helper hides while it shows the crash window (followed when SDL
// makes it anew). Main thread.
void hideOnCrash(SDL_Window* window);
// From another process (the crash helper): withdraws the X window of that id from the screen, on a connection
// of its own to the display the environment names. False when there is no such display or window.
bool withdrawWindow(uint64_t xid);

}  // namespace plat::x11
