#pragma once

#include <cstddef>
#include <list>

// A point on GameClock that its owner waits for. Owners embed it by value; it registers itself for its lifetime so
// that a clock reset clears it and a tutorial lock holds it. A copy is registered on its own: copying an owner
// gives two deadlines, each removed by its own destructor. The registry is locked because level items with
// deadlines are built and destroyed on the level-loader thread.
class Deadline {
public:
    explicit Deadline(bool pausable);
    Deadline(const Deadline& other);
    // Takes the other's end only: the pausable flag is fixed at construction, the registration stays.
    Deadline& operator=(const Deadline& other);
    ~Deadline();

    // Ends `seconds` from now on the game clock.
    void Start(float seconds);
    // Moves the end; negative values shorten the wait.
    void Extend(float seconds);
    // Seconds left; negative once passed.
    float Remaining() const;
    // Strictly before the end: a deadline never started, started with 0 or reset is not pending.
    bool IsPending() const;
    bool IsPausable() const { return mPausable; }

private:
    friend void ResetGameClock();
    friend void AdvanceGameClock();

    void Register();

    float mEnd = 0.0f;  // under the registry lock
    bool mPausable;
    std::list<Deadline*>::iterator mPlace;  // this deadline's own entry in the registry
};

// How many deadlines are registered now.
std::size_t GetDeadlineCount();
