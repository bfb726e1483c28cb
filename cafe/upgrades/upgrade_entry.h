#pragma once

#include <string>
#include <vector>

// The two lists of upgrades: functional ones change how a worker, the heroine or the coin bonus performs, visual
// ones the skin of a group of café objects.
enum class UpgradeKind : int { None = 0, Functional = 1, Visual = 2 };

// "func" is a functional upgrade (1), "vis" a visual one (2); anything else none (0).
inline int UpgradeKindOf(const std::string& text)
{
    if (text == "func")
        return static_cast<int>(UpgradeKind::Functional);
    if (text == "vis")
        return static_cast<int>(UpgradeKind::Visual);
    return static_cast<int>(UpgradeKind::None);
}

// One upgrade of the configuration (cfg/cfg.xml upgrade/functional or upgrade/visual).
struct UpgradeEntry {
    // Functional: the kind "money", "speed" or "tidiness"; visual: a free name for texts and pictures.
    std::string name;
    // Functional: "bonus", "boss" or a worker's skin; visual: the group prefix ("floor", "bar", ...).
    std::string object;
    // Visual: the items whose skin changes.
    std::vector<std::string> objects;
    UpgradeKind kind = UpgradeKind::Functional;
    // The cafés (1..3) in which the entry is offered and applied.
    int minLevel = 0;
    int maxLevel = 0;
    // The entry's bought flag among the upgrade states, bound at level load; -1: none (its flag reads false).
    int slot = -1;
    // Why it has no slot has been logged once.
    bool noSlotLogged = false;

    bool IsInCafe(int cafe) const { return minLevel <= cafe && cafe <= maxLevel; }
    // A functional entry for one of the workers (neither the coin bonus nor the heroine).
    bool IsWorkerEntry() const
    {
        return kind == UpgradeKind::Functional && object != "bonus" && object != "boss";
    }
};
