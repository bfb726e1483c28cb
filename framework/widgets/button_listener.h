#pragma once

#include <cstdint>

namespace Plix {

// What a push button reports to whoever owns it. Ids are intptr_t: some buttons report their own address.
// Every callback does nothing unless overridden, except that a press with its click count becomes a plain
// press.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    virtual void OnButtonPressCount(intptr_t id, int clickCount) {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(intptr_t id) { (void)id; }
    // The click: released with the pointer still on the button while the application is active.
    virtual void OnButtonRelease(intptr_t id) { (void)id; }
    // Every update while the button is held down with the pointer on it.
    virtual void OnButtonHeld(intptr_t id) { (void)id; }
    virtual void OnButtonEnter(intptr_t id) { (void)id; }
    virtual void OnButtonLeave(intptr_t id) { (void)id; }
    // Every pointer move over the button, in the button's coordinates.
    virtual void OnButtonHover(intptr_t id, int x, int y) {
        (void)id;
        (void)x;
        (void)y;
    }
};

}  // namespace Plix
