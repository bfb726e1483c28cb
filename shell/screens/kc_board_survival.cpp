#include "shell/screens/kc_board_survival.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the survival picker is written in its own change.
KCBoard_Survival::KCBoard_Survival(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
void KCBoard_Survival::RefreshCafes() {}
void KCBoard_Survival::OnShow() {}
void KCBoard_Survival::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_Survival::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Survival::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
