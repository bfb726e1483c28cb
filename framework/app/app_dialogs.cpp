// The framework dialogs the application keeps by id.

#include <algorithm>

#include "framework/app/plix_app_base.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/widget_manager.h"

namespace Plix {

std::unique_ptr<Dialog> PlixAppBase::MakeDialog(int id, bool modal, const std::u16string& header,
                                                const std::u16string& lines, const std::u16string& footer,
                                                int buttonMode) {
    return std::make_unique<Dialog>(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* PlixAppBase::ShowDialog(int id, bool modal, const std::u16string& header, const std::u16string& lines,
                                const std::u16string& footer, int buttonMode) {
    // Any dialog under the same id goes first; RegisterDialog removes again, which then finds
    // nothing.
    KillDialogById(id);
    return RegisterDialog(id, MakeDialog(id, modal, header, lines, footer, buttonMode));
}

Dialog* PlixAppBase::FindDialog(int id) {
    const auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

Dialog* PlixAppBase::AddDialog(std::unique_ptr<Dialog> dialog) {
    if (!dialog) {
        return nullptr;
    }
    const int id = dialog->dialogId;
    return RegisterDialog(id, std::move(dialog));
}

Dialog* PlixAppBase::RegisterDialog(int id, std::unique_ptr<Dialog> owned) {
    if (!owned) {
        return nullptr;
    }
    KillDialogById(id);
    // From here the raw pointer lives in mDialogMap and mDialogList and is freed only through
    // RemoveDialog's deferred deletion.
    Dialog* dialog = owned.release();
    // A dialog with no width yet gets half the window's width, centred, a fifth down: for an 800
    // by 600 window, w is 400 at x 200, y 120, with the height it prefers at that width.
    if (dialog->width == 0) {
        const int w = mWidth / 2;
        dialog->Resize((mWidth - w) / 2, mHeight / 5, w, dialog->GetPreferredHeight(w));
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddChild(dialog);
    // The dialog is pushed as modal only after being added as a child, and OnModalOpened follows
    // the push.
    if (dialog->IsModal()) {
        mWidgetManager->PushModal(dialog);
        OnModalOpened();
    }
    return dialog;
}

bool PlixAppBase::KillDialog(Dialog* dialog) { return dialog && KillDialogById(dialog->dialogId); }

bool PlixAppBase::KillDialogById(int id) { return RemoveDialog(id, true, true); }

bool PlixAppBase::RemoveDialog(int id, bool removeFromTree, bool deleteIt) {
    const auto it = mDialogMap.find(id);
    if (it == mDialogMap.end()) {
        return false;
    }
    Dialog* dialog = it->second;
    // A result still at -1 becomes 0, so a dialog closed without a result holds 0.
    if (dialog->result == -1) {
        dialog->result = 0;
    }
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    // deleteIt also removes the dialog from the widget tree, so a dialog waiting for deletion is
    // never left in it.
    if (removeFromTree || deleteIt) {
        mWidgetManager->RemoveChild(dialog);
    }
    if (dialog->IsModal()) {
        // OnModalClosed runs before PopModal, the reverse of the order in RegisterDialog.
        OnModalClosed();
        mWidgetManager->PopModal(dialog);
    }
    if (deleteIt) {
        // The dialog has already left the map and list, so FindDialog no longer returns it while
        // deletion waits.
        DeferWidgetDeletion(dialog);
    }
    return true;
}

int PlixAppBase::GetDialogCount() { return int(mDialogMap.size()); }

void PlixAppBase::OnDialogButtonPress(int dialogId, int buttonId) {
    if (buttonId == Dialog::YesButtonId) {
        // Yes reports the dialog id plus 2000 and No the id plus 3000, so id 5 reports 2005 or
        // 3005; other buttons report nothing.
        OnButtonPress(intptr_t(dialogId) + 2000);
    } else if (buttonId == Dialog::NoButtonId) {
        OnButtonPress(intptr_t(dialogId) + 3000);
    }
}

void PlixAppBase::OnDialogButtonRelease(int dialogId, int buttonId) {
    if (buttonId == Dialog::YesButtonId) {
        OnButtonRelease(intptr_t(dialogId) + 2000);
    } else if (buttonId == Dialog::NoButtonId) {
        OnButtonRelease(intptr_t(dialogId) + 3000);
    }
}

}  // namespace Plix
