#include "cafe/items/kc_status_hp_worker.h"

#include <cmath>
#include <cstdio>

#include "board/items/kc_item_part.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/status_source.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"

KCStatus_HP_Worker::KCStatus_HP_Worker(CafeWorld& world) : KCItem(world.Board()), mCafe(world) {}

void KCStatus_HP_Worker::Activate(bool on)
{
    // Without a worker it stays hidden.
    if (!on || !mSource)
        return;
    Show(true);
    float value = 0.0f;
    if (mSource->GetValue(&value))
        mLastValue = value;
    mLastPoints = -1;
    NoteShownChange();
}

void KCStatus_HP_Worker::ApplyLevelPlacement(XmlNode object)
{
    KCItem::ApplyLevelPlacement(object);
    mMeterPart = FindPart("status_hp_worker");
    mBackPart = FindPart("status_hp_worker_back");
    for (KCItemPart* part : {mMeterPart, mBackPart})
        if (part)
            part->PreloadImages();
    if (BindStatusSource(mCafe.State(), *this, mWorkerItem, mSource))
        SetVisible(true);
}

bool KCStatus_HP_Worker::IsBoardFrozen() const
{
    return mCafe.Rules().IsFrozen();
}

int KCStatus_HP_Worker::PointsFor(float tidiness)
{
    const float points = std::ceil(tidiness / kValuePerPoint);
    // Also keeps a value that is not a number off the record names.
    if (!(points > 0.0f))
        return 0;
    return points >= kMaxPoints ? kMaxPoints : static_cast<int>(points);
}

void KCStatus_HP_Worker::Update()
{
    KCItem::Update();
    if (!mPlaced || !mSource)
        return;
    FollowStatusSource(*this, mWorkerItem);
    float tidiness = 0.0f;
    if (!(mVisible && mSource->GetValue(&tidiness)))
        return;
    const float shown = mLastValue;
    ShowTidiness(tidiness);
    // Shown again with the same tidiness it would show the same: it sleeps until the worker's tidiness changes or
    // a freeze starts (they wake it). A working worker's tidiness moves every step, and a freeze ends on the
    // clock: awake through either.
    if (tidiness == shown && MaySleepOverSource(mWorkerItem) && !IsBoardFrozen())
        SleepWhileStill();
}

void KCStatus_HP_Worker::ShowTidiness(float t)
{
    if (mBackPart)
        mBackPart->PlayAnimation("idle", false);
    if (!mMeterPart)
        return;

    const WorkerTuning& tuning = mCafe.State().workerTuning;
    const int points = PointsFor(t);
    if (IsBoardFrozen())
        mMeterColor = StatusColor::kFrozen;
    else if (t > tuning.greenLevel)
        mMeterColor = StatusColor::kGreen;
    else if (t > tuning.yellowLevel)
        mMeterColor = StatusColor::kYellow;
    else
        mMeterColor = StatusColor::kRed;
    mMeterPart->SetTint(mMeterColor);

    const float r = tuning.redLevel;
    // It blinks while the tidiness is at or below the red limit: leaving that range from exactly the limit
    // stops the blinking too.
    if (mLastValue > r && t <= r)
        SendMessage("on_blink_hp");
    if (mLastValue <= r && t > r)
        SendMessage("off_blink_hp");
    mLastValue = t;
    if (points != mLastPoints) {
        mLastPoints = points;
        NoteShownChange();
        char anim[32];
        std::snprintf(anim, sizeof anim, "point%02didle", points);
        mMeterPart->PlayAnimation(anim, false);
    }
}
