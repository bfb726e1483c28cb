#pragma once

#include <cstdint>
#include <string>

class KCItem;
class KIStatSrc;
struct CafeState;

// What the indicators above clients and workers share: their source by name and the meters' tints.

// The meter's tints (ARGB).
namespace StatusColor {
inline constexpr std::uint32_t kGreen = 0xFF70F044;
inline constexpr std::uint32_t kYellow = 0xFFF9EF4D;
inline constexpr std::uint32_t kRed = 0xFFFB2626;
inline constexpr std::uint32_t kFrozen = 0xFF47D6FF;
}  // namespace StatusColor

// The source of an indicator by its name: status_bubble_worker02 -> worker02, status_bubble_client03 ->
// client03, status_hp_client_sit01 -> client_sit01, status_hp_worker01 -> worker01; null when there is none.
KCItem* FindStatusSource(const CafeState& cafe, const std::string& indicatorName);

// Binds a placed indicator to its source and moves it there (its own offsets stay). Without a source the
// indicator is left hidden and unplaced, with a log line, so that nothing ever updates or draws it; false then.
// reads: what else it reads (KIStatSrc::Reads).
bool BindStatusSource(const CafeState& cafe, KCItem& indicator, unsigned reads, KCItem*& sourceItem,
                      KIStatSrc*& source);

// Wakes the indicators of every client and worker (the board's freeze changes what the meters show).
void WakeStatusFollowers(const CafeState& cafe);
// Wakes the indicators that compare the heroine's hands: called wherever her hands may change.
void WakeHandReaders(const CafeState& cafe);

// Whether an indicator may sleep while its reads of the source stand: its world's indicator shortcuts are on
// (WorldSettings::statusShortcuts) and the source stays where it is (the indicator follows it there every step).
bool MaySleepOverSource(const KCItem* sourceItem);

// The indicator stands where its source stands.
void FollowStatusSource(KCItem& indicator, const KCItem* sourceItem);
