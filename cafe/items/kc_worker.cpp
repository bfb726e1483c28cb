/*
 * Runs each cook as a state machine of Idle, Working, Ready and Broken, and keeps the workers'
 * shared tuning. The heroine's visit orders work or takes the product; Update counts the work
 * timer down and lowers tidiness, whose tint is drawn on soiling parts of the matching table found
 * at placement. EnterState picks the animation, sound and product for each change of state, and
 * OnAnimEnd re-enters the current state so animations chain. LoadWorkerConfigs fills the café
 * state's per-skin tuning, which FindWorkerConfig links to each worker at placement; workers
 * register by name at Load and leave at Unload.
 */
#include "cafe/items/kc_worker.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/tuning_value.h"
#include "cafe/products/product_codes.h"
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

// Both the cap of tidiness and the amount a wash adds.
constexpr float kFullTidiness = 100.0f;
constexpr const char* kLookAnim = scene::animation::kDirectCharacter;
// Only animation ends on this part drive the state machine in OnAnimEnd.
constexpr const char* kWorkerAnimPart = "worker_up";
// A worker's table is found by swapping this prefix for "table", so only names that start with it
// get a table.
constexpr std::string_view kWorkerPrefix = "worker";

// State changes of workers do not nest: one asked for while another runs (from a sound, a tutorial step or an
// animation it starts) is dropped.
bool gWorkerStateChanging = false;

// The animations whose end re-enters the current state so EnterState can choose the next one: the
// ready and switch transitions and any of the four cooking loops.
bool EndsWorkerAnimation(const std::string& anim)
{
    if (anim == scene::animation::kReadyGreenBegin || anim == scene::animation::kReadyGreenEnd ||
        anim == scene::animation::kSwitchWork || anim == scene::animation::kSwitchIdle)
        return true;
    return std::find(std::begin(KCWorker::kCookingAnims), std::end(KCWorker::kCookingAnims), anim) !=
           std::end(KCWorker::kCookingAnims);
}

}  // namespace

KCWorker::KCWorker(CafeWorld& world) : KCItem(world.Board()), mCafe(world)
{
    // Factors of 1 keep bought upgrades from changing a worker whose skin has no config.
    mDefaultConfig.tidinessUpgradeFactor = 1.0f;
    mDefaultConfig.speedUpgradeFactor = 1.0f;
}

KCWorker::~KCWorker() = default;

bool KCWorker::HasSkinUpgrade(const char* kind) const
{
    return mCafe.Rules().HasUpgrade(mSkin, kind);
}

bool KCWorker::IsBoardFrozen() const
{
    return mCafe.Rules().IsFrozen();
}

float KCWorker::GetWorkTime() const
{
    const WorkerConfig& config = Config();
    // Example: workTime 10 with speedUpgradeFactor 0.5 bought gives 5; a NaN or infinite product,
    // or a negative one, becomes 0.
    const float time = mSpeedBought ? config.workTime * config.speedUpgradeFactor : config.workTime;
    return std::isfinite(time) ? std::max(time, 0.0f) : 0.0f;
}

float KCWorker::GetWorkProgress() const
{
    if (mState != WorkerState::Working)
        return -1.0f;
    // The share of the whole work time, whatever the upgrade made of it; work that takes no time is done.
    const float total = GetWorkTime();
    // A zero or negative total would divide to infinity or NaN, so it reports 0 straight away.
    if (total <= 0.0f)
        return 0.0f;
    // Example: total 10 with 2.5 remaining gives 0.25; a timer past its total clamps to 1.
    const float share = mWorkTimer.Remaining() / total;
    return std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
}

