/*
 * Loads the client tuning and the per-skin settings from the configuration, keeps the café's
 * client registries (the active list, the stand and sit free lists and the by-name map), and runs
 * each client's visit. A client is spawned from the front of a free list, waits while its patience
 * falls through the red, yellow and green limits, may raise a scandal that lowers every other
 * client's patience, takes orders from and is served by the heroine, then pays or loses money and
 * returns to Free. Every state change passes through SetState, whose side effects run only in the
 * outermost call. ForgetQuietFloor runs on each state or patience change, so a noted quiet floor
 * does not outlive the values it was derived from.
 */
#include "cafe/items/kc_client.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_stations.h"
#include "cafe/items/tuning_value.h"
#include "cafe/products/product_codes.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// Only one client's base state change runs at a time; a change it sets off is ignored.
bool gClientBaseStateRunning = false;

// The tuning of a skin when no skin is configured at all: a patience that never falls, no money either way.
const ClientSkinConfig kNeutralClientSkin{};

// Passes each duration and level through the tuning helpers and raises a negative idle stop frame
// to 0 (for example -3 becomes 0); the money fields are stored as read.
ClientSkinConfig Sanitised(ClientSkinConfig config)
{
    config.idleStopFrame = std::max(config.idleStopFrame, 0);
    config.idleRestartMin = TuningDuration(config.idleRestartMin);
    config.idleRestartMax = TuningDuration(config.idleRestartMax);
    config.patienceSpeed = TuningValue(config.patienceSpeed);
    config.decisionTime = TuningDuration(config.decisionTime);
    config.eatingTime = TuningDuration(config.eatingTime);
    config.scandalLevel = TuningValue(config.scandalLevel);
    config.scandalPause = TuningDuration(config.scandalPause);
    config.servedBonus = TuningValue(config.servedBonus);
    return config;
}

// A patience that is not a number counts as full; anything else is bounded to 0..100, so 130
// becomes 100 and -5 becomes 0.
float ClampPatience(float patience)
{
    return std::isnan(patience) ? 100.0f : std::clamp(patience, 0.0f, 100.0f);
}

}  // namespace

// --- configuration ---

void LoadClientConfigs(CafeState& cafe, XmlNode root)
{
    // A missing root or a missing "clients" node yields an empty node, so the tuning keeps its
    // defaults but still passes through the tuning helpers.
    const XmlNode clients = root ? XmlSelectNode(root, "clients") : XmlNode();

    ClientTuning tuning;
    if (clients) {
        XmlReadFloat(clients, "patience_g_level", tuning.greenLevel);
        XmlReadFloat(clients, "patience_y_level", tuning.yellowLevel);
        XmlReadFloat(clients, "patience_r_level", tuning.redLevel);
        XmlReadFloat(clients, "scandal_effect", tuning.scandalEffect);
        XmlReadFloat(clients, "client_scandal_bubble_present", tuning.scandalBubbleTime);
    }
    tuning.greenLevel = TuningValue(tuning.greenLevel);
    tuning.yellowLevel = TuningValue(tuning.yellowLevel);
    tuning.redLevel = TuningValue(tuning.redLevel);
    tuning.scandalEffect = TuningValue(tuning.scandalEffect);
    tuning.scandalBubbleTime = TuningDuration(tuning.scandalBubbleTime);
    cafe.clientTuning = tuning;

    // Cleared even when there is no "clients" node, so a reload without one leaves no skins and
    // SkinConfigFor falls back.
    cafe.clientSkins.clear();
    if (!clients)
        return;
    // One working record for every element: a key an element leaves out keeps the previous element's value.
    ClientSkinConfig work;
    for (XmlNode element : XmlSelectNodes(clients, "client")) {
        // A nameless element is skipped, but the working record keeps the values that earlier
        // elements gave it.
        if (!XmlGetAttrNode(element, u"name"))
            continue;
        const std::string name = XmlReadText(element, scene::record::kName, kMaxAttrText);
        XmlReadInt(element, scene::record::kIdleStopFrame, work.idleStopFrame);
        XmlReadFloat(element, scene::record::kIdleRestartTimeMin, work.idleRestartMin);
        XmlReadFloat(element, scene::record::kIdleRestartTimeMax, work.idleRestartMax);
        XmlReadFloat(element, scene::record::kClientPatienceSpeed, work.patienceSpeed);
        XmlReadFloat(element, scene::record::kClientDecisionTimeout, work.decisionTime);
        XmlReadFloat(element, scene::record::kClientEatingTime, work.eatingTime);
        XmlReadInt(element, scene::record::kClientMoney01G, work.moneyGreen);
        XmlReadInt(element, scene::record::kClientMoney01Y, work.moneyYellow);
        XmlReadInt(element, scene::record::kClientMoney01R, work.moneyRed);
        XmlReadInt(element, scene::record::kClientLossesMoney, work.lossMoney);
        XmlReadFloat(element, scene::record::kClientScandalLevel, work.scandalLevel);
        XmlReadFloat(element, scene::record::kClientScandalTimeout, work.scandalPause);
        XmlReadFloat(element, scene::record::kClientBonusTimeEffect, work.servedBonus);
        // Only the sanitised copy is stored; the working record keeps the raw values that the next
        // element inherits.
        ClientSkinConfig entry = Sanitised(work);
        entry.overridden = false;
        // emplace keeps the first element of a given name; a later duplicate is dropped silently.
        cafe.clientSkins.emplace(name, entry);
    }
}

