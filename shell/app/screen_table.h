#pragma once

#include <array>

#include "engine/ui/kc_candy_widget.h"
#include "shell/app/screen_slot.h"

class CafeScreen;
class KCBoard_Game3;

// The screens attached to the widget tree, one a slot. The application fills it as it attaches them; the
// navigator, the page turn and the café's shell look the screens up in it, by the narrow interfaces they speak
// to, never by the screens' own classes. Plain pointers: the widget tree owns the screens.
class ScreenTable {
public:
    KCCandyWidget* Get(ScreenSlot slot) const { return mScreens[Index(slot)]; }
    void Set(ScreenSlot slot, KCCandyWidget* screen) { mScreens[Index(slot)] = screen; }
    void Clear() { mScreens.fill(nullptr); }
    // The slot's screen when it is of that class (or offers that interface), else null.
    template <class Screen>
    Screen* As(ScreenSlot slot) const
    {
        return dynamic_cast<Screen*>(Get(slot));
    }
    // The café board in its slot, and its screen (the café's dialogs over the level); null without.
    KCBoard_Game3* GetBoard() const;
    CafeScreen* GetCafeScreen() const;

private:
    static std::size_t Index(ScreenSlot slot) { return static_cast<std::size_t>(slot); }

    std::array<KCCandyWidget*, kScreenSlotCount> mScreens{};
};
