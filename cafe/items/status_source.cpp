/*
 * Finds the client or worker an indicator belongs to by swapping its name prefix, binds the
 * indicator to it as a follower, and wakes followers. KIStatSrc keeps a list of followers, each
 * with its read flags and a value band. NoteQuietRange intersects the bands of the value readers,
 * and WakeValueReaders wakes only readers whose band a value leaves. BindStatusSource needs the
 * name registries filled first; it registers the follower, then moves the indicator onto its
 * source.
 */
#include "cafe/items/status_source.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "board/items/kc_item.h"
#include "board/world/board_world.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/engine_log.h"

namespace {

// One rename rule: an indicator name starting with `indicator` gets that prefix replaced by
// `source`, and is looked up among workers or clients.
struct StatusSourcePrefix {
    const char* indicator;
    const char* source;
    bool worker;
};

// The first matching prefix wins; none of these is a prefix of another, so the order does not
// change the result.
constexpr StatusSourcePrefix kStatusSourcePrefixes[] = {
    {"status_bubble_worker", "worker", true},
    {"status_bubble_client", "client", false},
    {"status_hp_client", "client", false},
    {"status_hp_worker", "worker", true},
};

template <class Map>
KCItem* FindInRegistry(const Map& registry, const std::string& name)
{
    const auto found = registry.find(name);
    return found != registry.end() ? found->second : nullptr;
}

}  // namespace

KCItem* FindStatusSource(const CafeState& cafe, const std::string& indicatorName)
{
    for (const StatusSourcePrefix& prefix : kStatusSourcePrefixes) {
        if (!indicatorName.starts_with(prefix.indicator))
            continue;
        // Example: "status_hp_client_sit01" matches "status_hp_client" and becomes "client" +
        // "_sit01" = "client_sit01".
        const std::string name = prefix.source + indicatorName.substr(std::strlen(prefix.indicator));
        // The registries the clients and workers enter themselves into when they load, before any placement.
        return prefix.worker ? FindInRegistry(cafe.workersByName, name) : FindInRegistry(cafe.clientsByName, name);
    }
    return nullptr;
}

bool BindStatusSource(const CafeState& cafe, KCItem& indicator, unsigned reads, KCItem*& sourceItem,
                      KIStatSrc*& source)
{
    sourceItem = FindStatusSource(cafe, indicator.GetName());
    // An unknown name and a registry entry that is not a KIStatSrc both end up null here and take
    // the failure branch.
    source = dynamic_cast<KIStatSrc*>(sourceItem);
    if (!source) {
        sourceItem = nullptr;
        LogMessage("ERROR: status item %s has no client or worker to show", indicator.GetName().c_str());
        indicator.SetVisible(false);
        indicator.SetPlaced(false);
        return false;
    }
    source->AddFollower(&indicator, reads);
    FollowStatusSource(indicator, sourceItem);
    return true;
}

void KIStatSrc::AddFollower(KCItem* follower, unsigned reads)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // A follower added twice keeps its single entry and its band; only its read flags are
    // replaced.
    const auto found = std::ranges::find(mFollowers, follower, &Follower::item);
    if (found != mFollowers.end())
        found->reads = reads;
    else
        mFollowers.push_back({follower, reads, kInfinity, -kInfinity});
    NoteQuietRange();
}

void KIStatSrc::NoteQuietRange()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    mQuietLow = -kInfinity;
    mQuietHigh = kInfinity;
    for (const Follower& follower : mFollowers) {
        if (!(follower.reads & kReadsValue))
            continue;
        // A limit that is not a number leaves the follower's range empty: so does it the whole range.
        if (!(follower.low <= follower.high)) {
            // 0 above -1 makes the quiet range empty, so no value counts as quiet.
            mQuietLow = 0.0f;
            mQuietHigh = -1.0f;
            return;
        }
        // Example: bands [0, 10] and [5, 20] leave a quiet range of [5, 10].
        mQuietLow = std::max(mQuietLow, follower.low);
        mQuietHigh = std::min(mQuietHigh, follower.high);
    }
}

void KIStatSrc::WakeFollowers() const
{
    ++mFollowerWakes;
    for (const Follower& follower : mFollowers)
        follower.item->WakeRules();
}

void KIStatSrc::WakeValueReaders(float value) const
{
    for (const Follower& follower : mFollowers)
        if ((follower.reads & kReadsValue) && !(value >= follower.low && value <= follower.high))
            follower.item->WakeRules();
}

void KIStatSrc::WatchValue(const KCItem* follower, float low, float high)
{
    const auto found = std::ranges::find(mFollowers, follower, &Follower::item);
    // A follower that was never added is ignored.
    if (found != mFollowers.end()) {
        found->low = low;
        found->high = high;
        NoteQuietRange();
    }
}

void KIStatSrc::WakeHandReaders() const
{
    ++mFollowerWakes;
    for (const Follower& follower : mFollowers)
        if (follower.reads & kReadsHands)
            follower.item->WakeRules();
}

bool MaySleepOverSource(const KCItem* sourceItem)
{
    // A null source never allows sleep.
    return sourceItem && sourceItem->World().Settings().statusShortcuts && !sourceItem->IsMovable();
}

void WakeStatusFollowers(const CafeState& cafe)
{
    for (const auto& [name, client] : cafe.clientsByName)
        client->WakeFollowers();
    for (const auto& [name, worker] : cafe.workersByName)
        worker->WakeFollowers();
}

void WakeHandReaders(const CafeState& cafe)
{
    for (const auto& [name, client] : cafe.clientsByName)
        client->WakeHandReaders();
    for (const auto& [name, worker] : cafe.workersByName)
        worker->WakeHandReaders();
}

void FollowStatusSource(KCItem& indicator, const KCItem* sourceItem)
{
    if (sourceItem)
        indicator.SetPosition(sourceItem->GetPosition());
}
