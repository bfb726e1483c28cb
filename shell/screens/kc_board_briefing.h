#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/kc_dialog.h"

class KCBoard_Game3;
class KCButton;
class KCText;

namespace Plix {
class WidgetManager;
}

// The dialog that opens a level (ui.xml "briefing_dialog"), modal over the café board, which owns it: the level's
// picture, its briefing and its goal texts, career or survival. The board stays paused, once, until "start".
class KCBoard_Briefing : public KCDialog {
public:
    KCBoard_Briefing(KCBoard_Game3* board, KCEngine* engine, XmlNode uiRoot);
    // A briefing that goes while open lifts its pause, unless the board goes too.
    ~KCBoard_Briefing() override;

    // The picture shown last ("briefing_<nn>", "ebriefing_<nn>" or the fallback "briefing_00").
    const std::string& GetPictureName() const { return mPictureName; }

    // Fills the picture, the texts and the text variables of the board's level, and pauses the board.
    void OnShow() override;
    // Resumes the board.
    void OnHide() override;
    // "start" closes the briefing.
    void OnButton(intptr_t id) override;
    // In front, modal, with the focus.
    void Activate() override;
    // Behind, off the modal stack, the focus back to the board.
    void Deactivate() override;
    // Its own pictures and the one it shows for the board's level.
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    Plix::WidgetManager* Manager() const;
    // The registered picture of the board's level, or the fallback; empty without a registry.
    std::string PictureForLevel() const;
    std::u16string Localised(const std::string& id) const;
    void SetTextVar(const std::string& name, const std::u16string& value);

    KCBoard_Game3* mBoard;
    KCButton* mStartButton = nullptr;
    KCText* mGoalText = nullptr;
    KCText* mExpertText = nullptr;
    KCText* mSettingsText = nullptr;
    std::string mPictureName;
    // The board was paused by this briefing and awaits its resume.
    bool mPausedBoard = false;
};
