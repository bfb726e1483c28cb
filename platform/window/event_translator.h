#pragma once

#include "platform/window/event.h"
#include "platform/window/pointer.h"
#include "platform/window/win_msg.h"

#include <span>
#include <vector>

namespace plat {

// Turns window-system events into window messages the way the classic message loop delivers them:
// mouse moves coalesced, cursor requests before mouse messages, alternating down/double-click, characters
// for control keys and Ctrl+letter, system keys under Alt, wheel in notches of 120. Keeps the held buttons
// and modifiers, and feeds the pointer tracking.
class EventTranslator {
public:
    explicit EventTranslator(Pointer& pointer) : pointer_(pointer) {}

    // Translates one batch (all events taken from the window system in one pump), appending to out.
    void translate(std::span<const Event> batch, std::vector<WinMsg>& out);

    // The MK_ bits for the buttons and modifiers held now.
    uint32_t heldBits() const;

private:
    void translateOne(const Event& e, std::vector<WinMsg>& out);
    void key(const Event& e, bool down, std::vector<WinMsg>& out);
    void text(const Event& e, std::vector<WinMsg>& out);
    WindowId typedInto(WindowId window) const;

    Pointer& pointer_;
    uint32_t buttons_ = 0;  // buttonmask bits
    WindowId pressedIn_ = 0;  // the window of the last press
    uint16_t mods_ = 0;
};

}  // namespace plat
