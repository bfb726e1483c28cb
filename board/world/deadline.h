#pragma once

#include <atomic>
#include <list>

class GameClock;

// A point on a game clock that its owner waits for. Owners embed it by value; it registers itself with its clock
// for its lifetime so that a clock reset clears it and a tutorial lock holds it. A copy is registered on its own,
// on the same clock: copying an owner gives two deadlines, each removed by its own destructor.
class Deadline {
public:
    Deadline(GameClock& clock, bool pausable);
    Deadline(const Deadline& other);
    // Takes the other's end only: the clock and the pausable flag are fixed at construction, the registration
    // stays.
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
    friend class GameClock;

    GameClock& mClock;
    // Written under the clock's lock; read without it, as the items ask every step (atomic for the loader
    // thread, which starts and reads deadlines too).
    std::atomic<float> mEnd{0.0f};
    bool mPausable;
    std::list<Deadline*>::iterator mPlace;  // this deadline's own entry in the clock's list
};
