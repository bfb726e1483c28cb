#include "cafe/board/kc_board_game3.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "board/items/item_hooks.h"
#include "board/level/career_layout.h"
#include "board/level/tutorial_gate.h"
#include "cafe/board/cafe_dialog_factory.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/cafe_item_classes.h"
#include "cafe/products/product_codes.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/upgrades/kc_board_upgrade.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_manager.h"
#include "engine/text/kc_text_vars.h"
#include "engine/textures/picture_preloader.h"
#include "framework/app/shared_image.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/virtual_keys.h"

KCBoard_Game3* gCafeBoard = nullptr;

namespace {

// The virtual-key code of F<n>.
constexpr int FunctionKey(int n)
{
    return static_cast<int>(plat::vk::VK_F1) + n - 1;
}

constexpr int kEscape = 27;

// Hands a new dialog to the parent's widget tree, which owns it from then on.
template <class Dialog>
Dialog* AdoptChild(KCCandyWidget& parent, const std::string& name, std::unique_ptr<Dialog> dialog)
{
    parent.AddChild(name, dialog.get());
    return dialog.release();
}

}  // namespace

void CafeTutorialButtons::NotifyTutorialButton()
{
    if (gCafeBoard)
        Cafe().tutorial.ApplyRule(TutorialKey::DialogButton);
}

KCBoard_Game3::KCBoard_Game3(XmlNode uiRoot, CafeShell* shell, const CafeDialogFactory* dialogs)
    : mState(std::make_unique<CafeState>())
{
    mShell = shell ? shell : &mNullShell;
    gCafeBoard = this;
    mUpgrades = std::make_unique<CafeUpgrades>(*this, mUpgradeStates);
    const CafeDialogFactory plainDialogs;
    CreateDialogs(uiRoot, dialogs ? *dialogs : plainDialogs);
    RegisterCafeItemClasses();
    SetPlaceOwnerFinder(&FindCafePlaceOwner);
    InstallTutorialHooks(
        [](int action) {
            return !gCafeBoard || Cafe().tutorial.IsActionAllowed(static_cast<TutorialAction>(action));
        },
        &mTutorialButtons);
}

KCBoard_Game3::~KCBoard_Game3()
{
    // A level still loading writes the café's state: it must be done first. The level's items reach the
    // café's state until they are gone, so they go while it is still there.
    WaitForLoader();
    UnloadLevel();
    RemoveTutorialHooks();
    SetPlaceOwnerFinder(nullptr);
    if (gCafeBoard == this)
        gCafeBoard = nullptr;
}

void KCBoard_Game3::CreateDialogs(XmlNode uiRoot, const CafeDialogFactory& dialogs)
{
    // The cutscene player covers the whole screen whatever its dialog says of its size.
    auto comix = std::make_unique<KCComix>(this, gKCEngine);
    comix->LoadByName(uiRoot, "comix_ui");

    auto hud = std::make_unique<KBoard_Hud>(this, gKCEngine, uiRoot);
    mPauseMenuOwner = dialogs.MakePauseMenu(*this, gKCEngine, uiRoot);
    mPauseMenu = mPauseMenuOwner.get();
    auto upgrade = std::make_unique<KCBoard_Upgrade>(this, gKCEngine, uiRoot);
    auto miniGame = std::make_unique<KCMiniGame>(hud.get(), gKCEngine, uiRoot);
    auto briefing = dialogs.MakeBriefing(*this, gKCEngine, uiRoot);
    auto debriefing = std::make_unique<KCBoard_Debriefing>(this, gKCEngine, uiRoot, false);
    auto debriefingFail = std::make_unique<KCBoard_Debriefing>(this, gKCEngine, uiRoot, true);

    mHud = AdoptChild(*this, "hud", std::move(hud));
    mMiniGame = AdoptChild(*mHud, "minigame", std::move(miniGame));
    mHud->RaiseTutorialDialogs();
    mUpgradePicker = AdoptChild(*this, "upgrade", std::move(upgrade));
    mBriefing = AdoptChild(*this, "briefingdlg", std::move(briefing));
    mDebriefing = AdoptChild(*this, "debriefing_dialog", std::move(debriefing));
    mDebriefingFail = AdoptChild(*this, "debriefing_dialog_fail", std::move(debriefingFail));
    mComix = AdoptChild(*this, "comix", std::move(comix));
}