ClientSkinConfig* FindClientSkin(CafeState& cafe, const std::string& name)
{
    auto& skins = cafe.clientSkins;
    const auto found = skins.find(name);
    if (found == skins.end()) {
        LogMessage("ERROR: Undefined client skin name: '%s'", name.c_str());
        return nullptr;
    }
    return &found->second;
}

// Falls back in order: the skin's own entry, then the first entry in map order, then the neutral
// tuning, so the result is never null.
const ClientSkinConfig* KCClient::SkinConfigFor(const std::string& skin) const
{
    CafeState& cafe = mCafe.State();
    if (const ClientSkinConfig* config = FindClientSkin(cafe, skin))
        return config;
    if (!cafe.clientSkins.empty()) {
        const auto& first = *cafe.clientSkins.begin();
        LogMessage("WARNING: client skin '%s' plays with the tuning of '%s'", skin.c_str(), first.first.c_str());
        return &first.second;
    }
    LogMessage("WARNING: client skin '%s' plays with neutral tuning", skin.c_str());
    return &kNeutralClientSkin;
}

// --- the registries ---

bool SpawnStandClient(CafeState& cafe, const ClientVisitPtr& visit, float patience)
{
    return KCClient::SpawnFromFreeListOf(cafe.freeStandClients, visit, patience);
}

bool SpawnSitClient(CafeState& cafe, const ClientVisitPtr& visit, float patience)
{
    return KCClient::SpawnFromFreeListOf(cafe.freeSitClients, visit, patience);
}

// Mode 1 raises every client by amount, including except; mode 2 lowers every client except that
// one (for example amount 10 takes 10 from each of the others); any other mode changes nothing.
void ChangeAllClientsPatience(CafeState& cafe, int mode, float amount, KCClient* except)
{
    // A copy: a change of patience may re-enter a client's state.
    const std::vector<KCClient*> clients = cafe.activeClients;
    for (KCClient* client : clients) {
        if (mode == 1)
            client->ChangePatience(amount);
        else if (mode == 2 && client != except)
            client->ChangePatience(-amount);
    }
}

bool NoClientInCafe(const CafeState& cafe)
{
    return cafe.activeClients.empty();
}

KCClient* FindClientByName(const CafeState& cafe, const std::string& name)
{
    const auto& clients = cafe.clientsByName;
    const auto found = clients.find(name);
    return found == clients.end() ? nullptr : found->second;
}

