// The main menu: its tree, the page turn every book screen uses, the profile page and the name panel, with the
// questions answered by script.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/kc_text_vars.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_list.h"
#include "engine/ui/kc_text.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "tests/shell/screens/menu_screens_test_support.h"

namespace menutest {
namespace {

class MainMenuTest : public MainMenuScreensTest {
protected:
    KCCandyWidget* ProfilePage() { return menu_->FindChild("select_profile"); }
    KCCandyWidget* NamePanel() { return menu_->FindChild("create_profile"); }
    KCButton* MenuButton(const char* name) { return Part<KCButton>(menu_, {"main_menu_dlg", "right_page", name}); }
    KCButton* ProfileButton(const char* name) { return Part<KCButton>(menu_, {"select_profile", "left_page", name}); }
    KCButton* NameButton(const char* name)
    {
        return Part<KCButton>(menu_, {"create_profile", "create_profile2", name});
    }
    KCList* List() { return Part<KCList>(menu_, {"select_profile", "left_page", "list"}); }
    KCEditWidget* Field() { return Part<KCEditWidget>(menu_, {"create_profile", "create_profile2", "entername_text"}); }

    // The name typed into the field, then the name panel's "create" or Enter from the field.
    void Type(const std::u16string& name)
    {
        Field()->SetText(name, true);
    }
    void PressCreate() { menu_->OnButton(Id(NameButton("create"))); }
    void PressEnterInField()
    {
        Manager().SetFocus(Field());
        Manager().HandleKeyDown(kEnter);
    }
};

TEST_F(MainMenuTest, FirstRunOpensOnTheNamePanelThatOnlyANewProfileCloses)
{
    ScriptedQuestions script;
    menu_->Show();
    ASSERT_TRUE(NamePanel()->visible);
    EXPECT_TRUE(NameButton("cancel")->disabled);
    EXPECT_TRUE(Top("profile_open")->disabled);
    EXPECT_TRUE(Top("profile_close")->disabled);
    EXPECT_EQ(Manager().focusWidget, Field());
    EXPECT_EQ(Field()->mMaxLength, KCBoard_MainMenu::kMaxNameLength);

    // Esc from the field changes nothing; neither does an empty name answered either way.
    Manager().HandleKeyDown(kEsc);
    EXPECT_TRUE(NamePanel()->visible);
    for (int answer : {1, 0}) {
        script.answers["userexist"] = answer;
        PressCreate();
        EXPECT_TRUE(NamePanel()->visible);
        EXPECT_TRUE(Top("profile_open")->disabled) << "no profile to open yet";
    }
    EXPECT_EQ(script.asked.size(), 2u);
    EXPECT_TRUE(ProfileNames().empty());
    // The book's play buttons wait for the profile.
    for (const char* play : {"career", "survival"})
        menu_->OnButton(Id(MenuButton(play)));
    EXPECT_FALSE(app_->GetCareer()->visible);
    EXPECT_FALSE(app_->GetSurvival()->visible);
    EXPECT_TRUE(NamePanel()->visible);

    Type(u"Ada");
    PressEnterInField();
    EXPECT_FALSE(NamePanel()->visible);
    EXPECT_TRUE(MenuPage()->visible);
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Ada"});
    EXPECT_TRUE(Prefs().IsProfileLoaded());
    EXPECT_EQ(app_->GetTextVars()->Get("profile_name"), u"Ada");
    EXPECT_FALSE(Top("profile_open")->disabled);
}

// A player whose profile was made in this run is greeted, one of an earlier visit welcomed back.
TEST_F(MainMenuTest, OnlyAReturningPlayerIsWelcomedBack)
{
    app_->GetLocTable()->Add("mn01_greeting", u"Hello, %profile_name%!");
    app_->GetLocTable()->Add("mn01_greeting_back", u"Welcome back, %profile_name%!");
    const auto greeting = [&] {
        return Part<KCText>(menu_, {"main_menu_dlg", "left_page", "greeting"})->GetText();
    };
    MakeProfiles({u"Ada"}, 0);
    menu_->ShowMenuPage();
    EXPECT_EQ(greeting(), u"Welcome back, %profile_name%!");

    ScriptedQuestions script;
    menu_->OpenNamePanel(false);
    Type(u"Bea");
    PressCreate();
    ASSERT_EQ(Prefs().GetProfile().name.Get(), u"Bea");
    EXPECT_EQ(greeting(), u"Hello, %profile_name%!");

    // Ada's player comes back to the shared computer.
    List()->SetSelection(0);
    menu_->OnButton(Id(ProfileButton("select")));
    ASSERT_EQ(Prefs().GetProfile().name.Get(), u"Ada");
    EXPECT_EQ(greeting(), u"Welcome back, %profile_name%!");
}

// Below the greeting, a player whose career is complete reads that it is, and where its score stands in the best
// scores: the row that holds the player's name, or the score alone when none does; any other player the motto.
TEST_F(MainMenuTest, ACompleteCareerIsToldWithThePlaceOfItsScore)
{
    app_->GetLocTable()->Add("mn01_motto", u"motto");
    app_->GetLocTable()->Add("mn01_motto_done", u"done");
    app_->GetLocTable()->Add("mn01_motto_done_unplaced", u"done, unplaced");
    const auto motto = [&] { return Part<KCText>(menu_, {"main_menu_dlg", "left_page", "motto"})->GetText(); };
    MakeProfiles({u"Ada"}, 0);
    ProfileRecord& ada = Prefs().GetProfile();
    for (int level = 1; level <= ProfileRecord::kLastLevel; ++level)
        ada.bestScores[level] = 100;
    HiScoreTable& career = Prefs().GetHiScoreTable(false);
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        career[row].name.Set(u"Someone");
        career[row].score = 90000 - row;
    }
    const struct {
        int progress;
        int adaRow;  // -1: none
        const char16_t* text;
        const char16_t* score;
        const char16_t* place;
    } cases[] = {{ProfileRecord::kLastLevel, 3, u"motto", nullptr, nullptr},
                 {ProfileRecord::kDoneProgress, 3, u"done", u"89997", u"4"},
                 {ProfileRecord::kDoneProgress, -1, u"done, unplaced", u"5900", u"0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        ada.progress = c.progress;
        career[3].name.Set(c.adaRow == 3 ? u"Ada" : u"Someone");
        menu_->ShowMenuPage();
        EXPECT_EQ(motto(), c.text);
        if (c.score) {
            EXPECT_EQ(app_->GetTextVars()->Get("career_score"), c.score);
            EXPECT_EQ(app_->GetTextVars()->Get("career_place"), c.place);
        }
    }
}

TEST_F(MainMenuTest, ATakenNameOnAFirstRunSelectsThatProfileRatherThanPlayingUnsaved)
{
    MakeProfiles({u"Ada", u"Bea"}, 1);
    // The header names a record the file does not hold: the game comes up without a profile.
    ReloadWithStoredCurrent(5);
    ASSERT_FALSE(Prefs().IsProfileLoaded());

    ScriptedQuestions script;
    menu_->Show();
    ASSERT_TRUE(NamePanel()->visible);
    Type(u"Bea");
    script.answers["userexist"] = 1;  // yes: type another
    PressCreate();
    EXPECT_TRUE(NamePanel()->visible);
    EXPECT_FALSE(Prefs().IsProfileLoaded());

    script.answers["userexist"] = 0;
    PressCreate();
    EXPECT_FALSE(NamePanel()->visible);
    ASSERT_TRUE(Prefs().IsProfileLoaded());
    EXPECT_EQ(Prefs().GetProfile().name.Get(), u"Bea");
    EXPECT_EQ(Prefs().GetHeader().currentProfile, 1);
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Ada", u"Bea"}));
    EXPECT_EQ(List()->GetSelection(), 1);
}

TEST_F(MainMenuTest, ConfirmingANameAsksOnlyWhereTheNameCannotBeUsed)
{
    const struct {
        const char* what;
        std::u16string name;
        bool byEnter;
        int answer;
        bool asked;
        bool panelOpen;
        std::vector<std::u16string> profiles;
    } cases[] = {
        {"new name", u"Cyd", false, 0, false, false, {u"Ada", u"Cyd"}},
        {"case differs", u"ada", false, 0, false, false, {u"Ada", u"ada"}},
        {"taken, no", u"Ada", false, 0, true, false, {u"Ada"}},
        {"taken, yes", u"Ada", false, 1, true, true, {u"Ada"}},
        {"taken by Enter", u"Ada", true, 1, false, false, {u"Ada"}},
        {"empty, yes", u"", false, 1, true, true, {u"Ada"}},
        {"empty by Enter, no", u"", true, 0, true, true, {u"Ada"}},
    };
    menu_->SetVisible(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSaveFile();
        MakeProfiles({u"Ada"}, 0);
        ScriptedQuestions script;
        script.answers["userexist"] = c.answer;
        menu_->OpenNamePanel(false);
        Type(c.name);
        if (c.byEnter)
            PressEnterInField();
        else
            PressCreate();
        EXPECT_EQ(!script.asked.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(script.asked[0].id, "userexist");
        }
        EXPECT_EQ(NamePanel()->visible, c.panelOpen);
        EXPECT_EQ(ProfileNames(), c.profiles);
        if (c.profiles.size() == 2) {
            EXPECT_EQ(Prefs().GetProfile().name.Get(), c.name) << "the new profile is current";
            EXPECT_EQ(List()->GetRowCount(), 2);
        }
    }
}

TEST_F(MainMenuTest, OnlyEnterConfirmsAndEscCancelsOnlyWhatMayBeCancelled)
{
    MakeProfiles({u"Ada"}, 0);
    ScriptedQuestions script;
    menu_->Show();
    Manager().SetFocus(menu_);
    // Keys that reach the menu itself while the panel is closed start nothing.
    for (int key : {kEnter, 0x41, 0x20})
        Manager().HandleKeyDown(key);
    EXPECT_TRUE(script.asked.empty());

    menu_->OpenNamePanel(false);
    Type(u"Bo");
    for (int key : {0x41, 0x20, 0x25})
        Manager().HandleKeyDown(key);  // typing stays in the field
    EXPECT_TRUE(NamePanel()->visible);
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Ada"});
    Manager().HandleKeyDown(kEsc);
    EXPECT_FALSE(NamePanel()->visible);
    EXPECT_FALSE(Top("profile_open")->disabled);
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Ada"});

    // With cancel disabled, Esc leaves the panel open.
    menu_->OpenNamePanel(true);
    Manager().HandleKeyDown(kEsc);
    EXPECT_TRUE(NamePanel()->visible);
}

TEST_F(MainMenuTest, TheProfilePageSelectsAndDeletesOnlyWithARowAndASecondProfile)
{
    MakeProfiles({u"Ada"}, 0);
    ScriptedQuestions script;
    script.answers["delprof"] = 1;
    menu_->OnButton(Id(Top("profile_open")));
    EXPECT_TRUE(ProfileButton("delete")->disabled) << "one profile: nothing to delete";
    menu_->OnButton(Id(ProfileButton("delete")));
    EXPECT_TRUE(script.asked.empty());

    MakeProfiles({u"Bea", u"Cyd"}, 2);
    menu_->RefreshProfiles();
    EXPECT_FALSE(ProfileButton("delete")->disabled);
    EXPECT_EQ(List()->GetSelection(), 2);

    // "no" keeps every profile.
    script.answers["delprof"] = 0;
    menu_->OnButton(Id(ProfileButton("delete")));
    EXPECT_EQ(ProfileNames().size(), 3u);

    // Deleting the current profile makes the first one current.
    script.answers["delprof"] = 1;
    menu_->OnButton(Id(ProfileButton("delete")));
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Ada", u"Bea"}));
    EXPECT_EQ(Prefs().GetProfile().name.Get(), u"Ada");
    EXPECT_EQ(List()->GetSelection(), 0);

    // Select loads the selected row and turns back to the menu page.
    List()->SetSelection(1);
    menu_->OnButton(Id(ProfileButton("select")));
    EXPECT_EQ(Prefs().GetProfile().name.Get(), u"Bea");
    EXPECT_EQ(Prefs().GetHeader().currentProfile, 1);
    EXPECT_TRUE(Turner().IsTurning());
    EXPECT_EQ(app_->GetTextVars()->Get("profile_name"), u"Bea");

    // Without a row nothing in the file changes.
    const std::string before = testing_support::readWholeFile(Prefs().Path());
    for (const char* button : {"select", "delete"}) {
        List()->Clear();
        menu_->OnButton(Id(ProfileButton(button)));
    }
    EXPECT_TRUE(testing_support::readWholeFile(Prefs().Path()) == before);
}

TEST_F(MainMenuTest, DeleteCountsTheProfilesOnDiskAndNeverLeavesThePlayerWithoutOne)
{
    MakeProfiles({u"Ada", u"Bea"}, 1);
    menu_->OpenProfilePanel();
    ASSERT_FALSE(ProfileButton("delete")->disabled);
    ScriptedQuestions script;
    script.answers["delprof"] = 1;

    // Another copy of the game removed a profile since the list was read: the last one stays.
    {
        PrefsFile other;
        other.SetPath(Prefs().Path());
        other.Load();
        ASSERT_TRUE(other.DeleteProfile(0));
    }
    menu_->OnButton(Id(ProfileButton("delete")));
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Bea"});
    EXPECT_TRUE(ProfileButton("delete")->disabled);

    // A delete that leaves no profile loaded sends the player to the name panel, with no way around it.
    FreshSaveFile();
    MakeProfiles({u"Bea", u"Cyd"}, 1);
    ReloadWithStoredCurrent(5);
    ASSERT_FALSE(Prefs().IsProfileLoaded());
    menu_->RefreshProfiles();
    List()->SetSelection(0);
    menu_->OnButton(Id(ProfileButton("delete")));
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Cyd"});
    EXPECT_FALSE(Prefs().IsProfileLoaded());
    EXPECT_TRUE(NamePanel()->visible);
    EXPECT_TRUE(NameButton("cancel")->disabled);
}

TEST_F(MainMenuTest, MenuButtonsOpenTheirScreensByRealClicks)
{
    MakeProfiles({u"Ada"}, 0);
    app_->GetMenuBackdrop()->Show();
    menu_->Show();
    ASSERT_TRUE(MenuPage()->visible);
    const struct {
        const char* button;
        KCCandyWidget* screen;
    } cases[] = {{"career", app_->GetCareer()},       {"survival", app_->GetSurvival()},
                 {"scores", app_->GetHiScores()},     {"settings", app_->GetOptions()},
                 {"help", app_->GetHelp()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Back on the menu page, as the way back from each screen leaves it.
        TurnSteps(80);
        menu_->SetVisible(true);
        MenuPage()->SetVisible(true);
        c.screen->SetVisible(false);
        KCButton* button = MenuButton(c.button);
        const Plix::Point at = button->GetAbsolutePosition();
        Manager().HandleMouseMove(at.x + 5, at.y + 5);
        Manager().HandleMouseDown(at.x + 5, at.y + 5, 1);
        Manager().HandleMouseUp(at.x + 5, at.y + 5, 1);
        // The screen comes once the pictures of its turn are decoded.
        EXPECT_TRUE(ComeWithin30s());
        EXPECT_TRUE(c.screen->visible);
        if (c.screen != app_->GetHelp())
            c.screen->SetVisible(false);
    }
    // The help book opens on its first page with the others put away.
    KCBoard_Help* help = app_->GetHelp();
    EXPECT_EQ(help->GetCurrentPage(), 0);
    EXPECT_FALSE(help->FindChild("page_2")->visible);
    EXPECT_FALSE(help->FindChild("page_3")->visible);
}

// Back from a book screen, the menu page turns in once the pictures it shows are decoded off the main thread: the
// page's photo, the turning sheet, and the profile button, which shows as the turn ends.
TEST_F(MainMenuTest, TheTurnBackToTheMenuPageIsDecodedOffTheMainThread)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    MakeProfiles({u"Ada"}, 0);
    Navigator& navigator = app_->GetNavigator();
    TextureRegistry& textures = *app_->GetTextureRegistry();
    for (const ScreenSlot slot : {ScreenSlot::HiScores, ScreenSlot::Help}) {
        SCOPED_TRACE(ScreenSlotName(slot));
        navigator.ShowMainMenu();
        FinishTurn();
        KCCandyWidget* screen = navigator.Show(slot);
        FinishTurn();
        ASSERT_FALSE(menu_->visible);
        for (const char* id : {"photo", "btn_small", "pages_b"})
            ASSERT_EQ(textures.Find(id).GetDesc()->GetLockCount(), 0) << id << " held while the menu is away";
        const int decodes = app_->MainThreadDecodes();

        navigator.Back(*screen);
        if (!menu_->visible)
            EXPECT_TRUE(app_->HoldsShownFrame());
        EXPECT_TRUE(ComeWithin30s());
        // The turn's steps, each an update.
        for (int step = 0; step < 100 && Turner().IsTurning(); ++step) {
            Turner().Update();
            navigator.Updated();
        }
        EXPECT_TRUE(menu_->visible);
        EXPECT_TRUE(MenuPage()->visible);
        EXPECT_TRUE(Top("profile_open")->visible);
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the menu page's pictures decoded on the main thread";
        for (const char* id : {"photo", "btn_small"})
            EXPECT_GE(textures.Find(id).GetDesc()->GetLockCount(), 1) << id << " held for the menu's draw";
    }
}

// Decoded ahead while the splash runs, the menu's first show and the update after it decode none of its pictures
// on the main thread; from then on the screens alone hold them.
TEST_F(MainMenuTest, TheFirstShowFindsThePicturesDecodedAhead)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    MakeProfiles({u"Ada"}, 0);
    Navigator& navigator = app_->GetNavigator();
    TextureRegistry& textures = *app_->GetTextureRegistry();
    for (const char* id : {"desk", "photo", "btn_small"}) {
        ASSERT_EQ(textures.Find(id).GetDesc()->GetImage(), nullptr) << id << " decoded before the test";
    }
    navigator.DecodeMainMenuAhead();
    const int decodes = app_->MainThreadDecodes();

