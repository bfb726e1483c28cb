/*
 * Runs the main menu book: a menu page whose buttons open the other book screens through the
 * navigator, a profile page with create, select and delete over the profiles in the prefs file,
 * and a name panel for creating one. AddChild binds the parts by name while LoadByName builds the
 * dialog, and RemoveChild with the Forget helpers clears them. OnShow plays the menu music and
 * opens either the menu page or, with no profile loaded, the name panel, whose cancel stays
 * disabled until a profile exists. RefreshProfiles rereads the file and updates the list, greeting
 * and motto.
 */
#include "shell/screens/kc_board_main_menu.h"

#include <string_view>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_list.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/bits/buffer.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/virtual_keys.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/app/web_shortcut.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"

namespace {

namespace ui = names::ui;
namespace main_menu_ui {

constexpr char16_t kCopyright[] = u"\u00A9 Tarvik Games. All rights reserved.";

bool Is(intptr_t id, const KCCandyWidget* button)
{
    // Button ids are widget addresses; the null check keeps an id of 0 from matching an unbound
    // button.
    return button && id == reinterpret_cast<intptr_t>(button);
}

}  // namespace main_menu_ui
}  // namespace

KCBoard_MainMenu::KCBoard_MainMenu(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kMainMenu);
}

KCBoard_MainMenu::~KCBoard_MainMenu() = default;

// --- binding -----------------------------------------------------------------------------------------------------

void KCBoard_MainMenu::AddChild(const std::string& name, KCCandyWidget* child)
{
    // First child of this name only, read before the base AddChild lets FindChild see the child
    // itself; repeats are added but bind nothing.
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named)
        return;
    if (name == ui::kMainMenuDlg) {
        mMenuPage = child;
        KCCandyWidget* right = BindPart<KCCandyWidget>(child, ui::kRightPage);
        KCCandyWidget* left = BindPart<KCCandyWidget>(child, ui::kLeftPage);
        mCareerButton = BindPart<KCButton>(right, ui::kCareer);
        mSurvivalButton = BindPart<KCButton>(right, ui::kSurvival);
        mScoresButton = BindPart<KCButton>(right, ui::kScores);
        mSettingsButton = BindPart<KCButton>(right, ui::kSettings);
        mHelpButton = BindPart<KCButton>(right, ui::kHelp);
        mQuitButton = BindPart<KCButton>(right, ui::kQuit);
        mCopyright = BindPart<KCText>(right, ui::kCopyright);
        if (mCopyright)
            mCopyright->SetText(main_menu_ui::kCopyright);
        mGirlPhoto = ChildAs(left, ui::kGirlPhoto);
        mUrlButton = ChildAs<KCButton>(left, ui::kUrlBtn);
        mGreeting = ChildAs<KCText>(left, ui::kGreeting);
        mMotto = ChildAs<KCText>(left, ui::kMotto);
        // The web link shows only with both of its pictures.
        if (mUrlButton &&
            !(mEngine && mEngine->FileExists("fsdata/logo_a.png") && mEngine->FileExists("fsdata/logo_na.png")))
            mUrlButton->SetVisible(false);
    } else if (name == ui::kProfileOpen) {
        // Null when the element is not a button.
        mProfileOpen = dynamic_cast<KCButton*>(child);
    } else if (name == ui::kProfileClose) {
        mProfileClose = dynamic_cast<KCButton*>(child);
    } else if (name == ui::kSelectProfile) {
        mProfilePage = child;
        KCCandyWidget* left = BindPart<KCCandyWidget>(child, ui::kLeftPage);
        // The page turn sizes both halves.
        BindPart<KCCandyWidget>(child, ui::kRightPage);
        mProfileCreate = BindPart<KCButton>(left, ui::kCreate);
        mProfileSelect = BindPart<KCButton>(left, ui::kSelect);
        mProfileDelete = BindPart<KCButton>(left, ui::kDelete);
        mProfileList = BindPart<KCList>(left, ui::kList);
    } else if (name == ui::kPages) {
        mPages = child;
    } else if (name == ui::kGirlFront) {
        mGirlFront = child;
    } else if (name == ui::kCreateProfile) {
        mNamePanel = child;
        // The panel's controls sit one level down, under its inner element.
        KCCandyWidget* inner = BindPart<KCCandyWidget>(child, ui::kCreateProfile2);
        mNameCancel = BindPart<KCButton>(inner, ui::kCancel);
        mNameCreate = BindPart<KCButton>(inner, ui::kCreate);
        mNameField = BindPart<KCEditWidget>(inner, ui::kEnternameText);
    }
}

