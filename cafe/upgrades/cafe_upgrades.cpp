/*
 * Reads the functional and visual upgrade lists from XML, binds each entry to a slot of the
 * upgrade state, and answers which upgrades are bought, which to offer and what buying one changes
 * on the board. The bought state lives in mSurvivalStates in survival and in the shell's career
 * record otherwise. ReadUpgradeLists comes first; BindUpgradeStates then sets the café number and
 * skins that offers and ApplyUpgrade use. Entries are held by value in two vectors, so the
 * pointers handed out last only until the lists are read again.
 */
#include "cafe/upgrades/cafe_upgrades.h"

#include <utility>

#include "board/items/kc_item.h"
#include "board/world/board_world.h"
#include "cafe/items/kc_worker.h"
#include "cafe/rules/level_params.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"

namespace {

// Bounds of the text fields of an upgrade element.
constexpr std::size_t kMaxUpgradeText = 127;

const char* KindName(UpgradeKind kind)
{
    return kind == UpgradeKind::Visual ? "visual" : "functional";
}

// One element of the list; false (logged) when one of its four attributes is missing.
bool ReadUpgradeEntry(XmlNode element, UpgradeKind kind, UpgradeEntry& entry)
{
    std::string text;
    // Only name and object are checked here. The levels are checked after the text is read, so
    // that their warning can name the entry.
    for (const char* attribute : {"name", "object"}) {
        if (!XmlReadString(element, attribute, text)) {
            LogMessage("WARNING: %s upgrade without its %s; skipped", KindName(kind), attribute);
            return false;
        }
    }
    entry.kind = kind;
    entry.name = XmlReadText(element, "name", kMaxUpgradeText);
    entry.object = XmlReadText(element, "object", kMaxUpgradeText);
    if (!XmlReadInt(element, "min_level", entry.minLevel) || !XmlReadInt(element, "max_level", entry.maxLevel)) {
        LogMessage("WARNING: %s upgrade '%s' of '%s' without its min_level or max_level; skipped", KindName(kind),
                   entry.name.c_str(), entry.object.c_str());
        return false;
    }
    // Only visual entries list the board items they reskin. An object child without a name is
    // skipped silently, so a visual entry may end up with no objects and then changes no item.
    if (kind == UpgradeKind::Visual)
        for (const XmlNode object : XmlSelectNodes(element, "object"))
            if (XmlReadString(object, "name", text))
                entry.objects.push_back(XmlReadText(object, "name", kMaxUpgradeText));
    return true;
}

}  // namespace

CafeUpgrades::CafeUpgrades(CafeWorld& world) : mWorld(world) {}

void CafeUpgrades::ReadUpgradeLists(XmlNode root)
{
    // Both lists are emptied first, so reading again replaces the entries rather than adding to
    // them.
    ++mListsRead;
    mFunctional.clear();
    mVisual.clear();
    const struct {
        const char* query;
        UpgradeKind kind;
        std::vector<UpgradeEntry>& list;
    } lists[] = {{"upgrade/functional", UpgradeKind::Functional, mFunctional},
                 {"upgrade/visual", UpgradeKind::Visual, mVisual}};
    for (const auto& list : lists) {
        for (const XmlNode element : XmlSelectNodes(root, list.query)) {
            UpgradeEntry entry;
            if (ReadUpgradeEntry(element, list.kind, entry))
                list.list.push_back(std::move(entry));
        }
    }
}

int CafeUpgrades::WorkerNumber(const std::string& skin) const
{
    const auto& configs = mWorld.State().workerConfigs;
    const auto found = configs.find(skin);
    return found == configs.end() ? 0 : found->second.id;
}

KCWorker* CafeUpgrades::WorkerOf(const UpgradeEntry& entry) const
{
    if (!entry.IsWorkerEntry())
        return nullptr;
    const auto& configs = mWorld.State().workerConfigs;
    const auto found = configs.find(entry.object);
    return found == configs.end() ? nullptr : found->second.worker;
}

