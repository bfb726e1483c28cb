#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/xml/xml_node.h"

class KCBgDialog;
class KCBoard_Confirm1;
class KCBoard_Confirm2;
class KCBoard_UpgradeConfirm;
class KCDialog;
class KCEngine;

// The question dialogs as made on the loading thread, before they join the widget tree.
struct ModalDialogSet {
    ModalDialogSet();
    ~ModalDialogSet();
    ModalDialogSet(ModalDialogSet&&) noexcept;
    ModalDialogSet& operator=(ModalDialogSet&&) noexcept;

    std::unique_ptr<KCBoard_Confirm2> confirm;
    std::unique_ptr<KCBoard_Confirm1> message;
    std::unique_ptr<KCBoard_UpgradeConfirm> upgrade;
    std::unique_ptr<KCBgDialog> backdrop;
};

// The question dialogs of the process once attached (null before): the widget tree owns them.
struct ModalDialogs {
    KCBoard_Confirm2* confirm = nullptr;
    KCBoard_Confirm1* message = nullptr;
    KCBoard_UpgradeConfirm* upgrade = nullptr;
    KCBgDialog* backdrop = nullptr;
};

// Makes the yes/no dialog, the one-button dialog and the upgrade dialog from the ui.xml root, in this order, and
// the full-screen backdrop. Any thread: nothing joins the widget tree.
ModalDialogSet CreateModalDialogs(KCEngine* engine, XmlNode uiRoot);
// Hands them to the engine's widget manager in the same order and makes them the process's question dialogs.
// Main thread.
void AttachModalDialogs(KCEngine& engine, ModalDialogSet dialogs);
const ModalDialogs& GetModalDialogs();
// A question dialog or the backdrop going away stops being the process's (their destructors call it).
void ForgetModalDialog(const KCDialog* dialog);

// The blocking questions, by question id ("quit", "delprof", "hard_mode", "upgrade", ...). Each fills its dialog,
// shows it in front of everything over the backdrop, and runs the application's frame step until it is answered;
// meanwhile the engine's question flag holds the board still. AskConfirm: 1 yes, 0 no. ShowMessageBox and
// AskUpgradeConfirm: 1 once the button is pressed. KCBoard_Question::kNoAnswer when the application stopped
// first, or when the dialog does not exist; callers take that as a no. A question asked while another is open
// is refused at once with 0: the two would share the dialogs and the answer.
int AskConfirm(const std::string& id);
int ShowMessageBox(const std::string& id);
int AskUpgradeConfirm(const std::string& id);

// Appends a handle (unlocked) to each picture that AskConfirm(id) shows: its dialog's and the question's icon.
void AddConfirmPictures(const std::string& id, std::vector<ImageHandle>& pictures);

// Which of the blocking questions is asked.
enum class QuestionKind { Confirm, Message, Upgrade };
// Answers the blocking questions in place of the player: its result is the answer, no dialog shows and no frame
// step runs. For tests of the screens that ask; empty (the default): the dialogs ask.
using QuestionAnswerer = std::function<int(QuestionKind kind, const std::string& id)>;
void SetQuestionAnswerer(QuestionAnswerer answerer);
