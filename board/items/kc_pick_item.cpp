/*
 * Implements the clickable item: Load registers it with the world and reads pair-item names, names
 * of pick items lying on top, stand points and extra region points; ApplyLevelPlacement later
 * turns those names into items. HitTest asks the polygon region first, then each pick item on top
 * of it. SetHover spreads a hover to the place owner and pair items, with a thread-local flag
 * stopping the spread from going further. Activate finds the checkmark parts, which ShowCheckmark
 * and HideCheckmark then use as a stack.
 */
#include "board/items/kc_pick_item.h"

#include <algorithm>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// True while a hover spreads from the item the board told: the items it reaches only take the hover themselves,
// so pair items naming each other are told once.
thread_local bool gSpreadingHover = false;

}  // namespace

KCPickItem::KCPickItem(BoardWorld& world) : KCItem(world) {}
KCPickItem::~KCPickItem() = default;

void KCPickItem::Activate(bool on)
{
    KCItem::Activate(on);
    if (!on)
        return;
    for (int n = 0; n < kCheckmarks; ++n) {
        // A missing n-th part leaves null here, and ShowCheckmark and HideCheckmark skip that
        // slot.
        mCheckmarks[n] = FindPart("checkmark", n);
        mCheckmarkShown[n] = false;
        if (mCheckmarks[n]) {
            mCheckmarks[n]->SetVisible(false);
            mCheckmarks[n]->PlayAnimation(scene::animation::kIdle, false);
        }
    }
}

void KCPickItem::SetHover(Plix::Point point, bool hovered)
{
    KCItem::SetHover(point, hovered);
    // Set, this call is itself part of a spread, so the item only takes the hover.
    if (gSpreadingHover)
        return;
    gSpreadingHover = true;
    KCItem* owner = mWorld.FindPlaceOwner(this);
    // The item as its own place owner is not told again, and a pair equal to the owner is skipped
    // below, so each is told once.
    if (owner == this)
        owner = nullptr;
    if (owner)
        owner->SetHover(point, hovered);
    for (KCItem* pair : mPairItems) {
        if (pair != this && pair != owner)
            pair->SetHover(point, hovered);
    }
    gSpreadingHover = false;
}

void KCPickItem::ApplyLevelPlacement(XmlNode object)
{
    KCItem::ApplyLevelPlacement(object);
    // A name the world does not find is dropped silently, so the lists can be shorter than the
    // names read.
    for (const std::string& name : mPairNames) {
        if (KCItem* item = mWorld.FindItem(name))
            mPairItems.push_back(item);
    }
    for (const std::string& name : mPickNames) {
        if (KCPickItem* item = mWorld.FindPickItem(name))
            mPickItems.push_back(item);
    }
}

void KCPickItem::ReleaseImages()
{
    KCItem::ReleaseImages();
    // The names go too, so a later ApplyLevelPlacement finds nothing unless Load reads them again.
    mPickNames.clear();
    mPickItems.clear();
    mPairNames.clear();
    mPairItems.clear();
}

void KCPickItem::Load(XmlNode object)
{
    KCItem::Load(object);
    mWorld.AddPickItem(this);
    XmlForEachNode(object, "select_block", [this](XmlNode element) {
        std::string name = XmlReadText(element, "pair_item", 127);
        if (!name.empty())
            mPairNames.push_back(std::move(name));
        return true;
    });
    XmlForEachNode(object, "picks", [this](XmlNode element) {
        std::string name = XmlReadText(element, "pick", 259);
        if (!name.empty())
            mPickNames.push_back(std::move(name));
        return true;
    });
    XmlForEachNode(object, "point", [this](XmlNode element) {
        StandPoint point{XmlReadText(element, "owner", 127), XmlReadText(element, "direction", 127), {}};
        XmlReadInt(element, "offs_x", point.offset.x);
        XmlReadInt(element, "offs_y", point.offset.y);
        mStandPoints.push_back(std::move(point));
        return true;
    });
    // The points read are appended to any the region already has, so a second Load extends the
    // outline rather than replacing it.
    std::vector<Plix::Point> points = mRegion.GetPoints();
    const std::vector<Plix::Point> read = ParseRegionPoints(XmlReadText(object, "rgn", 2047));
    points.insert(points.end(), read.begin(), read.end());
    mRegion = PolygonRegion(std::move(points));
}

void KCPickItem::Unload()
{
    mWorld.RemovePickItem(this);
    KCItem::Unload();
}

bool KCPickItem::HitTest(Plix::Point point) const
{
    std::vector<const KCPickItem*> path;
    return HitTest(point, path);
}

bool KCPickItem::HitTest(Plix::Point point, std::vector<const KCPickItem*>& path) const
{
    if (!mRegion.Contains(point))
        return false;
    // The path holds the chain under test; popping it afterwards lets sibling picks revisit items
    // on other branches.
    path.push_back(this);
    bool hit = true;
    for (const KCPickItem* pick : mPickItems) {
        if (std::find(path.begin(), path.end(), pick) != path.end())
            continue;
        // A pick covers this item only where it is itself hit. Example: A lists B, B lists C, and
        // the point lies in all three: C hits, so B does not, so A does.
        if (pick->IsPlaced() && pick->IsVisible() && pick->HitTest(point, path)) {
            hit = false;
            break;
        }
    }
    path.pop_back();
    return hit;
}

void KCPickItem::ShowCheckmark()
{
    for (int n = 0; n < kCheckmarks; ++n) {
        // IsShown is also false while the owner is hidden, so such a checkmark counts as free.
        if (mCheckmarks[n] && !mCheckmarks[n]->IsShown()) {
            mCheckmarks[n]->Show(true);
            mCheckmarkShown[n] = true;
            return;
        }
    }
    LogMessage("Warning: object <%s> is over clicked... oh... slowly, please!", mName.c_str());
}

void KCPickItem::HideCheckmark()
{
    // Searching from the last slot down hides the most recently shown checkmark first.
    for (int n = kCheckmarks - 1; n >= 0; --n) {
        if (mCheckmarkShown[n]) {
            if (mCheckmarks[n])
                mCheckmarks[n]->Show(false);
            mCheckmarkShown[n] = false;
            return;
        }
    }
}

bool KCPickItem::GetStandPoint(const std::string& walker, Plix::Point& offset, std::string& direction) const
{
    for (const StandPoint& point : mStandPoints) {
        if (point.owner == walker) {
            offset = point.offset;
            direction = point.direction;
            return true;
        }
    }
    return false;
}
