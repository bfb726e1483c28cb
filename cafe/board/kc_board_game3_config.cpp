// The café board's reading: the game's tuning from cfg/cfg.xml, and each level's goals, hard-mode opening,
// stages and overrides.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "board/paths/kc_character_info.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_period_item.h"
#include "cafe/items/kc_stations.h"
#include "cafe/items/kc_worker.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/upgrades/upgrade_entry.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

// These are the length limits passed to XmlReadText for skin names and item names.
constexpr std::size_t kMaxSkin = 127;
constexpr std::size_t kMaxName = 127;
// Limits of what a file may set: beyond them a value is taken as the nearest limit.
constexpr float kMaxSeconds = 86400.0f;
constexpr float kMaxAmount = 1.0e6f;
constexpr int kMaxMoney = 1000000000;
constexpr int kMaxAdditionalClients = 1000;
// This is the floor for a positive start_time_passed_mult. Zero and negative values are handled
// separately in ReadLevelParams.
constexpr float kMinOpeningDivisor = 0.001f;

// A float attribute held to [low, high]; an absent or non-finite one leaves value as it was. True when read.
bool ReadClampedFloat(XmlNode node, const char* name, float low, float high, float& value)
{
    float read = 0.0f;
    if (!XmlReadFloat(node, name, read))
        return false;
    // std::clamp cannot order NaN against the limits, so a non-finite value is refused with a
    // warning naming the attribute instead of being clamped.
    if (!std::isfinite(read)) {
        LogMessage("WARNING: %s is not a number: ignored", name);
        return false;
    }
    value = std::clamp(read, low, high);
    return true;
}

// This is the integer counterpart of ReadClampedFloat. An absent attribute leaves value as it was
// and returns false; a present one is held to [low, high]. For example, additional_clients="5000"
// becomes 1000.
bool ReadClampedInt(XmlNode node, const char* name, int low, int high, int& value)
{
    int read = 0;
    if (!XmlReadInt(node, name, read))
        return false;
    value = std::clamp(read, low, high);
    return true;
}

}  // namespace

// --- the game's tuning ---

void KCBoard_Game3::LoadGameConfig(XmlNode root)
{
    // The characters load first, then the worker, client, period-item and persona readers fill the
    // state's maps. Bonuses, the rush bonus and the upgrade lists follow, and the VIP-lost and
    // leaving flags are reset for the next level.
    CafeState& cafe = mCafe.State();
    World().Characters().Load(root);
    LoadWorkerConfigs(cafe, root);
    LoadClientConfigs(cafe, root);
    LoadPeriodItemConfigs(cafe, root);
    LoadPersParams(cafe, root);
    ReadBonusValues(root);
    mRushBonus.Load(root);
    ReadUpgradeLists(root);
    mGoals.SetVipLost(false);
    mLeaving = false;
}

void KCBoard_Game3::UnloadGameConfig()
{
    // Only the characters and the four config maps are cleared. The bonus, hard-mode and tuning
    // values stay as they are until the next reading overwrites them.
    World().Characters().Clear();
    CafeState& cafe = mCafe.State();
    cafe.workerConfigs.clear();
    cafe.clientSkins.clear();
    cafe.periodItemConfigs.clear();
    cafe.persParams.clear();
}

void KCBoard_Game3::ReadBonusValues(XmlNode root)
{
    BonusValues& bonus = mCafe.State().bonus;
    // Defaults come first, so a value missing from this cfg.xml does not keep the number from a
    // previous load.
    bonus = BonusValues();
    XmlNode level = XmlSelectNode(root, "level");
    // Without a level element the defaults stand and every bonus gives nothing; this is logged as
    // an error.
    if (!level) {
        LogMessage("ERROR: cfg.xml has no level element: the bonuses give nothing");
        return;
    }
    // Money bonuses cannot go negative: -5 reads as 0, and 1500000000 reads as kMaxMoney.
    ReadClampedInt(level, "valBonusCoin3", 0, kMaxMoney, bonus.coin3);
    ReadClampedInt(level, "valBonusCoin4", 0, kMaxMoney, bonus.coin4);
    ReadClampedInt(level, "valBonusCoin3Upgrade", 0, kMaxMoney, bonus.coin3Upgrade);
    ReadClampedInt(level, "valBonusCoin4Upgrade", 0, kMaxMoney, bonus.coin4Upgrade);
    // Stamina amounts are held to [0, 1e6], and the two times below to [0, kMaxSeconds].
    ReadClampedFloat(level, "bonus_wstamina", 0.0f, kMaxAmount, bonus.workerStamina);
    ReadClampedFloat(level, "bonus_cstamina", 0.0f, kMaxAmount, bonus.clientStamina);
    ReadClampedFloat(level, "bonus_iceagetimeout", 0.0f, kMaxSeconds, bonus.iceAgeTimeout);
    ReadClampedFloat(level, "client_pause", 0.0f, kMaxSeconds, bonus.clientPause);
}

void KCBoard_Game3::ReadUpgradeLists(XmlNode root)
{
    mUpgrades->ReadUpgradeLists(root);
}