float KCWorker::ChangeTidiness(float delta)
{
    // NaN would poison the stored tidiness through min and max, so it leaves it unchanged.
    if (std::isnan(delta))
        return mTidiness;
    // Gains always apply, capped at 100; losses apply only when the board is not frozen and the
    // tutorial lets tidiness fall, and stop at 0.
    if (delta > 0.0f)
        mTidiness = std::min(mTidiness + delta, kFullTidiness);
    else if (!IsBoardFrozen() && mCafe.State().tutorial.IsActionAllowed(TutorialAction::TidinessFalls))
        mTidiness = std::max(mTidiness + delta, 0.0f);
    ValueWritten(mTidiness);
    ApplySoilingTint();
    return mTidiness;
}

// Example: tidiness 50 gives 50 x 2.55 = 127.49..., truncated to 127, alpha 255 - 127 = 128, so
// 0x80FFFFFF; tidiness 0 gives 0xFFFFFFFF, fully opaque soiling.
std::uint32_t KCWorker::SoilingTint(float tidiness)
{
    // Computed in double precision as it always was: 100 x 2.55 lies just below 255 and leaves a trace of dirt.
    const double scaled = std::trunc(static_cast<double>(tidiness) * 2.55);
    const int a = std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    return (static_cast<std::uint32_t>(255 - a) << 24) | 0x00FFFFFFu;
}

void KCWorker::ApplySoilingTint()
{
    const std::uint32_t tint = SoilingTint(mTidiness);
    // Only the cook tints its soiling parts: a tint they already have is not written again.
    if (tint == mSoilingTint && mWorld.Settings().itemShortcuts)
        return;
    mSoilingTint = tint;
    // Missing parts are skipped, so a table lacking one of the three soiling parts still tints the
    // rest.
    for (KCItemPart* part : mSoilingParts)
        if (part)
            part->SetTint(tint);
}

void KCWorker::ApplyLevelPlacement(XmlNode object)
{
    KCItem::ApplyLevelPlacement(object);
    // A skin without config leaves mConfig null and every later Config() call falls back to
    // mDefaultConfig.
    mConfig = FindWorkerConfig(mCafe.State(), mSkin, this);
    if (!mConfig)
        LogMessage("ERROR: worker <%s> has no config for its skin <%s>: it works with a default one", mName.c_str(),
                   mSkin.c_str());
    const WorkerConfig& config = Config();
    // The old channel goes first so a config without a work sound leaves no channel from an
    // earlier placement.
    mWorkSound.reset();
    if (!config.workSound.empty())
        mWorkSound = mCafe.Services().MakeSoundChannel(config.workSound);
    // Both idle poses stop on the configured frame and restart after a time between the two
    // configured limits.
    for (const char* anim : {scene::animation::kIdleGreen, scene::animation::kIdleRed})
        SetAnimState(anim, config.idleStopFrame, config.idleRestartMin, config.idleRestartMax);

    // Table, parts and last tint are reset before the lookup so nothing from an earlier placement
    // survives a failed one; with kNoSoilingTint, which SoilingTint never returns, the next tint
    // is always written.
    mTable = nullptr;
    for (KCItemPart*& part : mSoilingParts)
        part = nullptr;
    mSoilingTint = kNoSoilingTint;
    mCleaningPart = nullptr;
    if (mName.starts_with(kWorkerPrefix)) {
        // Example: "worker02" leaves "02", so the table is "table02" and its soiling part
        // "soiling_table02".
        const std::string rest = mName.substr(kWorkerPrefix.size());
        mTable = mWorld.FindItem("table" + rest);
    }
    if (mTable) {
        // Reached only when mTable is set, which needs the prefix, so the substr cannot start past
        // the name's end.
        const std::string rest = mName.substr(kWorkerPrefix.size());
        mSoilingParts[0] = mTable->FindPart(("soiling_table" + rest).c_str());
        // The floor and front parts take their 01 variant when the table has it, else the 02 one.
        mSoilingParts[1] = mTable->FindPart("soiling_floor01");
        if (!mSoilingParts[1])
            mSoilingParts[1] = mTable->FindPart("soiling_floor02");
        mSoilingParts[2] = mTable->FindPart("soiling_front01");
        if (!mSoilingParts[2])
            mSoilingParts[2] = mTable->FindPart("soiling_front02");
        mCleaningPart = mTable->FindPart(scene::part::kCleaning);
        if (!mCleaningPart)
            mCleaningPart = mTable->FindPart(scene::part::kCleaningSmall);
        if (mCleaningPart) {
            // Loaded now and hidden until WashEffect shows it.
            mCleaningPart->PreloadImages();
            mCleaningPart->Show(false);
        }
    } else {
        LogMessage("ERROR: worker <%s> has no table", mName.c_str());
    }
    mSpeedMark = FindPart("worker_upgrade_1");
    mTidinessMark = FindPart("worker_upgrade_2");
}

