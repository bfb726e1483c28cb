// The café board's reading: the game's tuning from cfg/cfg.xml, and each level's goals, hard-mode opening,
// stages, overrides and client pictures.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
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
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "engine/anm/anm_file.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/textures/picture_preloader.h"
#include "engine/xml/xml_access.h"
#include "framework/app/shared_image.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

constexpr std::size_t kMaxSkin = 127;
constexpr std::size_t kMaxName = 127;
// Limits of what a file may set: beyond them a value is taken as the nearest limit.
constexpr float kMaxSeconds = 86400.0f;
constexpr float kMaxAmount = 1.0e6f;
constexpr int kMaxMoney = 1000000000;
constexpr int kMaxAdditionalClients = 1000;
constexpr float kMinOpeningDivisor = 0.001f;

// A float attribute held to [low, high]; an absent or non-finite one leaves value as it was. True when read.
bool ReadClampedFloat(XmlNode node, const char* name, float low, float high, float& value)
{
    float read = 0.0f;
    if (!XmlReadFloat(node, name, read))
        return false;
    if (!std::isfinite(read)) {
        LogMessage("WARNING: %s is not a number: ignored", name);
        return false;
    }
    value = std::clamp(read, low, high);
    return true;
}

bool ReadClampedInt(XmlNode node, const char* name, int low, int high, int& value)
{
    int read = 0;
    if (!XmlReadInt(node, name, read))
        return false;
    value = std::clamp(read, low, high);
    return true;
}

// "func" is a functional upgrade (1), "vis" a visual one (2); anything else none (0).
int UpgradeKindOf(const std::string& text)
{
    if (text == "func")
        return 1;
    if (text == "vis")
        return 2;
    return 0;
}

// The parts a visitor is drawn with, standing at the bar or seated at a table. Guests face the room's top left:
// their records are named part + skin + that orientation + state.
constexpr const char* kStandingParts[] = {"client_stand_down", "client_stand_up", "client_stand_head"};
constexpr const char* kSittingParts[] = {"client_sitting_up", "client_sitting_down", "client_sitting_head"};
constexpr const char* kClientOrient = "tl";
// Guests who come this early in the day have their pictures decoded while the day loads, with the pictures of
// the scene's other parts; the later ones behind it, in the order they come.
constexpr float kDecodedWithTheLoad = 3.0f;

bool IsGuestPart(const std::string& part)
{
    const auto named = [&part](const char* const (&parts)[3]) {
        return std::find_if(std::begin(parts), std::end(parts), [&part](const char* p) { return part == p; }) !=
               std::end(parts);
    };
    return named(kStandingParts) || named(kSittingParts);
}

}  // namespace

// --- the game's tuning ---

void KCBoard_Game3::LoadGameConfig(XmlNode root)
{
    CafeState& cafe = mCafe.State();
    World().Characters().Load(root);
    LoadWorkerConfigs(cafe, root);
    LoadClientConfigs(cafe, root);
    LoadPeriodItemConfigs(cafe, root);
    LoadPersParams(cafe, root);
    ReadBonusValues(root);
    mRushBonus.Load(root);
    ReadUpgradeLists(root);
    mVipLost = false;
    mLeaving = false;
}

void KCBoard_Game3::UnloadGameConfig()
{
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
    bonus = BonusValues();
    XmlNode level = XmlSelectNode(root, "level");
    if (!level) {
        LogMessage("ERROR: cfg.xml has no level element: the bonuses give nothing");
        return;
    }
    ReadClampedInt(level, "valBonusCoin3", 0, kMaxMoney, bonus.coin3);
    ReadClampedInt(level, "valBonusCoin4", 0, kMaxMoney, bonus.coin4);
    ReadClampedInt(level, "valBonusCoin3Upgrade", 0, kMaxMoney, bonus.coin3Upgrade);
    ReadClampedInt(level, "valBonusCoin4Upgrade", 0, kMaxMoney, bonus.coin4Upgrade);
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
    if (mSurvival)
        std::fill(std::begin(mUpgradeStates), std::end(mUpgradeStates), uint8_t{0});
    XmlNode param = XmlSelectNode(sceneRoot, "param");
    if (!param)
        LogMessage("ERROR: scene without its param element: no upgrade skins");
    mLevelParams.upgradeSkin = XmlReadText(param, "upgrade_skin", kMaxSkin);
    mLevelParams.defaultSkin = XmlReadText(param, "default_skin", kMaxSkin);
    ReadLevelParams(level);
    ReadStages(level);
    BindUpgradeStates();
    ReadLevelOverrides(level);
    // Survival has no level tasks: the previous career level's must not count down.
    if (mSurvival)
        mCafe.State().tasks.Clear();
    else
        mCafe.State().tasks.Load(level);
    mCafe.View().ReadLevel(level);
    mCafe.View().DecodeLevelPictures();
    // The day starts with the scene's pictures and its first guests' decoded; the later guests' follow behind
    // it, in the order they come.
    if (mLevelPictures) {
        mLevelPictures->WaitFor(mPicturesWithTheLoad);
        mLevelPictures->LoadAhead(mPicturesAhead);
    }
    mPicturesWithTheLoad.clear();
    mPicturesAhead.clear();
}

