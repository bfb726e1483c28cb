#include "shell/dialogs/modal_dialogs.h"

#include <utility>

#include "shell/dialogs/kc_bg_dialog.h"
#include "shell/dialogs/kc_board_question.h"

namespace {

ModalDialogs gModalDialogs;
QuestionAnswerer gQuestionAnswerer;

// A question the answerer takes; else the dialogs' own answer (placeholder: none yet).
int Ask(QuestionKind kind, const std::string& id)
{
    if (gQuestionAnswerer)
        return gQuestionAnswerer(kind, id);
    return KCBoard_Question::kNoAnswer;
}

}  // namespace

ModalDialogSet::ModalDialogSet() = default;
ModalDialogSet::~ModalDialogSet() = default;
ModalDialogSet::ModalDialogSet(ModalDialogSet&&) noexcept = default;
ModalDialogSet& ModalDialogSet::operator=(ModalDialogSet&&) noexcept = default;

// Placeholder bodies: the question dialogs are written in their own change.
ModalDialogSet CreateModalDialogs(KCEngine*, XmlNode) { return {}; }
void AttachModalDialogs(KCEngine&, ModalDialogSet) {}
const ModalDialogs& GetModalDialogs() { return gModalDialogs; }

int AskConfirm(const std::string& id) { return Ask(QuestionKind::Confirm, id); }
int ShowMessageBox(const std::string& id) { return Ask(QuestionKind::Message, id); }
int AskUpgradeConfirm(const std::string& id) { return Ask(QuestionKind::Upgrade, id); }

void SetQuestionAnswerer(QuestionAnswerer answerer) { gQuestionAnswerer = std::move(answerer); }
