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
