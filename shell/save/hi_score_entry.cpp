#include "shell/save/hi_score_entry.h"

#include "shell/save/prefs_bytes.h"

HiScoreEntry HiScoreEntry::Parse(const uint8_t* bytes) {
    HiScoreEntry entry;
    prefs_bytes::ReadUtf16(bytes, entry.name.Units().data(), PrefsName::kUnits);
    entry.name.Terminate();
    entry.score = prefs_bytes::ReadInt32(bytes + 2 * PrefsName::kUnits);
    return entry;
}

void HiScoreEntry::Write(uint8_t* out) const {
    prefs_bytes::WriteUtf16(out, name.Units().data(), PrefsName::kUnits);
    prefs_bytes::WriteInt32(out + 2 * PrefsName::kUnits, score);
}

int PlaceHiScore(HiScoreTable* rows, const std::u16string& name, int32_t score) {
    if (score <= 0) return HiScoreEntry::kRows;
    HiScoreEntry entry;
    entry.name.Set(name);
    entry.score = score;
    const std::u16string key = entry.name.Get();

    // From the bottom: a new score goes above every score it equals.
    int row = HiScoreEntry::kRows;
    while (row > 0 && (*rows)[row - 1].score <= score) --row;
    if (row == HiScoreEntry::kRows) return HiScoreEntry::kRows;
    // A name keeps its better row.
    for (int above = 0; above < row; ++above) {
        if ((*rows)[above].name.Equals(key)) return HiScoreEntry::kRows;
    }
    // The name's row nearest the bottom gives way; without one, the last row drops out.
    int last = HiScoreEntry::kRows - 1;
    for (int below = HiScoreEntry::kRows - 1; below >= row; --below) {
        if ((*rows)[below].name.Equals(key)) {
            last = below;
            break;
        }
    }
    for (int moved = last; moved > row; --moved) (*rows)[moved] = (*rows)[moved - 1];
    (*rows)[row] = entry;
    return row;
}
