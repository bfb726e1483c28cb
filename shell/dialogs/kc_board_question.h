#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/content_names.h"
#include "engine/textures/image_handle.h"
#include "engine/ui/kc_dialog.h"

class KCButton;
class KCText;

// The game's question dialogs, one family: a dialog from ui.xml with a yes button, two texts and an icon, filled
// by question id, holding the player's answer until the next question. KCBoard_Confirm2 asks yes or no
// ("dialogbox_2button", with a no button as well), KCBoard_Confirm1 shows a message with one button
// ("dialogbox_1button"), KCBoard_UpgradeConfirm offers the upgrade after a career level ("dialogbox_upgrade").
// Each hides itself when answered. Elements the dialog lacks are skipped.
class KCBoard_Question : public KCDialog {
public:
    // The answer while none has been given.
    static constexpr int kNoAnswer = std::numeric_limits<int32_t>::max();

    KCBoard_Question(KCEngine* engine, XmlNode uiRoot, const std::string& dialogName);
    ~KCBoard_Question() override;

    // The icon from the picture "db01_icon_<id>", the texts from "db01_text1_<id>" and "db01_text2_<id>", the yes
    // button's caption from "db01_btnyes_<id>".
    virtual void Fill(const std::string& id);
    // Appends a handle (unlocked) to each picture the dialog shows for the question: its own and the icon's.
    void AddPicturesFor(const std::string& id, std::vector<ImageHandle>& pictures);
    int GetAnswer() const { return mAnswer; }
    void ClearAnswer() { mAnswer = kNoAnswer; }

    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

protected:
    // Keeps the answer and hides (through the dialog's "onhide" effect when it has one).
    void Answer(int answer);

    KCButton* mYes = nullptr;
    KCText* mText1 = nullptr;
    KCText* mText2 = nullptr;
    KCText* mIcon = nullptr;
    int mAnswer = kNoAnswer;
};

// Yes (1) or no (0).
class KCBoard_Confirm2 : public KCBoard_Question {
public:
    static constexpr const char* kDialogName = names::dialog::kDialogbox2button;

    KCBoard_Confirm2(KCEngine* engine, XmlNode uiRoot);

    // Also the no button's caption from "db01_btnno_<id>".
    void Fill(const std::string& id) override;
    // 1 for the yes button, 0 for any other; then hides.
    void OnButton(intptr_t id) override;
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    void RemoveChild(Plix::Widget* widget) override;

private:
    KCButton* mNo = nullptr;
};

// A message: 1 once its button is pressed.
class KCBoard_Confirm1 : public KCBoard_Question {
public:
    static constexpr const char* kDialogName = names::dialog::kDialogbox1button;

    KCBoard_Confirm1(KCEngine* engine, XmlNode uiRoot);

    void OnButton(intptr_t id) override;
};

// The upgrade offer: 1 once its button is pressed.
class KCBoard_UpgradeConfirm : public KCBoard_Question {
public:
    static constexpr const char* kDialogName = names::dialog::kDialogboxUpgrade;

    KCBoard_UpgradeConfirm(KCEngine* engine, XmlNode uiRoot);

    void OnButton(intptr_t id) override;
};
