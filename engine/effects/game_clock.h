#pragma once

#include <atomic>
#include <functional>

// Game time. FrameTime is the length of the current update step in seconds: the board writes it once per update
// and everything that moves with the game advances by it. GameClock is the game time of the current level; it
// only moves inside AdvanceGameClock, so it stands still whenever the board does not update. Both are atomic
// because deadlines of level items are started and read on the level-loader thread too.
extern std::atomic<float> FrameTime;
extern std::atomic<float> GameClock;

// Clock to 0 and every registered deadline ends now: none is pending afterwards.
void ResetGameClock();
// Holds the pausable deadlines while every action is locked, then moves the clock on by FrameTime.
void AdvanceGameClock();

// The tutorial's "every action is locked" question, asked by AdvanceGameClock. Empty (the default): never locked.
// Set once at start-up, before the board runs.
void SetAllActionsLockedQuery(std::function<bool()> query);