void KCBoard_Game3::AttachPauseMenu()
{
    Plix::WidgetManager* manager = gKCEngine ? gKCEngine->GetWidgetManager() : nullptr;
    if (manager && mPauseMenu && !mPauseMenu->parent)
        manager->AddChild(mPauseMenu);
}

void KCBoard_Game3::SetShell(CafeShell* shell)
{
    mShell = shell ? shell : &mNullShell;
}

// --- numbering ---

int KCBoard_Game3::GetCafe(int level, bool survival)
{
    if (survival)
        return level;
    if (const int cafe = career::CafeOf(level))
        return cafe;
    if (level >= 100 && level <= 199)
        return 1;
    if (level >= 200 && level <= 299)
        return 2;
    if (level >= 300)
        return 3;
    LogMessage("WARNING: Cafe Detection FAILED for level %d", level);
    return level < 1 ? 1 : 3;
}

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
    return GetCafe(mLevel, mSurvival);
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
    if (mQueuedUpgradeKinds.empty())
        return 0;
    const int kind = mQueuedUpgradeKinds.front();
    mQueuedUpgradeKinds.erase(mQueuedUpgradeKinds.begin());
    if (mQueuedUpgradeKinds.empty())
        mHud->ShowUpgradeButton(false);
    return kind;
}

// --- dialogs and keys ---

void KCBoard_Game3::BeginLevelPlay()
{
    mHud->Show();
    mBriefing->Show();
    if (KCMusic* music = gKCEngine ? gKCEngine->GetMusic() : nullptr) {
        char id[16];
        std::snprintf(id, sizeof id, "level%d", GetCafe());
        music->Change(id);
    }
}

void KCBoard_Game3::PlayComix(const std::string& name)
{
    mComix->Play(name, ComixRole::Finish);
}

void KCBoard_Game3::ContinueCareer()
{
    // After a finish cutscene the career goes on as the debriefing's continue button leads.
    mDebriefing->ContinueCareer(false);
}

void KCBoard_Game3::ShowPauseMenu()
{
    AttachPauseMenu();
    mPauseMenu->Show();
}

void KCBoard_Game3::ShowUpgradePicker()
{
    mUpgradePicker->Show();
}

bool KCBoard_Game3::IsSceneHidden()
{
    return mComix->visible;
}

void KCBoard_Game3::OnKeyUp(int key)
{
    KCBoard_Game::OnKeyUp(key);
    if (DebugSettings::IsDebugEnabled() && OnDeveloperKey(key))
        return;
    if (key != kEscape)
        return;
    KCDialog* const closable[] = {mPauseMenu, mBriefing, mDebriefing, mDebriefingFail};
    bool anyShown = mUpgradePicker->visible || mComix->visible;
    for (KCDialog* dialog : closable)
        anyShown = anyShown || dialog->visible;
    if (!anyShown) {
        ShowPauseMenu();
        return;
    }
    // The picker and the cutscene have their own way out.
    for (KCDialog* dialog : closable) {
        if (dialog->visible)
            dialog->Hide();
    }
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
            mQueuedUpgradeKinds.push_back(kind);
            ShowUpgradePicker();
        }
        return true;
    }
    case FunctionKey(9):
    case FunctionKey(10):
        ApplyMiniGameBonus(key == FunctionKey(9) ? 1 : 2, 1);
        return true;
    case FunctionKey(11):
        Cafe().tutorial.Stop();
        return true;
    default:
        return false;
    }
}

// --- small helpers ---

void KCBoard_Game3::SetTextInt(const std::string& name, int value)
{
    if (KCTextVars* vars = gKCEngine ? gKCEngine->GetTextVars() : nullptr)
        vars->SetInt(name, value);
}

void KCBoard_Game3::PlaySound(const char* name)
{
    if (SoundManager* sounds = gKCEngine ? gKCEngine->GetSoundManager() : nullptr)
        sounds->Play(name);
}
