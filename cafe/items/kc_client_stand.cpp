/*
 * A standing client at the counter serves one person, who pays the moment the product is handed
 * over. After paying, the client thinks if the visit has more to order and otherwise leaves. Its
 * state changes also show the place's "bar" part on arrival and hide it on leaving. A happy
 * payment adds the skin's served bonus to its patience, and free clients wait in the café's
 * freeStandClients list.
 */
#include "cafe/items/kc_client_stand.h"

#include <string_view>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// Only one standing client's state change runs at a time; a change it sets off is ignored.
bool gStandStateRunning = false;

}  // namespace

void KCClientStand::SetState(ClientState state)
{
    // This flag is separate from the tables' flag, so a table's change never blocks a standing
    // client's change.
    StateGuard guard(gStandStateRunning);
    if (!guard.Entered())
        return;
    const ClientState from = mState;
    // A standing client never eats, so it can leave only from Waiting or Thinking.
    if (state == ClientState::Free && (from == ClientState::Waiting || from == ClientState::Thinking)) {
        product.clear();
        Show(false);
        // mBarPart is null when the place has no "bar" part.
        if (mBarPart)
            mBarPart->Show(false);
        ShowShadows(false);
        mConfig = nullptr;
        mVisit.reset();
    } else if (state == ClientState::Waiting && from == ClientState::Free) {
        if (mBarPart)
            mBarPart->Show(true);
        ShowArrival();
    } else if (state == ClientState::Waiting && from == ClientState::Thinking) {
        // The next product must become the wanted one before the band animation is chosen.
        TakeNextOrder();
        SetAnimation(BandAnim(), true);
    } else if (state == ClientState::Waiting && from == ClientState::Waiting) {
        SetAnimation(BandAnim(), true);
    } else if (state == ClientState::Thinking && from == ClientState::Waiting) {
        // The refresh is needed because mConfig was nulled on the last leave.
        RefreshConfig();
        mPhaseTimer.Start(Config().decisionTime);
        SetAnimation(scene::animation::kIdleThinking, true);
    }
    KCClient::SetState(state);
}

void KCClientStand::RegisterActive()
{
    KCClient::RegisterActive();
    // A taken client leaves the free list, so no second visit can reach it.
    std::erase(mCafe.State().freeStandClients, this);
}

void KCClientStand::UnregisterActive()
{
    KCClient::UnregisterActive();
    // The client goes to the end of the free list and rests for the café's client pause.
    ReturnToFreeList(mCafe.State().freeStandClients);
}

int KCClientStand::GetHappyMoney()
{
    return BandMoney(Config());
}

int KCClientStand::GetLossMoney()
{
    return LossOf(Config().lossMoney);
}

KCItem* KCClientStand::FindPlace()
{
    constexpr std::string_view kPrefix = "client";
    if (!std::string_view(mName).starts_with(kPrefix))
        return nullptr;
    // "client02" finds "client_place02"; any name without the prefix has no place.
    return mWorld.FindItem("client_place" + mName.substr(kPrefix.size()));
}

void KCClientStand::CollectShadows()
{
    mShadowPart = nullptr;
    if (!mPlace)
        return;
    // The last two characters of the place name pick the shadow: "client_place02" gives
    // "bar01_shadow02".
    const std::string place = mPlace->GetName();
    if (place.size() <= 2)
        return;
    mShadowPart = mPlace->FindPart(("bar01_shadow" + place.substr(place.size() - 2)).c_str());
    if (mShadowPart)
        mShadowPart->Show(false);
}

void KCClientStand::ShowShadows(bool on)
{
    if (!mShadowPart)
        return;
    mShadowPart->Show(on);
    // The place plays its "shadow" animation once each time the shadow is shown.
    if (on && mPlace)
        mPlace->SetAnimation("shadow", false);
}

void KCClientStand::OnPaidHappy()
{
    ChangePatience(Config().servedBonus);
}

void KCClientStand::OnServed()
{
    // Pay runs while the client is still Waiting, so it pays by its current patience before the
    // state changes.
    Pay();
    SetState(HasFurtherProduct() ? ClientState::Thinking : ClientState::Free);
}

void KCClientStand::Activate(bool on)
{
    KCClient::Activate(on);
    if (!on)
        return;
    SetState(ClientState::Free);
    mRestTimer.Start(0.0f);
    // The bar is looked up again on each activation, from the place known at that moment.
    mBarPart = mPlace ? mPlace->FindPart("bar") : nullptr;
    if (mBarPart)
        mBarPart->Show(false);
}

void KCClientStand::Update()
{
    // Thinking ends with the next order; a visit with nothing (more) to order leaves.
    if (mState == ClientState::Thinking && !mPhaseTimer.IsPending())
        SetState(HasFurtherProduct() ? ClientState::Waiting : ClientState::Free);
    KCClient::Update();
}
