#include "shell/screens/kc_board_options.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the options dialog is written in its own change.
KCBoard_Options::KCBoard_Options(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
void KCBoard_Options::PreviewVolumes() {}
void KCBoard_Options::OnShow() {}
void KCBoard_Options::OnHide() {}
void KCBoard_Options::Activate() { KCDialog::Activate(); }
void KCBoard_Options::Update() { KCDialog::Update(); }
void KCBoard_Options::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_Options::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Options::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
