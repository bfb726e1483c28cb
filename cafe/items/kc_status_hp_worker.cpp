#include "cafe/items/kc_status_hp_worker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>

#include "board/items/kc_item_part.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/status_source.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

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
    mMeterPart = FindPart(scene::part::kStatusHpWorker);
    mBackPart = FindPart(scene::part::kStatusHpWorkerBack);
    for (KCItemPart* part : {mMeterPart, mBackPart})
        if (part)
            part->PreloadImages();
    if (BindStatusSource(mCafe.State(), *this, KIStatSrc::kReadsValue, mWorkerItem, mSource))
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
    // A freeze ends on the clock: awake through it.
    if (!MaySleepOverSource(mWorkerItem) || IsBoardFrozen())
        return;
    // A working or resting worker's tidiness moves every step: the meter sleeps while it stays within the values
    // that show as this one, until a write leaves them or a freeze starts (they wake it).
    float low = 0.0f;
    float high = 0.0f;
    if (SameShowRange(tidiness, low, high))
        mSource->WatchValue(this, low, high);
    else if (tidiness == shown)
        mSource->WatchValue(this, 1.0f, 0.0f);
    else
        return;
    SleepWhileStill();
}

bool KCStatus_HP_Worker::SameShowRange(float t, float& low, float& high) const
{
    if (std::isnan(t))
        return false;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto up = [](float v, int steps) {
        while (steps-- > 0)
            v = std::nextafter(v, kInfinity);
        return v;
    };
    const auto down = [](float v, int steps) {
        while (steps-- > 0)
            v = std::nextafter(v, -kInfinity);
        return v;
    };
    // The points rise with the tidiness: every value between two that show the same points shows them too. The
    // edges of a point lie near multiples of 8.333333 as the division rounds them: a guess a few steps inside
    // each, kept when it shows the points and holds t between (t itself always does).
    const int points = PointsFor(t);
    low = -kInfinity;
    high = kInfinity;
    if (points > 0) {
        const float guess = up(static_cast<float>(points - 1) * kValuePerPoint, 2);
        low = guess <= t && PointsFor(guess) == points ? guess : t;
    }
    if (points < kMaxPoints) {
        const float guess = points == 0 ? 0.0f : down(static_cast<float>(points) * kValuePerPoint, 2);
        high = guess >= t && PointsFor(guess) == points ? guess : t;
    }
    // The colour's limits and the blinking's: the same answer on one side of each. A limit that is not a number
    // answers the same for every value.
    const WorkerTuning& tuning = mCafe.State().workerTuning;
    for (const float limit : {tuning.greenLevel, tuning.yellowLevel}) {
        if (std::isnan(limit))
            continue;
        if (t > limit)
            low = std::max(low, up(limit, 1));
        else
            high = std::min(high, limit);
    }
    const float r = tuning.redLevel;
    if (!std::isnan(r)) {
        if (t <= r)
            high = std::min(high, r);
        else
            low = std::max(low, up(r, 1));
    }
    return true;
}

void KCStatus_HP_Worker::ShowTidiness(float t)
{
    if (mBackPart)
        mBackPart->PlayAnimation(scene::animation::kIdle, false);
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
        std::snprintf(anim, sizeof anim, scene::animation::kPointNidle, points);
        mMeterPart->PlayAnimation(anim, false);
    }
}