void KCWorker::Activate(bool on)
{
    // Turning off changes nothing; all resetting happens on turning on.
    if (!on)
        return;
    mTidinessBought = false;
    mSpeedBought = false;
    product.clear();
    mHoverSeen = false;
    // mState is set before SetState so EnterState takes its Idle-to-Idle path and plays the green
    // idle pose, whatever state the worker was left in.
    mState = WorkerState::Idle;
    const WorkerConfig& config = Config();
    mTidiness = config.overridden ? config.startTidiness : kFullTidiness;
    // A non-finite start tidiness falls back to full; finite ones are clamped to 0 to 100.
    mTidiness = std::isfinite(mTidiness) ? std::clamp(mTidiness, 0.0f, kFullTidiness) : kFullTidiness;
    WakeFollowers();
    ApplySoilingTint();
    SetState(WorkerState::Idle);
    Show(true);
    // The name passed is not read: the marks and flags always follow the upgrades bought for the
    // skin.
    ApplyUpgrade("");
}

void KCWorker::ApplyUpgrade(const std::string&)
{
    mTidinessBought = HasSkinUpgrade("tidiness");
    mSpeedBought = HasSkinUpgrade("speed");
    if (mSpeedMark)
        mSpeedMark->Show(mSpeedBought);
    if (mTidinessMark)
        mTidinessMark->Show(mTidinessBought);
}

void KCWorker::Update()
{
    KCItem::Update();
    // A hidden worker neither recovers, works nor soils.
    if (!mVisible)
        return;
    const float dt = mWorld.Clock().Step();
    const WorkerConfig& config = Config();
    switch (mState) {
    case WorkerState::Idle:
    case WorkerState::Ready: {
        // Tidiness recovers only while idle or ready, below full and when the tutorial allows it.
        if (mTidiness >= kFullTidiness || !mCafe.State().tutorial.IsActionAllowed(TutorialAction::TidinessRecovers))
            break;
        const float old = mTidiness;
        const float now = ChangeTidiness(dt * config.tidinessUp);
        bool crossed = now >= kFullTidiness;
        const WorkerTuning& bands = mCafe.State().workerTuning;
        // Example: with redLevel 30, going from 29 to 31 gives 29 <= 30 < 31, so the band changed;
        // reaching exactly 100 counts as a crossing as well.
        for (float limit : {bands.redLevel, bands.yellowLevel, bands.greenLevel})
            crossed = crossed || (old <= limit && limit < now);
        // The pose follows the meter's band.
        if (crossed)
            SetState(mState);
        break;
    }
    case WorkerState::Broken:
        // The timer is pushed on by each step so the remaining work does not run down while broken
        // and resumes where it stood after a wash.
        mWorkTimer.Extend(dt);
        break;
    case WorkerState::Working: {
        // With the tutorial holding work back but otherwise allowing everything, the timer is
        // pushed on by the step, so the work does not advance.
        if (!mCafe.State().tutorial.IsActionAllowed(TutorialAction::WorkProgresses) && mCafe.State().tutorial.IsActionAllowed(TutorialAction::Everything))
            mWorkTimer.Extend(dt);
        // A finished timer hands over to Ready before any soiling of this step.
        if (!mWorkTimer.IsPending()) {
            SetState(WorkerState::Ready);
            break;
        }
        if (!mCafe.State().tutorial.IsActionAllowed(TutorialAction::TidinessFalls))
            break;
        const float factor = mTidinessBought ? config.tidinessUpgradeFactor : 1.0f;
        // Example: tidinessDown 5, a bought factor of 0.5 and a step of 0.1 remove 0.25; a frozen
        // board makes ChangeTidiness ignore the loss, so a worker cannot break then.
        if (ChangeTidiness(-dt * config.tidinessDown * factor) <= 0.0f) {
            // A breakdown marks the level's no-breakdown task as failed.
            mCafe.State().tasks.noBreakdown = false;
            SetState(WorkerState::Broken);
        }
        break;
    }
    }
}

