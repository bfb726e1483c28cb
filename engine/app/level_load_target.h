#pragma once

// What the engine's per-step poll needs of the game board while a level loads on its own thread.
class LevelLoadTarget {
public:
    virtual ~LevelLoadTarget() = default;
    // The board waits for its loader (set when a load starts, cleared by OnLevelLoaded). Main thread.
    virtual bool IsLevelLoading() const = 0;
    // The loader's thread has finished and published what it built (acquire). Any thread.
    virtual bool IsLevelLoadDone() const = 0;
    // The loader's thread is done and has published the level: the board takes it up. Main thread.
    virtual void OnLevelLoaded() = 0;
};
