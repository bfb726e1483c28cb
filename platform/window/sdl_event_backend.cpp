/*
 * Turns SDL's event queue into the framework's Event list, then adds what the X11 session layer
 * reports about destroyed windows and a lost display. poll drains every pending SDL event through
 * convert, which hands window events to window() and drops SDL types it does not list.
 * capturePointer, allowScreenSaver and setLostHandler pass straight on to SDL or the x11 session.
 * makeSdlEventBackend gives each caller a new instance.
 */
#include "platform/window/events.h"
#include "platform/window/x11_session.h"

#include <SDL.h>

#include <cstring>

namespace plat {

namespace {

class SdlEventBackend final : public EventBackend {
public:
    // Appends to out without clearing it. The SDL events come first and the X11 news after, so a
    // WindowDestroyed follows any SDL events already queued for that window in the same poll.
    void poll(std::vector<Event>& out) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) convert(ev, out);
        // What the X server did behind SDL's back: a window destroyed by another client, or a lost connection,
        // ends the session.
        const x11::News news = x11::takeNews();
        for (const WindowId id : news.destroyedWindows) out.push_back(Event::ofWindow(EventType::WindowDestroyed, id));
        // The loss concerns the whole display, so the event carries window 0, like Quit.
        if (news.displayLost) out.push_back(Event::ofWindow(EventType::WindowSystemLost, 0));
    }

    bool capturePointer(bool on) override {
        // The X server itself keeps the pointer for the window a button was pressed in until the last button
        // is let go, so the release of a drag that left the window comes anyway (EventTranslator gives it to
        // the window of the press). A capture through SDL would grab the pointer again and wait for the
        // server's answers, at every press and every release.
        if (onX11()) return true;
        // SDL_CaptureMouse returns 0 on success, so any failure, such as a driver without capture,
        // gives false.
        return SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) == 0;
    }

    void allowScreenSaver() override { SDL_EnableScreenSaver(); }

    void setLostHandler(std::function<bool()> handler) override { x11::setLostHandler(std::move(handler)); }

private:
    // Before the video subsystem is up SDL reports no driver (null), which counts as not X11.
    static bool onX11() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "x11") == 0;
    }

    // If SDL no longer knows the id, s stays as Size's default.
    static Size clientSizeOf(Uint32 windowId) {
        Size s;
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &s.width, &s.height);
        return s;
    }

    static void convert(const SDL_Event& ev, std::vector<Event>& out) {
        switch (ev.type) {
        case SDL_QUIT: out.push_back(Event::ofWindow(EventType::Quit, 0)); break;
        case SDL_WINDOWEVENT: window(ev.window, out); break;
        case SDL_MOUSEMOTION:
            // state is SDL's mask of held buttons, passed on unchanged.
            out.push_back(Event::motion(ev.motion.windowID, ev.motion.x, ev.motion.y, ev.motion.state));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The cast keeps SDL's button number, so MouseButton is read in SDL's numbering.
            const auto button = static_cast<MouseButton>(ev.button.button);
            // Only presses carry clicks, SDL's count of consecutive presses within the
            // double-click time and radius set by the video hints.
            if (ev.type == SDL_MOUSEBUTTONDOWN)
                out.push_back(Event::mouseDown(ev.button.windowID, button, ev.button.clicks, ev.button.x, ev.button.y));
            else
                out.push_back(Event::mouseUp(ev.button.windowID, button, ev.button.x, ev.button.y));
            break;
        }
        case SDL_MOUSEWHEEL:
            // Only the vertical step y is kept and horizontal scrolling is dropped. The flag tells
            // the receiver that the platform reports the direction inverted.
            out.push_back(Event::mouseWheel(ev.wheel.windowID, ev.wheel.y, ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key events carry no position. Keycode, scancode and modifiers are copied raw, and
            // repeat is true for auto-repeated presses.
            Event e = Event::ofWindow(ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, ev.key.windowID);
            e.keycode = ev.key.keysym.sym;
            e.scancode = ev.key.keysym.scancode;
            e.mods = ev.key.keysym.mod;
            e.repeat = ev.key.repeat != 0;
            out.push_back(std::move(e));
            break;
        }
        case SDL_TEXTINPUT: out.push_back(Event::textInput(ev.text.windowID, ev.text.text)); break;
        case SDL_DISPLAYEVENT: out.push_back(Event::ofWindow(EventType::DisplayChanged, 0)); break;
        case SDL_RENDER_TARGETS_RESET:
        // Both reset kinds become one event, so the receiver cannot tell whether only targets or
        // the whole device were lost.
        case SDL_RENDER_DEVICE_RESET: out.push_back(Event::ofWindow(EventType::RenderReset, 0)); break;
        default: break;
        }
    }

    static void window(const SDL_WindowEvent& we, std::vector<Event>& out) {
        const WindowId id = we.windowID;
        switch (we.event) {
        case SDL_WINDOWEVENT_CLOSE: out.push_back(Event::ofWindow(EventType::WindowClose, id)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(Event::ofWindow(EventType::FocusGained, id)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(Event::ofWindow(EventType::FocusLost, id)); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            const EventType t = we.event == SDL_WINDOWEVENT_MINIMIZED   ? EventType::Minimized
                                : we.event == SDL_WINDOWEVENT_RESTORED ? EventType::Restored
                                                                        : EventType::Maximized;
            // SDL's minimise, restore and maximise events carry no size in data1/data2, so the
            // size is read from the window itself.
            const Size s = clientSizeOf(id);
            out.push_back(Event::ofWindow(t, id, s.width, s.height));
            break;
        }
        // For a move, data1/data2 are the window's new x and y.
        case SDL_WINDOWEVENT_MOVED: out.push_back(Event::ofWindow(EventType::Moved, id, we.data1, we.data2)); break;
        case SDL_WINDOWEVENT_EXPOSED: out.push_back(Event::ofWindow(EventType::Exposed, id)); break;
        case SDL_WINDOWEVENT_ENTER: out.push_back(Event::ofWindow(EventType::PointerEnter, id)); break;
        case SDL_WINDOWEVENT_LEAVE: out.push_back(Event::ofWindow(EventType::PointerLeave, id)); break;
        // Other window events, such as resizes, showing and hiding, produce nothing here.
        default: break;
        }
    }
};

}  // namespace

std::unique_ptr<EventBackend> makeSdlEventBackend() { return std::make_unique<SdlEventBackend>(); }

}  // namespace plat
