#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cafe/upgrades/upgrade_entry.h"
#include "cafe/upgrades/upgrade_slots.h"
#include "engine/xml/xml_node.h"

class CafeWorld;
class KCWorker;
struct LevelParams;

// The café's upgrades: the two lists read from the configuration, the binding of each entry to its bought flag
// at level load, the offers the picker shows and the buying and un-buying of an entry with its effect on the
// scene. The flags are the current profile's in the career (through the rules' shell) and its own in
// survival. The café board owns the one instance and forwards its upgrade operations here.
//
// ReadUpgradeLists runs on the start-up loading thread and BindUpgradeStates on the level-loader thread while no
// level plays; everything else on the main thread.
class CafeUpgrades {
public:
    static constexpr std::size_t kMaxOffers = 6;

    // world: the café's world, whose rules decide survival and the kind offered.
    explicit CafeUpgrades(CafeWorld& world);

    // Survival's flags: none bought (every survival level starts so).
    void ClearSurvivalStates() { mSurvivalStates.fill(0); }

    // Every upgrade/functional and upgrade/visual element of the configuration's root, in document order. An
    // element without its name, object, min_level or max_level is skipped (logged).
    void ReadUpgradeLists(XmlNode root);
    const std::vector<UpgradeEntry>& GetFunctional() const { return mFunctional; }
    const std::vector<UpgradeEntry>& GetVisual() const { return mVisual; }
    // How many times the lists were read: an entry found before stands where it was while this stays.
    std::uint64_t GetListsRead() const { return mListsRead; }

    // At level load, for the level's café and skins: every entry bound to its slot; the items of each bought
    // visual entry offered in this café take the upgraded skin (no message). The worker configurations must be
    // read and the level's items placed.
    void BindUpgradeStates(int cafe, const LevelParams& params);
    // Binds the entry's slot; its flag.
    bool BindUpgradeState(UpgradeEntry& entry);
    // The items of the café's visual entries, each with whether one of its entries is bought (the entries bound
    // first): the items a day may show in the upgraded skin.
    std::map<std::string, bool> VisualItems(int cafe);

    // The offers of the kind due now: survival takes the first queued kind from the rules, the career the
    // level's kind.
    std::vector<UpgradeEntry*> CollectOfferedUpgrades();
    // Up to six entries of the kind (1 functional, 2 visual) in list order that are not bought, are offered in
    // the level's café and can be bought at all; a worker's entry only while that worker is in the level and
    // visible.
    std::vector<UpgradeEntry*> CollectOfferedUpgrades(int kind);

    // Sets the entry's flag and shows it: a visual entry's items change skin and hear "on_upgrade" or
    // "on_downgrade"; a worker's entry has the worker take its upgraded values again.
    void ApplyUpgrade(UpgradeEntry& entry, bool bought);
    // The flag of the first functional, then visual, entry of that object and name; false without one.
    bool HasUpgrade(const std::string& object, const std::string& name) const;
    // That entry, or null.
    UpgradeEntry* FindUpgrade(const std::string& object, const std::string& name);
    const UpgradeEntry* FindUpgrade(const std::string& object, const std::string& name) const;
    bool IsBought(const UpgradeEntry& entry) const;

    int GetCafe() const { return mCafe; }

private:
    void SetBought(const UpgradeEntry& entry, bool bought);
    // The worker of a worker's entry in the current level, or null.
    KCWorker* WorkerOf(const UpgradeEntry& entry) const;
    // The position of the skin's record among the configured workers (1-based), 0 without one.
    int WorkerNumber(const std::string& skin) const;
    static void LogNoSlot(UpgradeEntry& entry, int workerNumber);

    CafeWorld& mWorld;
    std::array<uint8_t, UpgradeSlots::kCount> mSurvivalStates{};
    std::vector<UpgradeEntry> mFunctional;
    std::vector<UpgradeEntry> mVisual;
    std::uint64_t mListsRead = 0;
    int mCafe = 0;
    std::string mUpgradeSkin;
    std::string mDefaultSkin;
};