bool KCClient::SpawnFromFreeListOf(std::deque<KCClient*>& list, const ClientVisitPtr& visit, float patience)
{
    // Only the front is offered: while it rests, the places behind it wait too.
    if (!visit || !Offers(list))
        return false;
    KCClient* client = list.front();
    // A front client that is not Free is dropped from the list and this call fails; the next call
    // offers the one behind it.
    if (client->GetState() != ClientState::Free) {
        // Hidden while it still serves a visit: it comes back to the list when it leaves.
        list.pop_front();
        return false;
    }
    // Registered as active before the spawn, so its place counts as taken from the start of the
    // visit.
    client->RegisterActive();
    return client->Spawn(visit, patience);
}

// --- the client ---

KCClient::KCClient(CafeWorld& world) : KCItem(world.Board()), mCafe(world) {}

// The by-name entry is erased only when it points to this client, because Load keeps the first
// client of a name and a later namesake must not remove it.
KCClient::~KCClient()
{
    LeaveRegistries();
    auto& byName = mCafe.State().clientsByName;
    const auto found = byName.find(mName);
    if (found != byName.end() && found->second == this)
        byName.erase(found);
}

void KCClient::LeaveRegistries()
{
    CafeState& cafe = mCafe.State();
    std::erase(cafe.activeClients, this);
    std::erase(cafe.freeStandClients, this);
    std::erase(cafe.freeSitClients, this);
}

// The rest pause comes from the café's bonus; a pause that is not finite or is negative becomes 0.
void KCClient::ReturnToFreeList(std::deque<KCClient*>& list)
{
    // Taken out first: a client hidden twice must not stand in the list twice and get two visits at once.
    std::erase(list, this);
    list.push_back(this);
    const float pause = mCafe.State().bonus.clientPause;
    mRestTimer.Start(std::isfinite(pause) ? std::max(pause, 0.0f) : 0.0f);
}

void KCClient::PlaySound(const char* name)
{
    mCafe.Services().PlaySound(name);
}

bool KCClient::IsBoardFrozen() const
{
    return mCafe.Rules().IsFrozen();
}

// The trace and the assignment of mState run in every call, nested ones included; only the
// transition effects are skipped when a base change is already running.
void KCClient::SetState(ClientState state)
{
    const ClientState from = mState;
    StateGuard guard(gClientBaseStateRunning);
    if (guard.Entered()) {
        // An arrival (Free to Waiting or Thinking) refreshes the skin config, starts the scandal
        // pause so that no scandal fires at once, clears the scandal bubble and makes the client
        // happy again.
        const bool arriving = from == ClientState::Free &&
                              (state == ClientState::Waiting || state == ClientState::Thinking);
        if (arriving) {
            RefreshConfig();
            mScandalPause.Start(Config().scandalPause);
            mScandalShown.Start(0.0f);
            mHappy = true;
        } else if (state == ClientState::Waiting && from == ClientState::Thinking) {
            PlaySound(names::sound::kClientReady);
            mCafe.State().tutorial.ApplyRule(TutorialKey::OrderDecided);
        } else if (state == ClientState::Free &&
                   (from == ClientState::Waiting || from == ClientState::Thinking)) {
            SetAnimation(mHappy ? scene::animation::kGoHappy : scene::animation::kGoUnhappy, true);
            mVisit.reset();
        }
    }
    // A call with the current state matches none of the transitions or traces; it only resets the
    // floor and wakes followers, and that is how callers refresh a client.
    if (from == ClientState::Free && state != ClientState::Free)
        mCafe.Trace("arrive %s %s", mName.c_str(), mSkin.c_str());
    else if (from == ClientState::Waiting && state == ClientState::Thinking)
        mCafe.Trace("think %s", mName.c_str());
    else if (from != ClientState::Free && state == ClientState::Free)
        mCafe.Trace("leave %s %s", mName.c_str(), mHappy ? "happy" : "unhappy");
    mState = state;
    ForgetQuietFloor();
    WakeFollowers();
}