void CafeUpgrades::LogNoSlot(UpgradeEntry& entry, int workerNumber)
{
    // BindUpgradeState runs at every bind and in every VisualItems call; the flag on the entry
    // keeps the warning to one per entry.
    if (entry.noSlotLogged)
        return;
    entry.noSlotLogged = true;
    const char* name = entry.name.c_str();
    const char* object = entry.object.c_str();
    if (entry.kind == UpgradeKind::Visual) {
        // The checks run in order to name one cause. A visual entry gets "no group" when its
        // object is in none, else the min_level message. A functional entry gets the worker
        // message when its worker number exceeds kMaxWorkers, else "unknown".
        if (UpgradeSlots::VisualGroup(entry.object) == UpgradeSlots::kNone)
            LogMessage("WARNING: visual upgrade '%s': object '%s' is in none of the groups; it cannot be bought",
                       name, object);
        else
            LogMessage("WARNING: visual upgrade '%s' of '%s': min_level %d is outside 1..3; it cannot be bought",
                       name, object, entry.minLevel);
    } else if (workerNumber > UpgradeSlots::kMaxWorkers) {
        LogMessage("WARNING: upgrade '%s' of worker '%s': only the first %d workers have upgrades, it is number "
                   "%d; it cannot be bought",
                   name, object, UpgradeSlots::kMaxWorkers, workerNumber);
    } else {
        LogMessage("WARNING: upgrade '%s' of '%s' is none of the known upgrades; it cannot be bought", name,
                   object);
    }
}

bool CafeUpgrades::BindUpgradeState(UpgradeEntry& entry)
{
    int workerNumber = 0;
    if (entry.kind == UpgradeKind::Visual) {
        // A visual slot depends on the object and minLevel. A functional slot depends on the
        // object, the name and, for a worker entry, its worker number, which is 0 when the skin
        // has no config.
        entry.slot = UpgradeSlots::Visual(entry.object, entry.minLevel);
    } else {
        workerNumber = entry.IsWorkerEntry() ? WorkerNumber(entry.object) : 0;
        entry.slot = UpgradeSlots::Functional(entry.object, entry.name, workerNumber);
    }
    if (entry.slot == UpgradeSlots::kNone)
        LogNoSlot(entry, workerNumber);
    return IsBought(entry);
}

void CafeUpgrades::BindUpgradeStates(int cafe, const LevelParams& params)
{
    mCafe = cafe;
    mUpgradeSkin = params.upgradeSkin;
    mDefaultSkin = params.defaultSkin;
    for (UpgradeEntry& entry : mFunctional)
        BindUpgradeState(entry);
    // Functional entries are only bound. Visual entries that are bought and in this café also put
    // mUpgradeSkin on each listed item now. Items the board lacks are skipped without the error
    // that ApplyUpgrade logs.
    for (UpgradeEntry& entry : mVisual) {
        if (!BindUpgradeState(entry) || !entry.IsInCafe(cafe))
            continue;
        for (const std::string& name : entry.objects) {
            if (KCItem* item = mWorld.Board().FindItem(name)) {
                item->ApplyUpgrade(mUpgradeSkin);
                mWorld.Trace("skin %s %s", name.c_str(), mUpgradeSkin.c_str());
            }
        }
    }
}

std::map<std::string, bool> CafeUpgrades::VisualItems(int cafe)
{
    // Each item name maps to whether any entry of this café listing it is bought. For example, two
    // entries list item X and only the second is bought: X reads false, then true, and either
    // order ends true. Entries are rebound here, so the answer does not need an earlier
    // BindUpgradeStates.
    std::map<std::string, bool> items;
    for (UpgradeEntry& entry : mVisual) {
        if (!entry.IsInCafe(cafe))
            continue;
        const bool bought = BindUpgradeState(entry);
        for (const std::string& name : entry.objects)
            items[name] = items[name] || bought;
    }
    return items;
}

bool CafeUpgrades::IsBought(const UpgradeEntry& entry) const
{
    // Any slot outside 0..kCount-1 reads as not bought before either store is indexed.
    if (entry.slot < 0 || entry.slot >= UpgradeSlots::kCount)
        return false;
    if (mWorld.Rules().IsSurvival())
        return mSurvivalStates[entry.slot] != 0;
    return mWorld.Rules().GetShell().IsCareerUpgradeBought(entry.slot);
}

