#include "cafe/board/kc_board_game3.h"

#include "board/level/career_layout.h"
#include "cafe/items/cafe_item_classes.h"
#include "cafe/products/product_codes.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_random.h"
#include "platform/window/virtual_keys.h"

namespace {

// The virtual-key code of F<n>.
constexpr int FunctionKey(int n)
{
    return static_cast<int>(plat::vk::VK_F1) + n - 1;
}

}  // namespace

KCBoard_Game3::KCBoard_Game3(CafeShell* shell, CafeServices* services, EngineRandomSource* random)
    : KCBoard_Game(services), mCafe(World(), random ? *random : ProcessRandomSource(), *this)
{
    mShell = shell ? shell : &mNullShell;
    mUpgrades = std::make_unique<CafeUpgrades>(mCafe);
    RegisterCafeItemClasses(mCafe);
    World().SetPlaceOwnerFinder([this](KCItem* place) { return FindCafePlaceOwner(mCafe.State(), place); });
    World().SetActionGate([this](int action) {
        return mCafe.State().tutorial.IsActionAllowed(static_cast<TutorialAction>(action));
    });
}

KCBoard_Game3::~KCBoard_Game3()
{
    // A level still loading writes the café's state: it must be done first. The level's items and the screen's
    // dialogs reach the café's world until they are gone, so they go while it is still there.
    WaitForLoader();
    UnloadLevel();
    RemoveAllChildren(true, false);
}

void KCBoard_Game3::SetShell(CafeShell* shell)
{
    mShell = shell ? shell : &mNullShell;
}

void KCBoard_Game3::SetServices(CafeServices* services)
{
    World().SetServices(services);
}

// --- numbering ---

int KCBoard_Game3::GetDay(int level, bool survival, int survivalDay)
{
    if (survival)
        return survivalDay;
    if (const int day = career::DayOf(level))
        return day;
    LogMessage("WARNING: Day Detection FAILED for level %d", level);
    return 1;
}

int KCBoard_Game3::GetCafe() const
{
    return ChapterOf(mLevel, mSurvival);
}

int KCBoard_Game3::GetDay() const
{
    return GetDay(mLevel, mSurvival, KCBoard_Game::GetDay());
}

// --- upgrades ---

bool KCBoard_Game3::HasUpgrade(const std::string& object, const std::string& kind) const
{
    return mUpgrades->HasUpgrade(object, kind);
}

int KCBoard_Game3::TakeQueuedUpgradeKind()
{
    return mSurvivalRun.TakeQueuedUpgradeKind();
}

// --- what the view shows ---

bool KCBoard_Game3::IsSceneHidden()
{
    return mCafe.View().HidesScene();
}

void KCBoard_Game3::OnKeyUp(int key)
{
    KCBoard_Game::OnKeyUp(key);
    if (DebugSettings::IsDebugEnabled() && OnDeveloperKey(key))
        return;
    mCafe.View().OnBoardKeyUp(key);
}

bool KCBoard_Game3::OnDeveloperKey(int key)
{
    switch (key) {
    case kDeveloperWinKey:
        AddMoney(10000);
        EndLevel();
        return true;
    case FunctionKey(8): {
        const std::string& type = DebugSettings::Get()->DbgUpgradeType;
        const int kind = type == "Func" ? 1 : type == "Vis" ? 2 : 0;
        if (kind != 0) {
            mSurvivalRun.QueueUpgradeKind(kind);
            mCafe.View().ShowUpgradePicker();
        }
        return true;
    }
    case FunctionKey(9):
    case FunctionKey(10):
        ApplyMiniGameBonus(key == FunctionKey(9) ? 1 : 2, 1);
        return true;
    case FunctionKey(11):
        mCafe.State().tutorial.Stop();
        return true;
    default:
        return false;
    }
}
