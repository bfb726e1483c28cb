/*
 * Runs a two-state station: activation sets it idle, SetState plays idle for 0 or activation for
 * 1, and the end of any of its animations sets it back to 0.
 */
#include "cafe/items/kc_station_item.h"

#include "cafe/world/cafe_world.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

KCStationItem::KCStationItem(CafeWorld& world) : KCPickItem(world.Board()), mCafe(world) {}

void KCStationItem::Activate(bool on)
{
    KCPickItem::Activate(on);
    if (on)
        SetState(0);
}

void KCStationItem::SetState(int state)
{
    if (mChangingState || (state != 0 && state != 1))
        return;
    mChangingState = true;
    SetAnimation(state == 0 ? scene::animation::kIdle : scene::animation::kActivation, false);
    mState = state;
    mChangingState = false;
}

void KCStationItem::OnAnimEnd(KCItemPart* part, const std::string& anim)
{
    KCPickItem::OnAnimEnd(part, anim);
    SetState(0);
}
