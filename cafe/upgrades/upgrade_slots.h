#pragma once

#include <string>

// Where each upgrade keeps its bought flag among the 29 upgrade states that the profile saves (and survival
// keeps on the board):
//   0-5    worker tidiness, worker number - 1
//   6-11   worker speed, worker number + 5
//   12     the heroine's speed
//   13     the coin bonus's money
//   14-28  visual: min_level x 5 + the group's slot (floor 9, worker_table 10, bar 11, decor 12, client_table 13)
// Anything outside the table has no slot: a seventh worker, a visual min_level outside 1..3 or a visual group
// that is none of the five would otherwise land on another upgrade's flag or past the saved ones.
namespace UpgradeSlots {

inline constexpr int kCount = 29;
inline constexpr int kNone = -1;
inline constexpr int kMaxWorkers = 6;
inline constexpr int kHeroineSpeed = 12;
inline constexpr int kCoinMoney = 13;

// A functional entry. workerNumber: the 1-based position of the object's record among the configured workers,
// 0 when the object names none.
int Functional(const std::string& object, const std::string& name, int workerNumber);
// A visual entry of that group prefix.
int Visual(const std::string& object, int minLevel);
// The group slot (9..13) of a visual object's prefix, tested in the order floor, bar, client_table,
// worker_table, decor; kNone for none of them.
int VisualGroup(const std::string& object);

}  // namespace UpgradeSlots
