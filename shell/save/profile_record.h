#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/level/career_layout.h"
#include "shell/save/prefs_name.h"

// One player profile as the save file keeps it (980 bytes): the name, the bought upgrades and the career. Every
// per-level array is indexed by the career level 1..59; element 0 is unused.
struct ProfileRecord {
    static constexpr size_t kSize = 980;
    // The file holds 60 entries a level array: the career's levels fit in them.
    static constexpr int kLevelSlots = 60;
    static constexpr int kLastLevel = career::kLastLevel;
    static_assert(kLastLevel < kLevelSlots, "the save file holds every career level");
    // Progress is the highest level the profile may play: 1 when new, one past the last level once it is won.
    static constexpr int32_t kFirstProgress = 1;
    static constexpr int32_t kDoneProgress = kLastLevel + 1;
    static constexpr int kUpgradeSlots = 29;
    static constexpr int kAwardKinds = 5;  // flash, clean, expert, match, mega
    static constexpr int kBonusTypes = 5;

    PrefsName name;
    int32_t reserved = 0;  // kept as stored
    std::array<uint8_t, kUpgradeSlots> upgradeStates{};
    std::array<uint8_t, 3> padding{};
    int32_t progress = kFirstProgress;
    std::array<int32_t, kLevelSlots> bestScores{};
    std::array<uint8_t, 16> reservedBytes{};
    uint8_t hardModeTicked = 0;
    uint8_t hardModeMessageShown = 0;
    std::array<uint8_t, kLevelSlots> expertReached{};
    std::array<uint8_t, kLevelSlots> wonHard{};
    std::array<std::array<uint8_t, kAwardKinds>, kLevelSlots> awards{};
    std::array<uint8_t, kBonusTypes> bonusTutorialShown{};
    uint8_t lastPadding = 0;

    // Reads the 980 bytes of a record. The name always ends inside its field and the progress is held to 1..60,
    // whatever the file says: the career map indexes its days with it.
    static ProfileRecord Parse(const uint8_t* bytes);
    void Write(uint8_t* out) const;

    // The career high score: the sum of the best scores of levels 1 up to the progress (at most level 59), a
    // negative score counting as 0, and at most the largest int32.
    int32_t CareerHighScore() const;

    bool operator==(const ProfileRecord&) const = default;
};