void KCBoard_Game3::ReadLevelParams(XmlNode level)
{
    if (XmlNode params = XmlSelectNode(level, "params")) {
        ReadClampedInt(params, "normal", 0, kMaxMoney, mLevelParams.goal);
        ReadClampedInt(params, "expert", 0, kMaxMoney, mLevelParams.expertGoal);
    } else {
        LogMessage("ERROR: level %d has no params element: goals 0", mLevel);
        mLevelParams.goal = 0;
        mLevelParams.expertGoal = 0;
    }
    // Without its own opening a level keeps the previous level's.
    if (XmlNode hard = XmlSelectNode(level, "hard_mode_desc")) {
        HardModeParams& opening = mCafe.State().hardMode;
        ReadClampedFloat(hard, "start_delay", 0.0f, kMaxSeconds, opening.startDelay);
        // A divisor that is not positive gives no acceleration (0): held to the smallest one it made the first
        // frame of a level a hundred seconds long.
        float divisor = 0.0f;
        if (ReadClampedFloat(hard, "start_time_passed_mult", -kMaxSeconds, kMaxSeconds, divisor))
            opening.startTimePassedMult = divisor > 0.0f ? std::max(divisor, kMinOpeningDivisor) : 0.0f;
        ReadClampedInt(hard, "additional_clients", 0, kMaxAdditionalClients, opening.additionalClients);
    }
}

void KCBoard_Game3::ReadStages(XmlNode level)
{
    mUpgradeStages.clear();
    mUpgradeStageCursor = 0;
    mLevelUpgradeKind = 0;
    if (!mSurvival) {
        mLevelUpgradeKind = UpgradeKindOf(XmlReadText(level, "upgrade", kMaxName));
        return;
    }
    XmlForEachNode(level, "stages/stage", [this](XmlNode element) {
        SurvivalUpgradeStage stage;
        stage.upgradeKind = UpgradeKindOf(XmlReadText(element, "upgrade", kMaxName));
        if (stage.upgradeKind != 0) {
            XmlReadInt(element, "num", stage.num);
            mUpgradeStages.push_back(stage);
        }
        return true;
    });
}

void KCBoard_Game3::BindUpgradeStates()
{
    mUpgrades->BindUpgradeStates(GetCafe(), mLevelParams);
}

