#pragma once

// A café world on its own, without a board: its board world, fake rules that a test sets and reads, and the null
// view. The café's items, tutorial, upgrades and dialogs are made with it as the café board makes them with its own.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/items/kc_pick_item.h"
#include "board/world/board_world.h"
#include "cafe/rules/level_params.h"
#include "cafe/rules/rush_bonus.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/engine_random.h"

namespace cafetest {

// The rules of a level nobody plays: what the items and dialogs ask is what the test set, and what they order is
// written down in calls ("lose life", "task 2", "bonus 1 1", "finish" …). The money, the rush and the upgrades
// behave as the game's: the money never goes below 0, and survival ignores losses.
class FakeCafeRules : public CafeRules {
public:
    explicit FakeCafeRules(CafeWorld& cafe) : rush(cafe), upgrades(cafe) {}

    int GetLevel() const override { return level; }
    bool IsSurvival() const override { return survival; }
    bool IsHardMode() const override { return hard; }
    int GetMoney() const override { return money; }
    const LevelParams& GetLevelParams() const override { return params; }
    float GetLevelProgress() const override { return progress; }
    bool IsVipLost() const override { return vipLost; }
    bool IsLeaving() const override { return leaving; }
    const std::string& GetFinishCutscene() const override { return finishCutscene; }
    const std::vector<int>& GetQueuedUpgradeKinds() const override { return queuedUpgradeKinds; }
    int TakeQueuedUpgradeKind() override
    {
        if (queuedUpgradeKinds.empty())
            return 0;
        const int kind = queuedUpgradeKinds.front();
        queuedUpgradeKinds.erase(queuedUpgradeKinds.begin());
        return kind;
    }
    int GetLevelUpgradeKind() const override { return levelUpgradeKind; }
    bool IsAwardEarned(int award) const override { return award >= 0 && award < 64 && (awards >> award) & 1; }
    bool IsFrozen() const override { return frozen; }
    bool HasUpgrade(const std::string& object, const std::string& kind) const override
    {
        return upgrades.HasUpgrade(object, kind);
    }
    CafeUpgrades& GetUpgrades() override { return upgrades; }
    CafeShell& GetShell() override { return shell ? *shell : nullShell; }
    RushBonus& GetRushBonus() override { return rush; }

    int AddMoney(int amount) override
    {
        if (survival && amount < 0)
            amount = 0;
        money = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{money} + amount, 0, INT32_MAX));
        return money;
    }
    void LoseLife() override { calls.push_back("lose life"); }
    void SetVipLost() override
    {
        vipLost = true;
        calls.push_back("vip lost");
    }
    void AddMiniGamePiece() override { calls.push_back("piece"); }
    void ApplyMiniGameBonus(int type, int factor) override
    {
        calls.push_back("bonus " + std::to_string(type) + " " + std::to_string(factor));
    }
    void CountDownTask(int type) override { calls.push_back("task " + std::to_string(type)); }
    void ClearGoalReached() override { calls.push_back("goal cleared"); }
    void Pause() override { ++pauses; }
    void Resume() override { --pauses; }
    void FinishLevel() override { calls.push_back("finish"); }
    void LeaveSurvivalEnd() override { calls.push_back("leave survival end"); }
    void ContinueCareer(bool replay) override { calls.push_back(replay ? "replay" : "continue"); }
    void PrepareContinueCareer(bool replay) override
    {
        calls.push_back(replay ? "prepare replay" : "prepare continue");
    }
    void ReturnToMenu() override { calls.push_back("menu"); }
    void TakeKeys() override { calls.push_back("keys"); }

    int level = 0;
    bool survival = false;
    bool hard = false;
    int money = 0;
    LevelParams params;
    float progress = 0.0f;
    bool vipLost = false;
    bool leaving = false;
    std::string finishCutscene;
    std::vector<int> queuedUpgradeKinds;
    int levelUpgradeKind = 0;
    // Bit n: award n earned.
    std::uint64_t awards = 0;
    bool frozen = false;
    // Null: a shell that does nothing.
    CafeShell* shell = nullptr;
    NullCafeShell nullShell;
    RushBonus rush;
    CafeUpgrades upgrades;
    // Pause() less Resume() so far.
    int pauses = 0;
    std::vector<std::string> calls;
};

// The world, its fake rules and the process's random source (random: another). Its board world knows the
// board's own item class ("pickable") beside the café's, as a board's does.
struct CafeWorldFixture {
    explicit CafeWorldFixture(EngineRandomSource& random = ProcessRandomSource())
        : cafe(board, random, [this](CafeWorld& world) {
              auto made = std::make_unique<FakeCafeRules>(world);
              madeRules = made.get();
              return made;
          }),
          rules(*madeRules)
    {
        board.ItemClasses().Register<KCPickItem>("pickable");
    }
    ~CafeWorldFixture() { board.DestroyItems(); }
    CafeWorldFixture(const CafeWorldFixture&) = delete;
    CafeWorldFixture& operator=(const CafeWorldFixture&) = delete;

    BoardWorld board;
    FakeCafeRules* madeRules = nullptr;
    CafeWorld cafe;
    FakeCafeRules& rules;
};

}  // namespace cafetest
