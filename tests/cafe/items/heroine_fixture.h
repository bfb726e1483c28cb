#pragma once

// A small café for the heroine and worker tests: the heroine "boss" with her body and four hand parts, the cook
// worker01 at table01, a client at client_place01 and the café's own machines, wash stand, trash bin and tray,
// made from scene text in a café world of their own, with the game clock driven by hand. The items are test doubles only where
// the café asks the world around it (which upgrades are bought, whether the board is frozen, where a client
// stands): every side of a visit is the café's own, so a station refuses what it should refuse.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/kc_pick_item.h"
#include "board/paths/kc_character_info.h"
#include "cafe/items/cafe_item_classes.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_period_item.h"
#include "cafe/items/kc_worker.h"
#include "cafe/products/product_codes.h"
#include "cafe/world/cafe_state.h"
#include "engine/xml/xml_access.h"
#include "tests/board/items/item_test_support.h"
#include "tests/board/level/board_test_support.h"
#include "tests/cafe/cafe_world_fixture.h"
#include "tests/engine/textures/engine_content.h"

namespace heroinetest {

class TestBoss : public KCBoss {
public:
    using KCBoss::KCBoss;
    bool speedBought = false;

protected:
    bool IsSpeedUpgradeBought() const override { return speedBought; }
};

class TestWorker : public KCWorker {
public:
    using KCWorker::KCWorker;
    bool frozen = false;
    std::set<std::string> bought;

    bool IsBoardFrozen() const override { return frozen; }

protected:
    bool HasSkinUpgrade(const char* kind) const override { return bought.count(kind) != 0; }
};

// A client whose state and wanted product the test sets; served, it leaves (hides) when leaveOnServe is set.
class TestClient : public KCClient {
public:
    using KCClient::KCClient;
    bool leaveOnServe = false;

    void SetWaiting() { mState = ClientState::Waiting; }
    void SetFree() { mState = ClientState::Free; }
    int GetHappyMoney() override { return 0; }
    int GetLossMoney() override { return 0; }
    KCItem* FindPlace() override { return nullptr; }
    void CollectShadows() override {}
    void ShowShadows(bool) override {}
    void OnServed() override
    {
        product.clear();
        if (leaveOnServe)
            SetVisible(false);
    }
    void Activate(bool on) override { KCItem::Activate(on); }
    void Update() override { KCItem::Update(); }
    void SetVisible(bool visible) override { KCItem::SetVisible(visible); }
    void Load(XmlNode object) override { KCItem::Load(object); }
    void Unload() override { KCItem::Unload(); }
};

// table01 -> worker01 when placed, client_place01 -> client01: the café's naming of places.
inline KCItem* TestPlaceOwner(KCItem* place)
{
    const std::string name = place->GetName();
    const auto owner = [&name, place](std::string_view prefix, const char* ownerPrefix) -> KCItem* {
        if (!name.starts_with(prefix))
            return nullptr;
        return place->World().FindItem(ownerPrefix + name.substr(prefix.size()));
    };
    if (KCItem* worker = owner("table", "worker"))
        return worker->IsPlaced() ? worker : nullptr;
    if (KCItem* client = owner("client_place", "client"))
        return client;
    return owner("client_sit_place", "client_sit");
}

inline constexpr const char* kHeroineConfig = R"(<root>
  <perses><pers name="boss" move_speed="100" wash_time="2" speed_add_upgrade="30" speed_add_bonus="50"
      bonus_speed_time3="5" bonus_speed_time4="8"/></perses>
  <workers tidiness_g_level="60" tidiness_y_level="30" tidiness_r_level="10">
    <worker name="cook" work_time="10" tidiness_up="5" tidiness_down="10" upgrade_work_speed="0.5"
        upgrade_tidiness_down="0.5" product="0300" product_type="soup"/>
  </workers>
  <period_items><period_item name="colamachine" timeout_min="0" timeout_max="0"/>
    <period_item name="material_cup"/><period_item name="wash_stand"/></period_items>
</root>)";

inline constexpr const char* kHeroineScene = R"(<scene><objects>
  <object class="test_boss" name="boss" start_point="start">
    <part name="boss"/><part name="held_items"/><part name="held_items"/><part name="held_items"/><part name="held_items"/>
  </object>
  <object class="test_worker" name="worker01"><part name="worker_up"/><part name="worker_upgrade_1"/></object>
  <object class="pickable" name="table01">
    <part name="soiling_table01"/><part name="soiling_floor02"/><part name="soiling_front01"/><part name="cleaning_small"/>
  </object>
  <object class="test_client" name="client01"/>
  <object class="pickable" name="client_place01"/>
  <object class="period_item" name="colamachine" thing="0500"/>
  <object class="period_item" name="material_cup" thing="0700"/>
  <object class="period_item" name="wash_stand" thing="wash"/>
  <object class="trash_bin" name="trash_bin"/>
  <object class="tray" name="tray01"/>
</objects></scene>)";

// Every item is placed; the worker wears the cook's skin unless the level text says otherwise.
inline constexpr const char* kHeroineLevel = R"(<level><objects>
  <object name="boss"/><object name="worker01" skin="cook"/><object name="table01"/><object name="client01"/>
  <object name="client_place01"/><object name="colamachine"/><object name="material_cup"/>
  <object name="wash_stand"/><object name="trash_bin"/><object name="tray01"/>
</objects></level>)";

