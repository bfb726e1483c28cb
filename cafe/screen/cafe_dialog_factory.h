#pragma once

#include <memory>

#include "engine/xml/xml_node.h"

class CafeScreen;
class KCDialog;
class KCEngine;

// Makes the two in-game dialogs whose classes belong to the game around the café: the pause menu and the
// briefing. The café's screen builds them through the factory it is given, so the café never names those classes;
// this base makes plain dialogs from their ui.xml descriptions ("escape_menu", "briefing_dialog"), which is all
// tools and tests need.
class CafeDialogFactory {
public:
    // Neither ever returns null.
    virtual ~CafeDialogFactory() = default;

    // The pause menu: a top-level widget (no parent) that the screen owns and hands to the widget manager.
    virtual std::unique_ptr<KCDialog> MakePauseMenu(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const;
    // The briefing: a child of the screen, added by it as "briefingdlg".
    virtual std::unique_ptr<KCDialog> MakeBriefing(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const;
};
