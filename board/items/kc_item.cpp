/*
 * Runs one scene item: it loads the item's name, position, effect and parts from its scene
 * element, then passes skins, orientations, animations and messages on to every part. UpdateParts
 * visits only the visible parts with running work. When every such part can count ahead, it
 * records how many steps those parts may coast unvisited; the owed steps are paid to the same
 * parts before the next visit. Idle rows tie an animation to a stop frame and a random delay:
 * ScheduleAnimRestart holds the parts at the stop frame and arms a restart, and CountRestart plays
 * it once the delay has run out. Most state changes call Wake first.
 */
#include "board/items/kc_item.h"

#include <algorithm>
#include <string_view>

#include "board/depth/kc_z_order.h"
#include "board/items/item_math.h"
#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "engine/app/content_names.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_utils.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/xml/xml_access.h"

namespace {

// Subtracting 10 ms steps in float leaves crumbs of a few hundred nanoseconds: a countdown of 0.5 s would end
// a step late. What is left below this is taken as run out.
constexpr float kCountdownSlack = 1e-5f;
// The parts of an item coast unvisited for at most this many steps in a row, so that the steps owed stay few;
// items with more parts than this are always visited.
constexpr int kMaxCoastAhead = 1000;
// The coasting part indices are kept as uint16_t, so an item with more parts than this never
// coasts.
constexpr std::size_t kMaxCoastParts = 0xFFFF;

}  // namespace

KCItem::KCItem(BoardWorld& world) : mWorld(world), mClock(world.Clock())
{
    // The table holds a pointer to mPlaced, so it sees every later change to the placement flag.
    mPartTable.placed = &mPlaced;
}

KCItem::~KCItem() = default;

GameClock& KCItem::Clock() const
{
    return mWorld.Clock();
}

void KCItem::SetVisible(bool visible)
{
    // Only a real change is noted, but hover is cleared even when the visibility stays the same.
    if (visible != mVisible)
        NoteAnyShownChange();
    mVisible = visible;
    mHovered = false;
    Wake();
}

void KCItem::ApplyUpgrade(const std::string& name)
{
    SetSkin(name.c_str(), true);
    // RefreshAnimation gets a pointer into a copy, not into mCurrentAnim, which it reassigns.
    const std::string anim = mCurrentAnim;
    RefreshAnimation(anim.c_str());
}

void KCItem::Activate(bool on)
{
    // Only activation shows the item; Activate(false) changes nothing here.
    if (on)
        Show(true);
}

void KCItem::OnAnimEnd(KCItemPart* /*part*/, const std::string& anim)
{
    // Only an animation with an idle row rearms the restart, with a fresh delay drawn between the
    // row's bounds.
    if (const IdleAnimRow* row = FindIdleRow(anim)) {
        Wake();
        mRestartArmed = true;
        mRestartTimer = CosmeticRandomFloat(row->minDelay, row->maxDelay);
        mRestartAnim = anim;
    }
}

void KCItem::SetHover(Plix::Point /*point*/, bool hovered)
{
    mHovered = hovered;
}

void KCItem::ApplyLevelPlacement(XmlNode object)
{
    Wake();
    const std::string skin = XmlReadText(object, "skin", kMaxAttrText);
    const std::string anim = XmlReadText(object, "anim", kMaxAttrText);
    // An empty skin attribute still goes through SetSkin and clears the skin. The animation is
    // refreshed only while a skin remains, and only a non-empty anim attribute replaces it.
    SetSkin(skin.c_str(), true);
    if (!mSkin.empty())
        RefreshAnimation("");
    if (!anim.empty())
        SetAnimation(anim.c_str(), false);
    bool stop = false;
    // The item stays placed unless a stop attribute is read and is true; an unplaced item is also
    // hidden.
    const bool placed = !(XmlGetAttrBool(object, u"stop", stop) && stop);
    if (!placed)
        SetVisible(false);
    if (placed != mPlaced)
        NoteAnyShownChange();
    mPlaced = placed;
}

void KCItem::ReleaseImages()
{
    for (auto& part : mParts)
        part->ReleaseImages();
}

