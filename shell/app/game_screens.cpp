/*
 * Fills the application's screen factories. No screen is built here; each one is made later, when
 * the application calls its slot's factory with the ui root.
 */
#include "shell/app/game_screens.h"

#include <memory>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "shell/app/game_cafe_dialogs.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/app/kc_engine3.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_load_screen.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_splash.h"
#include "shell/screens/kc_board_survival.h"

namespace {

// The factory of a screen made with (the application's links for screens, ui root).
template <class Screen>
ScreenFactory MakeScreenOf()
{
    // The lambda captures nothing, so one per screen type is enough. Each call makes a fresh
    // screen from the application's screen links.
    return [](KCEngine3& app, XmlNode uiRoot) -> std::unique_ptr<KCCandyWidget> {
        return std::make_unique<Screen>(app.GetScreenLinks(), uiRoot);
    };
}

}  // namespace

void RegisterGameScreens(KCEngine3& app)
{
    // The café board is made with the game's shell and board services and attached to the café
    // screen with the game's pause menu and briefing. It loads its config only after that
    // attachment.
    app.SetScreenFactory(ScreenSlot::Board, [](KCEngine3& game, XmlNode uiRoot) -> std::unique_ptr<KCCandyWidget> {
        auto board = std::make_unique<KCBoard_Game3>(&game.GetCafeShell(), &game.GetCafeServices());
        const GameCafeDialogs dialogs(game);
        CafeScreen::Attach(*board, &game, uiRoot, &dialogs);
        board->LoadConfig();
        return board;
    });
    // The remaining nine slots all take screens made the same way.
    app.SetScreenFactory(ScreenSlot::MenuBackdrop, MakeScreenOf<KCBoard_Menu>());
    app.SetScreenFactory(ScreenSlot::MainMenu, MakeScreenOf<KCBoard_MainMenu>());
    app.SetScreenFactory(ScreenSlot::Options, MakeScreenOf<KCBoard_Options>());
    app.SetScreenFactory(ScreenSlot::Help, MakeScreenOf<KCBoard_Help>());
    app.SetScreenFactory(ScreenSlot::HiScores, MakeScreenOf<KCBoard_HiScores>());
    app.SetScreenFactory(ScreenSlot::Career, MakeScreenOf<KCBoard_Career>());
    app.SetScreenFactory(ScreenSlot::Survival, MakeScreenOf<KCBoard_Survival>());
    app.SetScreenFactory(ScreenSlot::Splash, MakeScreenOf<KCBoard_Splash>());
    app.SetScreenFactory(ScreenSlot::LoadScreen, MakeScreenOf<KCBoard_LoadScreen>());
}
