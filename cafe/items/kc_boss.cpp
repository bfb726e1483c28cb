#include "cafe/items/kc_boss.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "board/depth/kc_z_order.h"
#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/items/status_source.h"
#include "cafe/items/tuning_value.h"
#include "cafe/products/product_codes.h"
#include "cafe/rules/rush_bonus.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_utils.h"
#include "engine/audio/sound_channel.h"
#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

constexpr const char* kBodyPart = "boss";
constexpr const char* kHandPartName = "held_items";
// Her speed's upgrade, asked at every step of a walk.
const std::string kSpeedUpgradeObject = "boss";
const std::string kSpeedUpgradeKind = "speed";
constexpr const char* kEmptyPlate = "0000";
constexpr int kLevelWithRedTrail = 59;
constexpr float kTrailFade = 500.0f;
constexpr float kTrailFadeRedBonus = 400.0f;
constexpr float kTrailInterval = 0.01f;
constexpr const char* kIdleAnims[] = {scene::animation::kBossIdleEmpty1, scene::animation::kBossIdleEmpty2,
                                      scene::animation::kBossIdleFull, scene::animation::kBossIdleSecond,
                                      scene::animation::kBossIdleFullSecond};

bool BossNameStartsWith(const std::string& name, std::string_view prefix)
{
    return name.compare(0, prefix.size(), prefix) == 0;
}

// The machine the heroine takes from and the sound she makes doing so; null when the target is no machine.
const char* MachineSound(const std::string& name)
{
    if (name == scene::station::kColamachine)
        return names::sound::kSodaMashine;
    if (name == scene::station::kCoffeemachine)
        return names::sound::kCoffeMashine;
    if (name == scene::station::kCandymachine)
        return names::sound::kCandy;
    if (BossNameStartsWith(name, "material") || name == scene::station::kSuperMaterial)
        return names::sound::kBossTakeItem;
    return nullptr;
}

// The animation a hand's parts follow: the both-hands animations split into each hand's own.
std::string_view HandAnim(std::string_view anim, bool primary)
{
    if (anim == scene::animation::kBossIdleFullSecond)
        return primary ? scene::animation::kBossIdleFull : scene::animation::kBossIdleSecond;
    if (anim == scene::animation::kBossMoveFullSecond)
        return primary ? scene::animation::kBossMoveFull : scene::animation::kBossMoveSecond;
    return anim;
}

}  // namespace

KCBoss::KCBoss(CafeWorld& world) : KCMoveItem(world.Board()), mCafe(world)
{
    mParams = &mNoParams;
    mSteps = mCafe.Services().MakeSoundChannel(names::sound::kBossSteps);
}

KCBoss::~KCBoss() = default;

void KCBoss::SetHands(const std::string& primary, const std::string& secondary)
{
    product = primary;
    mSecondary = secondary;
    WakeHandReaders(mCafe.State());
}

bool KCBoss::IsSpeedUpgradeBought() const
{
    if (!mWorld.Settings().walkerShortcuts)
        return mCafe.Rules().HasUpgrade(kSpeedUpgradeObject, kSpeedUpgradeKind);
    // Asked at every step of a walk: the entry is looked up by name again only when the lists were read again;
    // whether it is bought is asked each time (the profile's and survival's flags change from outside).
    CafeUpgrades& upgrades = mCafe.Rules().GetUpgrades();
    if (!mSpeedEntryFound || mSpeedEntryLists != upgrades.GetListsRead()) {
        mSpeedEntry = upgrades.FindUpgrade(kSpeedUpgradeObject, kSpeedUpgradeKind);
        mSpeedEntryLists = upgrades.GetListsRead();
        mSpeedEntryFound = true;
    }
    return mSpeedEntry && upgrades.IsBought(*mSpeedEntry);
}