void KCClient::RegisterActive()
{
    auto& active = mCafe.State().activeClients;
    if (std::ranges::find(active, this) == active.end())
        active.push_back(this);
}

void KCClient::UnregisterActive()
{
    std::erase(mCafe.State().activeClients, this);
}

// The super product fits any order, even when product is empty, but an empty hand never fits.
bool KCClient::AcceptsProduct(const std::string& primary, const std::string& secondary)
{
    // An empty hand hands nothing over, not even to a client that has not ordered yet.
    const auto matches = [this](const std::string& hand) {
        return !hand.empty() && (hand == product || hand == Product::kSuper);
    };
    return matches(primary) || matches(secondary);
}

// A delta that is not a number counts as 0. When the tutorial forbids falls, a negative delta is
// dropped.
float KCClient::ChangePatience(float delta)
{
    if (std::isnan(delta))
        delta = 0.0f;
    const float old = mPatience;
    ForgetQuietFloor();
    if (delta < 0.0f && !mCafe.State().tutorial.IsActionAllowed(TutorialAction::PatienceFalls))
        delta = 0.0f;
    // While the board is frozen only rises apply, and the scandal pause is stretched by this step
    // so that it resumes after the freeze.
    if (IsBoardFrozen()) {
        if (delta > 0.0f)
            mPatience += delta;
        // The scandal pause waits out the freeze with the patience.
        if (mScandalPause.IsPending())
            mScandalPause.Extend(mWorld.Clock().Step());
    } else {
        mPatience += delta;
    }
    if (mPatience > 100.0f) {
        mPatience = 100.0f;
    } else if (mPatience < 0.0f) {
        // Exactly 0 still waits happily; only a fall below it loses the client.
        mPatience = 0.0f;
        // Unhappy here, so the next Update of a waiting client pays the loss and frees it.
        mHappy = false;
    }
    ValueWritten(mPatience);
    // Only a rise that passes a limit refreshes the state; for example with red at 20, a change
    // from 15 to 25 passes it, while one from 25 to 30 does not.
    if (old < mPatience) {
        const ClientTuning& t = mCafe.State().clientTuning;
        for (const float limit : {t.redLevel, t.yellowLevel, t.greenLevel}) {
            if (old <= limit && limit < mPatience) {
                SetState(mState);
                break;
            }
        }
    }
    return mPatience;
}

// Fails only without a visit or when the client is not Free. The first person's name becomes the
// skin, and clearing the order makes the heroine's first visit take the order.
bool KCClient::Spawn(const ClientVisitPtr& visit, float patience)
{
    if (!visit || mState != ClientState::Free)
        return false;
    mVip = visit->vip;
    mPatience = ClampPatience(patience);
    ForgetQuietFloor();
    WakeFollowers();
    const std::string& first = visit->persons[0];
    if (first.empty())
        LogMessage("WARNING: Client skin not defined!");
    SetSkin(first.c_str(), true);
    SeatVisit(*visit);
    mVisit = visit;
    mNextOrder = 0;
    product.clear();
    SetState(ClientState::Waiting);
    return true;
}

void KCClient::Activate(bool on)
{
    if (on) {
        // Hiding a placed client puts it into its free list; it shows only while it serves a visit.
        SetVisible(false);
        // Set directly, not through SetState, so placing a client runs no arrival or leave effects
        // and writes no trace.
        mState = ClientState::Free;
        ForgetQuietFloor();
        WakeFollowers();
        mPlace = FindPlace();
        CollectShadows();
        mMoneyPart = mPlace ? mPlace->FindPart(scene::part::kClientMoney) : nullptr;
        if (mMoneyPart)
            mMoneyPart->PreloadImages();
        return;
    }
    LeaveRegistries();
    mVisit.reset();
}

void KCClient::Update()
{
    if (mState == ClientState::Waiting) {
        if (mHappy) {
            const ClientSkinConfig& config = Config();
            const float delta = -config.patienceSpeed * mWorld.Clock().Step();
            if (!FallQuietly(delta))
                FallThroughBands(config, delta);
        } else {
            mCafe.State().tasks.noClientLost = false;
            Pay();
            SetState(ClientState::Free);
        }
    }
    KCItem::Update();
}

