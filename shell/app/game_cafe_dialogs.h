#pragma once

#include "cafe/board/cafe_dialog_factory.h"

// The game's pause menu and briefing for the café board, in place of the café's plain dialogs.
class GameCafeDialogs : public CafeDialogFactory {
public:
    std::unique_ptr<KCDialog> MakePauseMenu(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const override;
    std::unique_ptr<KCDialog> MakeBriefing(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const override;
};