    navigator.ShowMainMenu();
    EXPECT_TRUE(app_->GetMenuBackdrop()->visible);
    EXPECT_TRUE(menu_->visible);
    FinishTurn();
    navigator.Updated();
    Manager().UpdateFrame();
    EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the menu's pictures decoded on the main thread";
    for (const char* id : {"desk", "photo", "btn_small"})
        EXPECT_GE(textures.Find(id).GetDesc()->GetLockCount(), 1) << id << " held for the menu's draw";
}

// From the menu page, each screen the menu opens and the profile page turn in once the pictures they show are
// decoded off the main thread, the turning sheet among them (the help book's first page, which its show turns in,
// and the profile list's check mark, which the page shows, each time); the sheet is let go again once the turn
// has ended.
TEST_F(MainMenuTest, TheMenusTurnsForwardAreDecodedOffTheMainThread)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    MakeProfiles({u"Ada"}, 0);
    Navigator& navigator = app_->GetNavigator();
    TextureRegistry& textures = *app_->GetTextureRegistry();
    const auto turnEnds = [&] {
        for (int step = 0; step < 100 && Turner().IsTurning(); ++step) {
            Turner().Update();
            navigator.Updated();
        }
        navigator.Updated();
    };
    const struct {
        const char* button;
        KCCandyWidget* screen;
    } cases[] = {{"career", app_->GetCareer()},   {"survival", app_->GetSurvival()}, {"scores", app_->GetHiScores()},
                 {"settings", app_->GetOptions()}, {"help", app_->GetHelp()},         {"profile_open", ProfilePage()},
                 {"profile_close", MenuPage()},    {"help", app_->GetHelp()},         {"profile_open", ProfilePage()},
                 {"profile_close", MenuPage()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.screen != MenuPage()) {
            navigator.ShowMainMenu();
            FinishTurn();
            navigator.Updated();
        }
        for (const char* sheet : {"pages_f", "pages_b"})
            ASSERT_EQ(textures.Find(sheet).GetDesc()->GetLockCount(), 0) << sheet << " held before the turn";
        const int decodes = app_->MainThreadDecodes();

        KCButton* button = std::string(c.button).starts_with("profile_") ? Top(c.button) : MenuButton(c.button);
        menu_->OnButton(Id(button));
        EXPECT_TRUE(ComeWithin30s());
        turnEnds();
        EXPECT_TRUE(c.screen->visible);
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the turn's pictures decoded on the main thread";
        for (const char* sheet : {"pages_f", "pages_b"})
            EXPECT_EQ(textures.Find(sheet).GetDesc()->GetLockCount(), 0) << sheet << " held after the turn";
        if (c.screen != ProfilePage() && c.screen != MenuPage())
            c.screen->SetVisible(false);
    }
}