void KCBoard_MainMenu::RemoveChild(Plix::Widget* widget)
{
    // Only addresses are compared: the parts below a child that is being deleted are gone already.
    if (mLinks.pages)
        mLinks.pages->Forget(widget);
    // Removing a page clears every pointer bound beneath it as well, since those parts go with it.
    if (widget == mMenuPage)
        ForgetMenuPage();
    if (widget == mProfilePage)
        ForgetProfilePage();
    if (widget == mNamePanel)
        ForgetNamePanel();
    if (widget == mProfileOpen)
        mProfileOpen = nullptr;
    if (widget == mProfileClose)
        mProfileClose = nullptr;
    if (widget == mPages)
        mPages = nullptr;
    if (widget == mGirlFront)
        mGirlFront = nullptr;
    KCDialog::RemoveChild(widget);
}

void KCBoard_MainMenu::ForgetMenuPage()
{
    mMenuPage = nullptr;
    mCareerButton = mSurvivalButton = mScoresButton = mSettingsButton = mHelpButton = mQuitButton = nullptr;
    mCopyright = nullptr;
    mGirlPhoto = nullptr;
    mUrlButton = nullptr;
    mGreeting = nullptr;
    mMotto = nullptr;
}

void KCBoard_MainMenu::ForgetProfilePage()
{
    mProfilePage = nullptr;
    mProfileCreate = mProfileSelect = mProfileDelete = nullptr;
    mProfileList = nullptr;
}

void KCBoard_MainMenu::ForgetNamePanel()
{
    mNamePanel = nullptr;
    mNameCancel = mNameCreate = nullptr;
    mNameField = nullptr;
}

// --- showing -----------------------------------------------------------------------------------------------------

void KCBoard_MainMenu::OnShow()
{
    if (KCMusic* music = mEngine ? mEngine->GetMusic() : nullptr)
        music->Change(names::stream::kMainMenu);
    // Without a loaded profile the name panel comes up with its cancel disabled, instead of the
    // menu page.
    if (mLinks.prefs->IsProfileLoaded())
        ShowMenuPage();
    else
        OpenNamePanel(true);
    // The open button shows only while the close button is not visible in the tree.
    if (mProfileOpen && !(mProfileClose && mProfileClose->IsVisibleInTree()))
        mProfileOpen->SetVisible(true);
}

void KCBoard_MainMenu::AddMenuPagePictures(std::vector<ImageHandle>& pictures)
{
    // The screen as it stands, its page (hidden while another page shows) and the pictures the menu holds.
    AddPicturesInTree(pictures, Below::Shown);
    if (mMenuPage)
        mMenuPage->AddPicturesInTree(pictures, Below::Shown);
    // New handles are made from each held picture's description and added to the list.
    for (const ImageHandle& picture : HeldPictures())
        pictures.emplace_back(picture.GetDesc());
}

const std::vector<ImageHandle>& KCBoard_MainMenu::HeldPictures()
{
    // Collected on the first call and kept; later calls return the same list.
    if (mHeldPictures.empty()) {
        for (KCButton* button : {mProfileOpen, mProfileClose}) {
            if (button)
                button->AddPicturesInTree(mHeldPictures, Below::Shown);
        }
        // The list's check mark is its own, apart from the textures a walk of the page as it stands finds.
        if (mProfileList) {
            // Only non-empty pictures of the list are kept.
            mProfileList->ForEachPicture([this](ImageHandle& picture) {
                if (!picture.IsEmpty())
                    mHeldPictures.emplace_back(picture.GetDesc());
            });
        }
    }
    return mHeldPictures;
}

void KCBoard_MainMenu::Activate()
{
    KCDialog::Activate();
    // A turn back to the menu page shows the profile button only once it ends, and the list shows its check mark
    // only on the profile page, when nothing else holds their pictures: held here, they are not decoded again on
    // the main thread then.
    HeldPictures();
    // Each held picture is locked here and unlocked in Deactivate; the list is fixed after its
    // first collection, so the unlock meets the same handles.
    for (ImageHandle& picture : mHeldPictures)
        picture.Lock();
}

void KCBoard_MainMenu::Deactivate()
{
    KCDialog::Deactivate();
    // Refilled by the next RefreshProfiles.
    mProfiles.clear();
    for (ImageHandle& picture : mHeldPictures)
        picture.Unlock();
}

