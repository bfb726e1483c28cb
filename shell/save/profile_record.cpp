/*
 * Converts a profile record between its 980-byte file layout and the struct, field by field at
 * fixed offsets, and sums its career high score. Parse and Write share one offset table. Byte
 * arrays move with memcpy, while integers and the name go through the prefs_bytes helpers. Parse
 * also repairs the name's last unit and clamps the progress.
 */
#include "shell/save/profile_record.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "shell/save/prefs_bytes.h"

namespace {

// The offsets tile the record without a gap: each field starts where the one before it ends. For
// example, the best scores run from 296 to 296 + 60 × 4 = 536, and the last byte is 979.
constexpr size_t kNameOffset = 0;
constexpr size_t kReservedOffset = 256;
constexpr size_t kUpgradesOffset = 260;
constexpr size_t kPaddingOffset = 289;
constexpr size_t kProgressOffset = 292;
constexpr size_t kBestScoresOffset = 296;
constexpr size_t kReservedBytesOffset = 536;
constexpr size_t kHardTickedOffset = 552;
constexpr size_t kHardMessageOffset = 553;
constexpr size_t kExpertOffset = 554;
constexpr size_t kWonHardOffset = 614;
constexpr size_t kAwardsOffset = 674;
constexpr size_t kBonusOffset = 974;
constexpr size_t kLastPaddingOffset = 979;

// N comes from the array's type, so each copy moves exactly the field's size.
template <size_t N>
void CopyOut(const uint8_t* from, std::array<uint8_t, N>* to) {
    std::memcpy(to->data(), from, N);
}

template <size_t N>
void CopyIn(uint8_t* to, const std::array<uint8_t, N>& from) {
    std::memcpy(to, from.data(), N);
}

}  // namespace

ProfileRecord ProfileRecord::Parse(const uint8_t* bytes) {
    using prefs_bytes::ReadInt32;
    ProfileRecord record;
    prefs_bytes::ReadUtf16(bytes + kNameOffset, record.name.Units().data(), PrefsName::kUnits);
    // A file's name field may hold 128 units with no NUL; forcing the last unit to NUL keeps Get
    // inside the field.
    record.name.Terminate();
    record.reserved = ReadInt32(bytes + kReservedOffset);
    CopyOut(bytes + kUpgradesOffset, &record.upgradeStates);
    CopyOut(bytes + kPaddingOffset, &record.padding);
    // A stored 0 becomes 1 and a stored 500 becomes kDoneProgress. Write later stores the clamped
    // value, not the file's.
    record.progress = std::clamp(ReadInt32(bytes + kProgressOffset), kFirstProgress, kDoneProgress);
    for (int level = 0; level < kLevelSlots; ++level) {
        record.bestScores[level] = ReadInt32(bytes + kBestScoresOffset + 4 * level);
    }
    CopyOut(bytes + kReservedBytesOffset, &record.reservedBytes);
    record.hardModeTicked = bytes[kHardTickedOffset];
    record.hardModeMessageShown = bytes[kHardMessageOffset];
    CopyOut(bytes + kExpertOffset, &record.expertReached);
    CopyOut(bytes + kWonHardOffset, &record.wonHard);
    for (int level = 0; level < kLevelSlots; ++level) {
        // Awards lie five bytes per level, so level 3 starts at 674 + 15 = 689.
        CopyOut(bytes + kAwardsOffset + kAwardKinds * level, &record.awards[level]);
    }
    CopyOut(bytes + kBonusOffset, &record.bonusTutorialShown);
    record.lastPadding = bytes[kLastPaddingOffset];
    return record;
}

void ProfileRecord::Write(uint8_t* out) const {
    using prefs_bytes::WriteInt32;
    prefs_bytes::WriteUtf16(out + kNameOffset, name.Units().data(), PrefsName::kUnits);
    WriteInt32(out + kReservedOffset, reserved);
    CopyIn(out + kUpgradesOffset, upgradeStates);
    CopyIn(out + kPaddingOffset, padding);
    WriteInt32(out + kProgressOffset, progress);
    for (int level = 0; level < kLevelSlots; ++level) WriteInt32(out + kBestScoresOffset + 4 * level, bestScores[level]);
    CopyIn(out + kReservedBytesOffset, reservedBytes);
    out[kHardTickedOffset] = hardModeTicked;
    out[kHardMessageOffset] = hardModeMessageShown;
    CopyIn(out + kExpertOffset, expertReached);
    CopyIn(out + kWonHardOffset, wonHard);
    for (int level = 0; level < kLevelSlots; ++level) CopyIn(out + kAwardsOffset + kAwardKinds * level, awards[level]);
    CopyIn(out + kBonusOffset, bonusTutorialShown);
    out[kLastPaddingOffset] = lastPadding;
}

int32_t ProfileRecord::CareerHighScore() const {
    // The sum covers levels 1 through progress, capped at kLastLevel; a progress of 0 or below
    // adds nothing. Example: progress 3 with scores 100, -5 and 300 gives 100 + 0 + 300 = 400.
    const int last = std::clamp(progress, 0, kLastLevel);
    // The sum is taken in 64 bits because 59 large scores would overflow an int32; the result is
    // capped afterwards.
    int64_t sum = 0;
    for (int level = 1; level <= last; ++level) sum += std::max(bestScores[level], 0);
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}
