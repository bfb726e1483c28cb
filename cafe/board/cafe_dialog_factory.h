#pragma once

#include <memory>

#include "engine/xml/xml_node.h"

class KCBoard_Game3;
class KCDialog;
class KCEngine;

// Makes the two in-game dialogs whose classes belong to the game around the café: the pause menu and the
// briefing. The café board builds them through the factory it is given, so the café never names those classes;
// this base makes plain dialogs from their ui.xml descriptions ("escape_menu", "briefing_dialog"), which is all
// tools and tests need.
class CafeDialogFactory {
public:
    // Neither ever returns null.
    virtual ~CafeDialogFactory() = default;

    // The pause menu: a top-level widget (no parent) that the board owns and hands to the widget manager.
    virtual std::unique_ptr<KCDialog> MakePauseMenu(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const;
    // The briefing: a child of the board, added by it as "briefingdlg".
    virtual std::unique_ptr<KCDialog> MakeBriefing(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const;
};