void KCItem::Load(XmlNode object)
{
    Wake();
    mName = XmlReadText(object, "name", kMaxAttrText);
    // The orientation counts as set only when the attribute exists; otherwise the earlier mOrient
    // stays.
    if (XmlGetAttrNode(object, u"orient")) {
        mOrient = XmlReadText(object, "orient", kMaxAttrText);
        ++mOrientationSets;
    }
    XmlGetAttrInt(object, u"pos_x", mPosition.x);
    XmlGetAttrInt(object, u"pos_y", mPosition.y);
    NoteShownChange();
    XmlGetAttrInt(object, u"offs_x", mOffset.x);
    XmlGetAttrInt(object, u"offs_y", mOffset.y);

    // Any earlier effect is dropped first; a null result from CreateEffect leaves the item without
    // one.
    mEffect.reset();
    const std::string effectName = XmlReadText(object, "effect", kMaxAttrText);
    if (!effectName.empty()) {
        mEffect = CreateEffect(effectName);
        if (mEffect) {
            mEffect->Bind(kBindPartTable, &mPartTable);
            mEffect->Bind(kBindVisible, &mVisible);
            mEffect->SetOwner(static_cast<KCIEffect*>(this));
        }
    }

    for (XmlNode element : XmlSelectNodes(object, "part")) {
        auto part = std::make_unique<KCItemPart>(*this);
        part->Load(element);
        mParts.push_back(std::move(part));
    }
}

void KCItem::Unload()
{
    Wake();
    // The table points into the parts: it forgets them before they go.
    mPartTable.count = 0;
    mParts.clear();
    mEffect.reset();
}

void KCItem::UpdateEffect(float dt)
{
    // Needs an effect: mEffect is dereferenced without a check.
    mEffect->Update(dt);
}

void KCItem::SleepIfStill()
{
    // A negative mMaySleep is settled once, from UpdatesPartsOnly(); after that, only stillness
    // decides.
    if (mMaySleep < 0)
        mMaySleep = UpdatesPartsOnly() ? 1 : 0;
    if (mMaySleep && IsStill())
        mAsleep = true;
}

bool KCItem::IsStill() const
{
    // A running effect timer keeps the item awake even while it is hidden or unplaced.
    if (mEffect && mEffect->HasRunningTimer())
        return false;
    if (!mPlaced || !mVisible)
        return true;
    if (mRestartArmed || mTimerSeconds > 0.0f)
        return false;
    return std::ranges::all_of(mParts, [](const auto& part) { return part->IsStill(); });
}

std::uint32_t KCItem::EffectActivity() const
{
    return mEffect->GetActivity();
}

void KCItem::UpdateParts(float dt)
{
    // Catches up the coasting and empties mCoastParts, so the list built below starts empty.
    StopCoasting();
    // A part may call back into the item (OnAnimEnd), and may hide it; the list itself does not change during an
    // update. Most parts have nothing running, and most running animations only move on within their frame
    // range: both are passed over here without their update's call. A part starts to work only through what
    // wakes the item, or through the item's effect (which counts what it does).
    bool working = false;
    // Stays true only while every working part may count ahead; one part that may not stops
    // coasting for the whole item.
    bool countable = true;
    for (std::size_t i = 0; i < mParts.size(); ++i) {
        KCItemPart& part = *mParts[i];
        if (!part.IsVisible() || !part.HasRunningWork())
            continue;
        working = true;
        countable = countable && part.MayCountAhead();
        // A part that coasts this step skips its Update, and the parts of a hidden item never
        // coast.
        if (!(mVisible && part.Coast(dt)))
            part.Update();
    }
    mPartsStill = !working;
    mEffectActivity = mEffect ? mEffect->GetActivity() : 0;
    // Coasting is planned only when some part works, every working part can count ahead, the item
    // is visible and each index fits in 16 bits.
    if (!working || !countable || !mVisible || mParts.size() > kMaxCoastParts)
        return;
    // The steps ahead that every part at work coasts: nothing else can start, stop or change them until the item
    // is woken, and then the steps are paid first.
    int ahead = kMaxCoastAhead;
    for (std::size_t i = 0; i < mParts.size() && ahead > 0; ++i) {
        const KCItemPart& part = *mParts[i];
        if (!part.IsVisible() || !part.HasRunningWork())
            continue;
        // Each part is asked with the current bound and may lower it. Example: with a bound of
        // 1000, one part answers 40; the next is asked with 40 and answers 12, so 12 steps are
        // planned.
        ahead = std::min(ahead, part.CoastSteps(dt, ahead));
        mCoastParts.push_back(static_cast<std::uint16_t>(i));
    }
    // If any part answers 0, the loop stops early and the recorded parts are forgotten, so nothing
    // coasts.
    if (ahead > 0) {
        mCoastAhead = ahead;
        mCoastDt = dt;
    } else {
        mCoastParts.clear();
    }
}

