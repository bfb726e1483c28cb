#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"
#include "shell/app/book_screen.h"
#include "shell/app/menu_home.h"
#include "shell/app/screen_links.h"
#include "shell/save/profile_record.h"

class KCButton;
class PrefsFile;
class KCEditWidget;
class KCList;
class KCText;

// The book's menu page (ui.xml "main_menu"): the buttons to the career, survival, high scores, options, help and
// quit; the profile page, where players select and delete their profiles; and the name panel, where they create
// one. The other book screens come back to it by the page turn.
class KCBoard_MainMenu : public KCDialog, public BookScreen, public MenuHome {
public:
    static constexpr int kMaxNameLength = 12;

    KCBoard_MainMenu(const ScreenLinks& links, XmlNode uiRoot);
    ~KCBoard_MainMenu() override;

    // The menu page turns back in (backwards), the profile page put away: the way back from the other book
    // screens.
    void TurnBackToMenuPage() override;
    // The profile list from the save file with the current profile's row selected, "delete" disabled below two
    // profiles, the text variable "profile_name" and the greeting: a welcome back to a player of an earlier
    // visit, a plain hello to one whose profile was made in this run. Below it the motto, or for a player whose
    // career is complete, that it is and where its score stands in the best scores.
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

    // The menu page and the pictures the menu holds, as the screen's show or the turn back brings them in.
    void AddMenuPagePictures(std::vector<ImageHandle>& pictures) override;

    // The menu music; the menu page with a profile loaded, else the name panel.
    void OnShow() override;
    // Holds the profile buttons' and the profile list's pictures while the menu is shown: the buttons come and go
    // with its page turns, the list's check mark with the profile page.
    void Activate() override;
    // Forgets the profile list and lets those pictures go.
    void Deactivate() override;
    void OnButton(intptr_t id) override;
    // From the name field: Enter confirms the typed name, Esc cancels the name panel when cancel is enabled.
    void OnKeyDown(int key) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

    // Any page turn puts the profile button away; a turn to the menu brings the backdrop and the profile buttons
    // in, and once it has ended the profile button shows unless the profile page's close button does.
    void OnPageTurnStart() override;
    void OnTurnInStart(KCCandyWidget* book) override;
    void OnTurnInEnd() override;

private:
    // The handles of the pictures the menu holds while shown, gathered once.
    const std::vector<ImageHandle>& HeldPictures();
    // The motto's text for the current profile (with the text variables "career_score" and "career_place" of a
    // complete career set).
    const char* MottoFor(const PrefsFile& prefs);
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
    // The page turn to one of the menu's own pages.
    void TurnTo(KCCandyWidget* page, bool backwards);
    // Forgets what was bound through a part that leaves.
    void ForgetMenuPage();
    void ForgetProfilePage();
    void ForgetNamePanel();

    ScreenLinks mLinks;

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
    KCText* mGreeting = nullptr;
    // Below the greeting: the house's motto, or once the career is complete, where its score stands.
    KCText* mMotto = nullptr;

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

    // The profile buttons' pictures and the profile list's, locked while the menu is shown.
    std::vector<ImageHandle> mHeldPictures;
    // The profiles last read from the save file, in file order.
    std::vector<ProfileRecord> mProfiles;
    // The names of the profiles made in this run: their players are here for the first time.
    std::vector<std::u16string> mNewProfiles;
};
