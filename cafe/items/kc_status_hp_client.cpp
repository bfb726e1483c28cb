#include "cafe/items/kc_status_hp_client.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/status_source.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

KCStatus_HP_Client::KCStatus_HP_Client(CafeWorld& world) : KCItem(world.Board()), mCafe(world) {}

void KCStatus_HP_Client::Activate(bool on)
{
    if (!on)
        return;
    mShown = mSource && mSource->IsActive();
    SetVisible(mShown);
    if (mBackPart)
        mBackPart->PlayAnimation(scene::animation::kIdle, false);
    mLastPoints = -1;
    mLastIcon.clear();
    NoteShownChange();
    mLastValue = 100.0f;
    mBandKnown = false;
}

void KCStatus_HP_Client::ApplyLevelPlacement(XmlNode object)
{
    KCItem::ApplyLevelPlacement(object);
    mMeterPart = FindPart(scene::part::kStatusHpClient);
    mBackPart = FindPart(scene::part::kStatusHpClientBack);
    mSmilePart = FindPart(scene::part::kStatusHpClientSmile);
    for (KCItemPart* part : {mMeterPart, mBackPart, mSmilePart})
        if (part)
            part->PreloadImages();
    BindStatusSource(mCafe.State(), *this, KIStatSrc::kReadsValue, mClientItem, mSource);
    mClient = dynamic_cast<const KCClient*>(mClientItem);
}

bool KCStatus_HP_Client::IsBoardFrozen() const
{
    return mCafe.Rules().IsFrozen();
}

void KCStatus_HP_Client::Update()
{
    KCItem::Update();
    if (!mPlaced || !mSource)
        return;
    FollowStatusSource(*this, mClientItem);

    float patience = 0.0f;
    if (mSource->IsActive() && mSource->GetValue(&patience)) {
        if (!mShown) {
            mShown = true;
            NoteShownChange();
            Show(true);
        }
        const float shown = mLastValue;
        ShowPatience(patience);
        // A freeze ends on the clock: awake through it.
        if (mBandFrozen || !MaySleepOverSource(mClientItem))
            return;
        if (mBandKnown) {
            // A waiting client's patience moves every step: it sleeps while it stays within the band, which shows
            // the same for all of it.
            mSource->WatchValue(this, mBandLow, std::nextafter(mBandHigh, -std::numeric_limits<float>::infinity()));
        } else if (patience == shown) {
            mSource->WatchValue(this, 1.0f, 0.0f);
        } else {
            return;
        }
        SleepWhileStill();
        return;
    }
    if (mShown) {
        mShown = false;
        NoteShownChange();
        Show(false);
    }
    // Without a patience to show it sleeps until the client's state or visit changes, its patience is written or a
    // freeze starts (they wake it).
    if (MaySleepOverSource(mClientItem)) {
        mSource->WatchValue(this, 1.0f, 0.0f);
        SleepWhileStill();
    }
}

void KCStatus_HP_Client::ShowPatience(float p)
{
    const ClientTuning& tuning = mCafe.State().clientTuning;
    const float g = tuning.greenLevel;
    const float y = tuning.yellowLevel;
    const float r = tuning.redLevel;
    const bool vip = mClient && mClient->IsVip();
    const bool frozen = IsBoardFrozen();
    if (mWorld.Settings().statusShortcuts && mBandKnown && p >= mBandLow && p < mBandHigh && frozen == mBandFrozen &&
        vip == mBandVip && g == mBandTuning[0] && y == mBandTuning[1] && r == mBandTuning[2]) {
        // The last patience shown lies in the same band: no test below answers otherwise.
        if (mMeterPart)
            mMeterPart->SetTint(mMeterColor);
        mLastValue = p;
        return;
    }
    // The limits the tests below compare with: green, its two upper thirds, yellow, its upper half, red.
    const float limits[6] = {g, g + (100.0f - g) * 2.0f / 3.0f, g + (100.0f - g) / 3.0f, y, y + (g - y) / 2.0f, r};

    // The meter's bands include their lower limit, unlike the client's own bands.
    const char* icon = nullptr;
    int points = 0;
    if (p >= g) {
        icon = scene::animation::kGreenidle;
        mMeterColor = StatusColor::kGreen;
        points = p >= limits[1] ? 6 : p >= limits[2] ? 5 : 4;
    } else if (p >= y) {
        icon = scene::animation::kYellowidle;
        mMeterColor = StatusColor::kYellow;
        points = p >= limits[4] ? 3 : 2;
    } else {
        icon = scene::animation::kRedidle;
        mMeterColor = StatusColor::kRed;
        points = p >= r ? 1 : 0;
    }
    if (frozen) {
        icon = scene::animation::kFreezeidle;
        mMeterColor = StatusColor::kFrozen;
    }
    if (mMeterPart)
        mMeterPart->SetTint(mMeterColor);

    // It blinks while the patience is below the red limit. Exactly at the limit it does not, and a patience
    // passing through that value still starts and stops the blinking.
    if (mLastValue >= r && p < r)
        SendMessage("on_blink_hp");
    if (mLastValue < r && p >= r)
        SendMessage("off_blink_hp");

    if (points != mLastPoints) {
        mLastPoints = points;
        NoteShownChange();
        char anim[32];
        std::snprintf(anim, sizeof anim, "point0%didle", points);
        if (mMeterPart)
            mMeterPart->PlayAnimation(anim, false);
    }
    // The face is "vip_" and the icon for a VIP; compared in place, as it stays the same most steps.
    const std::string_view prefix = vip ? "vip_" : "";
    const std::string_view face(icon);
    if (mLastIcon.size() != prefix.size() + face.size() || !mLastIcon.starts_with(prefix) ||
        !mLastIcon.ends_with(face)) {
        std::string smile;
        smile.append(prefix).append(face);
        if (mSmilePart)
            mSmilePart->PlayAnimation(smile.c_str(), false);
        mLastIcon = smile;
        NoteShownChange();
    }
    mLastValue = p;
    mBandFrozen = frozen;
    mBandVip = vip;
    mBandTuning[0] = g;
    mBandTuning[1] = y;
    mBandTuning[2] = r;
    NoteBand(p, limits);
}

void KCStatus_HP_Client::NoteBand(float p, const float (&limits)[6])
{
    // Each limit at or below p stays so for any patience from the highest of them up to the lowest limit above
    // p; a limit that is not a number answers no for every patience. A patience that is not a number has no band.
    mBandKnown = !std::isnan(p);
    mBandLow = -std::numeric_limits<float>::infinity();
    mBandHigh = std::numeric_limits<float>::infinity();
    for (const float limit : limits) {
        if (limit <= p)
            mBandLow = std::max(mBandLow, limit);
        else if (limit > p)
            mBandHigh = std::min(mBandHigh, limit);
    }
}
