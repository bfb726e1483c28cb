#pragma once

#include "shell/save/hi_score_entry.h"
#include "shell/save/profile_record.h"

// How a save meets a file that another copy of the game (another instance on the same data folder) has written
// since this one last read it. Each merge is three-way: "base" is what this process last knew the file to hold,
// "mine" what it holds now, "theirs" what the file holds now. A value this process did not change takes the file's;
// a value the file did not change takes this process's; when both changed, the career's marks (progress, best
// scores, expert and hard-mode marks, awards, bought upgrades, tutorials and messages seen) take the higher of the
// two, so that a day won in either copy stays won, and the rest (the hard-mode box, the reserved fields) this
// process's. A career reset here lowers what it cleared, as the player asked.

// The profile's record merged field by field. Without a base (this process never saw the file's record), every
// value counts as changed on both sides.
ProfileRecord MergeProfile(const ProfileRecord* base, const ProfileRecord& mine, const ProfileRecord& theirs);

// The table of the side that changed it; when both did, the file's table with the rows this process entered since
// base (the rows of mine that base does not hold) placed into it as PlaceHiScore places a new score, lowest first,
// so that their order among themselves holds.
HiScoreTable MergeHiScores(const HiScoreTable& base, const HiScoreTable& mine, const HiScoreTable& theirs);
