#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>

class Deadline;

// The game time of a level and the length of its current step. The board sets the step once per update and
// everything that moves with the game advances by it; the time moves only in Advance, so it stands still whenever
// the board does not update. Both are atomic because deadlines of level items are started and read on the
// level-loader thread too.
//
// Deadlines register with their clock for their lifetime, so that a reset clears them and a lock holds them; the
// list is locked because items with deadlines are built and destroyed on the loader thread while the main thread
// advances the clock. Every deadline must be gone before its clock is.
class GameClock {
public:
    GameClock() = default;
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    // The length of the current step in seconds (0 while the level cannot be played).
    float Step() const { return mStep.load(std::memory_order_relaxed); }
    void SetStep(float seconds) { mStep.store(seconds, std::memory_order_relaxed); }
    // The game time since the level's reset.
    float Now() const { return mNow.load(std::memory_order_relaxed); }

    // Time to 0 and every registered deadline ends now: none is pending afterwards.
    void Reset();
    // Holds the pausable deadlines while every action is locked, then moves the time on by the step.
    void Advance();
    // The tutorial's "is every action locked?" question, asked by Advance. Empty (the default): never locked.
    // Set while no level plays.
    void SetLockQuery(std::function<bool()> query) { mLocked = std::move(query); }

    // How many deadlines are registered now.
    std::size_t DeadlineCount() const;

private:
    friend class Deadline;

    std::atomic<float> mStep{0.0f};
    std::atomic<float> mNow{0.0f};
    std::function<bool()> mLocked;
    mutable std::mutex mMutex;
    std::list<Deadline*> mDeadlines;  // under mMutex, in no meaningful order
};