void KCWorker::SetState(WorkerState state)
{
    // The flag is shared by all workers, so a change asked for by any worker while another's is
    // running is dropped too.
    if (gWorkerStateChanging)
        return;
    gWorkerStateChanging = true;
    // EnterState reads mState as the old state, so it must run before the assignment.
    EnterState(state);
    mState = state;
    WakeFollowers();
    gWorkerStateChanging = false;
}

void KCWorker::MakeProduct()
{
    // Each call adds the configured product to what the worker already holds.
    product = JoinProducts(product, Config().product);
}

void KCWorker::EnterState(WorkerState state)
{
    const WorkerState old = mState;
    switch (state) {
    case WorkerState::Idle:
        // Into Idle: from Idle or Working the green idle pose plays, from Ready the end of the
        // ready pose; from Broken nothing plays.
        if (old == WorkerState::Idle || old == WorkerState::Working)
            SetAnimation(scene::animation::kIdleGreen, false);
        else if (old == WorkerState::Ready)
            SetAnimation(scene::animation::kReadyGreenEnd, false);
        break;
    case WorkerState::Broken:
        // Into Broken: re-entering from Broken (an animation end) keeps the broken pose; from
        // Working the break sound plays and the work loop is paused, to be resumed when a wash
        // sends the worker back to work.
        if (old == WorkerState::Broken) {
            SetAnimation(scene::animation::kIdleBrokenWorkplace, false);
        } else if (old == WorkerState::Working) {
            SetAnimation(scene::animation::kSwitchIdle, false);
            mCafe.Services().PlaySound(names::sound::kWorkerBroke);
            if (mWorkSound)
                mWorkSound->Pause();
            mCafe.Trace("broke %s", mName.c_str());
        }
        break;
    case WorkerState::Ready:
        // Into Ready: from Idle the product appears without a switch animation; from Ready (an
        // animation end) the ready pose starts over; from Working the work ends with the tutorial
        // rule, the product, the finish sound and the loop stopped.
        if (old == WorkerState::Idle) {
            MakeProduct();
            mCafe.Services().PlaySound(names::sound::kWorkerFinish);
            mCafe.Trace("ready %s %s", mName.c_str(), product.c_str());
        } else if (old == WorkerState::Ready) {
            SetAnimation(scene::animation::kReadyGreenBegin, false);
        } else if (old == WorkerState::Working) {
            SetAnimation(scene::animation::kSwitchIdle, false);
            mCafe.State().tutorial.ApplyRule(TutorialKey::WorkFinished);
            MakeProduct();
            mCafe.Services().PlaySound(names::sound::kWorkerFinish);
            // The work's loop ends with the work.
            if (mWorkSound)
                mWorkSound->Stop();
            mCafe.Trace("ready %s %s", mName.c_str(), product.c_str());
        }
        break;
    case WorkerState::Working:
        // Into Working: from Idle the timer starts on the full work time and the loop starts; from
        // Broken the loop resumes with the timer where it stood; from Ready the ready pose ends
        // and a new timer starts.
        if (old == WorkerState::Idle) {
            mWorkTimer.Start(GetWorkTime());
            if (mWorkSound)
                mWorkSound->Play();
            mCafe.State().tutorial.ApplyRule(TutorialKey::WorkStarted);
            if (mWorkSound)
                mWorkSound->Resume();
            SetAnimation(scene::animation::kSwitchWork, false);
            mCafe.Trace("work %s", mName.c_str());
        } else if (old == WorkerState::Broken) {
            if (mWorkSound)
                mWorkSound->Resume();
            SetAnimation(scene::animation::kSwitchWork, false);
        } else if (old == WorkerState::Ready) {
            SetAnimation(scene::animation::kReadyGreenEnd, false);
            mWorkTimer.Start(GetWorkTime());
        } else if (GetCurrentAnim() == scene::animation::kReadyGreenEnd) {
            SetAnimation(scene::animation::kSwitchWork, false);
        } else {
            SetAnimation(kCookingAnims[CosmeticRandomInt(0, 4)], false);
        }
        break;
    }
}