// A fall refreshes the state when it passes a limit from above to at or below it; with yellow at
// 50, a fall from 50.5 to 49.5 passes it.
void KCClient::FallThroughBands(const ClientSkinConfig& config, float delta)
{
    const ClientTuning& t = mCafe.State().clientTuning;
    const float old = mPatience;
    ChangePatience(delta);
    for (const float limit : {t.redLevel, t.yellowLevel, t.greenLevel}) {
        if (old > limit && limit >= mPatience) {
            SetState(ClientState::Waiting);
            break;
        }
    }
    // A scandal starts only once the pause has run out. It restarts the pause, lowers every other
    // client by the scandal effect and shows the bubble; the scandal animation and sound play only
    // for a waiting client not already in that animation.
    if (mPatience <= config.scandalLevel && !mScandalPause.IsPending()) {
        mScandalPause.Start(config.scandalPause);
        mCafe.Trace("scandal %s", mName.c_str());
        ChangeAllClientsPatience(mCafe.State(), 2, t.scandalEffect, this);
        mScandalShown.Start(t.scandalBubbleTime);
        WakeFollowers();
        if (mState == ClientState::Waiting && GetCurrentAnim() != scene::animation::kScandal) {
            SetAnimation(scene::animation::kScandal, true);
            PlaySound(names::sound::kClientScandal);
        }
    }
    // The floor is noted only for a client still waiting and happy, because the quiet path serves
    // only those.
    if (mState == ClientState::Waiting && mHappy)
        NoteQuietFloor();
}

// Used only with item shortcuts on. The next value must stay strictly above the floor: with a
// floor of 40, a fall from 45 by 1 gives 44 quietly, but a fall from 40.5 to 39.5 goes the full
// way.
bool KCClient::FallQuietly(float delta)
{
    // Not a number, no fall or a rise take ChangePatience's own way, as does a fall to the floor or below it.
    if (!mWorld.Settings().itemShortcuts || !(delta < 0.0f))
        return false;
    const float next = mPatience + delta;
    if (!(next > mQuietFloor) || IsBoardFrozen() ||
        !mCafe.State().tutorial.IsActionAllowed(TutorialAction::PatienceFalls))
        return false;
    mPatience = next;
    ValueWritten(mPatience);
    return true;
}

// The floor is the highest limit below the patience, raised to the scandal level if that is
// higher. With red 20, yellow 50, green 80 and scandal 30, a patience of 65 gives 50, and a
// patience of 45 gives 30.
void KCClient::NoteQuietFloor()
{
    // A fall that stays above every band limit below the patience crosses none of them (the limits above it it
    // cannot cross falling), stays above the scandal level and above 0. A limit that is not a number is never
    // crossed, as in the bands' own tests.
    const ClientTuning& t = mCafe.State().clientTuning;
    float floor = 0.0f;
    for (const float limit : {t.redLevel, t.yellowLevel, t.greenLevel})
        if (limit < mPatience && limit > floor)
            floor = limit;
    const float scandal = Config().scandalLevel;
    if (scandal > floor)
        floor = scandal;
    mQuietFloor = floor;
}

// Answers only the world's heroine and only while Waiting. With test set it reports whether a
// visit would act; the committing call always returns false.
bool KCClient::Interact(KCItem* other, bool test)
{
    if (!other || other != mWorld.Heroine() || mState != ClientState::Waiting)
        return false;
    auto* heroine = dynamic_cast<KCBoss*>(other);
    if (!heroine)
        return false;
    if (product.empty()) {
        // The order is taken: the client thinks it over.
        if (test)
            return true;
        SetState(ClientState::Thinking);
        return false;
    }
    LogMessage("Client wants '%s'", product.c_str());
    std::string primary = heroine->GetPrimary();
    std::string secondary = heroine->GetSecondary();
    std::string served;
    const auto fits = [this](const std::string& hand) {
        return !hand.empty() && (hand == product || hand == Product::kSuper);
    };
    // The primary hand is tried first, so when both hands fit, the secondary keeps its product.
    if (fits(primary)) {
        if (test)
            return true;
        served.swap(primary);
    } else if (fits(secondary)) {
        if (test)
            return true;
        served.swap(secondary);
    } else {
        return false;
    }
    // What is left moves into the primary hand.
    if (primary.empty() && !secondary.empty())
        heroine->SetHands(secondary, "");
    else
        heroine->SetHands(primary, secondary);
    mCafe.Trace("serve %s %s", mName.c_str(), served.c_str());
    OnServed();
    return false;
}