// --- a level's data ---

void KCBoard_Game3::LoadLevelData(XmlNode sceneRoot, XmlNode level)
{
    // In survival, the upgrades' survival states are cleared before BindUpgradeStates runs below.
    if (mSurvival)
        mUpgrades->ClearSurvivalStates();
    XmlNode param = XmlSelectNode(sceneRoot, "param");
    if (!param)
        LogMessage("ERROR: scene without its param element: no upgrade skins");
    mGoals.Params().upgradeSkin = XmlReadText(param, "upgrade_skin", kMaxSkin);
    mGoals.Params().defaultSkin = XmlReadText(param, "default_skin", kMaxSkin);
    ReadLevelParams(level);
    ReadStages(level);
    BindUpgradeStates();
    // The overrides save the configured values before changing them, so UnloadLevelData can put
    // them back through RestoreLevelOverrides.
    ReadLevelOverrides(level);
    // Survival has no level tasks: the previous career level's must not count down.
    if (mSurvival)
        mCafe.State().tasks.Clear();
    else
        mCafe.State().tasks.Load(level);
    // The view reads the level and decodes its pictures before the read-ahead reads the music and
    // is told that the level is read.
    mCafe.View().ReadLevel(level);
    mCafe.View().DecodeLevelPictures();
    mReadAhead.ReadMusic();
    mReadAhead.LevelRead();
}

void KCBoard_Game3::ReadLevelParams(XmlNode level)
{
    if (XmlNode params = XmlSelectNode(level, "params")) {
        // Inside params, an absent attribute keeps its earlier goal. Only a missing params element
        // forces both goals to 0.
        ReadClampedInt(params, "normal", 0, kMaxMoney, mGoals.Params().goal);
        ReadClampedInt(params, "expert", 0, kMaxMoney, mGoals.Params().expertGoal);
    } else {
        LogMessage("ERROR: level %d has no params element: goals 0", mLevel);
        mGoals.Params().goal = 0;
        mGoals.Params().expertGoal = 0;
    }
    // Without its own opening a level keeps the previous level's.
    if (XmlNode hard = XmlSelectNode(level, "hard_mode_desc")) {
        HardModeParams& opening = mCafe.State().hardMode;
        ReadClampedFloat(hard, "start_delay", 0.0f, kMaxSeconds, opening.startDelay);
        // A divisor that is not positive gives no acceleration (0): held to the smallest one it made the first
        // frame of a level a hundred seconds long.
        float divisor = 0.0f;
        // For example, -2 becomes 0 (no acceleration), 0.0001 becomes 0.001, and 4 stays 4. An
        // absent attribute leaves the previous multiplier.
        if (ReadClampedFloat(hard, "start_time_passed_mult", -kMaxSeconds, kMaxSeconds, divisor))
            opening.startTimePassedMult = divisor > 0.0f ? std::max(divisor, kMinOpeningDivisor) : 0.0f;
        ReadClampedInt(hard, "additional_clients", 0, kMaxAdditionalClients, opening.additionalClients);
    }
}

void KCBoard_Game3::ReadStages(XmlNode level)
{
    // The reset comes first, so a survival level never keeps the upgrade kind of the career level
    // before it.
    mLevelUpgradeKind = 0;
    if (!mSurvival) {
        // Career levels drop any survival stages and take their upgrade kind from the level's
        // upgrade attribute.
        mSurvivalRun.ClearStages();
        mLevelUpgradeKind = UpgradeKindOf(XmlReadText(level, "upgrade", kMaxName));
        return;
    }
    mSurvivalRun.ReadStages(level);
}

void KCBoard_Game3::BindUpgradeStates()
{
    mUpgrades->BindUpgradeStates(GetCafe(), mGoals.Params());
}