void KCWorker::OnAnimEnd(KCItemPart* part, const std::string& anim)
{
    KCItem::OnAnimEnd(part, anim);
    // Ends on other parts only reach the base class.
    if (!part || part->GetName() != kWorkerAnimPart)
        return;
    if (anim == kLookAnim) {
        // The look only matters while idle; the first end of it is kept (the pose holds) and the
        // next returns the worker to idle.
        if (mState != WorkerState::Idle)
            return;
        // The turn to the player holds once; a later end goes back to the idle pose.
        if (!mLookEnded)
            mLookEnded = true;
        else
            SetState(WorkerState::Idle);
    } else if (EndsWorkerAnimation(anim)) {
        // Re-enters the same state; EnterState then chooses what follows the animation that ended.
        SetState(mState);
    }
}

void KCWorker::SetHover(Plix::Point point, bool hovered)
{
    KCItem::SetHover(point, hovered);
    // Only a change of hover acts, so repeated calls with the same value do nothing.
    if (hovered == mHoverSeen)
        return;
    if (mState == WorkerState::Idle) {
        if (hovered) {
            if (GetCurrentAnim() != kLookAnim)
                SetAnimation(kLookAnim, false);
            // The look pose is held at the configured frame; mLookEnded is cleared so the first
            // end of the look is kept.
            SetPartsFrame(Config().lookFrame);
            mLookEnded = false;
        } else {
            // On leaving, parts paused by a finished look are released, otherwise the look is
            // marked as ended.
            if (mLookEnded)
                SetPartsPaused(false);
            else
                mLookEnded = true;
            RemoveAnimState(kLookAnim);
        }
    } else if (mState == WorkerState::Ready && hovered) {
        SetAnimation(scene::animation::kReadyGreenAction, false);
    }
    mHoverSeen = hovered;
}

bool KCWorker::Interact(KCItem* other, bool test)
{
    auto* heroine = dynamic_cast<KCBoss*>(other);
    // Only the world's heroine can use a worker; another KCBoss is refused.
    if (!heroine || other != mWorld.Heroine())
        return false;
    // A brush in either hand washes, in any state, and takes priority over ordering or taking the
    // product.
    if (heroine->GetPrimary() == Product::kBrush || heroine->GetSecondary() == Product::kBrush) {
        if (test)
            return true;
        Wash();
        mCafe.Services().PlaySound(names::sound::kWorkerClean);
        return false;
    }
    switch (mState) {
    case WorkerState::Idle:
        // Her visit is the order.
        if (test)
            return true;
        SetState(WorkerState::Working);
        return false;
    case WorkerState::Ready:
        if (test) {
            // Asked on copies: the test changes nothing.
            std::string primary = heroine->GetPrimary();
            std::string secondary = heroine->GetSecondary();
            // Example: with a ready product the test asks the hand rule whether either hand can
            // take it, working on copies so the hands stay as they were.
            return TakeByHandRule(mCafe.State(), primary, secondary, product, false);
        }
        // The real taking only returns the worker to idle, which plays the end of the ready pose.
        SetState(WorkerState::Idle);
        return false;
    // Working and broken workers refuse the heroine.
    default:
        return false;
    }
}