void KCBoard_Game3::ReadLevelOverrides(XmlNode level)
{
    CafeState& cafe = mCafe.State();
    XmlForEachNode(level, "override_workers/worker", [&cafe](XmlNode element) {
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
        config.startTidiness = 100.0f;
        ReadClampedFloat(element, "worker_start_stamina", 0.0f, 100.0f, config.startTidiness);
        return true;
    });

    const char* clients = mHard ? "override_clients_hard/client" : "override_clients/client";
    XmlForEachNode(level, clients, [&cafe](XmlNode element) {
        const auto found = cafe.clientSkins.find(XmlReadText(element, scene::record::kName, kMaxName));
        if (found == cafe.clientSkins.end())
            return true;
        ClientSkinConfig& config = found->second;
        if (!config.overridden) {
            config.overridden = true;
            config.savedPatienceSpeed = config.patienceSpeed;
            config.savedMoney[0] = config.moneyGreen;
            config.savedMoney[1] = config.moneyYellow;
            config.savedMoney[2] = config.moneyRed;
            config.savedLossMoney = config.lossMoney;
        }
        ReadClampedFloat(element, scene::record::kClientPatienceSpeed, -kMaxAmount, kMaxAmount, config.patienceSpeed);
        ReadClampedInt(element, scene::record::kClientMoney01G, -kMaxMoney, kMaxMoney, config.moneyGreen);
        ReadClampedInt(element, scene::record::kClientMoney01Y, -kMaxMoney, kMaxMoney, config.moneyYellow);
        ReadClampedInt(element, scene::record::kClientMoney01R, -kMaxMoney, kMaxMoney, config.moneyRed);
        ReadClampedInt(element, scene::record::kClientLossesMoney, -kMaxMoney, kMaxMoney, config.lossMoney);
        config.startPatience = 100.0f;
        ReadClampedFloat(element, "client_start_stamina", 0.0f, 100.0f, config.startPatience);
        return true;
    });

    float speed = 0.0f;
    if (ReadClampedFloat(level, "override_boss_speed", 0.0f, kMaxAmount, speed)) {
        if (KCCharacterInfo* boss = World().Characters().Find("boss")) {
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
    if (mBossSpeedOverridden) {
        if (KCCharacterInfo* boss = World().Characters().Find("boss"))
            boss->move_speed = mSavedBossSpeed;
        mBossSpeedOverridden = false;
    }
}

std::vector<std::string> KCBoard_Game3::ClientPictureNames(
    const std::string& type, const std::array<std::string, ClientVisit::kMaxPersons>& persons,
    const PartAnimations& animations)
{
    std::vector<std::string> names;
    const auto add = [&](const char* const (&parts)[3], const std::string& skin) {
        for (const char* part : parts) {
            const AnmFile* file = animations(part);
            if (!file)
                continue;
            for (std::string& name : file->PicturesOf(part + skin + kClientOrient))
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(std::move(name));
        }
    };
    if (type == "client") {
        if (!persons[0].empty())
            add(kStandingParts, persons[0]);
    } else if (type == "family") {
        for (const std::string& skin : persons)
            if (!skin.empty())
                add(kSittingParts, skin);
    }
    return names;
}

// An application that makes no display images (the headless harness) has no pictures to decode ahead: no
// workers are started for them, and the lists of their names are not made.
bool KCBoard_Game3::MakesLevelPictures() const
{
    return Services().MakesPictures();
}

void KCBoard_Game3::OnLevelLoadStarting()
{
    // The interface's pictures of the level's start, taken here on the main thread, go to the level's workers at
    // once: they decode while the loader reads the level's files.
    mLevelPictures.reset();
    if (MakesLevelPictures()) {
        mLevelPictures = Services().MakePicturePreloader();
        mLevelPictures->LoadAhead(mCafe.View().PicturesOfTheStart(mLoadArgs.survival));
    }
}

void KCBoard_Game3::WhileLevelLoads()
{
    // The music the day starts with is read here, beside the loader, rather than as the day starts (the view
    // changes to it then; a day that opens with a cutscene lets it go).
    Services().ReadMusicAhead(NameOf(names::stream::kLevelN, ChapterOf(mLoadArgs.level, mLoadArgs.survival)));
}

void KCBoard_Game3::BeginLevelPictures(XmlNode sceneRoot, XmlNode level)
{
    mPicturesWithTheLoad.clear();
    mPicturesAhead.clear();
    // Made as the load screen showed (OnLevelLoadStarting), or here for a level loaded at once.
    if (!mLevelPictures && MakesLevelPictures())
        mLevelPictures = Services().MakePicturePreloader();
    // Without the level's pictures (the headless harness) there is nothing to name: the items made next read
    // their parts' animations themselves.
    if (!mLevelPictures)
        return;
    // The parts' animations, each read once: the items made next share the same files.
    AnmLibrary& library = World().Animations();
    const PartAnimations animations = [&library](const char* part) { return library.Find(part); };
    // Whatever the scene's own parts may draw in the day (the heroine walks every way, a station shows every
    // state): every picture of their animations. A day of the career leaves out the objects it does not place,
    // and of an object placed in a skin of its own (a cook) the other skins' pictures, when the part has that
    // skin; survival may bring any object and skin in later.
    std::vector<std::string> now;
    std::set<std::string> sceneParts;
    // Each object's pictures are queued as soon as they are known, behind the interface's.
    std::size_t queued = 0;
    const auto queueNew = [&] {
        if (queued < now.size())
            mLevelPictures->LoadAhead(
                std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(queued), now.end()));
        queued = now.size();
    };
    // A career day shows an item of a visual upgrade in its upgraded skin only when the upgrade is bought, or
    // offered at the day's end (bought then, in front of the room): otherwise that skin's pictures are left out.
    const std::string upgradeSkin = XmlReadText(XmlSelectNode(sceneRoot, "param"), "upgrade_skin", kMaxSkin);
    const bool offersVisual =
        UpgradeKindOf(XmlReadText(level, "upgrade", kMaxName)) == static_cast<int>(UpgradeKind::Visual);
    const std::map<std::string, bool> visualItems =
        mSurvival || offersVisual || upgradeSkin.empty() ? std::map<std::string, bool>()
                                                         : mUpgrades->VisualItems(GetCafe());
    XmlForEachNode(sceneRoot, "objects/object", [&](XmlNode object) {
        std::string skin;
        std::string unseenSkin;
        if (!mSurvival) {
            const std::string objectName = XmlReadText(object, "name", kMaxName);
            const XmlNode placement =
                XmlSelectNode(level, "objects//object[@name=$name]", {{"name", objectName}});
            if (!placement)
                return true;
            skin = XmlReadText(placement, "skin", kMaxSkin);
            const auto visual = visualItems.find(objectName);
            if (skin.empty() && visual != visualItems.end() && !visual->second)
                unseenSkin = upgradeSkin;
        }
        XmlForEachNode(object, "part", [&](XmlNode element) {
            const std::string part = XmlReadText(element, "name", kMaxName);
            if (part.empty() || IsGuestPart(part))
                return true;
            const AnmFile* file = animations(part.c_str());
            if (!file)
                return true;
            std::vector<std::string> pictures;
            if (!skin.empty())
                pictures = file->PicturesOf(part + skin);
            // A part that exchanges skins may draw the upgrade under another name: it keeps all of them.
            const bool leavesOut =
                pictures.empty() && !unseenSkin.empty() && !XmlSelectNode(element, "exchange_skin");
            const std::string key = leavesOut ? part + '\n' + unseenSkin : pictures.empty() ? part : part + skin;
            if (!sceneParts.insert(key).second)
                return true;
            if (leavesOut)
                pictures = file->PicturesOf("", part + unseenSkin);
            else if (pictures.empty())
                pictures = file->PicturesOf("");
            for (std::string& name : pictures)
                now.push_back(std::move(name));
            return true;
        });
        queueNew();
        return true;
    });
    // The guests' pictures are named only to be decoded ahead.
    static constexpr const char* kPersons[ClientVisit::kMaxPersons] = {"person1", "person2", "person3", "person4"};
    struct Visit {
        float time = 0.0f;
        std::vector<std::string> pictures;
    };
    std::vector<Visit> visits;
    const auto read = [&](XmlNode element, const char* timeName) {
        std::array<std::string, ClientVisit::kMaxPersons> persons;
        for (int i = 0; i < ClientVisit::kMaxPersons; ++i)
            persons[i] = XmlReadText(element, kPersons[i], kMaxSkin);
        Visit visit;
        XmlReadFloat(element, timeName, visit.time);
        visit.pictures = ClientPictureNames(XmlReadText(element, "type", kMaxName), persons, animations);
        visits.push_back(std::move(visit));
        return true;
    };
    // A day's visits come at their times; survival draws its visitors from the templates of its stages, any of
    // them from the start.
    XmlForEachNode(level, "events_queue/time_point", [&](XmlNode element) { return read(element, "time"); });
    std::stable_sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) { return a.time < b.time; });
    XmlForEachNode(level, "events_queue/stages/stage/time_point_template",
                   [&](XmlNode element) { return read(element, "time_min"); });
    for (const Visit& visit : visits) {
        std::vector<std::string>& into = visit.time <= kDecodedWithTheLoad && !mSurvival ? now : mPicturesAhead;
        into.insert(into.end(), visit.pictures.begin(), visit.pictures.end());
    }
    queueNew();
    mPicturesWithTheLoad = std::move(now);
}

void KCBoard_Game3::ReleaseHeldLevelPictures()
{
    mLevelPictures.reset();
}

void KCBoard_Game3::WaitForLevelPictures()
{
    if (mLevelPictures)
        mLevelPictures->Wait();
}

void KCBoard_Game3::UnloadLevelData()
{
    mLevelPictures.reset();
    World().ClearNamedSlots();
    RestoreLevelOverrides();
    CafeState& cafe = mCafe.State();
    for (auto& [name, config] : cafe.workerConfigs)
        config.worker = nullptr;
    // The items are gone: nothing may reach them through the registries.
    cafe.clientsByName.clear();
    cafe.activeClients.clear();
    cafe.freeStandClients.clear();
    cafe.freeSitClients.clear();
    cafe.workersByName.clear();
}