class HeroineFixture : public ::testing::Test {
protected:
    // settings: the world's, before its items are made.
    explicit HeroineFixture(const char* config = kHeroineConfig, const char* level = kHeroineLevel,
                            const WorldSettings& settings = {})
    {
        BoardWorld& world = World();
        world.SetSettings(settings);
        RegisterCafeItemClass<TestBoss>(cafe_.cafe, "test_boss");
        RegisterCafeItemClass<TestWorker>(cafe_.cafe, "test_worker");
        RegisterCafeItemClass<TestClient>(cafe_.cafe, "test_client");
        WriteAnimations();
        config_ = enginetest::ParseXml(config);
        const XmlNode root = XmlSelectNode(config_->Node(), "root");
        world.Characters().Load(root);
        LoadPersParams(cafe_.cafe.State(), root);
        LoadWorkerConfigs(cafe_.cafe.State(), root);
        LoadPeriodItemConfigs(cafe_.cafe.State(), root);
        cafe_.rules.GetRushBonus().startCount = 1000;
        cafe_.rules.GetRushBonus().rushTimeout = 1000.0f;
        scene_ = enginetest::ParseXml(kHeroineScene);
        world.CreateItems(XmlSelectNode(scene_->Node(), "scene"));
        level_ = enginetest::ParseXml(level);
        world.ApplyLevelPlacements(XmlSelectNode(level_->Node(), "level"));
        world.SetPlaceOwnerFinder(&TestPlaceOwner);
        world.ActivateItems();
        boss = static_cast<TestBoss*>(GetHeroine(world));
        worker = static_cast<TestWorker*>(FindWorker(cafe_.cafe.State(), "worker01"));
        client = static_cast<TestClient*>(At("client01"));
        // The machines and the wash stand wait no time: one step makes them ready.
        Step(0.0f);
        for (const char* name : {"boss", "worker01", "client01"})
            EXPECT_NE(At(name), nullptr) << name;
    }

    ~HeroineFixture() override
    {
        World().DestroyItems();
    }

    BoardWorld& World() { return cafe_.board; }
    CafeState& State() { return cafe_.cafe.State(); }
    KCItem* At(const char* name) { return World().FindItem(name); }
    int RushCount() { return cafe_.rules.GetRushBonus().count; }
    void SetLevel(int level) { cafe_.rules.level = level; }
    void SetRushCount(int count) { cafe_.rules.GetRushBonus().count = count; }

    // The heroine's visit as her walk makes it: both sides asked (her test has effects of its own even when the
    // target refuses), then, when both accept, both carried out, the target first.
    bool Visit(const char* name)
    {
        KCItem* target = At(name);
        const bool targetAccepts = target->Interact(boss, true);
        const bool heroineAccepts = boss->Interact(target, true);
        if (!targetAccepts || !heroineAccepts)
            return false;
        target->Interact(boss, false);
        boss->Interact(target, false);
        return true;
    }

    // n board steps of dt seconds: the clock, then every placed item.
    void Step(float dt, int n = 1)
    {
        World().Clock().SetStep(dt);
        for (int i = 0; i < n; ++i) {
            World().Clock().Advance();
            World().UpdateItems();
        }
    }

    // Steps of dt until the worker is in the state; the game time that took, or -1 after limit seconds.
    float RunUntil(WorkerState state, float dt, float limit)
    {
        float elapsed = 0.0f;
        while (worker->GetState() != state) {
            if (elapsed > limit)
                return -1.0f;
            Step(dt);
            elapsed += dt;
        }
        return elapsed;
    }

    TestBoss* boss = nullptr;
    TestWorker* worker = nullptr;
    TestClient* client = nullptr;

private:
    // Her body in every pose, and the plate and products her hands can show in the idle poses, facing down.
    void WriteAnimations()
    {
        std::string body;
        for (const char* anim : {"boss_idle_empty1", "boss_idle_empty2", "boss_idle_full", "boss_idle_second",
                                 "boss_idle_full_second", "boss_move_empty", "boss_move_full", "boss_move_second",
                                 "boss_move_full_second"})
            body += itemtest::Record(std::string("bossb") + anim, "loop", 10, 2);
        std::string hands;
        for (const char* held : {"0000", "0100", "0300", "wash"})
            for (const char* anim : {"boss_idle_full", "boss_idle_second", "boss_move_full", "boss_move_second"})
                hands += itemtest::Record(std::string("held_itemsb") + held + anim, "loop", 10, 2);
        // The cook's poses at work; the other parts have a file each, with nothing the tests play.
        std::string cook;
        for (const char* anim : KCWorker::kCookingAnims)
            cook += itemtest::Record(std::string("worker_upcook") + anim, "loop", 10, 2);
        content_.Write("anm/worker_up.anm", anmtest::AnmBytes(cook));
        for (const char* part : {"worker_upgrade_1", "soiling_table01", "soiling_floor02",
                                 "soiling_front01", "cleaning_small"})
            content_.Write(std::string("anm/") + part + ".anm",
                           anmtest::AnmBytes(itemtest::Record(std::string(part) + "still", "loop", 10, 1)));
        content_.Write("anm/boss.anm", anmtest::AnmBytes(body));
        content_.Write("anm/held_items.anm", anmtest::AnmBytes(hands));
    }

    boardtest::ContentFolder content_;
    cafetest::CafeWorldFixture cafe_;
    std::unique_ptr<XmlDocument> config_;
    std::unique_ptr<XmlDocument> scene_;
    std::unique_ptr<XmlDocument> level_;
};

}  // namespace heroinetest
