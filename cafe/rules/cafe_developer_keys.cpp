/*
 * Turns developer key presses into actions on the level's rules and the café world; a key it does
 * not handle returns false.
 */
#include "cafe/rules/cafe_developer_keys.h"

#include <string>

#include "board/level/kc_board_game.h"
#include "cafe/rules/cafe_level_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/dev_settings.h"
#include "platform/window/virtual_keys.h"

namespace {

// The virtual-key code of F<n>.
constexpr int FunctionKey(int n)
{
    // Relies on F1 onward having consecutive codes; being constexpr lets it serve as a case label
    // below.
    return static_cast<int>(plat::vk::VK_F1) + n - 1;
}

}  // namespace

bool CafeDeveloperKeys::OnKey(int key)
{
    switch (key) {
    case kWinKey:
        mRules.AddMoney(10000);
        mRules.Board().EndLevel();
        return true;
    case FunctionKey(8): {
        const std::string& type = DebugSettings::Get()->DbgUpgradeType;
        // "Func" queues kind 1 and "Vis" kind 2; any other setting shows nothing, yet the key
        // still counts as handled.
        const int kind = type == "Func" ? 1 : type == "Vis" ? 2 : 0;
        if (kind != 0) {
            mRules.GetSurvivalRun().QueueUpgradeKind(kind);
            mCafe.View().ShowUpgradePicker();
        }
        return true;
    }
    case FunctionKey(9):
    case FunctionKey(10):
        mRules.ApplyMiniGameBonus(key == FunctionKey(9) ? 1 : 2, 1);
        return true;
    case FunctionKey(11):
        mCafe.State().tutorial.Stop();
        return true;
    default:
        return false;
    }
}
