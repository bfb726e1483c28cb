#pragma once

#include "engine/xml/xml_node.h"

// The five awards a career level can earn, judged when it ends.
enum class Award : int {
    Flash = 0,   // no client was lost
    Clean = 1,   // no workplace broke down
    Expert = 2,  // the expert goal was reached
    Match = 3,   // every level task is done
    Mega = 4,    // all four above
};

// The level's tasks and the two awards that play judges: no client lost and no workplace broken.
struct LevelTasks {
    static constexpr int kTypes = 5;  // the mini-game's piece types: coin, happy, clean, speed, ice
    static constexpr int kAwards = 5;
    // A level asks for at most this many runs of a type (the HUD's count cells end long before).
    static constexpr int kMaxRequired = 99;

    bool noClientLost = true;
    bool noBreakdown = true;
    // Runs of each piece type the level asks for, and how many are still to go.
    int required[kTypes] = {};
    int remaining[kTypes] = {};

    // achparams of the level node (career): every count 0 first; a missing element or attribute leaves its
    // counts 0 with a warning.
    void Load(XmlNode level);
    // No task at all (survival levels: their runs must not count down a career level's tasks).
    void Clear();
    // Both award flags set.
    void Begin();
    enum class CountDownResult { Unchanged, Counted, Completed };
    // A run of the type landed on its task: one less to go (Completed when that was the last). A type already
    // done or out of range changes nothing.
    CountDownResult CountDown(int type);
    // Every remaining count is 0 or less.
    bool AllDone() const;

    // The award as judged at the level's end; expertReached: the money reached the expert goal. Any other
    // index is not earned.
    bool IsAwardEarned(int award, bool expertReached) const;

    // "coin", "happy", "clean", "speed", "ice" (null out of range).
    static const char* TypeName(int type);
    // "flash", "clean", "expert", "match", "mega" (null out of range).
    static const char* AwardName(int award);
};
