#include "shell/screens/kc_board_menu.h"

#include "engine/app/content_names.h"

KCBoard_Menu::KCBoard_Menu(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine)
{
    // Both descriptions go into this one widget: the second one's pictures lie over the first one's.
    LoadByName(uiRoot, names::dialog::kGlobalBkg);
    LoadByName(uiRoot, names::dialog::kMenuBg);
}
