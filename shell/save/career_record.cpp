/*
 * Reads and updates the career in PrefsFile's current profile. Every read checks that the level is
 * within 1..kLastLevel, and award indices are checked too. Record adds a finished level to the
 * progress, the per-level flags, the best score and the career high-score table, and writes
 * nothing to disk.
 */
#include "shell/save/career_record.h"

#include <algorithm>

#include "shell/save/prefs_file.h"

namespace {

bool InCareer(int level)
{
    // Level 0 is excluded: the per-level arrays are indexed by the level number itself.
    return level >= 1 && level <= ProfileRecord::kLastLevel;
}

}  // namespace

int CareerRecord::Progress() const
{
    if (!mPrefs.IsProfileLoaded())
        return ProfileRecord::kFirstProgress;
    return std::clamp<int>(mPrefs.GetProfile().progress, ProfileRecord::kFirstProgress, ProfileRecord::kDoneProgress);
}

int CareerRecord::BestScore(int level) const
{
    return InCareer(level) ? mPrefs.GetProfile().bestScores[level] : 0;
}

bool CareerRecord::ExpertReached(int level) const
{
    return InCareer(level) && mPrefs.GetProfile().expertReached[level] != 0;
}

bool CareerRecord::WonHard(int level) const
{
    return InCareer(level) && mPrefs.GetProfile().wonHard[level] != 0;
}

bool CareerRecord::AwardEarned(int level, int award) const
{
    return InCareer(level) && award >= 0 && award < ProfileRecord::kAwardKinds &&
           mPrefs.GetProfile().awards[level][award] != 0;
}

bool CareerRecord::IsCafeOpen(int cafe) const
{
    // A café for which FirstLevelOf gives 0 is never open.
    return career::FirstLevelOf(cafe) != 0 && Progress() >= career::FirstLevelOf(cafe);
}

CareerRecord::Entry CareerRecord::Record(const CareerLevelEnd& end)
{
    // An out-of-range level is recorded against the nearest career level.
    const int level = std::clamp(end.level, 1, ProfileRecord::kLastLevel);
    ProfileRecord& profile = mPrefs.GetProfile();
    Entry entry;
    entry.progress = Progress();
    if (!end.won)
        return entry;
    entry.won = true;
    // Only winning the newest level moves the career on. With progress 5, winning level 5 gives 6,
    // while replaying level 3 leaves 5. The value never goes past kDoneProgress.
    if (level == entry.progress)
        entry.progress = std::min(entry.progress + 1, int{ProfileRecord::kDoneProgress});
    // Stored even when it did not change, which also replaces an out-of-range stored progress with
    // the clamped one.
    profile.progress = entry.progress;
    for (int award = 0; award < ProfileRecord::kAwardKinds; ++award) {
        if (end.awards[award])
            profile.awards[level][award] = 1;
    }
    if (end.expert)
        profile.expertReached[level] = 1;
    if (end.hard)
        profile.wonHard[level] = 1;
    // Only a strictly higher score counts: a tie is not a new best.
    if (end.score > profile.bestScores[level]) {
        profile.bestScores[level] = end.score;
        entry.newBest = true;
        entry.sum = profile.CareerHighScore();
        entry.row = mPrefs.InsertHiScore(false, profile.name.Get(), entry.sum);
    }
    return entry;
}