void KCBoss::SetMoveAnim(int mode)
{
    const bool primary = !product.empty();
    const bool secondary = !mSecondary.empty();
    if (mode == 0) {
        // She faces the player while standing; the parts take it with the next animation.
        if (mOrientationName != "b" || GetOrientation() != "b") {
            mOrientationName = "b";
            SetOrientation("b", false);
        }
        const char* anim = scene::animation::kBossIdleFullSecond;
        if (!primary && !secondary)
            anim = CosmeticRandomInt(0, 1) == 0 ? scene::animation::kBossIdleEmpty1 : scene::animation::kBossIdleEmpty2;
        else if (!primary)
            anim = scene::animation::kBossIdleSecond;
        else if (!secondary)
            anim = scene::animation::kBossIdleFull;
        SetAnimation(anim, true);
        if (mSteps)
            mSteps->Stop();
    } else if (mode == 1) {
        const char* anim = scene::animation::kBossMoveFullSecond;
        if (!primary && !secondary)
            anim = scene::animation::kBossMoveEmpty;
        else if (!primary)
            anim = scene::animation::kBossMoveSecond;
        else if (!secondary)
            anim = scene::animation::kBossMoveFull;
        SetAnimation(anim, true);
        if (mSteps)
            mSteps->Play();
    }
    mAnimMode = mode;
}

void KCBoss::StartSpeedBonus(float seconds)
{
    seconds = TuningValue(seconds);
    if (mBonusActive)
        seconds = std::max(seconds, mBonusLeft);
    mBonusActive = true;
    mBonusLeft = seconds;
}

float KCBoss::GetSpeed()
{
    float speed = KCMoveItem::GetSpeed();
    if (IsSpeedUpgradeBought())
        speed += mParams->speedAddUpgrade;
    if (mBonusActive)
        speed += mParams->speedAddBonus;
    // A walk backwards or at an undefined pace would leave the path.
    return std::isnan(speed) ? 0.0f : std::max(speed, 0.0f);
}

void KCBoss::Activate(bool on)
{
    if (on) {
        Show(true);
        LoadCharacter();
        mWasMoving = false;
        for (const char* anim : kIdleAnims)
            SetAnimState(anim, mParams->idleStopFrame, mParams->idleRestartMin, mParams->idleRestartMax);
        product.clear();
        WakeHandReaders(mCafe.State());
        mOrderPending = false;
        mDeliveryPending = false;
        mPendingPlace = nullptr;
        mWashingBroken = false;
        RefreshAnimation("");
        SetMoveAnim(0);
    } else if (mSteps) {
        mSteps->Stop();
    }
    KCMoveItem::Activate(on);
}

void KCBoss::OnTimer(int code)
{
    KCMoveItem::OnTimer(code);
    if (code == kArrivalTimerCode)
        SetMoveAnim(0);
    else if (code == kWashTimerCode)
        mWasMoving = false;
}

void KCBoss::ReleaseImages()
{
    KCMoveItem::ReleaseImages();
    product.clear();
    WakeHandReaders(mCafe.State());
}

void KCBoss::Update()
{
    KCMoveItem::Update();
    // While she washes, her pose stays.
    if (!IsTimerRunning()) {
        const bool moving = IsMoving();
        if (moving != mWasMoving) {
            mWasMoving = moving;
            if (moving)
                SetMoveAnim(1);
        }
    }
    UpdateTrail();
    if (mBonusActive) {
        mBonusLeft -= mWorld.Clock().Step();
        if (mBonusLeft <= 0.0f) {
            mBonusActive = false;
            mBonusLeft = 0.0f;
        }
    }
}

void KCBoss::UpdateTrail()
{
    if (mCafe.Rules().GetLevel() == kLevelWithRedTrail) {
        SetGhostColor(kTrailRed);
        SetTrail(true, mBonusActive ? kTrailFadeRedBonus : kTrailFade, kTrailInterval);
    } else if (mBonusActive) {
        SetGhostColor(kTrailWhite);
        SetTrail(true, kTrailFade, kTrailInterval);
    } else {
        SetTrail(false, 0.0f, 0.0f);
    }
}

std::string* KCBoss::FreeHand()
{
    if (product.empty())
        return &product;
    if (mSecondary.empty())
        return &mSecondary;
    return nullptr;
}