void KCItem::PayCoastOwed()
{
    const int owed = mCoastOwed;
    // The count is zeroed before paying, so anything that reads mCoastOwed meanwhile sees nothing
    // owed. Every recorded part gets the same number of mCoastDt steps.
    mCoastOwed = 0;
    for (const std::uint16_t i : mCoastParts)
        mParts[i]->CoastCounted(mCoastDt, owed);
}

void KCItem::StopCoasting()
{
    CatchUpCoasting();
    mCoastAhead = 0;
    mCoastParts.clear();
}

void KCItem::CountRestart(float dt)
{
    mRestartTimer -= dt;
    // If the idle row was removed in the meantime, nothing plays, and the restart stays armed
    // while its timer keeps falling.
    if (mRestartTimer < 0.0f) {
        if (const IdleAnimRow* row = FindIdleRow(mRestartAnim)) {
            const int stopFrame = row->stopFrame;
            // The name and the stop frame are copied before the parts are driven, so the calls
            // below do not read the item's fields while they change.
            const std::string anim = mRestartAnim;
            PlayAnim(anim);
            SetPartsFrame(stopFrame);
            SetPartsPaused(false);
            mRestartArmed = false;
        }
    }
}

void KCItem::CountTimer(float dt)
{
    const DebugSettings* debug = DebugSettings::Get();
    // With the slow debug setting on, the timer runs at a tenth of its speed.
    mTimerSeconds -= debug && debug->BossSlowSpeed ? dt * 0.1f : dt;
    // Example: 0.5 s counted down in 10 ms steps leaves a crumb near 1e-7 after 50 steps; the
    // slack ends the timer then instead of one step later.
    if (mTimerSeconds <= kCountdownSlack) {
        // The timer is zeroed before OnTimer, so OnTimer may set a new one.
        mTimerSeconds = 0.0f;
        OnTimer(mTimerCode);
    }
}

bool KCItem::Interact(KCItem* other, bool test)
{
    KCItem* owner = mWorld.FindPlaceOwner(this);
    // Forwards the interaction to another item that owns this place. An item with no owner, or one
    // that owns itself, takes no interaction.
    if (owner && owner != this)
        return owner->Interact(other, test);
    return false;
}

void KCItem::PlayAnim(const std::string& anim)
{
    for (auto& part : mParts)
        part->PlayVariant(anim);
}

void KCItem::Show(bool on)
{
    Wake();
    // When the effect handles the show or hide message, the item's visibility and its parts are
    // left to the effect.
    if (mEffect && mEffect->SendMessage(on ? names::message::kOnshow : names::message::kOnhide))
        return;
    SetVisible(on);
    for (auto& part : mParts)
        part->Show(on);
}

void KCItem::SetSkin(const char* skin, bool applyToParts)
{
    const std::string value = skin ? skin : "";
    if (applyToParts)
        for (auto& part : mParts)
            part->SetSkin(value.c_str());
    mSkin = value;
}

void KCItem::SetOrientation(const char* orient, bool applyToParts)
{
    mOrient = orient ? orient : "";
    // Every call counts as a set, even one with the same or a null orientation.
    ++mOrientationSets;
    if (applyToParts)
        for (auto& part : mParts)
            part->SetOrientation(mOrient.c_str(), true);
}

void KCItem::SetAnimation(const char* anim, bool applyOrientation)
{
    const std::string name = anim ? anim : "";
    for (auto& part : mParts) {
        if (applyOrientation)
            part->SetOrientation(mOrient.c_str(), false);
        // For every part that accepts the animation, the current name is stored again and a
        // restart is scheduled again. The delay drawn for the last such part is the one that
        // stands.
        if (part->PlayAnimation(name.c_str(), false)) {
            mCurrentAnim = name;
            mRestartArmed = false;
            ScheduleAnimRestart(name.c_str());
        }
    }
}

