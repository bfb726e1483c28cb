/*
 * Maps an SDL key event to a classic virtual-key code in three steps, and the first that matches
 * wins. Named non-character keys and the keypad are matched by keycode, printable ASCII keycodes
 * by their character, and characters of other scripts by where the key sits on the US layout. 0
 * means the framework has no code for the key.
 */
#include "platform/window/virtual_keys.h"

#include <SDL.h>

namespace plat {

namespace {

// Keys that are not characters, and the keypad, by keycode.
uint32_t specialKey(int32_t keycode) {
    // Left and right variants of Shift, Ctrl and Alt collapse to one code each; Enter and keypad
    // Enter also share one.
    switch (keycode) {
    case SDLK_BACKSPACE: return vk::VK_BACK;
    case SDLK_TAB: return vk::VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return vk::VK_MENU;
    case SDLK_PAUSE: return vk::VK_PAUSE;
    case SDLK_CAPSLOCK: return vk::VK_CAPITAL;
    case SDLK_ESCAPE: return vk::VK_ESCAPE;
    case SDLK_SPACE: return vk::VK_SPACE;
    case SDLK_PAGEUP: return vk::VK_PRIOR;
    case SDLK_PAGEDOWN: return vk::VK_NEXT;
    case SDLK_END: return vk::VK_END;
    case SDLK_HOME: return vk::VK_HOME;
    case SDLK_LEFT: return vk::VK_LEFT;
    case SDLK_UP: return vk::VK_UP;
    case SDLK_RIGHT: return vk::VK_RIGHT;
    case SDLK_DOWN: return vk::VK_DOWN;
    case SDLK_PRINTSCREEN: return vk::VK_SNAPSHOT;
    case SDLK_INSERT: return vk::VK_INSERT;
    case SDLK_DELETE: return vk::VK_DELETE;
    case SDLK_LGUI: return vk::VK_LWIN;
    case SDLK_RGUI: return vk::VK_RWIN;
    case SDLK_APPLICATION:
    case SDLK_MENU: return vk::VK_APPS;
    case SDLK_KP_0: return vk::VK_NUMPAD0;
    // The keypad digits are consecutive, so 5 gives 0x60 + 5 = 0x65.
    case SDLK_KP_1: return vk::VK_NUMPAD0 + 1;
    case SDLK_KP_2: return vk::VK_NUMPAD0 + 2;
    case SDLK_KP_3: return vk::VK_NUMPAD0 + 3;
    case SDLK_KP_4: return vk::VK_NUMPAD0 + 4;
    case SDLK_KP_5: return vk::VK_NUMPAD0 + 5;
    case SDLK_KP_6: return vk::VK_NUMPAD0 + 6;
    case SDLK_KP_7: return vk::VK_NUMPAD0 + 7;
    case SDLK_KP_8: return vk::VK_NUMPAD0 + 8;
    case SDLK_KP_9: return vk::VK_NUMPAD9;
    case SDLK_KP_MULTIPLY: return vk::VK_MULTIPLY;
    case SDLK_KP_PLUS: return vk::VK_ADD;
    case SDLK_KP_MINUS: return vk::VK_SUBTRACT;
    case SDLK_KP_PERIOD: return vk::VK_DECIMAL;
    case SDLK_KP_DIVIDE: return vk::VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return vk::VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return vk::VK_SCROLL;
    default: break;
    }
    // SDL's F1 to F12 keycodes are consecutive, so F5 gives 0x70 + 4 = 0x74. F13 and above get 0.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return vk::VK_F1 + uint32_t(keycode - SDLK_F1);
    return 0;
}

// Printable ASCII keys: letters, digits and the punctuation keys.
uint32_t asciiKey(int32_t c) {
    // Upper and lower case give the same code, because the VK letters are the upper-case ASCII
    // codes: 'q' gives 0x41 + 16 = 0x51.
    if (c >= 'a' && c <= 'z') return vk::VK_A + uint32_t(c - 'a');
    if (c >= 'A' && c <= 'Z') return vk::VK_A + uint32_t(c - 'A');
    if (c >= '0' && c <= '9') return vk::VK_0 + uint32_t(c - '0');
    // Characters not listed, such as '!' or ':', return 0.
    switch (c) {
    case ';': return vk::VK_OEM_1;
    case '=': return vk::VK_OEM_PLUS;
    case ',': return vk::VK_OEM_COMMA;
    case '-': return vk::VK_OEM_MINUS;
    case '.': return vk::VK_OEM_PERIOD;
    case '/': return vk::VK_OEM_2;
    case '`': return vk::VK_OEM_3;
    case '[': return vk::VK_OEM_4;
    case '\\': return vk::VK_OEM_5;
    case ']': return vk::VK_OEM_6;
    case '\'': return vk::VK_OEM_7;
    default: return 0;
    }
}

// A key whose keycode is a character of another script: the key on the US layout at the same position.
uint32_t keyByPosition(int32_t scancode) {
    // The digit-row scancodes run 1 to 9 and then 0. That is why 1 to 9 get an offset of one and 0
    // has its own case: SDL_SCANCODE_3 gives 0x30 + 1 + 2 = 0x33.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return vk::VK_A + uint32_t(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return vk::VK_0 + 1 + uint32_t(scancode - SDL_SCANCODE_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return vk::VK_0;
    case SDL_SCANCODE_SEMICOLON: return vk::VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return vk::VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return vk::VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return vk::VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return vk::VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return vk::VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return vk::VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return vk::VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return vk::VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return vk::VK_OEM_7;
    default: return 0;
    }
}

}  // namespace

uint32_t virtualKeyFor(int32_t keycode, int32_t scancode) {
    // Tried first so that keypad keys, space (0x20) and Delete (0x7F) get their own codes before
    // the ASCII range test.
    if (uint32_t v = specialKey(keycode)) return v;
    if (keycode > 0x20 && keycode < 0x7F) return asciiKey(keycode);
    // Keycodes from 0x80 without SDL's scancode bit are Unicode characters of the layout. The
    // Cyrillic key й sits at the Q position and gives 0x51. Keycodes with the bit are keys without
    // a character, and only specialKey knows them.
    if (keycode >= 0x80 && (keycode & SDLK_SCANCODE_MASK) == 0) return keyByPosition(scancode);
    return 0;
}

}  // namespace plat