bool KCBoss::Interact(KCItem* target, bool test)
{
    if (!test) {
        mCafe.State().tutorial.ApplyRule(TutorialKey::HeroineUsedItem);
        // What she does now may change her hands.
        WakeHandReaders(mCafe.State());
    }
    bool accepted = false;
    if (target) {
        const std::string& name = target->GetName();
        if (MachineSound(name))
            accepted = InteractMachine(target, test);
        else if (name == scene::station::kWashStand)
            accepted = InteractWashStand(target, test);
        else if (BossNameStartsWith(name, "trash_bin"))
            accepted = InteractTrash(test);
        else if (BossNameStartsWith(name, "tray"))
            // Nothing changes hands at a tray, but she agrees to the visit: the tray's own reaction needs it.
            accepted = test;
        else if (BossNameStartsWith(name, "table"))
            accepted = InteractTable(target, test);
        else if (BossNameStartsWith(name, "client_place") || BossNameStartsWith(name, "client_sit_place"))
            accepted = InteractClientPlace(target, test);
    }
    if (accepted)
        return true;
    // The hands may have changed: the pose shows them.
    SetMoveAnim(mAnimMode);
    return false;
}

bool KCBoss::InteractMachine(KCItem* target, bool test)
{
    std::string* hand = FreeHand();
    if (!hand) {
        mCafe.Rules().GetRushBonus().Reset();
        return false;
    }
    if (test)
        return true;
    *hand = target->product;
    mCafe.Rules().GetRushBonus().OnDelivery();
    mCafe.Services().PlaySound(MachineSound(target->GetName()));
    mCafe.Trace("take %s %s", target->product.c_str(), target->GetName().c_str());
    return false;
}

bool KCBoss::InteractWashStand(KCItem* target, bool test)
{
    mCafe.Rules().GetRushBonus().Reset();
    std::string* hand = FreeHand();
    if (!hand)
        return false;
    if (test)
        return true;
    *hand = target->product;
    mCafe.Services().PlaySound(names::sound::kTakeBrush);
    mCafe.Trace("take %s %s", target->product.c_str(), target->GetName().c_str());
    return false;
}

bool KCBoss::InteractTrash(bool test)
{
    std::string* hand = !mSecondary.empty() ? &mSecondary : !product.empty() ? &product : nullptr;
    if (test)
        return hand != nullptr;
    if (hand) {
        mCafe.Trace("trash %s", hand->c_str());
        hand->clear();
    }
    mCafe.Rules().GetRushBonus().Reset();
    mCafe.Services().PlaySound(names::sound::kMakeTrash);
    return false;
}

bool KCBoss::InteractTable(KCItem* target, bool test)
{
    auto* worker = dynamic_cast<KCWorker*>(mWorld.FindPlaceOwner(target));
    if (!worker)
        return false;
    std::string* brush = product == Product::kBrush ? &product : mSecondary == Product::kBrush ? &mSecondary : nullptr;
    if (brush) {
        if (test) {
            // The worker's own commit runs first and may end the breakdown: whether she waits is decided now.
            mWashingBroken = worker->GetState() == WorkerState::Broken;
            return true;
        }
        if (mWashingBroken && mParams->washTime > 0.0f)
            SetTimer(mParams->washTime, kWashTimerCode);
        mWashingBroken = false;
        mCafe.Rules().GetRushBonus().Reset();
        brush->clear();
        mCafe.Trace("wash %s", worker->GetName().c_str());
        return false;
    }
    if (test) {
        std::string primary = product;
        std::string secondary = mSecondary;
        if (!TakeByHandRule(mCafe.State(), primary, secondary, worker->product, false))
            mCafe.Rules().GetRushBonus().Reset();
        return true;
    }
    const std::string offered = worker->product;
    const std::string before[2] = {product, mSecondary};
    if (!TakeByHandRule(mCafe.State(), product, mSecondary, offered, true)) {
        mCafe.Rules().GetRushBonus().Reset();
        return false;
    }
    worker->product.clear();
    mCafe.Rules().GetRushBonus().OnDelivery();
    mCafe.Services().PlaySound(names::sound::kBossTakeItem);
    if (!offered.empty()) {
        const bool primaryChanged = before[0] != product;
        const std::string& was = primaryChanged ? before[0] : before[1];
        const std::string& now = primaryChanged ? product : mSecondary;
        if (was.empty())
            mCafe.Trace("take %s %s", offered.c_str(), target->GetName().c_str());
        else
            mCafe.Trace("join %s %s", now.c_str(), target->GetName().c_str());
    }
    return false;
}

