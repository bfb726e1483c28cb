#include "platform/window/x11_session.h"

#include "platform/crash/crash_handler.h"
#include "platform/system/debug_output.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include <unistd.h>

// Compiled on its own: Xlib's headers define macros (None, Bool, Status, Success, ...) that must not reach
// the other files of the folder.

namespace plat::x11 {

namespace {

struct XWatchedWindow {
    ::Window xid = 0;
    WindowId sdlId = 0;
    int width = 0;  // the client area as the server last said
    int height = 0;
    bool watched = true;     // false once forgotten (kept only when destroyed from outside)
    bool destroyed = false;  // by another client
    bool destroyedForGood = false;  // the window SDL had then went, not one it had already let go
    bool reported = false;
};

// All of this belongs to the main thread: the handlers run inside the Xlib calls SDL makes there.
Display* gXDisplay = nullptr;
std::vector<XWatchedWindow> gXWindows;
XErrorHandler gXPreviousErrorHandler = nullptr;
int gXGlxErrorBase = -1;  // the GL extension's first error code, where the server has it
XIOErrorHandler gXPreviousIOHandler = nullptr;
bool gXLostReported = false;
std::atomic<bool> gXLost{false};
std::function<bool()> gXLostHandler;
// The window the crash helper hides.
::Window gCrashXid = 0;

// The window's X window as SDL has it now (0 when not on X11).
::Window currentXid(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

void querySize(XWatchedWindow& w) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(gXDisplay, w.xid, &attributes)) {
        w.width = attributes.width;
        w.height = attributes.height;
    }
}

// SDL makes a window anew for some changes (to draw on it with GL): the end of the old X window is SDL's
// own doing, and the new one is watched in its place. Makes no request.
void takeNewXid(XWatchedWindow& w, ::Window xid) {
    if (w.xid == gCrashXid) {
        gCrashXid = xid;
        CrashHandler::setWindowToHide(xid);
    }
    w.xid = xid;
    // The end of the window SDL let go as it made this one is SDL's own; the end of the one it had is not, and
    // the session ends with it even though SDL makes it anew afterwards.
    if (!w.destroyedForGood) {
        w.destroyed = false;
        w.reported = false;
    }
}

void followRecreation(XWatchedWindow& w, SDL_Window* window) {
    const ::Window xid = currentXid(window);
    if (xid == 0 || xid == w.xid) return;
    takeNewXid(w, xid);
    querySize(w);
}

// Whether the X window is the watched one. SDL may have made the window anew (for GL) since it was last looked
// at, and the new one can fail or go inside the very call that made it: its id is read from SDL's own record,
// which makes no request, so this may run inside the handlers.
::Window sdlXid(const XWatchedWindow& w) {
    SDL_Window* window = w.watched ? SDL_GetWindowFromID(w.sdlId) : nullptr;
    return window ? currentXid(window) : 0;
}

void markDestroyed(XWatchedWindow& w, ::Window xid) {
    w.destroyed = true;
    if (sdlXid(w) == xid) w.destroyedForGood = true;
}

bool isWindow(XWatchedWindow& w, ::Window xid) {
    if (w.xid == xid) return true;
    const ::Window now = sdlXid(w);
    if (now == 0 || now != xid) return false;
    takeNewXid(w, now);
    return true;
}

XWatchedWindow* findXWatched(SDL_Window* window) {
    const WindowId id = SDL_GetWindowID(window);
    for (XWatchedWindow& w : gXWindows) {
        if (!w.watched || w.sdlId != id) continue;
        followRecreation(w, window);
        return &w;
    }
    return nullptr;
}

// The GL extension's own words for a window or drawable it does not have (its errors 2, 5, 11 and 12).
bool glxNoSuchWindow(int code) {
    if (gXGlxErrorBase < 0 || code < gXGlxErrorBase) return false;
    const int glx = code - gXGlxErrorBase;
    return glx == 2 || glx == 5 || glx == 11 || glx == 12;
}

int onXError(Display* display, XErrorEvent* error) {
    if (display == gXDisplay) {
        for (XWatchedWindow& w : gXWindows) {
            if (!isWindow(w, error->resourceid)) continue;
            // A request on one of our windows that the server no longer has: another client destroyed it.
            // Its DestroyNotify may still wait in the queue behind this error.
            if (w.destroyed || error->error_code == BadWindow || error->error_code == BadDrawable ||
                glxNoSuchWindow(error->error_code)) {
                markDestroyed(w, ::Window(error->resourceid));
                return 0;
            }
        }
        // Any other window or drawable of this connection that the server no longer has went with one of ours
        // (a child, a window SDL made for itself), and once one of ours is gone, what was made on it fails too
        // (a GC made for it as it went, freed as SDL ends): no reason to end the process, as Xlib's own handler
        // would. The connection's range of ids is in the display's third and fourth private fields (its
        // resource base and mask).
        const auto* connection = reinterpret_cast<_XPrivDisplay>(display);
        const bool ownId = (error->resourceid & ~connection->private4) == connection->private3;
        const bool oneGone = std::any_of(gXWindows.begin(), gXWindows.end(),
                                         [](const XWatchedWindow& w) { return w.destroyed; });
        if (ownId && (error->error_code == BadWindow || error->error_code == BadDrawable || oneGone)) {
            return 0;
        }
    }
    return gXPreviousErrorHandler ? gXPreviousErrorHandler(display, error) : 0;
}

int onXIOError(Display* display) {
    if (display == gXDisplay) {
        if (!gXLost.exchange(true)) {
            debugOutput("window system: the connection to the X server is lost; the session ends\n");
        }
        // The program keeps what it must, and the process ends here: back in SDL, a call that failed now
        // returns a null its caller reads.
        if (std::function<bool()> handler = std::exchange(gXLostHandler, nullptr); handler && handler()) {
            ::_exit(0);
        }
        return 0;  // then the connection's exit handler, ours, returns too
    }
    // A connection SDL opened for itself, which it uses only as its X11 driver ends (not done once the
    // display is lost): Xlib's own handling stands.
    return gXPreviousIOHandler ? gXPreviousIOHandler(display) : 0;
}

// Xlib's own would end the process here. Returning lets the failed call return: the connection is marked
// dead, every later request on it fails at once, and the event source reports the end of the session.
void onXIOErrorExit(Display*, void*) {}

int SDLCALL onXSdlEvent(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& xe = event->syswm.msg->msg.x11.event;
    for (XWatchedWindow& w : gXWindows) {
        if (xe.type == DestroyNotify && isWindow(w, xe.xdestroywindow.window)) {
            markDestroyed(w, xe.xdestroywindow.window);
        } else if (xe.type == ConfigureNotify && isWindow(w, xe.xconfigure.window)) {
            w.width = xe.xconfigure.width;
            w.height = xe.xconfigure.height;
        }
    }
    return 0;
}

void armX(Display* display) {
    gXDisplay = display;
    int opcode = 0;
    int firstEvent = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &gXGlxErrorBase)) gXGlxErrorBase = -1;
    gXPreviousErrorHandler = XSetErrorHandler(onXError);
    gXPreviousIOHandler = XSetIOErrorHandler(onXIOError);
    XSetIOErrorExitHandler(display, onXIOErrorExit, nullptr);
    // The X events themselves, for DestroyNotify (SDL has no event for it) and the sizes the server gives.
    // A watch sees them whoever pumps SDL's queue.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(onXSdlEvent, nullptr);
}

}  // namespace