void KCWorker::Clean(float amount)
{
    ChangeTidiness(amount);
    WashEffect();
}

void KCWorker::Wash()
{
    Clean(kFullTidiness);
    mCafe.Trace("washed %s", mName.c_str());
}

void KCWorker::WashEffect()
{
    // Without a cleaning part the effect is skipped but a broken worker still goes back to work.
    if (mCleaningPart) {
        mCleaningPart->Show(true);
        mCleaningPart->PlayAnimation(scene::animation::kActivation, false);
    }
    // Work goes on where it stood.
    if (mState == WorkerState::Broken)
        SetState(WorkerState::Working);
}

void KCWorker::Load(XmlNode object)
{
    KCItem::Load(object);
    // emplace keeps the first entry, so a later worker with the same name is not registered.
    mCafe.State().workersByName.emplace(mName, this);
}

void KCWorker::Unload()
{
    mWorkSound.reset();
    CafeState& cafe = mCafe.State();
    const auto found = cafe.workersByName.find(mName);
    // Only this worker's own entry is erased, so unloading a duplicate-named worker leaves the
    // registered one in place.
    if (found != cafe.workersByName.end() && found->second == this)
        cafe.workersByName.erase(found);
    // Back-links set by FindWorkerConfig are cleared so the configs never point at an unloaded
    // worker.
    for (auto& [skin, config] : cafe.workerConfigs)
        if (config.worker == this)
            config.worker = nullptr;
    mConfig = nullptr;
    KCItem::Unload();
}

bool KCWorker::GetValue(float* out)
{
    // An unplaced worker reports no value.
    if (!mPlaced || !out)
        return false;
    *out = mTidiness;
    return true;
}

bool KCWorker::GetText(std::string* out)
{
    if (!out)
        return false;
    switch (mState) {
    case WorkerState::Broken:
        *out = "broken";
        return true;
    case WorkerState::Ready:
        *out = Config().productType;
        return true;
    case WorkerState::Working:
        *out = "working";
        return true;
    // An idle worker reports no text.
    default:
        return false;
    }
}

bool KCWorker::GetIcon(std::string* out)
{
    // An idle worker leaves the output untouched.
    if (out && mState == WorkerState::Broken)
        *out = scene::animation::kBroken;
    else if (out && mState != WorkerState::Idle)
        *out = "worker";
    return true;
}

bool KCWorker::GetStatusKey(std::uint64_t* out)
{
    // The state, and the product type a ready worker shows.
    return MakeStatusKey(static_cast<unsigned>(mState),
                         mState == WorkerState::Ready ? std::string_view(Config().productType) : std::string_view(),
                         out);
}

bool KCWorker::GetProduct(std::string* out)
{
    // The configured product is given whatever the state.
    if (out)
        *out = Config().product;
    return true;
}