bool KCBoss::InteractClientPlace(KCItem* target, bool test)
{
    auto* client = dynamic_cast<KCClient*>(mWorld.FindPlaceOwner(target));
    if (!client)
        return false;
    // A client who has left is gone, also while her leaving still shows.
    const bool there = client->IsVisible() && client->GetState() != ClientState::Free;
    if (test) {
        mOrderPending = false;
        mDeliveryPending = false;
        mPendingPlace = target;
        if (!there) {
            mCafe.Rules().GetRushBonus().Reset();
            return false;
        }
        if (client->product.empty()) {
            mOrderPending = true;
            return true;
        }
        if (client->AcceptsProduct(product, mSecondary)) {
            mDeliveryPending = true;
            return true;
        }
        return false;
    }
    // The client's commit ran first: a served client may have paid and left already. What her test found counts.
    const bool found = mPendingPlace == target && (mOrderPending || mDeliveryPending);
    mOrderPending = false;
    mDeliveryPending = false;
    mPendingPlace = nullptr;
    if (found)
        mCafe.Rules().GetRushBonus().OnDelivery();
    else if (!there)
        mCafe.Rules().GetRushBonus().Reset();
    else if (client->product.empty() || client->AcceptsProduct(product, mSecondary))
        mCafe.Rules().GetRushBonus().OnDelivery();
    return false;
}

void KCBoss::PlayHandPart(int n, std::string_view what, std::string_view anim)
{
    KCItemPart* part = mHandParts[n];
    mHandAnim.assign(what).append(anim);
    part->RecordNameInto(mHandAnim, mHandRecord);
    // Started every update, the held product would stand on its first frame: a record already playing runs on.
    if (mHandRecord == mHandRecords[n])
        return;
    // The names are copied first: what the play starts may come back here for another hand.
    const std::string name = mHandAnim;
    const std::string record = mHandRecord;
    mHandRecords[n] = part->PlayAnimation(name.c_str(), false) ? record : std::string();
}

void KCBoss::HideHand(int firstPart)
{
    // A hidden part without an effect stays as it is: hiding it again would only wake her parts.
    for (int n : {firstPart, firstPart + 1}) {
        KCItemPart* part = mHandParts[n];
        if (part && (part->GetEffect() || part->IsVisible()))
            HidePart(part);
        mHandRecords[n].clear();
    }
}

void KCBoss::ShowHand(int firstPart, const std::string& p, std::string_view anim)
{
    KCItemPart* plate = mHandParts[firstPart];
    KCItemPart* item = mHandParts[firstPart + 1];
    // A carried product is shown again every update, mostly as it stands.
    if (IsHandAsShown(firstPart, p, anim))
        return;
    HandShown& shown = mHandShown[firstPart / 2];
    shown.valid = false;
    // p may be one of her hands, which what the plays start may change.
    shown.product = p;
    shown.brush = shown.product == Product::kBrush;
    const std::string orient = GetOrientation();
    if (plate) {
        plate->Show(true);
        plate->SetSkin("");
        plate->SetOrientation(orient.c_str(), false);
        NoteHandPart(shown, 0, *plate);
        PlayHandPart(firstPart, kEmptyPlate, anim);
    }
    if (item) {
        item->SetSkin("");
        item->SetOrientation(orient.c_str(), false);
        NoteHandPart(shown, 1, *item);
        item->Show(true);
        PlayHandPart(firstPart + 1, p, anim);
    }
    // No plate under the brush.
    if (p == Product::kBrush && plate)
        plate->Show(false);
    // Shown again as it stands now, the hand would change nothing: unless what the plays started changed its
    // parts, or a record did not play.
    shown.valid = p == shown.product && HandPartsStand(firstPart, true);
    shown.anim.assign(anim);
    shown.orient = orient;
    // Her pose's name is this round's; her orientation was (NoteOrientation), but the plays may have turned her.
    shown.poseRound = mPoseRound;
    shown.orientRound = mOrientRound;
    NoteOrientation();
}

void KCBoss::HidePart(KCItemPart* part)
{
    part->Show(false);
    NoteOrientation();
}

void KCBoss::NoteHandPart(HandShown& shown, int i, const KCItemPart& part)
{
    shown.skin[i] = part.GetSkin();
    shown.partOrient[i] = part.GetOrientation();
    shown.mirror[i] = part.IsMirrored();
    shown.lookChanges[i] = part.GetLookChanges();
}

