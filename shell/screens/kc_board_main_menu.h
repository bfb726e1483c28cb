#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"
#include "shell/save/profile_record.h"

class KCButton;
class KCEditWidget;
class KCEngine3;
class KCList;
class KCText;

// The book's menu page (ui.xml "main_menu"): the buttons to the career, survival, high scores, options, help and
// quit; the profile page, where players select and delete their profiles; and the name panel, where they create
// one. It also runs the page turn that every book screen (career, survival, high scores, help) comes in and
// leaves by: the new page grows from one edge while the turning sheet crosses it.
class KCBoard_MainMenu : public KCDialog {
public:
    // The screen that becomes current when a page turn ends; kTurnNone hides all five (back into a level).
    enum TurnTarget : int {
        kTurnNone = 0,
        kTurnMenu = 1,
        kTurnHelp = 2,
        kTurnCareer = 3,
        kTurnSurvival = 4,
        kTurnHiScores = 5,
    };
    static constexpr float kTurnSeconds = 0.7f;
    // A half page of the book; the two halves side by side make the double page.
    static constexpr int kHalfPageWidth = 475;
    static constexpr int kPageHeight = 727;
    static constexpr int kMaxNameLength = 12;

    KCBoard_MainMenu(KCEngine3* app, XmlNode uiRoot);
    ~KCBoard_MainMenu() override;

    // Starts a page turn that reveals page (a dialog with "left_page" and "right_page") and makes target the
    // current screen when it ends. Null page: the menu page, target kTurnMenu. A turn already running starts over.
    void TurnPage(KCCandyWidget* page, bool backwards, int target);
    bool IsTurning() const { return mTurning; }
    // The profile list from the save file with the current profile's row selected, "delete" disabled below two
    // profiles, and the text variable "profile_name".
    void RefreshProfiles();
    // No profile of the save file has exactly this name (refreshes the list first).
    bool IsNameFree(const std::u16string& name);
    // The menu page, the profile button open; during a level the main menu hides instead.
    void ShowMenuPage();
    // Turns to the profile page.
    void OpenProfilePanel();
    // The name panel in front, its field empty, focused and held to kMaxNameLength; cancelDisabled on a first run
    // (no profile yet), when the player must create one.
    void OpenNamePanel(bool cancelDisabled);

    // The menu music; the menu page with a profile loaded, else the name panel.
    void OnShow() override;
    // Forgets the profile list.
    void Deactivate() override;
    // The page turn, then the dialog's own update.
    void Update() override;
    void OnButton(intptr_t id) override;
    // From the name field: Enter confirms the typed name, Esc cancels the name panel when cancel is enabled.
    void OnKeyDown(int key) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    // Creates a profile of the typed name. askWhenTaken: a taken name asks "userexist" (the create button)
    // rather than being passed over. While no profile is loaded the panel closes only once one is: a taken
    // name then selects that profile.
    void ConfirmName(bool askWhenTaken);
    // The name panel closes, when a profile is loaded to go on with.
    void CancelNamePanel();
    bool CanLeaveNamePanel() const;
    // "profile_open" and "profile_close" enabled or disabled.
    void EnableProfileButtons(bool enable);
    // The profile page's rows: "select" and "delete".
    void SelectProfile();
    void DeleteProfile();
    // The web page of "website.url" (http and https only).
    void OpenWebsite();
    void UpdateTurn();
    void EndTurn();
    // A page's halves back to their full size, unshifted.
    static void RestorePage(KCCandyWidget* page);
    // Forgets what was bound through a part that leaves.
    void ForgetMenuPage();
    void ForgetProfilePage();
    void ForgetNamePanel();

    KCEngine3* mApp;

    // The menu page and its buttons.
    KCCandyWidget* mMenuPage = nullptr;  // "main_menu_dlg"
    KCButton* mCareerButton = nullptr;
    KCButton* mSurvivalButton = nullptr;
    KCButton* mScoresButton = nullptr;
    KCButton* mSettingsButton = nullptr;
    KCButton* mHelpButton = nullptr;
    KCButton* mQuitButton = nullptr;
    KCText* mCopyright = nullptr;
    KCCandyWidget* mGirlPhoto = nullptr;
    KCButton* mUrlButton = nullptr;

    // The profile page.
    KCButton* mProfileOpen = nullptr;
    KCButton* mProfileClose = nullptr;
    KCCandyWidget* mProfilePage = nullptr;  // "select_profile"
    KCButton* mProfileCreate = nullptr;
    KCButton* mProfileSelect = nullptr;
    KCButton* mProfileDelete = nullptr;
    KCList* mProfileList = nullptr;
    KCCandyWidget* mPages = nullptr;
    KCCandyWidget* mGirlFront = nullptr;

    // The name panel.
    KCCandyWidget* mNamePanel = nullptr;  // "create_profile"
    KCButton* mNameCancel = nullptr;
    KCButton* mNameCreate = nullptr;
    KCEditWidget* mNameField = nullptr;  // "entername_text"

    // The profiles last read from the save file, in file order.
    std::vector<ProfileRecord> mProfiles;

    // The page turn.
    bool mTurning = false;
    bool mBackwards = false;
    KCCandyWidget* mTurnPage = nullptr;
    int mTurnTarget = kTurnNone;
    float mTurnElapsed = 0.0f;
};
