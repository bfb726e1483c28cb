#pragma once

#include "platform/window/win_msg.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// One input or window event as the window system reports it, before it is turned into window messages.
// The real event source fills these from SDL; tests build them with the helpers below and feed them to
// Events::inject, so that the translation is exercised without a display. Keycodes, scancodes, modifier bits
// and button numbers use SDL's numbering.
enum class EventType : uint8_t {
    WindowClose,
    FocusGained,
    FocusLost,
    Minimized,       // x, y: client size
    Restored,        // x, y: client size
    Maximized,       // x, y: client size
    Moved,           // x, y: client origin on the screen
    Exposed,
    PointerEnter,
    PointerLeave,
    MouseMotion,     // x, y: client position; buttonState
    MouseDown,       // x, y; button; clicks
    MouseUp,         // x, y; button
    MouseWheel,      // wheel (notches, positive away from the user); flipped
    KeyDown,         // keycode, scancode, mods, repeat
    KeyUp,           // keycode, scancode, mods
    TextInput,       // text (UTF-8)
    DisplayChanged,
    RenderReset,
    Quit,
    WindowSystemLost,  // the connection to the window system is gone for good
    WindowDestroyed,   // another client destroyed the window: nothing can be shown in it any more
};

// Modifier bits (SDL's values).
namespace keymod {
constexpr uint16_t LShift = 0x0001;
constexpr uint16_t RShift = 0x0002;
constexpr uint16_t LCtrl = 0x0040;
constexpr uint16_t RCtrl = 0x0080;
constexpr uint16_t LAlt = 0x0100;
constexpr uint16_t RAlt = 0x0200;
constexpr uint16_t LGui = 0x0400;
constexpr uint16_t RGui = 0x0800;
constexpr uint16_t Num = 0x1000;
constexpr uint16_t Caps = 0x2000;
constexpr uint16_t Mode = 0x4000;  // AltGr on some layouts
constexpr uint16_t Shift = LShift | RShift;
constexpr uint16_t Ctrl = LCtrl | RCtrl;
constexpr uint16_t Alt = LAlt | RAlt;
}  // namespace keymod

// Mouse buttons (SDL's numbers) and the held-button bits of a motion event.
enum class MouseButton : uint8_t { Left = 1, Middle = 2, Right = 3, X1 = 4, X2 = 5 };
namespace buttonmask {
constexpr uint32_t Left = 1u << 0;
constexpr uint32_t Middle = 1u << 1;
constexpr uint32_t Right = 1u << 2;
}  // namespace buttonmask

struct Event {
    EventType type = EventType::Exposed;
    WindowId window = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t buttonState = 0;
    MouseButton button = MouseButton::Left;
    uint8_t clicks = 0;
    int32_t wheel = 0;
    bool flipped = false;
    int32_t keycode = 0;
    int32_t scancode = 0;
    uint16_t mods = 0;
    bool repeat = false;
    std::string text;

    static Event ofWindow(EventType type, WindowId window, int32_t x = 0, int32_t y = 0);
    static Event motion(WindowId window, int32_t x, int32_t y, uint32_t buttonState = 0);
    static Event mouseDown(WindowId window, MouseButton button, uint8_t clicks, int32_t x, int32_t y);
    static Event mouseUp(WindowId window, MouseButton button, int32_t x, int32_t y);
    static Event mouseWheel(WindowId window, int32_t notches, bool flipped = false);
    // keyName is an SDL key name ("A", "Return", "F4", "Left Alt", "Keypad Enter" …); mods are the modifier
    // bits held once the key is down (for a key-up: still held after it).
    static Event keyDown(WindowId window, std::string_view keyName, uint16_t mods = 0, bool repeat = false);
    static Event keyUp(WindowId window, std::string_view keyName, uint16_t mods = 0);
    static Event textInput(WindowId window, std::string utf8);
};

// SDL's scancode and (default-layout) keycode of a key name; 0 for an unknown name.
int32_t scancodeFromName(std::string_view keyName);
int32_t keycodeFromName(std::string_view keyName);

}  // namespace plat