bool KCBoss::HandPartsStand(int firstPart, bool withoutEffects) const
{
    const HandShown& shown = mHandShown[firstPart / 2];
    for (int i = 0; i < 2; ++i) {
        const KCItemPart* part = mHandParts[firstPart + i];
        if (!part)
            continue;
        const bool visible = i == 1 || !shown.brush;
        if ((withoutEffects && part->GetEffect()) || mHandRecords[firstPart + i].empty() ||
            part->IsVisible() != visible)
            return false;
        // Without an effect to write them, the skin, orientation and mirroring stand while nothing set them.
        if (mWorld.Settings().walkerShortcuts && !part->GetEffect() && part->GetLookChanges() == shown.lookChanges[i])
            continue;
        if (part->IsMirrored() != shown.mirror[i] || part->GetSkin() != shown.skin[i] ||
            part->GetOrientation() != shown.partOrient[i])
            return false;
    }
    return true;
}

bool KCBoss::IsHandAsShown(int firstPart, const std::string& p, std::string_view anim)
{
    HandShown& shown = mHandShown[firstPart / 2];
    if (!shown.valid || shown.product != p)
        return false;
    // A name found equal in this round of the pose or of her orientation stays so for the round.
    const bool rounds = mWorld.Settings().walkerShortcuts;
    if (!rounds || shown.poseRound != mPoseRound) {
        if (shown.anim != anim)
            return false;
        shown.poseRound = mPoseRound;
    }
    if (!rounds || shown.orientRound != mOrientRound) {
        if (shown.orient != GetOrientation())
            return false;
        shown.orientRound = mOrientRound;
    }
    return HandPartsStand(firstPart, false);
}

void KCBoss::NoteOrientation()
{
    // Asked several times a step: her orientation's name is compared only when it was set since the last note.
    if (mWorld.Settings().walkerShortcuts && mOrientationSetsNoted == GetOrientationSets())
        return;
    mOrientationSetsNoted = GetOrientationSets();
    if (!mWorld.Settings().walkerShortcuts || mPoseOrient != GetOrientation()) {
        mPoseOrient = GetOrientation();
        ++mOrientRound;
    }
}

bool KCBoss::IsHandHidden(int firstPart) const
{
    for (int n : {firstPart, firstPart + 1}) {
        const KCItemPart* part = mHandParts[n];
        if ((part && (part->GetEffect() || part->IsVisible())) || !mHandRecords[n].empty())
            return false;
    }
    return true;
}

void KCBoss::NoteHandsLeft()
{
    HandsLeft& left = mHandsLeft;
    // Would the hands' showing leave everything as it stands, were it asked again with nothing changed? A play
    // may have changed another hand's parts after that hand was shown.
    left.valid = mWorld.Settings().walkerShortcuts &&
                 (product.empty() ? IsHandHidden(0) : IsHandAsShown(0, product, HandAnim(mPoseAnim, true))) &&
                 (mSecondary.empty() ? IsHandHidden(2) : IsHandAsShown(2, mSecondary, HandAnim(mPoseAnim, false)));
    if (!left.valid)
        return;
    left.poseRound = mPoseRound;
    left.orientRound = mOrientRound;
    left.primary = product;
    left.secondary = mSecondary;
    for (int n = 0; n < kHandParts; ++n) {
        if (const KCItemPart* part = mHandParts[n]) {
            left.visible[n] = part->IsVisible();
            left.lookChanges[n] = part->GetLookChanges();
        }
    }
}

bool KCBoss::HandsStandAsLeft() const
{
    const HandsLeft& left = mHandsLeft;
    if (!mWorld.Settings().walkerShortcuts || !left.valid || left.poseRound != mPoseRound || left.orientRound != mOrientRound ||
        left.primary != product || left.secondary != mSecondary)
        return false;
    for (int n = 0; n < kHandParts; ++n) {
        const KCItemPart* part = mHandParts[n];
        if (part && (part->GetEffect() || part->IsVisible() != left.visible[n] ||
                     part->GetLookChanges() != left.lookChanges[n]))
            return false;
    }
    return true;
}

