/*
 * The blocking question dialogs: CreateModalDialogs builds them outside the widget tree, and
 * AttachModalDialogs hands them to the widget manager and keeps plain pointers to them in
 * gModalDialogs. ForgetModalDialog clears a pointer when its dialog goes away. AskConfirm,
 * ShowMessageBox and AskUpgradeConfirm all go through Ask. Ask uses an installed QuestionAnswerer
 * if there is one; otherwise AskOn steps the application until the dialog is answered. While that
 * loop runs, the engine's mQuestionOpen flag is set, and it is shared with the rest of the engine.
 */
#include "shell/dialogs/modal_dialogs.h"

#include <utility>

#include "engine/app/kc_engine.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "shell/dialogs/kc_bg_dialog.h"
#include "shell/dialogs/kc_board_question.h"

namespace {

// These pointers do not own: the widget manager owns the dialogs once they are attached. Each is
// null before AttachModalDialogs, or after ForgetModalDialog.
ModalDialogs gModalDialogs;
// Empty by default; once set, Ask returns its result and never reaches AskOn.
QuestionAnswerer gQuestionAnswerer;

// Whether the widget is somewhere in the tree below the container. Compares addresses only: the widget may be
// gone.
bool InTree(const Plix::WidgetContainer& container, const Plix::Widget* widget)
{
    for (const Plix::Widget* child : container.children) {
        if (child == widget || InTree(*child, widget))
            return true;
    }
    return false;
}

// One blocking question on the dialog: filled, in front of the backdrop with the focus, answered while the
// application's frame step runs.
int AskOn(KCBoard_Question* dialog, const std::string& id)
{
    KCEngine* engine = gKCEngine;
    Plix::WidgetManager* manager = engine ? engine->GetWidgetManager() : nullptr;
    // With no engine or manager yet, or a dialog that is not a direct child of the manager,
    // nothing is shown and kNoAnswer comes back.
    if (!dialog || !manager || dialog->parent != manager)
        return KCBoard_Question::kNoAnswer;
    // One question at a time: a question asked inside another (a close request pumped by the open one) would
    // share the dialogs and the answer, and its yes would answer the outer question too.
    if (engine->mQuestionOpen)
        return 0;

    dialog->Fill(id);
    // Cleared after filling, so that the answer to an earlier question does not end the loop below
    // before its first frame.
    dialog->ClearAnswer();
    // The backdrop is raised first and the dialog after it, so that the dialog ends up above the
    // backdrop.
    if (KCBgDialog* backdrop = gModalDialogs.backdrop) {
        manager->BringChildToFront(backdrop);
        backdrop->SetVisible(true);
    }
    manager->BringChildToFront(dialog);
    dialog->Show();
    // Kept so that the focus can go back to it once the question ends.
    Plix::Widget* const focus = manager->focusWidget;
    manager->SetFocus(dialog);

    engine->mQuestionOpen = true;
    // The body is empty: StepApp does the work. The loop stops when the application stops, when
    // the dialog leaves the manager, or when an answer is set.
    while (engine->StepApp() && dialog->parent == manager && dialog->GetAnswer() == KCBoard_Question::kNoAnswer) {
    }
    engine->mQuestionOpen = false;

    // Widgets may have been destroyed during the loop, so the old focus is given back only if its
    // address is still in the tree.
    if (focus && InTree(*manager, focus))
        manager->SetFocus(focus);
    if (KCBgDialog* backdrop = gModalDialogs.backdrop)
        backdrop->SetVisible(false);
    // Still kNoAnswer when the loop ended because the application stopped or the dialog was
    // detached.
    return dialog->GetAnswer();
}

int Ask(QuestionKind kind, KCBoard_Question* dialog, const std::string& id)
{
    if (gQuestionAnswerer)
        return gQuestionAnswerer(kind, id);
    return AskOn(dialog, id);
}

}  // namespace

ModalDialogSet::ModalDialogSet() = default;
ModalDialogSet::~ModalDialogSet() = default;
ModalDialogSet::ModalDialogSet(ModalDialogSet&&) noexcept = default;
ModalDialogSet& ModalDialogSet::operator=(ModalDialogSet&&) noexcept = default;

ModalDialogSet CreateModalDialogs(KCEngine* engine, XmlNode uiRoot)
{
    ModalDialogSet dialogs;
    dialogs.confirm = std::make_unique<KCBoard_Confirm2>(engine, uiRoot);
    dialogs.message = std::make_unique<KCBoard_Confirm1>(engine, uiRoot);
    dialogs.upgrade = std::make_unique<KCBoard_UpgradeConfirm>(engine, uiRoot);
    dialogs.backdrop = std::make_unique<KCBgDialog>(engine);
    return dialogs;
}

void AttachModalDialogs(KCEngine& engine, ModalDialogSet dialogs)
{
    Plix::WidgetManager* manager = engine.GetWidgetManager();
    // With no manager, the set is dropped at return, which destroys every dialog in it, and
    // gModalDialogs stays as it was.
    if (!manager)
        return;
    const auto attach = [manager](auto& owned) {
        auto* dialog = owned.get();
        // Ownership passes to the manager only for a dialog that exists; a null slot stores null.
        if (dialog)
            manager->AddChild(owned.release());
        return dialog;
    };
    gModalDialogs.confirm = attach(dialogs.confirm);
    gModalDialogs.message = attach(dialogs.message);
    gModalDialogs.upgrade = attach(dialogs.upgrade);
    gModalDialogs.backdrop = attach(dialogs.backdrop);
}

const ModalDialogs& GetModalDialogs() { return gModalDialogs; }

// Each slot is checked on its own, so every slot holding this dialog is cleared.
void ForgetModalDialog(const KCDialog* dialog)
{
    if (gModalDialogs.confirm == dialog)
        gModalDialogs.confirm = nullptr;
    if (gModalDialogs.message == dialog)
        gModalDialogs.message = nullptr;
    if (gModalDialogs.upgrade == dialog)
        gModalDialogs.upgrade = nullptr;
    if (gModalDialogs.backdrop == dialog)
        gModalDialogs.backdrop = nullptr;
}

void AddConfirmPictures(const std::string& id, std::vector<ImageHandle>& pictures)
{
    // With no confirm dialog, pictures is left unchanged.
    if (KCBoard_Question* dialog = gModalDialogs.confirm)
        dialog->AddPicturesFor(id, pictures);
}

int AskConfirm(const std::string& id) { return Ask(QuestionKind::Confirm, gModalDialogs.confirm, id); }
int ShowMessageBox(const std::string& id) { return Ask(QuestionKind::Message, gModalDialogs.message, id); }
int AskUpgradeConfirm(const std::string& id) { return Ask(QuestionKind::Upgrade, gModalDialogs.upgrade, id); }

// An empty answerer hands the questions back to the dialogs.
void SetQuestionAnswerer(QuestionAnswerer answerer) { gQuestionAnswerer = std::move(answerer); }
