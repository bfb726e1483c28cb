#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"
#include "shell/app/pause_menu_page.h"

class CafeScreen;
class KCBoard_Game3;
class KCButton;
class Navigator;
class PageTurner;

// What the pause menu reaches of the game around the board; each may be null (a menu tried on its own).
struct PauseMenuLinks {
    Navigator* navigator = nullptr;  // the options, the help book and the main menu
    PageTurner* pages = nullptr;     // the help book turns back to the menu's page
    CafeScreen* screen = nullptr;    // its upgrade picker closes as the level restarts or is left
};

// The pause menu of a level (ui.xml "escape_menu"), a top-level widget that the café board owns and opens on Esc
// or from the HUD. The board stays paused while it is open. It offers resume, restart (asks "restlvl"), the
// options, the help book, and leaving for the menu (asks "exitmenu"); Esc resumes.
class KCBoard_EscapeMenu : public KCDialog, public PauseMenuPage {
public:
    KCBoard_EscapeMenu(KCBoard_Game3* board, KCEngine* engine, XmlNode uiRoot, PauseMenuLinks links = {});

    // The menu's double page "escape_dlg", which the help book turns back to.
    KCCandyWidget* GetPage() const override { return mPage; }
    // Those of "restlvl" and "exitmenu".
    void AddQuestionPictures(std::vector<ImageHandle>& pictures) const override;

    // Pauses the board and takes the focus.
    void OnShow() override;
    // The focus back to the board, which resumes.
    void OnHide() override;
    // In front of its siblings; holds its questions' pictures while shown, so that asking decodes none.
    void Activate() override;
    void Deactivate() override;
    // Esc closes the menu.
    void OnKeyUp(int key) override;
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    KCBoard_Game3* mBoard;
    PauseMenuLinks mLinks;
    KCCandyWidget* mPage = nullptr;  // "escape_dlg"
    KCButton* mRestartButton = nullptr;
    KCButton* mResumeButton = nullptr;
    KCButton* mSettingsButton = nullptr;
    KCButton* mHelpButton = nullptr;
    KCButton* mQuitButton = nullptr;
    // The board was paused by this menu and awaits its resume.
    bool mPausedBoard = false;
    // Set while the menu hides for a restart: the load screen prepared for it is kept.
    bool mRestarting = false;
    // Its questions' pictures, locked while it is shown.
    std::vector<ImageHandle> mQuestionPictures;
};