// Routed here so that any hiding of a placed client, including one started by an effect, takes it
// off the active list.
void KCClient::SetVisible(bool visible)
{
    // Every hiding of a placed client, its effect's too, frees its place.
    if (!visible && mPlaced)
        UnregisterActive();
    KCItem::SetVisible(visible);
}

// When the standing or sitting part finishes a direct or scandal animation, the state is
// re-applied so that the client settles back into its idle look.
void KCClient::OnAnimEnd(KCItemPart* part, const std::string& anim)
{
    KCItem::OnAnimEnd(part, anim);
    if (!part)
        return;
    const std::string& name = part->GetPartName();
    if ((name == "client_stand_up" || name == "client_sitting_up") &&
        (anim == scene::animation::kDirectGreen || anim == scene::animation::kScandal ||
         anim == scene::animation::kDirectYellow))
        SetState(mState);
}

// Only on entering hover while waiting and not already in a direct animation: green above the
// yellow level, yellow at or below it.
void KCClient::SetHover(Plix::Point point, bool hovered)
{
    if (hovered && !mHovered && mState == ClientState::Waiting && mCurrentAnim != scene::animation::kDirectGreen &&
        mCurrentAnim != scene::animation::kDirectYellow) {
        const float yellow = mCafe.State().clientTuning.yellowLevel;
        SetAnimation(mPatience > yellow ? scene::animation::kDirectGreen : scene::animation::kDirectYellow, true);
    }
    KCItem::SetHover(point, hovered);
}

// If two clients load under one name, the first keeps the entry.
void KCClient::Load(XmlNode object)
{
    KCItem::Load(object);
    mCafe.State().clientsByName.emplace(mName, this);
}

void KCClient::Unload()
{
    auto& byName = mCafe.State().clientsByName;
    const auto found = byName.find(mName);
    if (found != byName.end() && found->second == this)
        byName.erase(found);
    mPlace = nullptr;
    mMoneyPart = nullptr;
    KCItem::Unload();
}

// Reports the patience only while the client is active, so an inactive one has no value.
bool KCClient::GetValue(float* out)
{
    if (!IsActive())
        return false;
    if (out)
        *out = mPatience;
    return true;
}

// The scandal bubble comes before the order text; a waiting client with no order yet shows
// "ready".
bool KCClient::GetText(std::string* out)
{
    // Asked by the client's bubble every step: the text goes straight into the caller's string.
    std::string_view text;
    if (mState == ClientState::Free)
        return false;
    if (mScandalShown.IsPending())
        text = "scandal";
    else if (mState == ClientState::Waiting)
        text = product.empty() ? std::string_view("ready") : std::string_view(product);
    else if (mState == ClientState::Thinking)
        text = "think";
    else
        return false;
    if (out)
        out->assign(text);
    return true;
}

bool KCClient::GetIcon(std::string* out)
{
    const char* icon = scene::animation::kClient;
    if (mScandalShown.IsPending())
        icon = scene::animation::kAggro;
    else if (!product.empty() && HasFurtherProduct())
        icon = scene::animation::kMultiClient;
    if (out)
        *out = icon;
    return true;
}

