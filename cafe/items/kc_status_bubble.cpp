#include "cafe/items/kc_status_bubble.h"

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_worker.h"
#include "cafe/items/status_source.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/anm/kc_anim_controller.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

constexpr const char* kBubbleScandal = "scandal";

}  // namespace

KCStatus_Bubble::KCStatus_Bubble(CafeWorld& world) : KCItem(world.Board()), mCafe(world) {}

void KCStatus_Bubble::Activate(bool on)
{
    if (!on)
        return;
    mReadKeyed = false;
    mProgressOnly = false;
    mShown = false;
    mShake = false;
    mHighlight = false;
    NoteShownChange();
    SetVisible(false);
}

void KCStatus_Bubble::ApplyLevelPlacement(XmlNode object)
{
    KCItem::ApplyLevelPlacement(object);
    mBubblePart = FindPart(scene::part::kStatusBubble);
    mProductionPart = FindPart("status_production");
    mReadKeyed = false;
    mProgressOnly = false;
    BindStatusSource(mCafe.State(), *this, KIStatSrc::kReadsHands, mSourceItem, mSource);
    // Asked every step: the name and the source's class are settled here.
    mWorkerSource = NameStartsWith("status_bubble_worker") ? dynamic_cast<KCWorker*>(mSourceItem) : nullptr;
}

void KCStatus_Bubble::Update()
{
    KCItem::Update();
    if (!mPlaced || !mSource)
        return;
    FollowStatusSource(*this, mSourceItem);
    if (mProgressOnly && mSource->FollowerWakes() == mSeenWakes && mVisible && mShown &&
        mWorld.Heroine() == mHeroineItem && mWorld.Settings().statusShortcuts) {
        // What the rest of the step reads stands: it would find the same and change nothing.
        if (ShowWorkProgress()) {
            mProgressOnly = false;
            if (MaySleepOverSource(mSourceItem))
                SleepWhileStill();
        }
        return;
    }
    mProgressOnly = false;

    ReadSource();
    const std::string& text = mReadText;
    const bool active = mReadActive;
    if (!(mVisible && mShown)) {
        if (active && !mVisible) {
            mShown = true;
            Show(true);
            Refresh(text);
        } else if (!active && !mVisible && MaySleepOverSource(mSourceItem)) {
            // Hidden over an idle source it waits for the source's state to change (which wakes it).
            SleepWhileStill();
        }
        return;
    }

    const bool scandal = mReadScandal;
    const bool changed = text != mLastText && !scandal;
    if (!active || changed) {
        mShown = false;
        SendMessage("hide_product_highlight");
        SendMessage("shake_stop");
        mShake = false;
        mHighlight = false;
        NoteShownChange();
        Show(false);
        // Hidden, it comes back in a later frame with the new text; highlighting it now would only flash the
        // old product's highlight on the new picture.
        return;
    }

    // A worker's progress moves every step while it works.
    const bool progressStands = !mWorkerSource || ShowWorkProgress();

    if (scandal) {
        if (!mShake) {
            SendMessage("shake_start");
            mShake = true;
            Refresh(text);
        }
        if (mHighlight) {
            SendMessage("hide_product_highlight");
            mHighlight = false;
            Refresh(text);
        }
        return;
    }
    if (mShake) {
        SendMessage("shake_stop");
        mShake = false;
        Refresh(text);
    }
    FollowHeroine(text);
    // Shown as it reads, it sleeps until its source's state or the heroine's hands change (they wake it).
    if (progressStands && MaySleepOverSource(mSourceItem))
        SleepWhileStill();
    mProgressOnly = !progressStands && mReadKeyed;
    mSeenWakes = mSource->FollowerWakes();
}

void KCStatus_Bubble::ReadSource()
{
    std::uint64_t key = 0;
    const bool keyed = mWorld.Settings().statusShortcuts && mSource->GetStatusKey(&key);
    if (keyed && mReadKeyed && key == mReadKey)
        return;
    mReadKeyed = keyed;
    mReadKey = key;
    mReadText.clear();
    mReadActive = mSource->GetText(&mReadText) && mSource->IsActive();
    mReadScandal = mReadText == kBubbleScandal;
}

bool KCStatus_Bubble::ShowWorkProgress()
{
    const KCAnimController* shown = mProductionPart ? mProductionPart->GetAnimation() : nullptr;
    if (!shown)
        return true;
    const float progress = mWorkerSource->GetWorkProgress();
    if (progress == -1.0f) {
        // Asked to change, the part would wake its item: left alone when it stands as asked.
        if (shown->IsPositionDriven() || !mWorld.Settings().statusShortcuts)
            mProductionPart->AnimationToChange()->SetPositionDriven(false);
        return true;
    }
    KCAnimController* anim = mProductionPart->AnimationToChange();
    // Written so that a progress that is not a number shows the least progress rather than reaching the
    // controller.
    float fraction = 1.0f - progress;
    if (!(fraction >= kMinProgress))
        fraction = kMinProgress;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    anim->SetPositionDriven(true);
    anim->SetPositionFraction(fraction);
    return false;
}

void KCStatus_Bubble::FollowHeroine(const std::string& text)
{
    if (mWorld.Heroine() != mHeroineItem) {
        mHeroineItem = mWorld.Heroine();
        mHeroine = dynamic_cast<const KCBoss*>(mHeroineItem);
    }
    const KCBoss* heroine = mHeroine;
    // An empty text is no product: it must not match an empty hand.
    const bool carried = heroine && !mLastText.empty() &&
                         (mLastText == heroine->GetPrimary() || mLastText == heroine->GetSecondary());
    if (carried && !mHighlight) {
        SendMessage("product_highlight");
        mHighlight = true;
        Refresh(text);
    } else if (!carried && mHighlight) {
        SendMessage("hide_product_highlight");
        mHighlight = false;
        Refresh(text);
    }
}

void KCStatus_Bubble::Refresh(const std::string& text)
{
    if (text != kBubbleScandal)
        mLastText = text;
    NoteShownChange();
    if (!mSource)
        return;
    std::string icon;
    mSource->GetIcon(&icon);
    if (mHighlight)
        icon += "_active";
    if (mBubblePart)
        mBubblePart->PlayAnimation(icon.c_str(), false);
    if (mProductionPart)
        mProductionPart->PlayAnimation(text.c_str(), false);
}