TEST_F(MainMenuTest, TheWebLinkNeedsBothPicturesAndOpensOnlyWebAddresses)
{
    const struct {
        bool logoA, logoNa, shown;
    } logos[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : logos) {
        std::remove(dir_.file("fsdata/logo_a.png").c_str());
        std::remove(dir_.file("fsdata/logo_na.png").c_str());
        if (c.logoA)
            dir_.write("fsdata/logo_a.png", "a");
        if (c.logoNa)
            dir_.write("fsdata/logo_na.png", "a");
        KCBoard_MainMenu menu(app_->GetScreenLinks(), Ui(GameUi()));
        EXPECT_EQ(Part<KCButton>(&menu, {"main_menu_dlg", "left_page", "url_btn"})->visible, c.shown)
            << c.logoA << c.logoNa;
    }

    const struct {
        const char* file;
        std::vector<std::string> opened;
    } links[] = {
        {nullptr, {}},
        {"[InternetShortcut]\r\nURL=https://quillory.example/\r\n", {"https://quillory.example/"}},
        {"[InternetShortcut]\nURL=file:///etc/passwd\n", {}},
        {"[InternetShortcut]\nURL=mailto:someone@example.org\n", {}},
        {"no shortcut at all", {}},
    };
    KCButton* url = Part<KCButton>(menu_, {"main_menu_dlg", "left_page", "url_btn"});
    for (const auto& c : links) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        if (c.file)
            dir_.write("website.url", c.file);
        else
            std::remove(dir_.file("website.url").c_str());
        const std::size_t before = browser_.opened().size();
        app_->mUrlOpenPending = false;
        menu_->OnButton(Id(url));
        const std::vector<std::string> all = browser_.opened();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.opened);
    }
}

