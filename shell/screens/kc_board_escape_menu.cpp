#include "shell/screens/kc_board_escape_menu.h"

#include "cafe/board/kc_board_game3.h"

// Placeholder bodies: the pause menu is written in its own change.
KCBoard_EscapeMenu::KCBoard_EscapeMenu(KCBoard_Game3* board, KCEngine* engine, XmlNode)
    : KCDialog(nullptr, engine), mBoard(board)
{
}
void KCBoard_EscapeMenu::OnShow() {}
void KCBoard_EscapeMenu::OnHide() {}
void KCBoard_EscapeMenu::Activate() { KCDialog::Activate(); }
void KCBoard_EscapeMenu::OnKeyUp(int key) { KCDialog::OnKeyUp(key); }
void KCBoard_EscapeMenu::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_EscapeMenu::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_EscapeMenu::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
