#include "shell/screens/kc_board_main_menu.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the main menu is written in its own change.
KCBoard_MainMenu::KCBoard_MainMenu(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
KCBoard_MainMenu::~KCBoard_MainMenu() = default;
void KCBoard_MainMenu::TurnPage(KCCandyWidget*, bool, int) {}
void KCBoard_MainMenu::RefreshProfiles() {}
bool KCBoard_MainMenu::IsNameFree(const std::u16string&) { return true; }
void KCBoard_MainMenu::ShowMenuPage() {}
void KCBoard_MainMenu::OpenProfilePanel() {}
void KCBoard_MainMenu::OpenNamePanel(bool) {}
void KCBoard_MainMenu::OnShow() {}
void KCBoard_MainMenu::Deactivate() { KCDialog::Deactivate(); }
void KCBoard_MainMenu::Update() { KCDialog::Update(); }
void KCBoard_MainMenu::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_MainMenu::OnKeyDown(int key) { KCDialog::OnKeyDown(key); }
void KCBoard_MainMenu::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_MainMenu::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
void KCBoard_MainMenu::ConfirmName(bool) {}
void KCBoard_MainMenu::UpdateTurn() {}
void KCBoard_MainMenu::EndTurn() {}
