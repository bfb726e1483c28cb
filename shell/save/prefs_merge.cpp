/*
 * Merges a profile record and a high-score table three ways, from base, mine and theirs. Pick
 * settles one value. PickEach runs Pick over an array. MergeProfile starts from a copy of theirs
 * and applies one of two rules to each listed field. MergeHiScores returns a side's table
 * untouched when only that side changed. When both changed, it replays into theirs the rows that
 * mine gained since base.
 */
#include "shell/save/prefs_merge.h"

#include <algorithm>
#include <array>

namespace {

// Rises keeps the larger value when both sides changed; Mine keeps this process's value.
enum class Rule { Rises, Mine };

// A side equal to base yields to the other. With base 3, mine 3 and theirs 5 the result is 5; with
// base 3, mine 7 and theirs 3 it is 7. When both changed (base 3, mine 4, theirs 9), Rises gives 9
// and Mine gives 4. Without a base, every value counts as changed on both sides.
template <typename T>
T Pick(const T* base, const T& mine, const T& theirs, Rule rule) {
    if (base && mine == *base) return theirs;
    if (base && theirs == *base) return mine;
    if (rule == Rule::Rises) return std::max(mine, theirs);
    return mine;
}

template <typename T, size_t N>
void PickEach(const std::array<T, N>* base, const std::array<T, N>& mine, const std::array<T, N>& theirs,
              std::array<T, N>* out, Rule rule) {
    for (size_t i = 0; i < N; ++i) (*out)[i] = Pick(base ? &(*base)[i] : nullptr, mine[i], theirs[i], rule);
}

}  // namespace

ProfileRecord MergeProfile(const ProfileRecord* base, const ProfileRecord& mine, const ProfileRecord& theirs) {
    ProfileRecord out = theirs;
    // Both lambdas take a pointer to member, so one body serves every field. Because out starts as
    // theirs, a field not listed below keeps the file's value; here that is only the name.
    const auto field = [&](auto member, Rule rule) {
        out.*member = Pick(base ? &(base->*member) : nullptr, mine.*member, theirs.*member, rule);
    };
    const auto each = [&](auto member, Rule rule) {
        PickEach(base ? &(base->*member) : nullptr, mine.*member, theirs.*member, &(out.*member), rule);
    };
    field(&ProfileRecord::reserved, Rule::Mine);
    each(&ProfileRecord::upgradeStates, Rule::Rises);
    each(&ProfileRecord::padding, Rule::Mine);
    field(&ProfileRecord::progress, Rule::Rises);
    each(&ProfileRecord::bestScores, Rule::Rises);
    each(&ProfileRecord::reservedBytes, Rule::Mine);
    field(&ProfileRecord::hardModeTicked, Rule::Mine);
    field(&ProfileRecord::hardModeMessageShown, Rule::Rises);
    each(&ProfileRecord::expertReached, Rule::Rises);
    each(&ProfileRecord::wonHard, Rule::Rises);
    // awards is an array of arrays. Merging it per level through PickEach makes each award byte of
    // each level rise on its own, instead of comparing whole rows.
    for (size_t level = 0; level < out.awards.size(); ++level) {
        PickEach(base ? &base->awards[level] : nullptr, mine.awards[level], theirs.awards[level], &out.awards[level],
                 Rule::Rises);
    }
    each(&ProfileRecord::bonusTutorialShown, Rule::Rises);
    field(&ProfileRecord::lastPadding, Rule::Mine);
    return out;
}

HiScoreTable MergeHiScores(const HiScoreTable& base, const HiScoreTable& mine, const HiScoreTable& theirs) {
    // Only one side changed: its table stands as it is.
    if (theirs == base) return mine;
    if (mine == base) return theirs;
    // The rows of mine that base holds too (each row of base answers for one of mine) were there before.
    std::array<bool, HiScoreEntry::kRows> known{};
    std::array<bool, HiScoreEntry::kRows> entered{};
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        const HiScoreEntry& entry = mine[row];
        entered[row] = true;
        for (int old = 0; old < HiScoreEntry::kRows; ++old) {
            if (!known[old] && base[old].score == entry.score && base[old].name.Get() == entry.name.Get()) {
                known[old] = true;
                entered[row] = false;
                break;
            }
        }
    }
    HiScoreTable out = theirs;
    // Walking from the last row up hands PlaceHiScore the later rows of mine first.
    for (int row = HiScoreEntry::kRows - 1; row >= 0; --row) {
        if (entered[row]) PlaceHiScore(&out, mine[row].name.Get(), mine[row].score);
    }
    return out;
}
