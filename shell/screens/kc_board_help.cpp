#include "shell/screens/kc_board_help.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the help book is written in its own change.
KCBoard_Help::KCBoard_Help(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
void KCBoard_Help::ShowPage(int n) { mCurrentPage = n; }
void KCBoard_Help::HidePages() {}
void KCBoard_Help::HidePageButtons() {}
void KCBoard_Help::RevealPageButtons() {}
void KCBoard_Help::OnShow() {}
void KCBoard_Help::OnHide() {}
void KCBoard_Help::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_Help::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Help::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
