#include "shell/screens/kc_board_hi_scores.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the high scores are written in their own change.
KCBoard_HiScores::KCBoard_HiScores(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
void KCBoard_HiScores::OnShow() {}
void KCBoard_HiScores::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_HiScores::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_HiScores::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
void KCBoard_HiScores::FillRows() {}
