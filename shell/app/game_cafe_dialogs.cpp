#include "shell/app/game_cafe_dialogs.h"

#include "shell/screens/kc_board_briefing.h"
#include "shell/screens/kc_board_escape_menu.h"

std::unique_ptr<KCDialog> GameCafeDialogs::MakePauseMenu(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const
{
    return std::make_unique<KCBoard_EscapeMenu>(&board, engine, uiRoot);
}

std::unique_ptr<KCDialog> GameCafeDialogs::MakeBriefing(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const
{
    return std::make_unique<KCBoard_Briefing>(&board, engine, uiRoot);
}
