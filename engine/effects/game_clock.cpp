/*
 * Drives the game clock and keeps every registered deadline in step with it. A reset ends all
 * deadlines at once, and a locked step pushes the pausable ones forward by the same amount the
 * clock moves.
 */
#include "engine/effects/game_clock.h"

#include <utility>

#include "engine/effects/deadline_registry.h"

std::atomic<float> FrameTime{0.0f};
std::atomic<float> GameClock{0.0f};

namespace {

std::function<bool()>& AllActionsLocked()
{
    static std::function<bool()> query;
    return query;
}

}  // namespace

void SetAllActionsLockedQuery(std::function<bool()> query)
{
    AllActionsLocked() = std::move(query);
}

void ResetGameClock()
{
    GameClock = 0.0f;
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    for (Deadline* deadline : registry.list)
        deadline->mEnd = GameClock;
}

void AdvanceGameClock()
{
    // FrameTime is read once, so the held deadlines and the clock move by the same step even if it
    // is written meanwhile.
    const float step = FrameTime;
    const std::function<bool()>& locked = AllActionsLocked();
    if (locked && locked()) {
        // Held deadlines move with the clock, so their remaining time stays as it was.
        DeadlineRegistry& registry = GetDeadlineRegistry();
        std::lock_guard lock(registry.mutex);
        for (Deadline* deadline : registry.list) {
            if (deadline->mPausable)
                deadline->mEnd += step;
        }
    }
    GameClock = GameClock + step;
}
