#include "platform/window/event_translator.h"

#include "platform/text/utf_convert.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_messages.h"

#include <algorithm>

namespace plat {

using namespace msg;

namespace {

uint32_t maskOf(MouseButton b) {
    switch (b) {
    case MouseButton::Left: return buttonmask::Left;
    case MouseButton::Middle: return buttonmask::Middle;
    case MouseButton::Right: return buttonmask::Right;
    default: return 0;
    }
}

// The message for a press (first or double) or release of a button; 0 for buttons the framework ignores.
uint32_t buttonMessage(MouseButton b, bool down, bool doubleClick) {
    switch (b) {
    case MouseButton::Left: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case MouseButton::Right: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default: return 0;
    }
}

int32_t setCursorParam(uint32_t mouseMsg) { return int32_t(packWords(HTCLIENT, mouseMsg)); }

}  // namespace

uint32_t EventTranslator::heldBits() const {
    uint32_t bits = 0;
    if (buttons_ & buttonmask::Left) bits |= MK_LBUTTON;
    if (buttons_ & buttonmask::Right) bits |= MK_RBUTTON;
    if (buttons_ & buttonmask::Middle) bits |= MK_MBUTTON;
    if (mods_ & keymod::Shift) bits |= MK_SHIFT;
    if (mods_ & keymod::Ctrl) bits |= MK_CONTROL;
    return bits;
}

void EventTranslator::translate(std::span<const Event> batch, std::vector<WinMsg>& out) {
    for (size_t i = 0; i < batch.size(); ++i) {
        const Event& e = batch[i];
        // Mouse moves are reported lazily: of a run of moves with the same buttons only the last counts,
        // so a fast mouse cannot flood the framework's one-message-per-step queue.
        if (e.type == EventType::MouseMotion && i + 1 < batch.size()) {
            const Event& next = batch[i + 1];
            if (next.type == EventType::MouseMotion && next.window == e.window && next.buttonState == e.buttonState)
                continue;
        }
        translateOne(e, out);
    }
}

void EventTranslator::translateOne(const Event& e, std::vector<WinMsg>& out) {
    const WindowId w = e.window;
    switch (e.type) {
    case EventType::WindowClose: out.push_back({w, WM_CLOSE, 0, 0}); break;
    case EventType::Quit: break;  // only a consequence of closing; the close itself was reported
    case EventType::WindowSystemLost: break;  // the end of the session: Events delivers it to its watcher
    // Nothing can be shown or asked in a window that is gone: the program ends as at the session's end, not
    // as on a close (which may ask first).
    case EventType::WindowDestroyed: out.push_back({w, WM_ENDSESSION, 1, 0}); break;
    case EventType::FocusGained: out.push_back({w, WM_ACTIVATEAPP, 1, 0}); break;
    case EventType::FocusLost: out.push_back({w, WM_ACTIVATEAPP, 0, 0}); break;
    case EventType::Minimized: out.push_back({w, WM_SIZE, SIZE_MINIMIZED, packPoint(e.x, e.y)}); break;
    case EventType::Restored: out.push_back({w, WM_SIZE, SIZE_RESTORED, packPoint(e.x, e.y)}); break;
    case EventType::Maximized: out.push_back({w, WM_SIZE, SIZE_MAXIMIZED, packPoint(e.x, e.y)}); break;
    case EventType::Moved: out.push_back({w, WM_MOVE, 0, packPoint(e.x, e.y)}); break;
    case EventType::Exposed: out.push_back({w, WM_PAINT, 0, 0}); break;
    case EventType::PointerEnter: pointer_.entered(w); break;
    case EventType::PointerLeave: pointer_.left(w); break;
    case EventType::MouseMotion:
        buttons_ = e.buttonState & (buttonmask::Left | buttonmask::Middle | buttonmask::Right);
        pointer_.moved(w, e.x, e.y);
        out.push_back({w, WM_SETCURSOR, w, setCursorParam(WM_MOUSEMOVE)});
        out.push_back({w, WM_MOUSEMOVE, heldBits(), packPoint(e.x, e.y)});
        break;
    case EventType::MouseDown: {
        // The window system counts clicks 1, 2, 3, …; the framework expects down, double, down, double.
        const uint32_t m = buttonMessage(e.button, true, e.clicks != 0 && e.clicks % 2 == 0);
        if (m == 0) break;
        buttons_ |= maskOf(e.button);
        pressedIn_ = w;
        pointer_.moved(w, e.x, e.y);
        out.push_back({w, WM_SETCURSOR, w, setCursorParam(m)});
        out.push_back({w, m, heldBits(), packPoint(e.x, e.y)});
        break;
    }
    case EventType::MouseUp: {
        const uint32_t m = buttonMessage(e.button, false, false);
        if (m == 0) break;
        const bool held = (buttons_ & maskOf(e.button)) != 0;
        buttons_ &= ~maskOf(e.button);
        if (w == 0 && held && pressedIn_ != 0) {
            // Let go outside every window after a press in one (the window system tells where only while the
            // pointer is over a window): the release is that window's, outside its client area.
            out.push_back({pressedIn_, m, heldBits(), packPoint(-1, -1)});
            break;
        }
        pointer_.moved(w, e.x, e.y);
        out.push_back({w, m, heldBits(), packPoint(e.x, e.y)});
        break;
    }
    case EventType::MouseWheel: {
        // Only the vertical wheel; a sideways scroll carries no vertical notches and gives nothing.
        int64_t delta = int64_t(e.wheel) * WHEEL_DELTA;
        if (e.flipped) delta = -delta;
        if (delta == 0) break;
        delta = std::clamp<int64_t>(delta, INT16_MIN, INT16_MAX);
        const Point p = pointer_.position();
        out.push_back({w, WM_MOUSEWHEEL, packWords(heldBits(), uint32_t(delta)), packPoint(p.x, p.y)});
        break;
    }
    case EventType::KeyDown: key(e, true, out); break;
    case EventType::KeyUp: key(e, false, out); break;
    case EventType::TextInput: text(e, out); break;
    case EventType::DisplayChanged:
    case EventType::RenderReset: out.push_back({w, WM_DISPLAYCHANGE, 32, 0}); break;
    }
}

WindowId EventTranslator::typedInto(WindowId window) const {
    // The window system may deliver keys without naming a window: on an X server where nobody set the input
    // focus (no window manager), they go to the window under the pointer and no focus event says so. They
    // belong to that window; left to no window, Alt+F4 would close nothing.
    return window != 0 ? window : pointer_.window();
}

void EventTranslator::key(const Event& e, bool down, std::vector<WinMsg>& out) {
    mods_ = e.mods;
    const WindowId w = typedInto(e.window);
    const uint32_t v = virtualKeyFor(e.keycode, e.scancode);
    if (v == 0) return;
    const bool alt = (e.mods & keymod::Alt) != 0;
    const bool ctrl = (e.mods & keymod::Ctrl) != 0;
    const bool system = alt || v == vk::VK_F10 || v == vk::VK_MENU;

    // lParam as the classic keyboard messages carry it: repeat count 1, the key's scancode byte, bit 29
    // while Alt is held, bit 30 when the key was already down, bit 31 on release.
    uint32_t lp = 1u | (uint32_t(e.scancode & 0xFF) << 16);
    if (alt) lp |= 1u << 29;
    if (!down)
        lp |= 3u << 30;
    else if (e.repeat)
        lp |= 1u << 30;

    const uint32_t m = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({w, m, v, int32_t(lp)});
    if (!down || system) return;

    // Keys that produce control characters, which the window system's text input does not report.
    uint32_t ch = 0;
    switch (v) {
    case vk::VK_BACK: ch = 8; break;
    case vk::VK_TAB: ch = 9; break;
    case vk::VK_RETURN: ch = 13; break;
    case vk::VK_ESCAPE: ch = 27; break;
    default:
        if (ctrl && v >= vk::VK_A && v <= vk::VK_Z) ch = v - vk::VK_A + 1;
        break;
    }
    if (ch != 0) out.push_back({w, WM_CHAR, ch, 1});
}

void EventTranslator::text(const Event& e, std::vector<WinMsg>& out) {
    // Alt+key is a command, not typing; AltGr (right Alt, or with Ctrl) still types.
    if ((mods_ & keymod::LAlt) && !(mods_ & (keymod::Ctrl | keymod::RAlt | keymod::Mode))) return;
    const WindowId w = typedInto(e.window);
    for (char16_t u : utf8ToUtf16(e.text)) {
        // Control characters come from the key messages already.
        if (u < 0x20) continue;
        out.push_back({w, WM_CHAR, u, 1});
    }
}

}  // namespace plat
