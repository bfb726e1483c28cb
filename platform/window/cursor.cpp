/*
 * Keeps the pointer image that is wanted and makes the window system follow it from any thread.
 * Each public call first updates the shared State under its recursive mutex (ids, the live set,
 * the wanted cursor), then passes the backend work to run. run does that work at once on the
 * thread that built the Cursor, or queues it through Events holding only a weak reference, so a
 * step that runs after destruction does nothing. apply then calls the backend only where wanted
 * and shown differ from what was last applied.
 */
#include "platform/window/cursor.h"

#include "platform/window/events.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {

namespace {

constexpr int32_t kMaxCursorSide = 256;

// The hotspot must lie inside the image: for 32x32, (31, 31) passes and (32, 0) fails.
bool sizeOk(int32_t width, int32_t height, int32_t hotX, int32_t hotY) {
    return width > 0 && height > 0 && width <= kMaxCursorSide && height <= kMaxCursorSide && hotX >= 0 &&
           hotY >= 0 && hotX < width && hotY < height;
}

}  // namespace

struct Cursor::State {
    explicit State(CursorBackend& b) : backend(b) {}

    // The window system's side; called on the owner thread with the mutex held.
    void apply() {
        if (!wantedVisible) {
            if (shown) {
                backend.show(false);
                shown = false;
            }
            return;
        }
        // When the wanted cursor has no handle yet (its creation step is still queued, or the
        // backend returned null), applied keeps its old value, and the apply run by the creation
        // step picks it up.
        if (wanted != applied) {
            auto it = handles.find(wanted);
            if (it != handles.end() && it->second) {
                backend.set(it->second);
                applied = wanted;
            }
        }
        if (!shown) {
            backend.show(true);
            shown = true;
        }
    }

    CursorBackend& backend;
    std::recursive_mutex mutex;
    std::unordered_set<CursorId> live;             // handed out and not destroyed
    std::unordered_map<CursorId, void*> handles;   // made by the window system (owner thread)
    // Indexed by SystemCursor value, one slot per kind; 0 means that kind has not been made.
    CursorId systemIds[10] = {};
    // Starts at 1 so that 0 stays free for no cursor.
    CursorId nextId = 1;
    // 0 until a cursor is set; apply then finds no handle and only shows the pointer.
    CursorId wanted = 0;
    bool wantedVisible = true;
    CursorId applied = 0;
    // Starts true, so the first hide calls backend.show(false) while a first show makes no call.
    bool shown = true;
};

Cursor::Cursor(CursorBackend& backend, Events& events)
    : backend_(backend), events_(events), owner_(std::this_thread::get_id()), state_(std::make_shared<State>(backend)) {}

// Queued steps hold only a weak reference to State, so none of them can use these handles after
// this.
Cursor::~Cursor() {
    std::lock_guard lock(state_->mutex);
    for (auto& [id, handle] : state_->handles)
        if (handle) backend_.destroy(handle);
    state_->handles.clear();
}

// The mutex is recursive because destroy holds it while it calls system, which calls run again on
// the owner thread.
void Cursor::run(std::function<void(State&)> fn) {
    if (std::this_thread::get_id() == owner_) {
        std::lock_guard lock(state_->mutex);
        fn(*state_);
        return;
    }
    events_.runOnMainThread([weak = std::weak_ptr<State>(state_), fn = std::move(fn)] {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            fn(*s);
        }
    });
}

CursorId Cursor::system(SystemCursor kind) {
    const auto k = static_cast<size_t>(kind);
    // Kinds past the table give 0, the same as a failed creation.
    if (k >= std::size(state_->systemIds)) return 0;
    CursorId id;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->systemIds[k]) return state_->systemIds[k];
        id = state_->nextId++;
        state_->systemIds[k] = id;
        state_->live.insert(id);
    }
    // The id is handed back before the handle exists when the caller is not the owner thread.
    run([id, kind](State& s) {
        // A cursor destroyed before its queued step ran gets no handle at all.
        if (!s.live.count(id)) return;
        s.handles[id] = s.backend.createSystem(kind);
        s.apply();
    });
    return id;
}

