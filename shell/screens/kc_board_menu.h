#pragma once

#include "engine/ui/kc_dialog.h"
#include "shell/app/screen_links.h"

// The backdrop behind every menu screen: the ui.xml dialogs "global_bkg" and then "menu_bg", loaded into one
// widget. It does nothing of its own.
class KCBoard_Menu : public KCDialog {
public:
    KCBoard_Menu(const ScreenLinks& links, XmlNode uiRoot);
};
