#include "shell/screens/kc_board_main_menu.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "cafe/board/kc_board_game3.h"
#include "engine/app/engine_log.h"
#include "engine/audio/kc_music.h"
#include "engine/text/kc_text_vars.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_list.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/bits/buffer.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/shell.h"
#include "platform/window/virtual_keys.h"
#include "shell/app/kc_engine3.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_survival.h"

namespace {
namespace main_menu_ui {

constexpr char16_t kCopyright[] = u"\u00A9 Tarvik Games. All rights reserved.";
// The turning sheet's top edge and how far its left edge stands before the fold.
constexpr int kSheetY = 35;
constexpr int kSheetOverlap = 73;

bool Is(intptr_t id, const KCCandyWidget* button)
{
    return button && id == reinterpret_cast<intptr_t>(button);
}

// The parent brings its child of that name in front of its siblings.
void BringNamedToFront(KCCandyWidget* parent, const char* name)
{
    if (KCCandyWidget* child = ChildAs(parent, name))
        parent->BringChildToFront(child);
}

// The widget in front within its parent, and so every ancestor within its own, up to the top of the tree.
void BringChainToFront(Plix::Widget* widget)
{
    while (widget && widget->parent) {
        Plix::WidgetContainer* up = widget->parent;
        up->BringChildToFront(widget);
        widget = dynamic_cast<Plix::Widget*>(up);
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace main_menu_ui
}  // namespace

KCBoard_MainMenu::KCBoard_MainMenu(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app), mApp(app)
{
    LoadByName(uiRoot, "main_menu");
}

KCBoard_MainMenu::~KCBoard_MainMenu() = default;

// --- binding -----------------------------------------------------------------------------------------------------

void KCBoard_MainMenu::AddChild(const std::string& name, KCCandyWidget* child)
{
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named)
        return;
    if (name == "main_menu_dlg") {
        mMenuPage = child;
        KCCandyWidget* right = BindPart<KCCandyWidget>(child, "right_page");
        KCCandyWidget* left = BindPart<KCCandyWidget>(child, "left_page");
        mCareerButton = BindPart<KCButton>(right, "career");
        mSurvivalButton = BindPart<KCButton>(right, "survival");
        mScoresButton = BindPart<KCButton>(right, "scores");
        mSettingsButton = BindPart<KCButton>(right, "settings");
        mHelpButton = BindPart<KCButton>(right, "help");
        mQuitButton = BindPart<KCButton>(right, "quit");
        mCopyright = BindPart<KCText>(right, "copyright");
        if (mCopyright)
            mCopyright->SetText(main_menu_ui::kCopyright);
        mGirlPhoto = ChildAs(left, "girl_photo");
        mUrlButton = ChildAs<KCButton>(left, "url_btn");
        // The web link shows only with both of its pictures.
        if (mUrlButton && !(mApp && mApp->FileExists("fsdata/logo_a.png") && mApp->FileExists("fsdata/logo_na.png")))
            mUrlButton->SetVisible(false);
    } else if (name == "profile_open") {
        mProfileOpen = dynamic_cast<KCButton*>(child);
    } else if (name == "profile_close") {
        mProfileClose = dynamic_cast<KCButton*>(child);
    } else if (name == "select_profile") {
        mProfilePage = child;
        KCCandyWidget* left = BindPart<KCCandyWidget>(child, "left_page");
        // The page turn sizes both halves.
        BindPart<KCCandyWidget>(child, "right_page");
        mProfileCreate = BindPart<KCButton>(left, "create");
        mProfileSelect = BindPart<KCButton>(left, "select");
        mProfileDelete = BindPart<KCButton>(left, "delete");
        mProfileList = BindPart<KCList>(left, "list");
    } else if (name == "pages") {
        mPages = child;
    } else if (name == "girl_front") {
        mGirlFront = child;
    } else if (name == "create_profile") {
        mNamePanel = child;
        KCCandyWidget* inner = BindPart<KCCandyWidget>(child, "create_profile2");
        mNameCancel = BindPart<KCButton>(inner, "cancel");
        mNameCreate = BindPart<KCButton>(inner, "create");
        mNameField = BindPart<KCEditWidget>(inner, "entername_text");
    }
}

void KCBoard_MainMenu::RemoveChild(Plix::Widget* widget)
{
    // Only addresses are compared: the parts below a child that is being deleted are gone already.
    if (widget == mTurnPage) {
        mTurning = false;
        mTurnPage = nullptr;
    }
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
    if (KCMusic* music = mApp ? mApp->GetMusic() : nullptr)
        music->Change("main_menu");
    if (mApp->GetPrefs().IsProfileLoaded())
        ShowMenuPage();
    else
        OpenNamePanel(true);
    if (mProfileOpen && !(mProfileClose && mProfileClose->IsVisibleInTree()))
        mProfileOpen->SetVisible(true);
}

void KCBoard_MainMenu::Deactivate()
{
    KCDialog::Deactivate();
    mProfiles.clear();
}

void KCBoard_MainMenu::RefreshProfiles()
{
    PrefsFile& prefs = mApp->GetPrefs();
    mProfiles = prefs.ListProfiles();
    if (mProfileList) {
        mProfileList->Clear();
        for (const ProfileRecord& record : mProfiles)
            mProfileList->AddItem(record.name.Get());
        const int current = prefs.IsProfileLoaded() ? prefs.GetHeader().currentProfile : -1;
        mProfileList->SetCheckedItem(current);
        mProfileList->SetSelection(current);
        EnablePart(mProfileDelete, mProfiles.size() >= 2);
    }
    if (KCTextVars* vars = mApp ? mApp->GetTextVars() : nullptr)
        vars->Set("profile_name", prefs.GetProfile().name.Get());
}

bool KCBoard_MainMenu::IsNameFree(const std::u16string& name)
{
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
    KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr;
    if (board && board->IsPlaying()) {
        Hide();
        return;
    }
    SetPartVisible(mMenuPage, true);
    SetPartVisible(mProfileOpen, true);
    SetPartVisible(mProfileClose, false);
    if (KCDialog* page = mProfilePage ? mProfilePage->AsDialog() : nullptr)
        page->SetModal(false);
}

void KCBoard_MainMenu::OpenProfilePanel()
{
    if (mProfilePage) {
        TurnPage(mProfilePage, true, kTurnMenu);
        mProfilePage->ShowChildren();
    }
    SetPartVisible(mProfileOpen, false);
    SetPartVisible(mProfileClose, true);
    RefreshProfiles();
}

void KCBoard_MainMenu::OpenNamePanel(bool cancelDisabled)
{
    EnableProfileButtons(false);
    if (mNamePanel) {
        if (mNameField) {
            mNameField->SetText(u"", true);
            mNameField->mMaxLength = kMaxNameLength;
            if (Plix::WidgetManager* manager = mApp ? mApp->GetWidgetManager() : nullptr)
                manager->SetFocus(mNameField);
        }
        mNamePanel->Show();
        if (mNamePanel->parent == this)
            BringChildToFront(mNamePanel);
    }
    // Without a profile there is nothing to go back to.
    EnablePart(mNameCancel, !cancelDisabled && mApp->GetPrefs().IsProfileLoaded());
}

void KCBoard_MainMenu::EnableProfileButtons(bool enable)
{
    EnablePart(mProfileOpen, enable);
    EnablePart(mProfileClose, enable);
}

bool KCBoard_MainMenu::CanLeaveNamePanel() const
{
    return mApp->GetPrefs().IsProfileLoaded();
}

void KCBoard_MainMenu::CancelNamePanel()
{
    if (!CanLeaveNamePanel())
        return;
    if (mNamePanel)
        mNamePanel->Hide();
    EnableProfileButtons(true);
}

// --- the player's choices ----------------------------------------------------------------------------------------

void KCBoard_MainMenu::OnButton(intptr_t id)
{
    const auto is = [id](const KCCandyWidget* button) { return main_menu_ui::Is(id, button); };
    // Play needs a profile to keep it: without one the name panel comes first.
    if ((is(mCareerButton) || is(mSurvivalButton)) && !mApp->GetPrefs().IsProfileLoaded()) {
        OpenNamePanel(true);
        return;
    }
    if (is(mCareerButton)) {
        if (KCBoard_Career* career = mApp ? mApp->GetCareer() : nullptr)
            career->Show();
    } else if (is(mSurvivalButton)) {
        if (KCBoard_Survival* survival = mApp ? mApp->GetSurvival() : nullptr)
            survival->Show();
    } else if (is(mScoresButton)) {
        if (KCBoard_HiScores* scores = mApp ? mApp->GetHiScores() : nullptr)
            scores->Show();
    } else if (is(mSettingsButton)) {
        if (KCBoard_Options* options = mApp ? mApp->GetOptions() : nullptr)
            options->Show();
    } else if (is(mHelpButton)) {
        if (KCBoard_Help* help = mApp ? mApp->GetHelp() : nullptr) {
            help->HidePages();
            help->Show();
        }
    } else if (is(mQuitButton)) {
        if (mApp)
            mApp->Shutdown();
    } else if (is(mProfileOpen)) {
        OpenProfilePanel();
    } else if (is(mProfileClose)) {
        ShowMenuPage();
        TurnPage(mMenuPage, false, kTurnMenu);
    } else if (is(mProfileSelect)) {
        SelectProfile();
    } else if (is(mProfileDelete)) {
        DeleteProfile();
    } else if (is(mProfileCreate)) {
        OpenNamePanel(false);
    } else if (is(mNameCreate)) {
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
    if (key == static_cast<int>(plat::vk::VK_RETURN)) {
        if (panelOpen)
            ConfirmName(false);
        return;
    }
    if (key == static_cast<int>(plat::vk::VK_ESCAPE)) {
        if (panelOpen && !(mNameCancel && mNameCancel->disabled))
            CancelNamePanel();
        return;
    }
    KCDialog::OnKeyDown(key);
}

void KCBoard_MainMenu::SelectProfile()
{
    const int row = mProfileList ? mProfileList->GetSelection() : -1;
    if (row >= 0) {
        PrefsFile& prefs = mApp->GetPrefs();
        prefs.Save();
        prefs.LoadProfile(row);
        RefreshProfiles();
        if (KCBoard_Career* career = mApp ? mApp->GetCareer() : nullptr)
            career->ForgetDay();
    }
    ShowMenuPage();
    TurnPage(mMenuPage, false, kTurnMenu);
}

void KCBoard_MainMenu::DeleteProfile()
{
    PrefsFile& prefs = mApp->GetPrefs();
    const int row = mProfileList ? mProfileList->GetSelection() : -1;
    // Counted in the file as it is now: the list on the page may be older than the last change to it.
    if (prefs.ListProfiles().size() < 2) {
        RefreshProfiles();
        return;
    }
    if (AskConfirm("delprof") == 1 && row >= 0)
        prefs.DeleteProfile(row);
    RefreshProfiles();
    // Nothing left to play on: a profile must be made before the menu goes on.
    if (!prefs.IsProfileLoaded())
        OpenNamePanel(true);
}

void KCBoard_MainMenu::ConfirmName(bool askWhenTaken)
{
    const std::u16string name = mNameField ? mNameField->GetText() : std::u16string();
    PrefsFile& prefs = mApp->GetPrefs();
    if (name.empty()) {
        if (AskConfirm("userexist") != 0)
            return;
        if (CanLeaveNamePanel())
            EnableProfileButtons(true);
        return;
    }
    const bool firstRun = !prefs.IsProfileLoaded();
    if (IsNameFree(name)) {
        prefs.CreateProfile(name);
    } else {
        if (askWhenTaken && AskConfirm("userexist") == 1)
            return;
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
    if (!prefs.IsProfileLoaded())
        return;
    if (mNamePanel)
        mNamePanel->Hide();
    if (firstRun)
        ShowMenuPage();
    RefreshProfiles();
    EnableProfileButtons(true);
}

void KCBoard_MainMenu::OpenWebsite()
{
    Plix::Buffer file;
    if (!mApp || !mApp->ReadBufferFromFile("website.url", file))
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(file.Data()),
                                 static_cast<std::size_t>(file.ByteLength()));
    const std::optional<std::string> url = plat::parseInternetShortcut(bytes);
    const bool web = url && (main_menu_ui::StartsWithNoCase(*url, "http://") ||
                             main_menu_ui::StartsWithNoCase(*url, "https://"));
    if (!web) {
        LogMessage("WARNING: website.url holds no web address; not opened");
        return;
    }
    mApp->OpenUrl(*url, false);
}

// --- the page turn -----------------------------------------------------------------------------------------------

void KCBoard_MainMenu::TurnPage(KCCandyWidget* page, bool backwards, int target)
{
    mTurnTarget = target;
    if (!page) {
        page = mMenuPage;
        mTurnTarget = kTurnMenu;
        SetPartVisible(mProfilePage, false);
    } else {
        SetPartVisible(mProfileOpen, false);
    }
    // A turn cut short leaves its page whole.
    if (mTurning && mTurnPage != page)
        RestorePage(mTurnPage);
    mTurnPage = page;
    mTurnElapsed = 0.0f;
    mBackwards = backwards;
    if (!page) {
        // Nothing to turn: the target becomes current at once.
        mTurning = false;
        EndTurn();
        return;
    }
    mTurning = true;

    main_menu_ui::BringChainToFront(page);
    KCCandyWidget* book = page->GetParent();
    if (KCCandyWidget* sheet = ChildAs(book, "f_pages")) {
        book->BringChildToFront(sheet);
        const char* picture = backwards ? "pages_b" : "pages_f";
        TextureRegistry* registry = mApp ? mApp->GetTextureRegistry() : nullptr;
        KCText* sheetText = sheet->AsText();
        if (registry && sheetText && registry->Has(picture))
            sheetText->SetImageAll(registry->Find(picture));
    }
    page->SetVisible(false);

    switch (mTurnTarget) {
    case kTurnMenu:
        if (mApp)
            SetPartVisible(mApp->GetMenuBackdrop(), true);
        SetVisible(true);
        main_menu_ui::BringNamedToFront(book, "ice");
        if (mProfileClose)
            BringChildToFront(mProfileClose);
        if (mProfileOpen)
            BringChildToFront(mProfileOpen);
        break;
    case kTurnHelp:
        if (KCBoard_Help* help = mApp ? mApp->GetHelp() : nullptr) {
            help->SetVisible(true);
            help->HidePageButtons();
        }
        main_menu_ui::BringNamedToFront(book, "ice");
        break;
    case kTurnCareer:
        if (mApp)
            SetPartVisible(mApp->GetCareer(), true);
        break;
    case kTurnSurvival:
        if (mApp)
            SetPartVisible(mApp->GetSurvival(), true);
        main_menu_ui::BringNamedToFront(book, "ice");
        break;
    case kTurnHiScores:
        if (mApp)
            SetPartVisible(mApp->GetHiScores(), true);
        main_menu_ui::BringNamedToFront(book, "ice");
        main_menu_ui::BringNamedToFront(book, "close");
        break;
    default:
        break;
    }
}

void KCBoard_MainMenu::Update()
{
    if (mTurning)
        UpdateTurn();
    KCDialog::Update();
}

void KCBoard_MainMenu::UpdateTurn()
{
    KCCandyWidget* page = mTurnPage;
    if (!page) {
        mTurning = false;
        return;
    }
    KCCandyWidget* book = page->GetParent();
    KCCandyWidget* sheet = ChildAs(book, "f_pages");
    KCCandyWidget* cover = ChildAs(book, "f_cover");
    SetPartVisible(cover, true);
    const int stepMs = mApp ? mApp->mFrameTime : 10;
    mTurnElapsed += static_cast<float>(stepMs) / 1000.0f;
    page->SetVisible(true);
    if (mTurnElapsed >= kTurnSeconds) {
        EndTurn();
        return;
    }

    if (mTurnTarget == kTurnCareer) {
        for (const char* name : {"ice", "cafe1_button", "cafe2_button", "cafe3_button", "reset_button", "current_day"})
            main_menu_ui::BringNamedToFront(book, name);
    }
    KCCandyWidget* left = page->FindChild("left_page");
    KCCandyWidget* right = page->FindChild("right_page");
    const float progress = mTurnElapsed / kTurnSeconds;
    const float alpha = 1.0f - 2.0f * std::fabs(0.5f - progress);
    constexpr int kBookWidth = 2 * kHalfPageWidth;
    int sheetX = 0;
    if (mBackwards) {
        const int w = static_cast<int>(mTurnElapsed * static_cast<float>(kHalfPageWidth) / kTurnSeconds);
        if (left)
            left->Resize(0, 0, w, kPageHeight);
        if (right) {
            right->Resize(w, 0, w, kPageHeight);
            right->SetContentOffset(w - kHalfPageWidth, 0);
        }
        sheetX = w - main_menu_ui::kSheetOverlap;
    } else {
        const float book = static_cast<float>(kBookWidth);
        const int w = static_cast<int>(book - mTurnElapsed * book / kTurnSeconds);
        const int m = (kBookWidth - w) / 2;
        if (left)
            left->Resize(w, 0, m, kPageHeight);
        if (right) {
            right->Resize(w + m, 0, kBookWidth - w - m, kPageHeight);
            right->SetContentOffset(kHalfPageWidth - w - m, 0);
        }
        sheetX = w + m - main_menu_ui::kSheetOverlap;
    }
    if (sheet) {
        sheet->SetVisible(true);
        sheet->SetAlpha(alpha);
        sheet->Move(sheetX, main_menu_ui::kSheetY);
    }
    if (cover)
        book->BringChildToFront(cover);
}

void KCBoard_MainMenu::RestorePage(KCCandyWidget* page)
{
    if (!page)
        return;
    if (KCCandyWidget* left = page->FindChild("left_page")) {
        left->Resize(0, 0, kHalfPageWidth, kPageHeight);
        left->SetContentOffset(0, 0);
    }
    if (KCCandyWidget* right = page->FindChild("right_page")) {
        right->Resize(kHalfPageWidth, 0, kHalfPageWidth, kPageHeight);
        right->SetContentOffset(0, 0);
    }
}

void KCBoard_MainMenu::EndTurn()
{
    KCCandyWidget* page = mTurnPage;
    RestorePage(page);
    mTurning = false;
    mTurnPage = nullptr;
    if (KCCandyWidget* book = page ? page->GetParent() : nullptr) {
        SetPartVisible(book->FindChild("f_pages"), false);
        SetPartVisible(book->FindChild("f_cover"), false);
    }
    const int target = mTurnTarget;
    mTurnTarget = kTurnNone;
    SetVisible(target == kTurnMenu);
    KCBoard_Career* career = mApp ? mApp->GetCareer() : nullptr;
    KCBoard_Help* help = mApp ? mApp->GetHelp() : nullptr;
    SetPartVisible(career, target == kTurnCareer);
    SetPartVisible(help, target == kTurnHelp);
    if (mApp) {
        SetPartVisible(mApp->GetHiScores(), target == kTurnHiScores);
        SetPartVisible(mApp->GetSurvival(), target == kTurnSurvival);
    }
    if (target == kTurnMenu) {
        if (mProfileOpen && !(mProfileClose && mProfileClose->IsVisibleInTree()))
            mProfileOpen->SetVisible(true);
    } else if (target == kTurnHelp) {
        if (help)
            help->RevealPageButtons();
    } else if (target == kTurnCareer) {
        if (career) {
            career->ShowCafePage(false);
            career->HighlightCafeTab();
        }
    }
}