void watchWindow(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (!gXDisplay) armX(display);
    if (display != gXDisplay || gXLost.load()) return;

    // Watched again (by the window and by its presenter): the size is asked afresh.
    XWatchedWindow* w = findXWatched(window);
    if (!w) {
        XWatchedWindow added;
        added.xid = info.info.x11.window;
        added.sdlId = SDL_GetWindowID(window);
        gXWindows.push_back(added);
        w = &gXWindows.back();
    }
    if (!w->destroyed) querySize(*w);
}

void hideOnCrash(SDL_Window* window) {
    const ::Window xid = window ? currentXid(window) : 0;
    gCrashXid = xid;
    CrashHandler::setWindowToHide(xid);
}

bool withdrawWindow(uint64_t xid) {
    if (xid == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // A window that is gone answers with an error: Xlib's default handler would end this process.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool withdrawn = XWithdrawWindow(display, ::Window(xid), DefaultScreen(display)) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return withdrawn;
}

void forgetWindow(SDL_Window* window) {
    if (!window || !gXDisplay) return;
    findXWatched(window);  // follows a recreation first: only the window SDL has now counts
    const WindowId id = SDL_GetWindowID(window);
    std::erase_if(gXWindows, [&](const XWatchedWindow& w) { return w.watched && w.sdlId == id && !w.destroyed; });
    for (XWatchedWindow& w : gXWindows) {
        if (w.sdlId != id || !w.watched) continue;
        w.watched = false;
        if (gXLost.load()) continue;
        // SDL hides a window before destroying it and then waits for its UnmapNotify. Asking whether the window
        // is mapped fails for a window the server no longer has, SDL may take it as mapped, and the server
        // never sends the event: it waits forever. The event it waits for is put in front of the queue.
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = gXDisplay;
        unmap.xunmap.event = w.xid;
        unmap.xunmap.window = w.xid;
        XPutBackEvent(gXDisplay, &unmap);
    }
}

void setLostHandler(std::function<bool()> handler) { gXLostHandler = std::move(handler); }

bool displayLost() { return gXLost.load(); }

bool windowUnusable(SDL_Window* window) {
    if (gXLost.load()) return true;
    if (!window || !gXDisplay) return false;
    const XWatchedWindow* w = findXWatched(window);
    return w && w->destroyed;
}

bool windowGone(SDL_Window* window) {
    if (gXLost.load()) return true;
    if (!window || !gXDisplay) return false;
    XWatchedWindow* w = findXWatched(window);
    if (!w) return false;
    if (!w->destroyed) {
        XEvent event;
        const auto seeDestroy = [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* watched = reinterpret_cast<XWatchedWindow*>(arg);
            if (e->type == DestroyNotify && e->xdestroywindow.window == watched->xid) {
                markDestroyed(*watched, e->xdestroywindow.window);
            }
            return False;  // nothing is taken from the queue
        };
        XCheckIfEvent(gXDisplay, &event, seeDestroy, reinterpret_cast<XPointer>(w));
    }
    return w->destroyed;
}

bool whileWindowHeld(SDL_Window* window, const std::function<void()>& work) {
    if (gXLost.load() || !window) return false;
    XWatchedWindow* w = gXDisplay ? findXWatched(window) : nullptr;
    if (!w) {
        work();
        return true;
    }
    if (w->destroyed) return false;
    XGrabServer(gXDisplay);
    XWindowAttributes attributes{};
    // A window another client destroyed fails here, and the handler marks it.
    const bool there = XGetWindowAttributes(gXDisplay, w->xid, &attributes) != 0 && !w->destroyed;
    if (there) work();
    XUngrabServer(gXDisplay);
    XFlush(gXDisplay);
    return there;
}

News takeNews() {
    News news;
    if (gXLost.load()) {
        if (!gXLostReported) news.displayLost = true;
        gXLostReported = true;
        return news;
    }
    for (XWatchedWindow& w : gXWindows) {
        if (!w.watched || !w.destroyed || w.reported) continue;
        SDL_Window* window = SDL_GetWindowFromID(w.sdlId);
        if (!window) continue;
        followRecreation(w, window);
        if (!w.destroyed) continue;
        w.reported = true;
        news.destroyedWindows.push_back(w.sdlId);
    }
    return news;
}

bool clientSize(SDL_Window* window, Size* size) {
    if (!window || !gXDisplay) return false;
    const XWatchedWindow* w = findXWatched(window);
    if (!w || w->width <= 0 || w->height <= 0) return false;
    *size = {w->width, w->height};
    return true;
}

bool prepareVideoQuit() {
    if (gXLost.load()) return false;
    if (!gXDisplay) return true;
    XSync(gXDisplay, False);
    // What was made on a window another client destroyed (the GL driver's GCs for it) fails again as SDL's
    // driver closes the connection, after it has put Xlib's own handler back: the end of the process frees it.
    if (std::any_of(gXWindows.begin(), gXWindows.end(), [](const XWatchedWindow& w) { return w.destroyed; })) {
        return false;
    }
    SDL_DelEventWatch(onXSdlEvent, nullptr);
    // Only handlers that are still ours are handed back; one installed after ours stays.
    const XErrorHandler current = XSetErrorHandler(gXPreviousErrorHandler);
    if (current != onXError) XSetErrorHandler(current);
    const XIOErrorHandler currentIO = XSetIOErrorHandler(gXPreviousIOHandler);
    if (currentIO != onXIOError) XSetIOErrorHandler(currentIO);
    gXDisplay = nullptr;
    gXWindows.clear();
    gXPreviousErrorHandler = nullptr;
    gXPreviousIOHandler = nullptr;
    gXGlxErrorBase = -1;
    return true;
}

}  // namespace plat::x11
