/*
 * Maps an upgrade to the index of its bought flag: fixed slots for the coin bonus and the heroine,
 * a worker's from its number, and a visual one from its café and group.
 */
#include "cafe/upgrades/upgrade_slots.h"

namespace UpgradeSlots {

namespace {

constexpr int kMinCafe = 1;
constexpr int kMaxCafe = 3;
constexpr int kCafeStride = 5;

struct VisualGroupRow {
    const char* prefix;
    int slot;
};
constexpr VisualGroupRow kVisualGroups[] = {
    {"floor", 9}, {"bar", 11}, {"client_table", 13}, {"worker_table", 10}, {"decor", 12}};

}  // namespace

int Functional(const std::string& object, const std::string& name, int workerNumber)
{
    if (object == "bonus" && name == "money")
        return kCoinMoney;
    if (object == "boss" && name == "speed")
        return kHeroineSpeed;
    // The bonus and heroine match first and need no worker number; worker 3's speed lands at 3 + 5
    // = 8.
    if (workerNumber < 1 || workerNumber > kMaxWorkers)
        return kNone;
    if (name == "tidiness")
        return workerNumber - 1;
    if (name == "speed")
        return workerNumber + 5;
    return kNone;
}

int VisualGroup(const std::string& object)
{
    for (const VisualGroupRow& row : kVisualGroups)
        if (object.starts_with(row.prefix))
            return row.slot;
    return kNone;
}

int Visual(const std::string& object, int minLevel)
{
    const int group = VisualGroup(object);
    if (group == kNone || minLevel < kMinCafe || minLevel > kMaxCafe)
        return kNone;
    // A bar item in café 2 gets 2 × 5 + 11 = 21.
    return minLevel * kCafeStride + group;
}

}  // namespace UpgradeSlots
