#include "harness/place_aims.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "board/items/kc_pick_item.h"
#include "board/world/board_world.h"

namespace {

// The spacing of the points tried when the middle of a region does not take the click.
constexpr int kGrid = 4;
// A middle this far from every border is taken as it is.
constexpr float kDeepEnough = 12.0f;

// The place the board's hover gives the point: the last by name whose region takes it (as UpdateHover walks them).
const KCPickItem* PlaceAt(const BoardWorld& world, Plix::Point point)
{
    const auto& places = world.PickItems();
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        if (it->second->IsPickable(it->second->HitTest(point)))
            return it->second;
    }
    return nullptr;
}

float SegmentDistance(Plix::Point p, Plix::Point a, Plix::Point b)
{
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    const float px = static_cast<float>(p.x - a.x);
    const float py = static_cast<float>(p.y - a.y);
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp((px * dx + py * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - t * dx, py - t * dy);
}

// The distance from the point to the nearest border of any region it could cross into: its own and those of
// the places that take clicks (a border of another place is where a click may start to go there).
float Depth(const BoardWorld& world, const KCPickItem& place, Plix::Point point)
{
    float depth = INFINITY;
    for (const auto& [name, other] : world.PickItems()) {
        if (other != &place && !other->IsPickable(true))
            continue;
        const std::vector<Plix::Point>& outline = other->GetRegion().GetPoints();
        for (std::size_t i = 0; i < outline.size(); ++i)
            depth = std::min(depth, SegmentDistance(point, outline[i], outline[(i + 1) % outline.size()]));
    }
    return depth;
}

// A point is the place's when the hover gives it the place, or, for a place that takes no clicks now, when
// nothing that does lies there and its own region holds it.
bool Reaches(const BoardWorld& world, const KCPickItem& place, Plix::Point point)
{
    const KCPickItem* at = PlaceAt(world, point);
    return at == &place || (!at && place.HitTest(point));
}

}  // namespace

bool PlaceAims::Find(const BoardWorld& world, const KCPickItem& place, PlaceAim& aim)
{
    Refresh(world);
    return FindFresh(world, place, aim);
}

bool PlaceAims::FindFresh(const BoardWorld& world, const KCPickItem& place, PlaceAim& aim)
{
    if (const auto known = mAims.find(&place); known != mAims.end()) {
        if (known->second)
            aim = *known->second;
        return known->second.has_value();
    }
    const std::vector<Plix::Point>& outline = place.GetRegion().GetPoints();
    bool found = false;
    if (!outline.empty()) {
        Plix::Point low = outline.front();
        Plix::Point high = outline.front();
        for (Plix::Point p : outline) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        const Plix::Point middle{(low.x + high.x) / 2, (low.y + high.y) / 2};
        float best = -1.0f;
        if (Reaches(world, place, middle)) {
            best = Depth(world, place, middle);
            aim.at = middle;
        }
        // The deepest point of the grid when the middle is off the place or near its border.
        const bool middleWillDo = best >= kDeepEnough;
        for (int y = low.y; !middleWillDo && y <= high.y; y += kGrid) {
            for (int x = low.x; x <= high.x; x += kGrid) {
                const Plix::Point point{x, y};
                if (!Reaches(world, place, point))
                    continue;
                const float depth = Depth(world, place, point);
                if (depth > best) {
                    best = depth;
                    aim.at = point;
                }
            }
        }
        found = best >= 0.0f;
        aim.reach = found ? std::max(0, static_cast<int>(best) - 1) : 0;
    }
    mAims[&place] = found ? std::optional<PlaceAim>(aim) : std::nullopt;
    return found;
}

void PlaceAims::Refresh(const BoardWorld& world)
{
    // A world's places come with its items and leave with them (they are listed as they load and unload): while
    // its generation of items lasts, only whether each takes clicks can change, and that is compared in place.
    // Whether a place takes clicks follows what the items count among their shown changes (whether it is placed
    // and shown; their moves are counted apart): while that count stands, the comparison is left out.
    const auto& places = world.PickItems();
    const std::uint64_t changes = KCItem::AnyShownChanges();
    bool same = mWorldGeneration == world.ItemsGeneration() && mTaking.size() == places.size();
    if (same && changes == mTakingChanges)
        return;
    mTakingChanges = changes;
    for (std::size_t i = 0; same && i < mTaking.size(); ++i)
        same = mTaking[i].second == mTaking[i].first->IsPickable(true);
    if (same)
        return;
    mWorldGeneration = world.ItemsGeneration();
    mTaking.clear();
    for (const auto& [name, place] : places)
        mTaking.emplace_back(place, place->IsPickable(true));
    mAims.clear();
    mGeneration = NextGeneration();
}

std::uint64_t PlaceAims::NextGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
