/*
 * Moves the game time and keeps registered deadlines in step with it. Reset zeroes the time and
 * every end, while Advance adds the step to the time and, while locked, also to the pausable ends.
 */
#include "board/world/game_clock.h"

#include "board/world/deadline.h"

void GameClock::Reset()
{
    std::lock_guard lock(mMutex);
    mNow.store(0.0f, std::memory_order_relaxed);
    for (Deadline* deadline : mDeadlines)
        deadline->mEnd.store(0.0f, std::memory_order_relaxed);
}

void GameClock::Advance()
{
    const float step = Step();
    // E.g. now 10, end 12, step 0.5 while locked: the end becomes 12.5 and now 10.5, so Remaining
    // stays 2.
    if (mLocked && mLocked()) {
        // Held deadlines move with the clock, so their remaining time stays as it was.
        std::lock_guard lock(mMutex);
        for (Deadline* deadline : mDeadlines) {
            if (deadline->mPausable)
                deadline->mEnd.store(deadline->mEnd.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
        }
    }
    mNow.store(Now() + step, std::memory_order_relaxed);
}

std::size_t GameClock::DeadlineCount() const
{
    std::lock_guard lock(mMutex);
    return mDeadlines.size();
}
