#include "shell/screens/kc_board_menu.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the menu backdrop is written in its own change.
KCBoard_Menu::KCBoard_Menu(KCEngine3* app, XmlNode) : KCDialog(nullptr, app) {}