TEST_F(MainMenuTest, ATreeWithoutItsPartsStandsAndDoesNothing)
{
    MakeProfiles({u"Ada"}, 0);
    ScriptedQuestions script;
    const char* trees[] = {
        R"(<root><element name="main_menu" type="kcdialog"/></root>)",
        R"(<root><element name="main_menu" type="kcdialog">
             <element name="main_menu_dlg" type="kcdialog"/><element name="select_profile" type="kcdialog"/>
             <element name="create_profile" type="kcdialog"/><element name="list" type="kcbutton"/>
           </element></root>)",
        R"(<root><element name="main_menu" type="kcdialog">
             <element name="select_profile" type="kcdialog"><element name="left_page" type="kcdialog">
               <element name="list" type="kctext"/><element name="delete" type="kclist"/></element></element>
             <element name="create_profile" type="kcdialog"><element name="create_profile2" type="kcdialog">
               <element name="entername_text" type="kcbutton"/></element></element>
           </element></root>)",
    };
    for (const char* tree : trees) {
        SCOPED_TRACE(tree);
        auto* menu = static_cast<KCBoard_MainMenu*>(
            app_->AttachScreen(ScreenSlot::MainMenu, std::make_unique<KCBoard_MainMenu>(app_->GetScreenLinks(), Ui(tree))));
        menu->Show();
        menu->OpenProfilePanel();
        menu->OpenNamePanel(false);
        menu->OnKeyDown(kEnter);
        menu->OnKeyDown(kEsc);
        // A page without halves, sheet or cover turns all the same.
        auto* bare = new KCDialog(menu, app_.get());
        menu->AddChild("bare", bare);
        Turner().Turn(bare, false, ScreenSlot::Career);
        TurnSteps(80);
        EXPECT_FALSE(Turner().IsTurning());
        EXPECT_TRUE(app_->GetCareer()->visible);
        EXPECT_TRUE(menu->IsNameFree(u"Zed"));
        EXPECT_FALSE(menu->IsNameFree(u"Ada"));
        for (intptr_t id : {intptr_t{0}, intptr_t{1}})
            menu->OnButton(id);
        app_->GetCareer()->SetVisible(false);
    }
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Ada"});
}

}  // namespace
}  // namespace menutest