void KCBoard_MainMenu::RefreshProfiles()
{
    PrefsFile& prefs = *mLinks.prefs;
    // Read from the file on each call, and kept in mProfiles for the list rows, IsNameFree and
    // ConfirmName.
    mProfiles = prefs.ListProfiles();
    if (mProfileList) {
        mProfileList->Clear();
        for (const ProfileRecord& record : mProfiles)
            mProfileList->AddItem(record.name.Get());
        // -1 without a profile, which leaves no row checked or selected.
        const int current = prefs.IsProfileLoaded() ? prefs.GetHeader().currentProfile : -1;
        mProfileList->SetCheckedItem(current);
        mProfileList->SetSelection(current);
        // Delete is enabled only with two or more profiles, so the last one cannot be removed from
        // here.
        EnablePart(mProfileDelete, mProfiles.size() >= 2);
    }
    if (KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr)
        vars->Set(names::text_variable::kProfileName, prefs.GetProfile().name.Get());
    const LocTable* texts = mEngine ? mEngine->GetLocTable() : nullptr;
    if (mGreeting && texts) {
        // The greeting-back text needs a loaded profile whose name was not created through this
        // menu: after creating P1 the plain greeting shows, after selecting an older P2 the
        // greeting-back one.
        bool returning = prefs.IsProfileLoaded();
        for (const std::u16string& name : mNewProfiles)
            returning = returning && !prefs.GetProfile().name.Equals(name);
        mGreeting->SetText(texts->Get(returning ? names::loc::kMn01GreetingBack : names::loc::kMn01Greeting));
    }
    if (mMotto && texts)
        mMotto->SetText(texts->Get(MottoFor(prefs)));
}

const char* KCBoard_MainMenu::MottoFor(const PrefsFile& prefs)
{
    const ProfileRecord& profile = prefs.GetProfile();
    // The default motto unless a loaded profile has reached kDoneProgress.
    if (!prefs.IsProfileLoaded() || profile.progress < ProfileRecord::kDoneProgress)
        return names::loc::kMn01Motto;
    // The career is complete: where its score stands in the best scores, the row that holds the player's name.
    const HiScoreTable& career = prefs.GetHiScoreTable(false);
    int row = 0;
    // Linear search for the first row holding the profile's name; row ends at kRows when none
    // does.
    while (row < HiScoreEntry::kRows && !career[row].name.Equals(profile.name.Get()))
        ++row;
    const bool placed = row < HiScoreEntry::kRows;
    // A placed name shows its table score, otherwise the profile's own career high score.
    const int32_t score = placed ? career[row].score : profile.CareerHighScore();
    if (KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr) {
        vars->SetInt(names::text_variable::kCareerScore, score);
        // The place counts from 1, and is 0 when unplaced: a name on row 2 shows place 3.
        vars->SetInt(names::text_variable::kCareerPlace, placed ? row + 1 : 0);
    }
    return placed ? names::loc::kMn01MottoDone : names::loc::kMn01MottoDoneUnplaced;
}

bool KCBoard_MainMenu::IsNameFree(const std::u16string& name)
{
    // Refreshing first makes the check run against the file as it is now, and leaves mProfiles
    // filled for ConfirmName's lookup.
    RefreshProfiles();
    for (const ProfileRecord& record : mProfiles) {
        if (record.name.Equals(name))
            return false;
    }
    return true;
}

void KCBoard_MainMenu::ShowMenuPage()
{
    RefreshProfiles();
    // During a level the menu hides instead of showing its page; the refresh above still runs.
    if (mLinks.navigator && mLinks.navigator->IsLevelPlaying()) {
        Hide();
        return;
    }
    SetPartVisible(mMenuPage, true);
    SetPartVisible(mProfileOpen, true);
    SetPartVisible(mProfileClose, false);
    // No page is turned here; the callers that need a turn call TurnTo after it.
    if (KCDialog* page = mProfilePage ? mProfilePage->AsDialog() : nullptr)
        page->SetModal(false);
}

void KCBoard_MainMenu::OpenProfilePanel()
{
    if (mProfilePage) {
        // Its rows shown first: the turn waits for what they show to be decoded.
        mProfilePage->ShowChildren();
        TurnTo(mProfilePage, true);
    }
    // The open and close buttons swap while the profile page shows.
    SetPartVisible(mProfileOpen, false);
    SetPartVisible(mProfileClose, true);
    RefreshProfiles();
}