void CafeUpgrades::SetBought(const UpgradeEntry& entry, bool bought)
{
    if (entry.slot < 0 || entry.slot >= UpgradeSlots::kCount)
        return;
    if (mWorld.Rules().IsSurvival())
        mSurvivalStates[entry.slot] = bought ? 1 : 0;
    else
        mWorld.Rules().GetShell().SetCareerUpgradeBought(entry.slot, bought);
}

std::vector<UpgradeEntry*> CafeUpgrades::CollectOfferedUpgrades()
{
    // The kind is an int; it yields offers only when it equals one of the two UpgradeKind values.
    const int kind = mWorld.Rules().IsSurvival() ? mWorld.Rules().TakeQueuedUpgradeKind() : mWorld.Rules().GetLevelUpgradeKind();
    return CollectOfferedUpgrades(kind);
}

std::vector<UpgradeEntry*> CafeUpgrades::CollectOfferedUpgrades(int kind)
{
    std::vector<UpgradeEntry*> offers;
    std::vector<UpgradeEntry>* list = kind == static_cast<int>(UpgradeKind::Functional) ? &mFunctional
                                      : kind == static_cast<int>(UpgradeKind::Visual)   ? &mVisual
                                                                                       : nullptr;
    if (!list)
        return offers;
    for (UpgradeEntry& entry : *list) {
        // The offers are the first kMaxOffers eligible entries in list order.
        if (offers.size() >= kMaxOffers)
            break;
        // An entry without a slot could be chosen but never kept.
        if (entry.slot == UpgradeSlots::kNone || IsBought(entry) || !entry.IsInCafe(mCafe))
            continue;
        // A worker upgrade is offered only for a worker that has a config in this level and is
        // visible.
        if (entry.IsWorkerEntry()) {
            const KCWorker* worker = WorkerOf(entry);
            if (!worker || !worker->IsVisible())
                continue;
        }
        offers.push_back(&entry);
        mWorld.Trace("offer %s %s", entry.object.c_str(), entry.name.c_str());
    }
    return offers;
}

void CafeUpgrades::ApplyUpgrade(UpgradeEntry& entry, bool bought)
{
    // The store changes first, so a worker that reads HasUpgrade while it applies its skin already
    // sees the new state.
    SetBought(entry, bought);
    mWorld.Trace("%s %s %s", bought ? "buy" : "unbuy", entry.object.c_str(), entry.name.c_str());
    if (entry.kind == UpgradeKind::Visual) {
        // Selling back restores the default skin. A listed item the board lacks is logged and
        // skipped, and the other items still change.
        const std::string& skin = bought ? mUpgradeSkin : mDefaultSkin;
        for (const std::string& name : entry.objects) {
            KCItem* item = mWorld.Board().FindItem(name);
            if (!item) {
                LogMessage("ERROR: Cannot find upgrade item '%s'", name.c_str());
                continue;
            }
            item->ApplyUpgrade(skin);
            item->SendMessage(bought ? "on_upgrade" : "on_downgrade");
            mWorld.Trace("skin %s %s", name.c_str(), skin.c_str());
        }
    } else if (KCWorker* worker = WorkerOf(entry)) {
        // The worker asks HasUpgrade for its skin's kinds itself.
        worker->ApplyUpgrade(std::string());
    }
}

const UpgradeEntry* CafeUpgrades::FindUpgrade(const std::string& object, const std::string& name) const
{
    // The search is linear and covers the functional list first, so a pair present in both lists
    // resolves to the functional entry.
    for (const std::vector<UpgradeEntry>* list : {&mFunctional, &mVisual})
        for (const UpgradeEntry& entry : *list)
            if (entry.object == object && entry.name == name)
                return &entry;
    return nullptr;
}

UpgradeEntry* CafeUpgrades::FindUpgrade(const std::string& object, const std::string& name)
{
    // The entry found lives in this object's own non-const vectors.
    return const_cast<UpgradeEntry*>(std::as_const(*this).FindUpgrade(object, name));
}

bool CafeUpgrades::HasUpgrade(const std::string& object, const std::string& name) const
{
    const UpgradeEntry* entry = FindUpgrade(object, name);
    // Returns false both for an unknown pair and for an entry whose slot is out of range.
    return entry && IsBought(*entry);
}