void KCBoss::OnPostUpdate()
{
    // A copy: what the hands' plays start may change the pose's name.
    const std::string& pose = GetCurrentAnim();
    if (!mWorld.Settings().walkerShortcuts || mPoseAnim != pose) {
        mPoseAnim.assign(pose);
        ++mPoseRound;
    }
    NoteOrientation();
    // An empty hand is hidden every update, a held one shown, mostly as they stand.
    if (!HandsStandAsLeft()) {
        if (product.empty())
            HideHand(0);
        else
            ShowHand(0, product, HandAnim(mPoseAnim, true));
        if (mSecondary.empty())
            HideHand(2);
        else
            ShowHand(2, mSecondary, HandAnim(mPoseAnim, false));
        NoteHandsLeft();
    }
    // The sorter keeps the children until its next rebuild of the draw list: handed to it again before that, they
    // would change nothing.
    KCZOrder& sorter = mWorld.ZOrder();
    if (mBodyPart && (!mWorld.Settings().walkerShortcuts || mFrontChildrenRound != sorter.GetChildrenRound())) {
        for (int n : {2, 3, 0, 1})
            if (mHandParts[n])
                sorter.AddFrontChild(mBodyPart, mHandParts[n]);
        mFrontChildrenRound = sorter.GetChildrenRound();
    }
    mWorld.MarkDrawOrderDirty();
}

void KCBoss::LoadCharacter()
{
    for (KCItemPart*& part : mHandParts)
        part = nullptr;
    for (std::string& record : mHandRecords)
        record.clear();
    for (HandShown& shown : mHandShown)
        shown.valid = false;
    mHandsLeft.valid = false;
    mBodyPart = nullptr;
    mFrontChildrenRound = kNoRound;
    KCMoveItem::LoadCharacter();
    int hands = 0;
    for (const auto& part : mParts) {
        const std::string name = part->GetName();
        if (name == kBodyPart) {
            mBodyPart = part.get();
        } else if (name == kHandPartName) {
            // The first three fill their places; every later one takes the fourth.
            mHandParts[std::min(hands, kHandParts - 1)] = part.get();
            ++hands;
            part->PreloadImages();
            part->Show(false);
        }
    }
    mParams = FindPersParams(mCafe.State(), mName);
    if (!mParams) {
        LogMessage("ERROR: no perses/pers parameters for <%s>: she runs with none", mName.c_str());
        mParams = &mNoParams;
    }
}

void LoadPersParams(CafeState& cafe, XmlNode root)
{
    std::map<std::string, PersParams>& registry = cafe.persParams;
    registry.clear();
    // One working record for all elements: a key an element leaves out keeps the previous element's value.
    PersParams working;
    XmlForEachNode(root, "perses/pers", [&](XmlNode element) {
        const std::string name = XmlReadText(element, scene::record::kName, kMaxAttrText);
        XmlReadFloat(element, scene::record::kWashTime, working.washTime);
        XmlReadFloat(element, scene::record::kSpeedAddUpgrade, working.speedAddUpgrade);
        XmlReadFloat(element, scene::record::kSpeedAddBonus, working.speedAddBonus);
        XmlReadFloat(element, scene::record::kBonusSpeedTime3, working.bonusSpeedTime3);
        XmlReadFloat(element, scene::record::kBonusSpeedTime4, working.bonusSpeedTime4);
        XmlReadFloat(element, scene::record::kIdleRastartTimeMin, working.idleRestartMin);
        XmlReadFloat(element, scene::record::kIdleRastartTimeMax, working.idleRestartMax);
        XmlReadInt(element, scene::record::kIdleStopFrame, working.idleStopFrame);
        working.washTime = TuningDuration(working.washTime);
        working.speedAddUpgrade = TuningValue(working.speedAddUpgrade);
        working.speedAddBonus = TuningValue(working.speedAddBonus);
        working.bonusSpeedTime3 = TuningDuration(working.bonusSpeedTime3);
        working.bonusSpeedTime4 = TuningDuration(working.bonusSpeedTime4);
        working.idleRestartMin = TuningDuration(working.idleRestartMin);
        working.idleRestartMax = TuningDuration(working.idleRestartMax);
        working.idleStopFrame = std::max(working.idleStopFrame, 0);
        registry.try_emplace(name, working);
        return true;
    });
}

PersParams* FindPersParams(CafeState& cafe, const std::string& name)
{
    auto& registry = cafe.persParams;
    const auto found = registry.find(name);
    return found != registry.end() ? &found->second : nullptr;
}

KCBoss* GetHeroine(const BoardWorld& world)
{
    return dynamic_cast<KCBoss*>(world.Heroine());
}
