#pragma once

#include <cstdint>

namespace plat {

// Identifies a window to the message layer. Real windows use the id the window system gives them; 0 is
// "no window".
using WindowId = uint32_t;

// One window message as the framework's window procedure sees it. The meaning of wParam and lParam is
// that of the message id (see window_messages.h); positions are packed into lParam as x | y << 16, each a
// signed 16-bit value in window client coordinates.
struct WinMsg {
    WindowId window = 0;
    uint32_t msg = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;

    friend bool operator==(const WinMsg&, const WinMsg&) = default;
};

// Packs two signed 16-bit values (coordinates are truncated to 16 bits, as the window system does).
constexpr int32_t packPoint(int32_t x, int32_t y) {
    return int32_t((uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)));
}
constexpr int16_t lowWord(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFFu)); }
constexpr int16_t highWord(int32_t v) { return int16_t(uint16_t(uint32_t(v) >> 16)); }
constexpr int16_t lowWord(uint32_t v) { return int16_t(uint16_t(v & 0xFFFFu)); }
constexpr int16_t highWord(uint32_t v) { return int16_t(uint16_t(v >> 16)); }
constexpr uint32_t packWords(uint32_t low, uint32_t high) { return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16); }

}  // namespace plat