void KCBoard_MainMenu::OpenNamePanel(bool cancelDisabled)
{
    // The profile buttons stay disabled until CancelNamePanel or ConfirmName enables them again.
    EnableProfileButtons(false);
    if (mNamePanel) {
        if (mNameField) {
            // Each opening starts from an empty field, sets its length limit and gives it the
            // focus.
            mNameField->SetText(u"", true);
            mNameField->mMaxLength = kMaxNameLength;
            if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
                manager->SetFocus(mNameField);
        }
        mNamePanel->Show();
        // Raised only when the panel is a direct child of this dialog.
        if (mNamePanel->parent == this)
            BringChildToFront(mNamePanel);
    }
    // Without a profile there is nothing to go back to.
    EnablePart(mNameCancel, !cancelDisabled && mLinks.prefs->IsProfileLoaded());
}

void KCBoard_MainMenu::EnableProfileButtons(bool enable)
{
    EnablePart(mProfileOpen, enable);
    EnablePart(mProfileClose, enable);
}

bool KCBoard_MainMenu::CanLeaveNamePanel() const
{
    // The panel can be left only with a profile loaded, so with none it cannot be dismissed.
    return mLinks.prefs->IsProfileLoaded();
}

void KCBoard_MainMenu::CancelNamePanel()
{
    if (!CanLeaveNamePanel())
        return;
    HidePart(mNamePanel);
    EnableProfileButtons(true);
}

// --- the player's choices ----------------------------------------------------------------------------------------

void KCBoard_MainMenu::OnButton(intptr_t id)
{
    const auto is = [id](const KCCandyWidget* button) { return main_menu_ui::Is(id, button); };
    // Play needs a profile to keep it: without one the name panel comes first.
    if ((is(mCareerButton) || is(mSurvivalButton)) && !mLinks.prefs->IsProfileLoaded()) {
        OpenNamePanel(true);
        return;
    }
    // Each of these buttons opens its book screen; the press is consumed even without a navigator.
    const std::pair<const KCCandyWidget*, ScreenSlot> screens[] = {
        {mCareerButton, ScreenSlot::Career},   {mSurvivalButton, ScreenSlot::Survival},
        {mScoresButton, ScreenSlot::HiScores}, {mSettingsButton, ScreenSlot::Options},
        {mHelpButton, ScreenSlot::Help},
    };
    for (const auto& [button, slot] : screens) {
        if (is(button)) {
            if (mLinks.navigator)
                mLinks.navigator->ShowBookScreen(slot);
            return;
        }
    }
    if (is(mQuitButton)) {
        if (mEngine)
            mEngine->Shutdown();
    } else if (is(mProfileOpen)) {
        OpenProfilePanel();
    } else if (is(mProfileClose)) {
        // Back from the profile page: the menu page is set up, then turned to forwards.
        ShowMenuPage();
        TurnTo(mMenuPage, false);
    } else if (is(mProfileSelect)) {
        SelectProfile();
    } else if (is(mProfileDelete)) {
        DeleteProfile();
    } else if (is(mProfileCreate)) {
        OpenNamePanel(false);
    } else if (is(mNameCreate)) {
        // The create button asks before taking an existing name; Enter in OnKeyDown does not.
        ConfirmName(true);
    } else if (is(mNameCancel)) {
        CancelNamePanel();
    } else if (is(mUrlButton)) {
        OpenWebsite();
    } else {
        KCDialog::OnButton(id);
    }
}

void KCBoard_MainMenu::OnKeyDown(int key)
{
    const bool panelOpen = mNamePanel && mNamePanel->IsVisibleInTree();
    // Return confirms only with the name panel open, and is not passed on either way; Escape
    // likewise never reaches the base.
    if (key == static_cast<int>(plat::vk::VK_RETURN)) {
        if (panelOpen)
            ConfirmName(false);
        return;
    }
    if (key == static_cast<int>(plat::vk::VK_ESCAPE)) {
        // Escape cancels only while the cancel button is enabled, so a panel opened with cancel
        // disabled ignores it.
        if (panelOpen && !(mNameCancel && mNameCancel->disabled))
            CancelNamePanel();
        return;
    }
    KCDialog::OnKeyDown(key);
}

void KCBoard_MainMenu::SelectProfile()
{
    // -1 without a list or a selection: nothing is loaded, but the menu page still shows and turns
    // in.
    const int row = mProfileList ? mProfileList->GetSelection() : -1;
    if (row >= 0) {
        PrefsFile& prefs = *mLinks.prefs;
        // The file is saved before another profile is loaded.
        prefs.Save();
        prefs.LoadProfile(row);
        RefreshProfiles();
    }
    ShowMenuPage();
    TurnTo(mMenuPage, false);
}

