#pragma once

// The game application's top-level screens, in the order it keeps them.
enum class ScreenSlot : int {
    Board,         // the café board
    MenuBackdrop,  // the backdrop behind every menu screen
    MainMenu,
    Options,
    Help,
    HiScores,
    Career,
    Survival,
    Splash,
    LoadScreen,
};

inline constexpr int kScreenSlotCount = 10;

// The slot's name in the diagnostics.
inline const char* ScreenSlotName(ScreenSlot slot)
{
    static constexpr const char* names[kScreenSlotCount] = {
        "board", "backdrop", "main_menu", "options", "help", "hi_scores", "career", "survival", "splash", "load_screen",
    };
    const int index = static_cast<int>(slot);
    return index >= 0 && index < kScreenSlotCount ? names[index] : "?";
}