CursorId Cursor::createMono(std::span<const uint8_t> andPlane, std::span<const uint8_t> xorPlane, int32_t width,
                            int32_t height, int32_t hotX, int32_t hotY) {
    if (!sizeOk(width, height, hotX, hotY) || width % 8 != 0) return 0;
    // A 32x32 cursor needs 4 bytes a row, so 128 bytes in each plane.
    const size_t bytes = size_t(width / 8) * size_t(height);
    if (andPlane.size() < bytes || xorPlane.size() < bytes) return 0;
    // (and, xor) → (data, mask): black 0,0 → 1,1; white 0,1 → 0,1; transparent 1,0 → 0,0; inverted 1,1 → 1,0.
    std::vector<uint8_t> data(bytes), mask(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        data[i] = uint8_t(~(andPlane[i] ^ xorPlane[i]));
        mask[i] = uint8_t(~andPlane[i]);
    }
    CursorId id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->live.insert(id);
    }
    run([id, data = std::move(data), mask = std::move(mask), width, height, hotX, hotY](State& s) {
        if (!s.live.count(id)) return;
        s.handles[id] = s.backend.createMono(data, mask, width, height, hotX, hotY);
        s.apply();
    });
    return id;
}

CursorId Cursor::createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX,
                             int32_t hotY) {
    if (!sizeOk(width, height, hotX, hotY) || argb.size() < size_t(width) * size_t(height)) return 0;
    // Only width * height pixels are copied: 20x10 takes the first 200, and any extra input is
    // ignored.
    std::vector<uint32_t> pixels(argb.begin(), argb.begin() + ptrdiff_t(width) * height);
    CursorId id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->live.insert(id);
    }
    run([id, pixels = std::move(pixels), width, height, hotX, hotY](State& s) {
        if (!s.live.count(id)) return;
        s.handles[id] = s.backend.createColor(pixels, width, height, hotX, hotY);
        s.apply();
    });
    return id;
}

void Cursor::set(CursorId cursor) {
    {
        std::lock_guard lock(state_->mutex);
        // Hiding keeps wanted, so show brings back the same cursor.
        if (cursor == 0) {
            if (!state_->wantedVisible) return;
            state_->wantedVisible = false;
        } else {
            // Unknown and destroyed ids are ignored; a repeated set returns before anything is
            // queued.
            if (!state_->live.count(cursor)) return;
            if (state_->wantedVisible && state_->wanted == cursor) return;
            state_->wanted = cursor;
            state_->wantedVisible = true;
        }
    }
    run([](State& s) { s.apply(); });
}

void Cursor::show() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->wantedVisible) return;
        state_->wantedVisible = true;
    }
    run([](State& s) { s.apply(); });
}

void Cursor::destroy(CursorId cursor) {
    {
        std::lock_guard lock(state_->mutex);
        // Leaving live first makes a creation step that is still queued for this id skip it.
        if (!state_->live.erase(cursor)) return;
        // Clearing the slot before the fallback below means that destroying the arrow itself makes
        // a fresh arrow id.
        for (CursorId& sys : state_->systemIds)
            if (sys == cursor) sys = 0;
        if (state_->wanted == cursor) state_->wanted = system(SystemCursor::Arrow);
    }
    run([cursor](State& s) {
        void* handle = nullptr;
        if (auto it = s.handles.find(cursor); it != s.handles.end()) {
            handle = it->second;
            s.handles.erase(it);
        }
        // Switch away first, so the window system never shows a cursor that is gone.
        if (s.applied == cursor) {
            // Resetting applied makes apply see wanted, now the arrow, as different and set it.
            s.applied = 0;
            s.apply();
        }
        if (handle) s.backend.destroy(handle);
    });
}

CursorId Cursor::current() const {
    std::lock_guard lock(state_->mutex);
    // 0 both while hidden and before any cursor has been set.
    return state_->wantedVisible ? state_->wanted : 0;
}

}  // namespace plat