void KCBoard_MainMenu::DeleteProfile()
{
    PrefsFile& prefs = *mLinks.prefs;
    const int row = mProfileList ? mProfileList->GetSelection() : -1;
    // Counted in the file as it is now: the list on the page may be older than the last change to it.
    if (prefs.ListProfiles().size() < 2) {
        RefreshProfiles();
        return;
    }
    // Only an answer of 1 deletes, and only with a row selected; the list is refreshed either way.
    if (AskConfirm(names::question::kDelprof) == 1 && row >= 0)
        prefs.DeleteProfile(row);
    RefreshProfiles();
    // Nothing left to play on: a profile must be made before the menu goes on.
    if (!prefs.IsProfileLoaded())
        OpenNamePanel(true);
}

void KCBoard_MainMenu::ConfirmName(bool askWhenTaken)
{
    const std::u16string name = mNameField ? mNameField->GetText() : std::u16string();
    PrefsFile& prefs = *mLinks.prefs;
    if (name.empty()) {
        // An empty name asks the kUserexist question: an answer other than 0 returns at once,
        // otherwise the profile buttons come back when a profile is loaded, while the panel stays
        // shown.
        if (AskConfirm(names::question::kUserexist) != 0)
            return;
        if (CanLeaveNamePanel())
            EnableProfileButtons(true);
        return;
    }
    // Read before any profile is created or loaded, so it records whether none was loaded when the
    // name was confirmed.
    const bool firstRun = !prefs.IsProfileLoaded();
    if (IsNameFree(name)) {
        prefs.CreateProfile(name);
        // Names created here keep the plain greeting in RefreshProfiles.
        mNewProfiles.push_back(name);
    } else {
        // With the create button, answering 1 keeps the panel open for another name.
        if (askWhenTaken && AskConfirm(names::question::kUserexist) == 1)
            return;
        // When a profile is already loaded, a taken name loads nothing: the panel closes and the
        // current profile stays.
        if (firstRun) {
            // No profile to go on with: the one of that name is the player's.
            for (std::size_t row = 0; row < mProfiles.size(); ++row) {
                if (mProfiles[row].name.Equals(name)) {
                    prefs.LoadProfile(static_cast<int>(row));
                    break;
                }
            }
        }
    }
    // The panel stays open while no profile is loaded.
    if (!prefs.IsProfileLoaded())
        return;
    HidePart(mNamePanel);
    // With no profile before, the menu page shows only now, since OnShow opened the panel instead.
    if (firstRun)
        ShowMenuPage();
    RefreshProfiles();
    EnableProfileButtons(true);
}

void KCBoard_MainMenu::OpenWebsite()
{
    Plix::Buffer file;
    if (!mEngine || !mEngine->ReadBufferFromFile("website.url", file))
        return;
    // A view over the buffer's bytes, valid while file lives, which covers the call below.
    const std::string_view bytes(reinterpret_cast<const char*>(file.Data()),
                                 static_cast<std::size_t>(file.ByteLength()));
    OpenWebShortcut(*mEngine, bytes, "website.url");
}

// --- the page turn ---

void KCBoard_MainMenu::TurnTo(KCCandyWidget* page, bool backwards)
{
    // The turn starts once what it shows is decoded off the main thread.
    if (mLinks.navigator)
        mLinks.navigator->TurnDecoded(page, backwards, ScreenSlot::MainMenu);
    else if (mLinks.pages)
        mLinks.pages->Turn(page, backwards, ScreenSlot::MainMenu);
}

void KCBoard_MainMenu::TurnBackToMenuPage()
{
    SetPartVisible(mProfilePage, false);
    TurnTo(mMenuPage, true);
    // Back from the career map or the survival picker: no click starts a level from here.
    if (mEngine)
        mEngine->LetGoPreparedLoadScreen();
}

void KCBoard_MainMenu::OnPageTurnStart()
{
    // The open button is hidden for the turn; OnTurnInEnd shows it again unless the close button
    // is visible.
    SetPartVisible(mProfileOpen, false);
}

void KCBoard_MainMenu::OnTurnInStart(KCCandyWidget* book)
{
    // The menu backdrop is made visible as the book turns in; the overlay is raised in the book,
    // then close and open are raised in this dialog, open ending on top.
    if (mLinks.navigator)
        mLinks.navigator->SetVisible(ScreenSlot::MenuBackdrop, true);
    BringPartToFront(book, ui::kIce);
    if (mProfileClose)
        BringChildToFront(mProfileClose);
    if (mProfileOpen)
        BringChildToFront(mProfileOpen);
}

void KCBoard_MainMenu::OnTurnInEnd()
{
    if (mProfileOpen && !(mProfileClose && mProfileClose->IsVisibleInTree()))
        mProfileOpen->SetVisible(true);
}
