#pragma once

#include <array>
#include <cstdint>

#include "shell/save/profile_record.h"

class PrefsFile;

// What a finished career level gives the career: its number, the money earned, whether its goal (and its expert
// goal) was reached, whether it was played in hard mode, and which of the tasks' awards (flash, clean, expert,
// match, mega) it earned.
struct CareerLevelEnd {
    int level = 1;
    int score = 0;
    bool won = false;
    bool expert = false;
    bool hard = false;
    std::array<bool, ProfileRecord::kAwardKinds> awards{};
};

// The career's rules over the save file's current profile: how far it has come, what each level has earned, and
// what a finished level adds. Nothing is written to disk here: the caller saves.
class CareerRecord {
public:
    explicit CareerRecord(PrefsFile& prefs) : mPrefs(prefs) {}

    // What recording a level changed.
    struct Entry {
        bool won = false;
        // A better score than the level had: the career high score was entered, at row (kNotPlaced when it did
        // not enter the table), with the sum of the best scores.
        bool newBest = false;
        int32_t sum = 0;
        int row = 0;
        // The progress after the level.
        int progress = ProfileRecord::kFirstProgress;
    };

    // The highest level the profile may play: 1 without a profile, and held to 1..60 whatever the record says.
    int Progress() const;
    // What a career level (1..59) has earned; nothing for a level outside the career.
    int BestScore(int level) const;
    bool ExpertReached(int level) const;
    bool WonHard(int level) const;
    bool AwardEarned(int level, int award) const;
    // The café's days are open to play: the progress has reached its first day.
    bool IsCafeOpen(int cafe) const;

    // A finished level (held to 1..59). A won one raises the progress when it was the newest, adds its awards,
    // its expert and hard-mode flags, and keeps a better score, which enters the career high score under the
    // profile's name. A lost one changes nothing.
    Entry Record(const CareerLevelEnd& end);

private:
    PrefsFile& mPrefs;
};