bool KCItem::RefreshAnimation(const char* anim, float* longest)
{
    const std::string name = anim ? anim : "";
    // Starts at -1, so an item without parts reports -1; otherwise it reports the longest part
    // duration.
    if (longest)
        *longest = -1.0f;
    bool played = false;
    for (auto& part : mParts) {
        part->SetSkin(mSkin.c_str());
        part->SetOrientation(mOrient.c_str(), false);
        part->PreloadImages();
        if (part->PlayAnimation(name.c_str(), false))
            played = true;
        if (longest)
            *longest = std::max(*longest, part->GetDuration());
    }
    // Unlike SetAnimation, the restart is scheduled at most once, after all parts are set.
    if (played) {
        mCurrentAnim = name;
        mRestartArmed = false;
        ScheduleAnimRestart(name.c_str());
    }
    return played;
}

const IdleAnimRow* KCItem::FindIdleRow(std::string_view anim) const
{
    for (const IdleAnimRow& row : mIdleRows)
        if (row.anim == anim)
            return &row;
    return nullptr;
}

void KCItem::SetAnimState(const char* anim, int stopFrame, float minDelay, float maxDelay)
{
    const std::string name = anim ? anim : "";
    // A row with the same name is updated in place, so each name has at most one row.
    for (IdleAnimRow& row : mIdleRows) {
        if (row.anim == name) {
            row.stopFrame = stopFrame;
            row.minDelay = minDelay;
            row.maxDelay = maxDelay;
            return;
        }
    }
    mIdleRows.push_back({name, stopFrame, minDelay, maxDelay});
}

void KCItem::RemoveAnimState(const char* anim)
{
    Wake();
    const std::string name = anim ? anim : "";
    const auto row = std::ranges::find(mIdleRows, name, &IdleAnimRow::anim);
    if (row != mIdleRows.end())
        mIdleRows.erase(row);
    for (auto& part : mParts)
        part->CancelHold(name.c_str());
    // Without its row the restart never plays; it stays armed, which does no harm.
    mRestartArmed = true;
}

void KCItem::ScheduleAnimRestart(const char* anim)
{
    // A null anim looks up an empty name.
    const IdleAnimRow* row = FindIdleRow(anim ? std::string_view(anim) : std::string_view());
    if (!row)
        return;
    Wake();
    mRestartArmed = true;
    mRestartTimer = CosmeticRandomFloat(row->minDelay, row->maxDelay);
    mRestartAnim = row->anim;
    // The parts are held at the stop frame until CountRestart replays the animation.
    SetPartsFrame(row->stopFrame);
}

void KCItem::SetPartsFrame(int frame)
{
    for (auto& part : mParts)
        part->HoldAtFrame(frame);
}

void KCItem::SetPartsPaused(bool paused)
{
    for (auto& part : mParts) {
        if (paused)
            part->PauseAnimation();
        else
            part->ResumeAnimation();
    }
}

KCItemPart* KCItem::FindPart(const char* name, int n) const
{
    if (!name || n < 0)
        return nullptr;
    for (const auto& part : mParts)
        if (part->GetPartName() == name && n-- == 0)
            return part.get();
    return nullptr;
}

void KCItem::SendMessage(const std::string& message)
{
    Wake();
    if (mEffect)
        mEffect->SendMessage(message);
    for (auto& part : mParts)
        part->SendMessage(message);
}

void KCItem::SetTimer(float seconds, int code)
{
    Wake();
    mTimerSeconds = seconds;
    mTimerCode = code;
}

bool KCItem::NameStartsWith(const char* text) const
{
    // A null text gives false, and an empty text gives true.
    return text && std::string_view(mName).starts_with(text);
}

void KCItem::RegisterZOrder(KCZOrder& sorter)
{
    for (auto& part : mParts) {
        // Parts named held_items never enter the sorter. Over parts go to the over list, and the
        // rest go to the static order with the item's movability.
        if (part->GetPartName() == "held_items")
            continue;
        if (part->IsZOver())
            sorter.AddOverPart(part.get());
        else
            sorter.AddPart(part.get(), IsMovable());
    }
}
