/*
 * Builds the game's own pause menu and briefing boards on the café screen's board. Only the pause
 * menu also gets the application's navigator and page turner and the screen itself.
 */
#include "shell/app/game_cafe_dialogs.h"

#include "cafe/screen/cafe_screen.h"
#include "shell/app/kc_engine3.h"
#include "shell/screens/kc_board_briefing.h"
#include "shell/screens/kc_board_escape_menu.h"

std::unique_ptr<KCDialog> GameCafeDialogs::MakePauseMenu(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const
{
    const PauseMenuLinks links{&mApp.GetNavigator(), &mApp.GetPageTurner(), &screen};
    return std::make_unique<KCBoard_EscapeMenu>(&screen.Board(), engine, uiRoot, links);
}

std::unique_ptr<KCDialog> GameCafeDialogs::MakeBriefing(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const
{
    return std::make_unique<KCBoard_Briefing>(&screen.Board(), engine, uiRoot);
}