// The state is combined with bit 4 for a shown scandal and bit 8 for further products, then with
// the product, so the key changes whenever the text or the icon would.
bool KCClient::GetStatusKey(std::uint64_t* out)
{
    // The state, the scandal, the further products (the icon asks only with a wanted product) and the wanted
    // product: all that the text and icon read.
    const unsigned flags = static_cast<unsigned>(mState) | (mScandalShown.IsPending() ? 4u : 0u) |
                           (!product.empty() && HasFurtherProduct() ? 8u : 0u);
    return MakeStatusKey(flags, product, out);
}

bool KCClient::HasFurtherProduct() const
{
    return mVisit && mNextOrder < mVisit->products.size();
}

void KCClient::RestartOrders()
{
    mNextOrder = 0;
    product.clear();
    WakeFollowers();
}

// A happy client pays its happy money and shows the money part. An unhappy one costs its loss
// money and a life, and a lost VIP is flagged as well.
void KCClient::Pay()
{
    int amount = 0;
    if (mHappy) {
        amount = GetHappyMoney();
        OnPaidHappy();
        if (mMoneyPart) {
            mMoneyPart->Show(true);
            mMoneyPart->PlayAnimation(scene::animation::kActivation, false);
        }
        PlaySound(names::sound::kClientPositiv);
        mCafe.Trace("pay %s %d", mName.c_str(), amount);
    } else {
        amount = GetLossMoney();
        PlaySound(names::sound::kClientNegativ);
        mCafe.Rules().LoseLife();
        if (mVip)
            mCafe.Rules().SetVipLost();
        mCafe.Trace("lose %s %d", mName.c_str(), amount);
    }
    if (KCItemBonus* pool = GetBonusPool(mWorld))
        pool->ShowMoney(this, amount);
    mCafe.Rules().AddMoney(amount);
    mCafe.State().tutorial.ApplyRule(TutorialKey::ClientPaid);
}

// Each call hands out the next product of the visit. With products {a, b}, three calls give a,
// then b, then an empty order.
void KCClient::TakeNextOrder()
{
    if (!HasFurtherProduct()) {
        product.clear();
        return;
    }
    product = mVisit->products[mNextOrder++];
    mCafe.Trace("order %s %s", mName.c_str(), product.c_str());
}

// The limits are strict, so a patience exactly at the green level (say 70) is in the yellow band.
const char* KCClient::BandAnim() const
{
    const ClientTuning& t = mCafe.State().clientTuning;
    if (mPatience > t.greenLevel)
        return scene::animation::kIdleGreen;
    if (mPatience > t.yellowLevel)
        return scene::animation::kIdleYellow;
    return scene::animation::kDiscontent;
}

int KCClient::BandMoney(const ClientSkinConfig& config) const
{
    const ClientTuning& t = mCafe.State().clientTuning;
    if (mPatience > t.greenLevel)
        return config.moneyGreen;
    if (mPatience > t.yellowLevel)
        return config.moneyYellow;
    return config.moneyRed;
}

// Negates the loss, so 15 becomes -15; INT_MIN has no positive counterpart and maps to INT_MAX
// instead.
int KCClient::LossOf(int lossMoney)
{
    return lossMoney == INT_MIN ? INT_MAX : -lossMoney;
}

void KCClient::ShowArrival()
{
    Show(true);
    RefreshConfig();
    const ClientSkinConfig& config = Config();
    // A skin with an override replaces the spawn patience with its own start value, bounded to
    // 0..100.
    if (config.overridden)
        mPatience = ClampPatience(config.startPatience);
    ForgetQuietFloor();
    WakeFollowers();
    // All three idle animations get the skin's stop frame and restart range, so changing bands
    // keeps the same idle rhythm.
    for (const char* anim :
         {scene::animation::kIdleGreen, scene::animation::kIdleYellow, scene::animation::kDiscontent})
        SetAnimState(anim, config.idleStopFrame, config.idleRestartMin, config.idleRestartMax);
    if (mPlace)
        mPlace->SetAnimation("pack", false);
    ShowShadows(true);
    SetAnimation(scene::animation::kDirectGreen, true);
    PlaySound(names::sound::kClientSpawn);
}
