/*
 * Implements deadlines measured against GameClock. Each Deadline puts itself in one global
 * registry list for its whole life. Every read or write of an end time takes the registry's mutex.
 * Start sets the end from the current clock, Extend moves it, and Remaining and IsPending compare
 * it with the clock.
 */
#include "engine/effects/deadline.h"

#include "engine/effects/deadline_registry.h"
#include "engine/effects/game_clock.h"

DeadlineRegistry& GetDeadlineRegistry()
{
    // Never destroyed: deadlines in static owners may outlive any static registry.
    static DeadlineRegistry* registry = new DeadlineRegistry;
    return *registry;
}

std::size_t GetDeadlineCount()
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.list.size();
}

Deadline::Deadline(bool pausable) : mPausable(pausable)
{
    Register();
}

// A copy registers its own place in the list and takes over the source's end time and mPausable.
Deadline::Deadline(const Deadline& other) : mPausable(other.mPausable)
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    mEnd = other.mEnd;
    mPlace = registry.list.insert(registry.list.end(), this);
}

// Assignment copies only the end time; each object keeps its own registry place and mPausable.
Deadline& Deadline::operator=(const Deadline& other)
{
    if (this != &other) {
        DeadlineRegistry& registry = GetDeadlineRegistry();
        std::lock_guard lock(registry.mutex);
        mEnd = other.mEnd;
    }
    return *this;
}

Deadline::~Deadline()
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    // The destructor removes the place recorded at construction, under the lock.
    registry.list.erase(mPlace);
}

void Deadline::Register()
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    mPlace = registry.list.insert(registry.list.end(), this);
}

void Deadline::Start(float seconds)
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    mEnd = GameClock + seconds;
}

void Deadline::Extend(float seconds)
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    mEnd += seconds;
}

float Deadline::Remaining() const
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    return mEnd - GameClock;
}

bool Deadline::IsPending() const
{
    DeadlineRegistry& registry = GetDeadlineRegistry();
    std::lock_guard lock(registry.mutex);
    // Start(2) at clock 10 gives an end of 12; at clock 11.5 Remaining is 0.5 and this is true,
    // and at 12 it is false.
    return GameClock < mEnd;
}
