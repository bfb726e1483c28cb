#pragma once

#include "cafe/screen/cafe_dialog_factory.h"

class KCEngine3;

// The game's pause menu and briefing for the café's screen, in place of the café's plain dialogs.
class GameCafeDialogs : public CafeDialogFactory {
public:
    explicit GameCafeDialogs(KCEngine3& app) : mApp(app) {}

    std::unique_ptr<KCDialog> MakePauseMenu(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const override;
    std::unique_ptr<KCDialog> MakeBriefing(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const override;

private:
    KCEngine3& mApp;
};
