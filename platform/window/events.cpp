/*
 * Each pump runs the queued cross-thread tasks, then collect() gathers everything due into the
 * pending_ deque and pump() hands it out from the front. collect() adds, in this order: messages
 * from termination signals, the injected events followed by the backend's polled events after
 * translation, the loss of the window system, posted messages, then timer ticks. pending_ outlives
 * a pump, so messages left behind by stopWhen or by a nested pump are delivered before anything
 * collected later. posted_ and tasks_ are the only state shared with other threads, and
 * postedMutex_ guards both.
 */
#include "platform/window/events.h"

#include "platform/system/signals.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_messages.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <unordered_map>

namespace plat {

using namespace msg;

Events::Events(Clock& clock, std::unique_ptr<EventBackend> backend)
    : clock_(clock),
      backend_(std::move(backend)),
      pointer_([b = backend_.get()](bool on) { return b->capturePointer(on); }),
      translator_(pointer_),
      owner_(std::this_thread::get_id()) {}

Events::~Events() {
    // This uninstalls the signal handlers only if a target was being watched.
    watchSignals(0);
    backend_->setLostHandler({});
}

// No lock is taken here, so only the owner thread may inject; collect() puts injected events ahead
// of the polled ones.
void Events::inject(const Event& event) { injected_.push_back(event); }

void Events::postMessage(WindowId window, uint32_t msg, uint32_t wParam, int32_t lParam) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back({window, msg, wParam, lParam});
}

void Events::runOnMainThread(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    tasks_.push_back(std::move(fn));
}

void Events::setDisplayResetListener(std::function<void()> listener) { displayResetListener_ = std::move(listener); }

void Events::setWindowSystemLostHandler(std::function<void()> handler) {
    if (!handler) {
        backend_->setLostHandler({});
        return;
    }
    backend_->setLostHandler([owner = owner_, handler = std::move(handler)] {
        // Off the owner thread the handler is skipped, and returning false tells the backend that
        // it did not run.
        if (std::this_thread::get_id() != owner) return false;
        handler();
        return true;
    });
}

uint32_t Events::registerMessage(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, uint32_t> ids;
    // The registry is static and shared by every Events. Example: "a" gets WM_REGISTERED_FIRST,
    // "b" gets the next id, and "a" again gets the first id back. Once the range is used up, only
    // new names get 0.
    static uint32_t next = WM_REGISTERED_FIRST;
    std::lock_guard lock(mutex);
    std::string key(name);
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    if (next > WM_REGISTERED_LAST) return 0;
    ids.emplace(std::move(key), next);
    return next++;
}

intptr_t Events::defaultWindowProc(WindowId window, uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_SYSKEYDOWN && wParam == vk::VK_F4) {
        postMessage(window, WM_CLOSE, 0, 0);
    } else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0u) == SC_SCREENSAVE) {
        backend_->allowScreenSaver();
    }
    return 0;
}

void Events::setTimer(WindowId window, uint32_t id, uint32_t periodMs) {
    if (window == 0) return;
    const uint32_t now = clock_.nowMs();
    for (Timer& t : timers_) {
        if (t.window == window && t.id == id) {
            t.periodMs = periodMs;
            // Setting an existing timer again counts its period from now, which restarts it.
            t.lastTickMs = now;
            return;
        }
    }
    timers_.push_back({window, id, periodMs, now});
}

void Events::killTimer(WindowId window, uint32_t id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
    // A tick that is already queued is dropped too, so no WM_TIMER arrives after the kill.
    std::erase_if(pending_, [&](const WinMsg& m) { return m.window == window && m.msg == WM_TIMER && m.wParam == id; });
}

void Events::killTimers(WindowId window) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
    std::erase_if(pending_, [&](const WinMsg& m) { return m.window == window && m.msg == WM_TIMER; });
}

void Events::watchSignals(WindowId target) {
    // Signal handlers are installed only on the change from no target to a target, and removed
    // only on the way back to none.
    if (target != 0 && signalTarget_ == 0) Signals::install();
    if (target == 0 && signalTarget_ != 0) Signals::uninstall();
    signalTarget_ = target;
}

bool Events::timerPending(WindowId window, uint32_t id) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const WinMsg& m) { return m.window == window && m.msg == WM_TIMER && m.wParam == id; });
}

void Events::collect() {
    if (signalTarget_ != 0) {
        Signals::drain([&](int signo) {
            if (signo == SIGINT)
                pending_.push_back({signalTarget_, WM_CLOSE, 0, 0});
            else
                pending_.push_back({signalTarget_, WM_ENDSESSION, 1, 0});
        });
    }

    batch_.clear();
    // batch_ is cleared first, so the swap leaves injected_ empty and puts the injected events
    // ahead of the polled ones.
    batch_.swap(injected_);
    backend_->poll(batch_);
    const auto lost = std::remove_if(batch_.begin(), batch_.end(),
                                     [](const Event& e) { return e.type == EventType::WindowSystemLost; });
    const bool windowSystemLost = lost != batch_.end();
    batch_.erase(lost, batch_.end());
    translated_.clear();
    translator_.translate(batch_, translated_);
    pending_.insert(pending_.end(), translated_.begin(), translated_.end());
    // After what the window system said before it went.
    if (windowSystemLost && signalTarget_ != 0) pending_.push_back({signalTarget_, WM_ENDSESSION, 1, 0});
    if (displayResetListener_) {
        const bool reset = std::any_of(batch_.begin(), batch_.end(), [](const Event& e) {
            return e.type == EventType::DisplayChanged || e.type == EventType::RenderReset;
        });
        // The listener runs at most once per batch, however many reset events it holds.
        if (reset) displayResetListener_();
    }
    batch_.clear();

    {
        std::vector<WinMsg> posted;
        {
            std::lock_guard lock(postedMutex_);
            // The queue is swapped out under the lock and copied after it is released, so posting
            // threads wait only for the swap.
            posted.swap(posted_);
        }
        pending_.insert(pending_.end(), posted.begin(), posted.end());
    }

    // Timers are the lowest priority and never pile up: one tick per timer, only once its period has
    // passed since the last one, and none while an earlier tick still waits.
    const uint32_t now = clock_.nowMs();
    for (Timer& t : timers_) {
        // The unsigned difference survives clock wrap: a last tick at 0xFFFFFF00 and now at 0x100
        // give 512 ms. A period of 0 ticks on every pump unless a tick is already waiting.
        if (now - t.lastTickMs < t.periodMs || timerPending(t.window, t.id)) continue;
        t.lastTickMs = now;
        pending_.push_back({t.window, WM_TIMER, t.id, 0});
    }
}

void Events::pump(const MessageSink& sink, const std::function<bool()>& stopWhen) {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        // Tasks queued while these run wait for the next pump.
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();

    collect();
    while (!pending_.empty()) {
        if (stopWhen && stopWhen()) return;
        // The message is copied and popped before sink runs, because a nested pump inside sink
        // consumes the same deque.
        const WinMsg m = pending_.front();
        pending_.pop_front();
        sink(m);
    }
}

}  // namespace plat