void KCBoard_Game3::ReadLevelOverrides(XmlNode level)
{
    CafeState& cafe = mCafe.State();
    XmlForEachNode(level, "override_workers/worker", [&cafe](XmlNode element) {
        // A name that is not among the worker configs changes nothing.
        const auto found = cafe.workerConfigs.find(XmlReadText(element, scene::record::kName, kMaxName));
        if (found == cafe.workerConfigs.end())
            return true;
        WorkerConfig& config = found->second;
        // A worker listed twice keeps the configured values saved, not the first override's.
        if (!config.overridden) {
            config.overridden = true;
            config.savedWorkTime = config.workTime;
            config.savedTidinessUp = config.tidinessUp;
            config.savedTidinessDown = config.tidinessDown;
        }
        ReadClampedFloat(element, scene::record::kWorkTime, 0.0f, kMaxSeconds, config.workTime);
        ReadClampedFloat(element, scene::record::kTidinessUp, -kMaxAmount, kMaxAmount, config.tidinessUp);
        ReadClampedFloat(element, scene::record::kTidinessDown, -kMaxAmount, kMaxAmount, config.tidinessDown);
        // Start tidiness goes back to 100 on each override before it is read.
        // RestoreLevelOverrides does not touch it.
        config.startTidiness = 100.0f;
        ReadClampedFloat(element, "worker_start_stamina", 0.0f, 100.0f, config.startTidiness);
        return true;
    });

    // In hard mode only the hard list is read, and the ordinary client overrides are ignored.
    const char* clients = mHard ? "override_clients_hard/client" : "override_clients/client";
    XmlForEachNode(level, clients, [&cafe](XmlNode element) {
        const auto found = cafe.clientSkins.find(XmlReadText(element, scene::record::kName, kMaxName));
        if (found == cafe.clientSkins.end())
            return true;
        ClientSkinConfig& config = found->second;
        // The three money bands and the loss money are saved once, the same way as the workers'
        // values.
        if (!config.overridden) {
            config.overridden = true;
            config.savedPatienceSpeed = config.patienceSpeed;
            config.savedMoney[0] = config.moneyGreen;
            config.savedMoney[1] = config.moneyYellow;
            config.savedMoney[2] = config.moneyRed;
            config.savedLossMoney = config.lossMoney;
        }
        ReadClampedFloat(element, scene::record::kClientPatienceSpeed, -kMaxAmount, kMaxAmount, config.patienceSpeed);
        // Client money may be negative, down to -kMaxMoney, unlike the bonuses.
        ReadClampedInt(element, scene::record::kClientMoney01G, -kMaxMoney, kMaxMoney, config.moneyGreen);
        ReadClampedInt(element, scene::record::kClientMoney01Y, -kMaxMoney, kMaxMoney, config.moneyYellow);
        ReadClampedInt(element, scene::record::kClientMoney01R, -kMaxMoney, kMaxMoney, config.moneyRed);
        ReadClampedInt(element, scene::record::kClientLossesMoney, -kMaxMoney, kMaxMoney, config.lossMoney);
        config.startPatience = 100.0f;
        ReadClampedFloat(element, "client_start_stamina", 0.0f, 100.0f, config.startPatience);
        return true;
    });

    float speed = 0.0f;
    // Without override_boss_speed, any earlier override stays. With it, the speed applies only if
    // a "boss" character exists.
    if (ReadClampedFloat(level, "override_boss_speed", 0.0f, kMaxAmount, speed)) {
        if (KCCharacterInfo* boss = World().Characters().Find("boss")) {
            // The speed is saved only before the first override, so a second override before a
            // restore does not save the first override's speed.
            if (!mBossSpeedOverridden) {
                mBossSpeedOverridden = true;
                mSavedBossSpeed = boss->move_speed;
            }
            boss->move_speed = speed;
        }
    }
}

void KCBoard_Game3::RestoreLevelOverrides()
{
    CafeState& cafe = mCafe.State();
    // Only the entries marked overridden get their saved values back, and each one's flag is
    // cleared.
    for (auto& [name, config] : cafe.workerConfigs) {
        if (!config.overridden)
            continue;
        config.workTime = config.savedWorkTime;
        config.tidinessUp = config.savedTidinessUp;
        config.tidinessDown = config.savedTidinessDown;
        config.overridden = false;
    }
    for (auto& [name, config] : cafe.clientSkins) {
        if (!config.overridden)
            continue;
        config.patienceSpeed = config.savedPatienceSpeed;
        config.moneyGreen = config.savedMoney[0];
        config.moneyYellow = config.savedMoney[1];
        config.moneyRed = config.savedMoney[2];
        config.lossMoney = config.savedLossMoney;
        config.overridden = false;
    }
    // The flag is cleared even when the boss character is gone, so the saved speed is never
    // applied later.
    if (mBossSpeedOverridden) {
        if (KCCharacterInfo* boss = World().Characters().Find("boss"))
            boss->move_speed = mSavedBossSpeed;
        mBossSpeedOverridden = false;
    }
}

void KCBoard_Game3::OnLevelLoadStarting()
{
    mReadAhead.OnLoadStarting(mLoadArgs.survival);
}

void KCBoard_Game3::BeginLevelPictures(XmlNode sceneRoot, XmlNode level)
{
    mReadAhead.Begin(sceneRoot, level, mSurvival, GetCafe());
}

void KCBoard_Game3::ReleaseHeldLevelPictures()
{
    mReadAhead.Release();
}

void KCBoard_Game3::WaitForLevelPictures()
{
    mReadAhead.Wait();
}

void KCBoard_Game3::UnloadLevelData()
{
    // The overrides are undone while the configs still exist, before the registries are emptied
    // below.
    mReadAhead.Release();
    World().ClearNamedSlots();
    RestoreLevelOverrides();
    CafeState& cafe = mCafe.State();
    // The worker configs keep their tuning but lose their pointer to the worker item.
    for (auto& [name, config] : cafe.workerConfigs)
        config.worker = nullptr;
    // The items are gone: nothing may reach them through the registries.
    cafe.clientsByName.clear();
    cafe.activeClients.clear();
    cafe.freeStandClients.clear();
    cafe.freeSitClients.clear();
    cafe.workersByName.clear();
}
