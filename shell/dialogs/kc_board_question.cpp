#include "shell/dialogs/kc_board_question.h"

// Placeholder bodies: the question dialogs are written in their own change.
KCBoard_Question::KCBoard_Question(KCEngine* engine, XmlNode, const std::string&) : KCDialog(nullptr, engine) {}
KCBoard_Question::~KCBoard_Question() = default;
void KCBoard_Question::Fill(const std::string&) {}
void KCBoard_Question::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Question::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }

KCBoard_Confirm2::KCBoard_Confirm2(KCEngine* engine, XmlNode uiRoot) : KCBoard_Question(engine, uiRoot, kDialogName) {}
void KCBoard_Confirm2::Fill(const std::string& id) { KCBoard_Question::Fill(id); }
void KCBoard_Confirm2::OnButton(intptr_t) { mAnswer = 0; }
void KCBoard_Confirm2::AddChild(const std::string& name, KCCandyWidget* child)
{
    KCBoard_Question::AddChild(name, child);
}
void KCBoard_Confirm2::RemoveChild(Plix::Widget* widget) { KCBoard_Question::RemoveChild(widget); }

KCBoard_Confirm1::KCBoard_Confirm1(KCEngine* engine, XmlNode uiRoot) : KCBoard_Question(engine, uiRoot, kDialogName) {}
void KCBoard_Confirm1::OnButton(intptr_t) { mAnswer = 1; }

KCBoard_UpgradeConfirm::KCBoard_UpgradeConfirm(KCEngine* engine, XmlNode uiRoot)
    : KCBoard_Question(engine, uiRoot, kDialogName)
{
}
void KCBoard_UpgradeConfirm::OnButton(intptr_t) { mAnswer = 1; }
