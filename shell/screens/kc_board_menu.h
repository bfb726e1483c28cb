#pragma once

#include "engine/ui/kc_dialog.h"

class KCEngine3;

// The backdrop behind every menu screen: the ui.xml dialogs "global_bkg" and then "menu_bg", loaded into one
// widget. It does nothing of its own.
class KCBoard_Menu : public KCDialog {
public:
    KCBoard_Menu(KCEngine3* app, XmlNode uiRoot);
};
