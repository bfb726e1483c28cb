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