void LoadWorkerConfigs(CafeState& cafe, XmlNode root)
{
    // The old configs are dropped first; without a "workers" node none remain and the band levels
    // keep their earlier values.
    cafe.workerConfigs.clear();
    const XmlNode workers = XmlSelectNode(root, "workers");
    if (!workers)
        return;
    WorkerTuning& bands = cafe.workerTuning;
    XmlReadFloat(workers, "tidiness_g_level", bands.greenLevel);
    XmlReadFloat(workers, "tidiness_y_level", bands.yellowLevel);
    XmlReadFloat(workers, "tidiness_r_level", bands.redLevel);
    // The band levels pass through TuningValue after reading, so each one keeps its value when its
    // attribute is absent.
    for (float* level : {&bands.greenLevel, &bands.yellowLevel, &bands.redLevel})
        *level = TuningValue(*level);

    // The numbers carry over from element to element; the texts are each element's own. An element before any
    // other without the upgrade factors has factors that change nothing.
    WorkerConfig numbers;
    numbers.tidinessUpgradeFactor = 1.0f;
    numbers.speedUpgradeFactor = 1.0f;
    int id = 0;
    XmlForEachNode(workers, "worker", [&](XmlNode element) {
        // Elements without a name attribute are skipped and take no id.
        if (!XmlGetAttrNode(element, u"name"))
            return true;
        const std::string name = XmlReadText(element, scene::record::kName, kMaxAttrText);
        // Example: if one element sets a work time of 10 and the next sets none, the next also
        // gets 10.
        XmlReadFloat(element, scene::record::kWorkTime, numbers.workTime);
        XmlReadFloat(element, scene::record::kTidinessUp, numbers.tidinessUp);
        XmlReadFloat(element, scene::record::kTidinessDown, numbers.tidinessDown);
        XmlReadInt(element, scene::record::kDirectCharacterBreakFrame, numbers.lookFrame);
        XmlReadFloat(element, scene::record::kUpgradeTidinessDown, numbers.tidinessUpgradeFactor);
        XmlReadFloat(element, scene::record::kUpgradeWorkSpeed, numbers.speedUpgradeFactor);
        XmlReadFloat(element, scene::record::kIdleRastartTimeMin, numbers.idleRestartMin);
        XmlReadFloat(element, scene::record::kIdleRastartTimeMax, numbers.idleRestartMax);
        XmlReadInt(element, scene::record::kIdleStopFrame, numbers.idleStopFrame);
        for (float* value : {&numbers.workTime, &numbers.tidinessUp, &numbers.tidinessDown,
                             &numbers.tidinessUpgradeFactor, &numbers.speedUpgradeFactor, &numbers.idleRestartMin,
                             &numbers.idleRestartMax})
            *value = TuningDuration(*value);
        // Frame numbers below 0 are raised to 0.
        numbers.lookFrame = std::max(numbers.lookFrame, 0);
        numbers.idleStopFrame = std::max(numbers.idleStopFrame, 0);

        WorkerConfig config = numbers;
        config.workSound = XmlReadText(element, scene::record::kSndWorkerBegin, kMaxAttrText);
        config.product = XmlReadText(element, scene::record::kProduct, kMaxAttrText);
        config.productType = XmlReadText(element, scene::record::kProductType, kMaxAttrText);
        // Ids count the named elements from 1, so a duplicate name still uses an id.
        config.id = ++id;
        // try_emplace keeps the first element of a skin; later ones with the same name are
        // dropped.
        cafe.workerConfigs.try_emplace(name, std::move(config));
        return true;
    });
}

WorkerConfig* FindWorkerConfig(CafeState& cafe, const std::string& skin, KCWorker* worker)
{
    auto& configs = cafe.workerConfigs;
    const auto found = configs.find(skin);
    if (found == configs.end()) {
        LogMessage("ERROR: no worker config of the skin <%s>", skin.c_str());
        return nullptr;
    }
    // The worker is linked into its config; Unload clears the link.
    if (worker)
        found->second.worker = worker;
    return &found->second;
}

KCWorker* FindWorker(const CafeState& cafe, const std::string& name)
{
    const auto& workers = cafe.workersByName;
    const auto found = workers.find(name);
    return found != workers.end() ? found->second : nullptr;
}

void ChangeAllWorkersTidiness(CafeState& cafe, int mode, float amount)
{
    // Any mode other than 1 changes nothing.
    if (mode != 1)
        return;
    for (const auto& [name, worker] : cafe.workersByName)
        if (worker->IsPlaced())
            worker->Clean(amount);
}
