/*
 * The table kind of client seats a family on its parts and adds the table's own steps to each
 * state change before the base SetState runs. A waiting table that is served eats for the skin's
 * eatingTime. When the meal ends, Update pays and then either orders again or leaves: it thinks
 * first unless decisionTime is zero, in which case it goes straight back to waiting. The family's
 * pay is the best band among its members, and its loss is the highest lossMoney. Free tables wait
 * in the café's freeSitClients list.
 */
#include "cafe/items/kc_client_sit.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// Only one table's state change runs at a time; a change it sets off is ignored.
bool gSitStateRunning = false;

// Every member seat i has one part of each of these names, looked up with FindPart(name, i).
constexpr const char* kMemberParts[] = {"client_sitting_up", "client_sitting_down", "client_sitting_head"};

}  // namespace

void KCClientSit::SetState(ClientState state)
{
    // The flag is shared by all tables, so a SetState call made while any table's change runs
    // returns at once and skips even the base SetState.
    StateGuard guard(gSitStateRunning);
    if (!guard.Entered())
        return;
    const ClientState from = mState;
    // mConfig is dropped here, so the next visit reads its tuning afresh through RefreshConfig.
    if (state == ClientState::Free && from != ClientState::Free) {
        product.clear();
        Show(false);
        mConfig = nullptr;
        ShowShadows(false);
        // Leaving from the other states, the base part plays the same.
        if (from == ClientState::Eating)
            SetAnimation(mHappy ? scene::animation::kGoHappy : scene::animation::kGoUnhappy, true);
        mVisit.reset();
    } else if (state == ClientState::Waiting && from == ClientState::Free) {
        ShowArrival();
    } else if (state == ClientState::Waiting && (from == ClientState::Thinking || from == ClientState::Eating)) {
        TakeNextOrder();
        SetAnimation(BandAnim(), true);
    } else if (state == ClientState::Waiting && from == ClientState::Waiting) {
        SetAnimation(BandAnim(), true);
    } else if (state == ClientState::Thinking && (from == ClientState::Waiting || from == ClientState::Eating)) {
        // mConfig may be null after a leave; the refresh also forgets the quiet floor, so the next
        // fall goes through the bands.
        RefreshConfig();
        mPhaseTimer.Start(Config().decisionTime);
        SetAnimation(scene::animation::kIdleThinking, true);
    } else if (state == ClientState::Eating && from == ClientState::Waiting) {
        RefreshConfig();
        mPhaseTimer.Start(Config().eatingTime);
        // The served bonus goes through ChangePatience as eating starts, so the tutorial and
        // freeze rules apply to it.
        ChangePatience(Config().servedBonus);
        SetAnimation(scene::animation::kEatingProcess, true);
    }
    // mState still holds the old state during the branches above; a change not listed there, such
    // as Thinking to Eating, does only the base work.
    KCClient::SetState(state);
}

void KCClientSit::RegisterActive()
{
    KCClient::RegisterActive();
    // A table that is taken leaves the free list, so SpawnFromFreeListOf cannot hand it a second
    // visit.
    std::erase(mCafe.State().freeSitClients, this);
}

void KCClientSit::UnregisterActive()
{
    KCClient::UnregisterActive();
    // The table goes to the end of the free list and rests for the café's client pause before it
    // takes another visit.
    ReturnToFreeList(mCafe.State().freeSitClients);
}

int KCClientSit::GetHappyMoney()
{
    // A visit without members pays by the table's own skin.
    if (mMembers.empty())
        return BandMoney(Config());
    // The best band among the members wins; bands of 10 and 25 give 25. SkinConfigFor never
    // returns null, so unknown skins still count.
    int money = BandMoney(*SkinConfigFor(mMembers.front()));
    for (const std::string& member : mMembers)
        money = std::max(money, BandMoney(*SkinConfigFor(member)));
    return money;
}

int KCClientSit::GetLossMoney()
{
    if (mMembers.empty())
        return LossOf(Config().lossMoney);
    // The highest lossMoney wins; 5 and 12 give 12, which LossOf turns into a payment of -12.
    int loss = SkinConfigFor(mMembers.front())->lossMoney;
    for (const std::string& member : mMembers)
        loss = std::max(loss, SkinConfigFor(member)->lossMoney);
    return LossOf(loss);
}

KCItem* KCClientSit::FindPlace()
{
    constexpr std::string_view kPrefix = "client_sit";
    // "client_sit03" finds "client_sit_place03"; a name without the prefix has no place.
    if (!std::string_view(mName).starts_with(kPrefix))
        return nullptr;
    return mWorld.FindItem("client_sit_place" + mName.substr(kPrefix.size()));
}

void KCClientSit::CollectShadows()
{
    // There is one slot per seat, left null where the part is missing, so shadow i stays tied to
    // seat i.
    mShadows.assign(kMembers, nullptr);
    if (!mPlace)
        return;
    for (int i = 0; i < kMembers; ++i) {
        char name[32];
        // Seat 0 looks for "client_table01_shadow01".
        std::snprintf(name, sizeof name, "client_table01_shadow%02d", i + 1);
        mShadows[i] = mPlace->FindPart(name);
        if (mShadows[i])
            mShadows[i]->Show(false);
    }
}

void KCClientSit::ShowShadows(bool on)
{
    for (std::size_t i = 0; i < mShadows.size(); ++i) {
        if (!mShadows[i])
            continue;
        mShadows[i]->Show(on && i < mMembers.size() && !mMembers[i].empty());
    }
}

void KCClientSit::OnServed()
{
    // The table only starts eating here; it pays in Update when the meal ends.
    SetState(ClientState::Eating);
}

void KCClientSit::Activate(bool on)
{
    KCClient::Activate(on);
    if (!on)
        return;
    // Activation empties the table and restarts the rest timer with zero length.
    SetState(ClientState::Free);
    mRestTimer.Start(0.0f);
}

void KCClientSit::Update()
{
    // Thinking ends in a wait for the next product, or in leaving when there is none.
    if (mState == ClientState::Thinking && !mPhaseTimer.IsPending()) {
        SetState(HasFurtherProduct() ? ClientState::Waiting : ClientState::Free);
    } else if (mState == ClientState::Eating && !mPhaseTimer.IsPending()) {
        // Pay runs while the table is still Eating, with the patience it has now, before the next
        // order changes anything.
        Pay();
        if (HasFurtherProduct()) {
            RefreshConfig();
            SetState(Config().decisionTime == 0.0f ? ClientState::Waiting : ClientState::Thinking);
        } else {
            SetState(ClientState::Free);
        }
    }
    KCClient::Update();
}

void KCClientSit::SeatMembers(const ClientVisit& visit)
{
    // visit.persons is read by seat index from 0 to 3, so it must hold at least kMembers entries.
    mMembers.clear();
    for (int i = 0; i < kMembers; ++i) {
        const std::string& person = visit.persons[i];
        for (const char* partName : kMemberParts) {
            KCItemPart* part = FindPart(partName, i);
            if (!part)
                continue;
            // Empty seats get the "empty" skin, which covers whatever the last family left; only
            // seated persons preload their images.
            part->SetSkin(person.empty() ? "empty" : person.c_str());
            if (!person.empty())
                part->PreloadImages();
        }
        if (!person.empty())
            mMembers.push_back(person);
    }
}
