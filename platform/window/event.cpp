/*
 * Builds Event values for mouse, wheel, key and text input from window ids, coordinates and key
 * names, and maps key names to SDL scancodes and keycodes. The static asserts keep the modifier,
 * button and button-mask constants equal to SDL's, so values pass between the two without a
 * conversion table. A mismatch on either side stops the build. Key names are resolved when the
 * event is made, and each factory starts from ofWindow, so fields that a factory does not set keep
 * Event's defaults.
 */
#include "platform/window/event.h"

#include "platform/text/ascii.h"

#include <SDL.h>

#include <string>

namespace plat {

static_assert(keymod::LShift == KMOD_LSHIFT && keymod::RShift == KMOD_RSHIFT && keymod::LCtrl == KMOD_LCTRL &&
              keymod::RCtrl == KMOD_RCTRL && keymod::LAlt == KMOD_LALT && keymod::RAlt == KMOD_RALT &&
              keymod::LGui == KMOD_LGUI && keymod::RGui == KMOD_RGUI && keymod::Num == KMOD_NUM &&
              keymod::Caps == KMOD_CAPS && keymod::Mode == KMOD_MODE);
static_assert(uint8_t(MouseButton::Left) == SDL_BUTTON_LEFT && uint8_t(MouseButton::Middle) == SDL_BUTTON_MIDDLE &&
              uint8_t(MouseButton::Right) == SDL_BUTTON_RIGHT && uint8_t(MouseButton::X1) == SDL_BUTTON_X1 &&
              uint8_t(MouseButton::X2) == SDL_BUTTON_X2);
static_assert(buttonmask::Left == SDL_BUTTON_LMASK && buttonmask::Middle == SDL_BUTTON_MMASK &&
              buttonmask::Right == SDL_BUTTON_RMASK);

int32_t scancodeFromName(std::string_view keyName) {
    // Copies the view so that SDL gets a NUL-terminated string; an unknown name gives
    // SDL_SCANCODE_UNKNOWN, which is 0.
    return int32_t(SDL_GetScancodeFromName(std::string(keyName).c_str()));
}

int32_t keycodeFromName(std::string_view keyName) {
    // SDL's name lookup goes through the keymap of the running video system; these do not need one.
    if (keyName.size() == 1) {
        // A single character gives its lowercased byte: "A" gives 'a' (97). Bytes above 127 give
        // 128 to 255 rather than a negative value.
        return int32_t(static_cast<unsigned char>(asciiLower(keyName[0])));
    }
    if (keyName == "Return") return SDLK_RETURN;
    if (keyName == "Escape") return SDLK_ESCAPE;
    if (keyName == "Backspace") return SDLK_BACKSPACE;
    if (keyName == "Tab") return SDLK_TAB;
    if (keyName == "Space") return SDLK_SPACE;
    if (keyName == "Delete") return SDLK_DELETE;
    SDL_Scancode sc = SDL_GetScancodeFromName(std::string(keyName).c_str());
    // Gives the keycode that SDL's default layout assigns to the scancode, not the current
    // keymap's; an unknown name gives 0.
    return sc == SDL_SCANCODE_UNKNOWN ? 0 : int32_t(SDL_SCANCODE_TO_KEYCODE(sc));
}

Event Event::ofWindow(EventType type, WindowId window, int32_t x, int32_t y) {
    Event e;
    e.type = type;
    e.window = window;
    e.x = x;
    e.y = y;
    return e;
}

Event Event::motion(WindowId window, int32_t x, int32_t y, uint32_t buttonState) {
    Event e = ofWindow(EventType::MouseMotion, window, x, y);
    e.buttonState = buttonState;
    return e;
}

Event Event::mouseDown(WindowId window, MouseButton button, uint8_t clicks, int32_t x, int32_t y) {
    Event e = ofWindow(EventType::MouseDown, window, x, y);
    e.button = button;
    e.clicks = clicks;
    return e;
}

Event Event::mouseUp(WindowId window, MouseButton button, int32_t x, int32_t y) {
    Event e = ofWindow(EventType::MouseUp, window, x, y);
    e.button = button;
    // A release is always recorded as a single click, whatever clicks its press had.
    e.clicks = 1;
    return e;
}

Event Event::mouseWheel(WindowId window, int32_t notches, bool flipped) {
    // x and y keep ofWindow's defaults.
    Event e = ofWindow(EventType::MouseWheel, window);
    e.wheel = notches;
    e.flipped = flipped;
    return e;
}

Event Event::keyDown(WindowId window, std::string_view keyName, uint16_t mods, bool repeat) {
    Event e = ofWindow(EventType::KeyDown, window);
    e.keycode = keycodeFromName(keyName);
    // Both codes come from the same name, but the keycode may come from the table above while the
    // scancode always comes from SDL's lookup.
    e.scancode = scancodeFromName(keyName);
    e.mods = mods;
    e.repeat = repeat;
    return e;
}

Event Event::keyUp(WindowId window, std::string_view keyName, uint16_t mods) {
    // Built from keyDown, so repeat keeps keyDown's default value.
    Event e = keyDown(window, keyName, mods);
    e.type = EventType::KeyUp;
    return e;
}

Event Event::textInput(WindowId window, std::string utf8) {
    Event e = ofWindow(EventType::TextInput, window);
    e.text = std::move(utf8);
    return e;
}

}  // namespace plat
