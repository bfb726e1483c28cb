/*
 * Reads period timings by item name from configuration XML into the café state and runs period
 * items on them. An item copies its name's timings in Load, so LoadPeriodItemConfigs has to run
 * first. Activation sets the item waiting and starts a random period, and Update turns it ready
 * once the period is over while it is visible. The boss taking its product with a free hand sends
 * it back to waiting with a new period. SetState chooses the animation from the old and new state,
 * and the end of an activation or deactivation re-applies the state to settle on ready or idle.
 */
#include "cafe/items/kc_period_item.h"

#include <cmath>

#include "cafe/items/kc_boss.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_utils.h"
#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// Longer than any level: a period beyond it is a mistake of the file.
constexpr float kMaxPeriodSeconds = 3600.0f;

// A missing key leaves value as it was, and an out-of-range reading is clamped to the nearer end:
// -5 gives 0 and 5000 gives 3600, while a NaN fails both tests and, not being above 0, gives 0.
void ReadPeriodTimeout(XmlNode element, const char* key, const std::string& name, float& value)
{
    float read = 0.0f;
    if (!XmlReadFloat(element, key, read))
        return;
    if (!(read >= 0.0f && read <= kMaxPeriodSeconds)) {
        LogMessage("ERROR: period_item %s: %s %g is not within 0..%g, %g taken", name.c_str(), key,
                   static_cast<double>(read), static_cast<double>(kMaxPeriodSeconds),
                   static_cast<double>(read > 0.0f ? kMaxPeriodSeconds : 0.0f));
        read = read > 0.0f ? kMaxPeriodSeconds : 0.0f;
    }
    value = read;
}

}  // namespace

void LoadPeriodItemConfigs(CafeState& cafe, XmlNode root)
{
    auto& configs = cafe.periodItemConfigs;
    configs.clear();
    // Not reset between elements: a key an element leaves out keeps the previous element's value.
    PeriodItemConfig working;
    for (XmlNode element : XmlSelectNodes(root, "period_items/period_item")) {
        const std::string name = XmlReadText(element, scene::record::kName, kMaxAttrText);
        if (name.empty())
            continue;
        ReadPeriodTimeout(element, scene::record::kTimeoutMin, name, working.timeoutMin);
        ReadPeriodTimeout(element, scene::record::kTimeoutMax, name, working.timeoutMax);
        // try_emplace keeps the first element of a repeated name, though later ones still pass
        // their keys on through working.
        configs.try_emplace(name, working);
    }
}

PeriodItemConfig* FindPeriodItemConfig(CafeState& cafe, const std::string& name)
{
    auto& configs = cafe.periodItemConfigs;
    const auto found = configs.find(name);
    return found != configs.end() ? &found->second : nullptr;
}

KCPeriodItem::KCPeriodItem(CafeWorld& world) : KCPickItem(world.Board()), mCafe(world) {}

void KCPeriodItem::Load(XmlNode object)
{
    KCPickItem::Load(object);
    product = XmlReadText(object, "thing", kMaxThing);
    if (const PeriodItemConfig* config = FindPeriodItemConfig(mCafe.State(), mName)) {
        mConfig = *config;
    } else {
        mConfig = PeriodItemConfig();
        LogMessage("ERROR: period item %s has no period_item configuration: ready at once", mName.c_str());
    }
}

void KCPeriodItem::Activate(bool on)
{
    KCPickItem::Activate(on);
    if (!on)
        return;
    // Zeroed first so SetState(0) plays idle rather than the deactivation branch, which would
    // start a second period and trace a take.
    mState = 0;
    SetState(0);
    StartPeriod();
}

void KCPeriodItem::StartPeriod()
{
    mReadyTimer.Start(RandomFloat(mCafe.Random(), mConfig.timeoutMin, mConfig.timeoutMax));
}

void KCPeriodItem::Update()
{
    KCPickItem::Update();
    if (mVisible && mState == 0 && !mReadyTimer.IsPending())
        SetState(1);
}

void KCPeriodItem::SetState(int state)
{
    if (mChangingState || (state != 0 && state != 1))
        return;
    mChangingState = true;
    if (state == 0) {
        if (mState == 1) {
            SetAnimation(scene::animation::kDeactivation, false);
            StartPeriod();
            mCafe.Trace("taken %s %s", mName.c_str(), product.c_str());
        } else {
            SetAnimation(scene::animation::kIdle, false);
        }
    } else if (mState == 0) {
        SetAnimation(scene::animation::kActivation, false);
        mCafe.Trace("ready %s %s", mName.c_str(), product.c_str());
    } else {
        SetAnimation(scene::animation::kReady, false);
    }
    mState = state;
    NoteShownChange();
    mChangingState = false;
}

void KCPeriodItem::OnAnimEnd(KCItemPart* part, const std::string& anim)
{
    if (mInAnimEnd)
        return;
    mInAnimEnd = true;
    KCPickItem::OnAnimEnd(part, anim);
    // Re-applying the state moves on: after activation mState is 1 and plays ready, and after
    // deactivation it is 0 and plays idle.
    if (anim == scene::animation::kActivation || anim == scene::animation::kDeactivation)
        SetState(mState);
    mInAnimEnd = false;
}

bool KCPeriodItem::Interact(KCItem* other, bool test)
{
    const auto* heroine = other && other->GetName() == "boss" ? dynamic_cast<const KCBoss*>(other) : nullptr;
    if (!heroine || !heroine->HasFreeHand() || mState != 1)
        return false;
    // A test call only answers.
    if (!test)
        SetState(0);
    return true;
}
