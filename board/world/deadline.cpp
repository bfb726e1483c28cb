/*
 * Registers each Deadline in its clock's list under the clock's mutex for the object's whole
 * lifetime and keeps the list iterator, so the destructor removes it without a search. Ends are
 * written under that mutex; Remaining and IsPending read them lock-free through the atomic.
 */
#include "board/world/deadline.h"

#include "board/world/game_clock.h"

Deadline::Deadline(GameClock& clock, bool pausable) : mClock(clock), mPausable(pausable)
{
    std::lock_guard lock(mClock.mMutex);
    // Appended at the end; list erasure leaves other iterators valid, so mPlace stays good while
    // other deadlines come and go.
    mPlace = mClock.mDeadlines.insert(mClock.mDeadlines.end(), this);
}

Deadline::Deadline(const Deadline& other) : mClock(other.mClock), mPausable(other.mPausable)
{
    std::lock_guard lock(mClock.mMutex);
    mEnd.store(other.mEnd.load(std::memory_order_relaxed), std::memory_order_relaxed);
    mPlace = mClock.mDeadlines.insert(mClock.mDeadlines.end(), this);
}

Deadline& Deadline::operator=(const Deadline& other)
{
    if (this != &other) {
        // Deadlines of two clocks never mix in one owner; the other's end is read under its own clock's lock.
        float end = 0.0f;
        {
            std::lock_guard lock(other.mClock.mMutex);
            end = other.mEnd.load(std::memory_order_relaxed);
        }
        std::lock_guard lock(mClock.mMutex);
        mEnd.store(end, std::memory_order_relaxed);
    }
    return *this;
}

Deadline::~Deadline()
{
    std::lock_guard lock(mClock.mMutex);
    mClock.mDeadlines.erase(mPlace);
}

void Deadline::Start(float seconds)
{
    std::lock_guard lock(mClock.mMutex);
    // E.g. Now() at 12.5 and Start(3) give an end of 15.5, so Remaining() reads 3 and IsPending()
    // stays true until the clock passes 15.5.
    mEnd.store(mClock.Now() + seconds, std::memory_order_relaxed);
}

void Deadline::Extend(float seconds)
{
    std::lock_guard lock(mClock.mMutex);
    mEnd.store(mEnd.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
}

float Deadline::Remaining() const
{
    return mEnd.load(std::memory_order_relaxed) - mClock.Now();
}

bool Deadline::IsPending() const
{
    return mClock.Now() < mEnd.load(std::memory_order_relaxed);
}
