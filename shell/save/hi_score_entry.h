#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/save/prefs_name.h"

// One row of a high-score table: a name and its score. An unused row has an empty name and score 0.
struct HiScoreEntry {
    static constexpr size_t kSize = 260;
    static constexpr int kRows = 14;

    PrefsName name;
    int32_t score = 0;

    // Reads the 260 bytes of a row; the name always ends inside its field.
    static HiScoreEntry Parse(const uint8_t* bytes);
    void Write(uint8_t* out) const;

    bool operator==(const HiScoreEntry&) const = default;
};

// A table of 14 rows, best first.
using HiScoreTable = std::array<HiScoreEntry, HiScoreEntry::kRows>;

// Places a score under the name: a score ties above older equal ones, a name keeps one row (its lower row gives
// way to the new one; a higher row stays, and the score does not enter). The row taken, 0..13, or kRows when the
// table is unchanged (a score of 0 or less never enters).
int PlaceHiScore(HiScoreTable* rows, const std::u16string& name, int32_t score);
