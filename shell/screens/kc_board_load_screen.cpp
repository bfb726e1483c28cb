#include "shell/screens/kc_board_load_screen.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the load screen is written in its own change.
KCBoard_LoadScreen::KCBoard_LoadScreen(KCEngine3* app, XmlNode) : KCDialog(nullptr, app) {}
void KCBoard_LoadScreen::ShowFor(int, int) {}
void KCBoard_LoadScreen::LoadXml(XmlNode element) { KCDialog::LoadXml(element); }
