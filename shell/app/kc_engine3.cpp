#include "shell/app/kc_engine3.h"

#include <utility>

#include "cafe/board/kc_board_game3.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_load_screen.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_splash.h"
#include "shell/screens/kc_board_survival.h"

KCEngine3* gKCEngine3 = nullptr;

namespace {

template <class Screen>
Screen* As(KCCandyWidget* screen)
{
    return dynamic_cast<Screen*>(screen);
}

}  // namespace

KCEngine3::KCEngine3(Plix::AppServices services, const std::string& contentDir, plat::SoundBackend* soundBackend)
    : KCEngine(std::move(services), contentDir, soundBackend), mCafeShell(std::make_unique<GameCafeShell>(*this))
{
    gKCEngine3 = this;
}

KCEngine3::~KCEngine3()
{
    // The loading thread makes the screens: it must be done before they are looked at.
    WaitForLoadingThread();
    // The board goes first, with its level, its images and the pause menu it owns: the engine would otherwise
    // delete that menu as a top-level widget of its own (it joined the tree before the board) and the board then
    // again.
    if (KCCandyWidget* board = mScreens[Index(ScreenSlot::Board)]) {
        std::unique_ptr<KCCandyWidget> owned(board);
        if (KCBoard_Game3* cafe = As<KCBoard_Game3>(board))
            cafe->Shutdown();
        if (board->parent)
            board->parent->RemoveChild(board);
    }
    if (KCBoard_Game3* cafe = As<KCBoard_Game3>(mMadeScreens[Index(ScreenSlot::Board)].get()))
        cafe->Shutdown();
    mScreens.fill(nullptr);
    if (gKCEngine3 == this)
        gKCEngine3 = nullptr;
}

// --- screens ---

void KCEngine3::SetScreenFactory(ScreenSlot slot, ScreenFactory factory)
{
    mScreenFactories[Index(slot)] = std::move(factory);
}

std::unique_ptr<KCCandyWidget> KCEngine3::MakeScreen(ScreenSlot slot, XmlNode uiRoot)
{
    const ScreenFactory& factory = mScreenFactories[Index(slot)];
    return factory ? factory(*this, uiRoot) : nullptr;
}

KCCandyWidget* KCEngine3::AttachScreen(ScreenSlot slot, std::unique_ptr<KCCandyWidget> screen)
{
    KCCandyWidget* const widget = screen.get();
    mScreens[Index(slot)] = widget;
    if (widget)
        GetWidgetManager()->AddChild(screen.release());
    return widget;
}

KCCandyWidget* KCEngine3::GetScreen(ScreenSlot slot) const
{
    return mScreens[Index(slot)];
}

KCBoard_Game3* KCEngine3::GetBoard() const { return As<KCBoard_Game3>(GetScreen(ScreenSlot::Board)); }
KCBoard_Menu* KCEngine3::GetMenuBackdrop() const { return As<KCBoard_Menu>(GetScreen(ScreenSlot::MenuBackdrop)); }
KCBoard_MainMenu* KCEngine3::GetMainMenu() const { return As<KCBoard_MainMenu>(GetScreen(ScreenSlot::MainMenu)); }
KCBoard_Options* KCEngine3::GetOptions() const { return As<KCBoard_Options>(GetScreen(ScreenSlot::Options)); }
KCBoard_Help* KCEngine3::GetHelp() const { return As<KCBoard_Help>(GetScreen(ScreenSlot::Help)); }
KCBoard_HiScores* KCEngine3::GetHiScores() const { return As<KCBoard_HiScores>(GetScreen(ScreenSlot::HiScores)); }
KCBoard_Career* KCEngine3::GetCareer() const { return As<KCBoard_Career>(GetScreen(ScreenSlot::Career)); }
KCBoard_Survival* KCEngine3::GetSurvival() const { return As<KCBoard_Survival>(GetScreen(ScreenSlot::Survival)); }
KCBoard_Splash* KCEngine3::GetSplash() const { return As<KCBoard_Splash>(GetScreen(ScreenSlot::Splash)); }
KCBoard_LoadScreen* KCEngine3::GetLoadScreen() const
{
    return As<KCBoard_LoadScreen>(GetScreen(ScreenSlot::LoadScreen));
}

// Placeholder bodies: the application's start, loading, close and quit are written in their own change.
void KCEngine3::Init() { KCEngine::Init(); }
void KCEngine3::LoadingThreadProc() { KCEngine::LoadingThreadProc(); }
void KCEngine3::OnLoadingFinished() { KCEngine::OnLoadingFinished(); }
void KCEngine3::Shutdown() { KCEngine::Shutdown(); }
void KCEngine3::SwitchScreenMode(bool windowed, bool want3D, bool force)
{
    KCEngine::SwitchScreenMode(windowed, want3D, force);
}
void KCEngine3::ShowLoadScreen(int, int) {}
void KCEngine3::HideLoadScreen() {}
void KCEngine3::QuitAndLaunch() { KCEngine::Shutdown(); }
