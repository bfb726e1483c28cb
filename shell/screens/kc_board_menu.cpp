#include "shell/screens/kc_board_menu.h"

#include "engine/app/content_names.h"
#include "shell/app/kc_engine3.h"

KCBoard_Menu::KCBoard_Menu(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app)
{
    // Both descriptions go into this one widget: the second one's pictures lie over the first one's.
    LoadByName(uiRoot, names::dialog::kGlobalBkg);
    LoadByName(uiRoot, names::dialog::kMenuBg);
}
