#include "shell/screens/kc_board_briefing.h"

#include "cafe/board/kc_board_game3.h"

// Placeholder bodies: the briefing is written in its own change.
KCBoard_Briefing::KCBoard_Briefing(KCBoard_Game3* board, KCEngine* engine, XmlNode)
    : KCDialog(board, engine), mBoard(board)
{
}
void KCBoard_Briefing::OnShow() {}
void KCBoard_Briefing::OnHide() {}
void KCBoard_Briefing::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_Briefing::Activate() { KCDialog::Activate(); }
void KCBoard_Briefing::Deactivate() { KCDialog::Deactivate(); }
void KCBoard_Briefing::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Briefing::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
