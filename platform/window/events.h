#pragma once

#include "platform/system/clock.h"
#include "platform/window/event.h"
#include "platform/window/event_translator.h"
#include "platform/window/pointer.h"
#include "platform/window/win_msg.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace plat {

// Where events come from and the few window-system requests the message layer makes.
class EventBackend {
public:
    virtual ~EventBackend() = default;
    // Appends every pending window-system event.
    virtual void poll(std::vector<Event>& out) = 0;
    // Keeps the pointer reported while it is outside the window (true) or stops (false); false on failure.
    virtual bool capturePointer(bool on) = 0;
    virtual void allowScreenSaver() = 0;
    // What to run when the connection to the window system is lost for good, from inside the call that met
    // the loss (see Events::setWindowSystemLostHandler); it answers whether it ran. Nothing by default.
    virtual void setLostHandler(std::function<bool()> handler) { (void)handler; }
};

// SDL's event queue. Needs the video subsystem (Video::init) and must be used on the thread that started it.
std::unique_ptr<EventBackend> makeSdlEventBackend();

using MessageSink = std::function<void(const WinMsg&)>;

// The message pump of the main thread. pump() hands the window procedure, in order: messages made by
// termination signals, then the translated window-system events, then posted messages, then at most one
// WM_TIMER per due timer. Everything but postMessage and runOnMainThread belongs to the thread that
// created the object.
class Events {
public:
    // backend must not be null.
    Events(Clock& clock, std::unique_ptr<EventBackend> backend);
    ~Events();
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Delivers every message that is pending now to sink. Before each message stopWhen (when given) is asked;
    // once it answers true the pump returns and the remaining messages wait for the next pump. The sink may
    // pump again (nested loops).
    void pump(const MessageSink& sink, const std::function<bool()>& stopWhen = {});

    // Feeds an event through the translator at the next pump, ahead of the window system's own events.
    void inject(const Event& event);

    // Queues a message for the next pump. Any thread.
    void postMessage(WindowId window, uint32_t msg, uint32_t wParam, int32_t lParam);

    // A message id private to this program, the same for the same name (compared exactly) for the life of
    // the process; ids start at msg::WM_REGISTERED_FIRST. 0 when the id range is used up.
    static uint32_t registerMessage(std::string_view name);

    // What the window system does with a message the window procedure does not handle: nothing (result 0),
    // except that Alt+F4 (WM_SYSKEYDOWN with VK_F4) posts WM_CLOSE and WM_SYSCOMMAND SC_SCREENSAVE lets the
    // screen saver run.
    intptr_t defaultWindowProc(WindowId window, uint32_t msg, uint32_t wParam, int32_t lParam);

    // Window timers: every periodMs (measured on the clock) the pump delivers WM_TIMER(wParam = id) to the
    // window, never more than one per timer and pump and never while one is still waiting. Setting an id
    // again restarts it.
    void setTimer(WindowId window, uint32_t id, uint32_t periodMs);
    void killTimer(WindowId window, uint32_t id);
    void killTimers(WindowId window);

    // From here on SIGTERM and SIGHUP reach target as WM_ENDSESSION(wParam 1), SIGINT as WM_CLOSE, and so
    // does the loss of the window system (the X server gone, or the program's connection to it killed) as
    // WM_ENDSESSION(wParam 1): nothing can be shown or asked any more, but the program can still end as on a
    // close and keep its settings. 0 stops watching.
    void watchSignals(WindowId target);

    // A window system lost for good (the X server gone, or the program's connection to it killed) cannot be
    // gone back into: SDL's X11 driver is not safe on a lost connection. handler then runs at once, from inside
    // the call that met the loss, when that call is on this object's thread, and the process ends with status
    // 0 after it. It keeps what a close would keep and must not use the window system. Without a handler (or
    // off this thread) the call returns and the loss reaches the signal watcher as WM_ENDSESSION.
    void setWindowSystemLostHandler(std::function<void()> handler);

    // Runs fn at the start of the next pump, on this object's thread. Any thread.
    void runOnMainThread(std::function<void()> fn);

    // Called on the pump's thread when the display was reset (the drawing surfaces must be rebuilt).
    void setDisplayResetListener(std::function<void()> listener);

    Pointer& pointer() { return pointer_; }
    const Pointer& pointer() const { return pointer_; }
    EventBackend& backend() { return *backend_; }

private:
    struct Timer {
        WindowId window;
        uint32_t id;
        uint32_t periodMs;
        uint32_t lastTickMs;
    };

    void collect();
    bool timerPending(WindowId window, uint32_t id) const;

    Clock& clock_;
    std::unique_ptr<EventBackend> backend_;
    Pointer pointer_;
    EventTranslator translator_;
    std::thread::id owner_;

    std::vector<Event> injected_;
    std::vector<Event> batch_;
    std::vector<WinMsg> translated_;
    std::deque<WinMsg> pending_;
    std::vector<Timer> timers_;
    WindowId signalTarget_ = 0;
    std::function<void()> displayResetListener_;

    std::mutex postedMutex_;
    std::vector<WinMsg> posted_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace plat
