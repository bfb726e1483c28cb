#pragma once

// The menu screens over the game application on the engine's fakes: one small description of every dialog they
// are built from (flat pictures, no art), the save file in a scratch folder, a browser that only records, and the
// café board with a one-item level for the screens that open over a level.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/game_cafe_dialogs.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/app/kc_engine3.h"
#include "shell/save/engine_prefs_settings.h"
#include "shell/save/prefs_file.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_escape_menu.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_survival.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/fakes/recording_shell.h"
#include "tests/support/temp_dir.h"

namespace menutest {

using shelltest::ScriptedQuestions;

inline constexpr int kEnter = 0x0D;
inline constexpr int kEsc = 0x1B;

// Buttons are 40 x 20; the book's halves are 475 x 727 at x 0 and 475 of their page.
inline std::string Button(const std::string& name, int x = 0, int y = 0)
{
    return "<element name=\"" + name + "\" type=\"kcbutton\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" width=\"40\" height=\"20\" visible=\"1\"/>";
}

inline std::string Picture(const std::string& name, const std::string& inside = "")
{
    return "<element name=\"" + name + "\" type=\"kctext\">" + inside + "</element>";
}

// A dialog element with its attributes and what is inside it.
inline std::string Dialog(const std::string& name, const std::string& attributes, const std::string& inside = "")
{
    return "<element name=\"" + name + "\" type=\"kcdialog\" " + attributes + ">" + inside + "</element>";
}

// A double page of the book: its two halves, visible, with what each holds.
inline std::string BookPage(const std::string& name, const std::string& visible, const std::string& left,
                            const std::string& right)
{
    const std::string half = R"(width="475" height="727" visible="1")";
    return Dialog(name, R"(x="37" y="20" width="950" height="727" visible=")" + visible + "\"",
                  Dialog("left_page", half, left) + Dialog("right_page", "x=\"475\" " + half, right));
}

// The turning sheet, its cover and the overlay of a book screen.
inline std::string BookParts()
{
    return Picture("f_pages", R"(<texture id="normal" texture="pages_f"/>)") + Picture("f_cover") + Picture("ice");
}

inline std::string MainMenuUi()
{
    const std::string menuButtons = Button("career", 10, 10) + Button("survival", 10, 40) + Button("scores", 10, 70) +
                                    Button("settings", 10, 100) + Button("help", 10, 130) + Button("quit", 10, 160);
    const std::string profileRows =
        Button("create", 10, 10) + Button("select", 60, 10) + Button("delete", 110, 10) +
        R"(<element name="list" type="kclist" line_spacing="20" x="10" y="100" width="200" height="100" visible="1">)"
        R"(<texture id="check" texture="check_mark"/></element>)";
    const std::string nameEntry =
        Button("cancel", 10, 150) + Button("create", 60, 150) +
        R"(<element name="entername_text" type="kcedit" x="10" y="10" width="200" height="30" visible="1"/>)";
    // The page's photo and the profile buttons show pictures of their own, which only the menu holds.
    const std::string photo =
        R"(<element name="girl_photo" type="kctext" visible="1"><texture id="normal" texture="photo"/></element>)";
    const auto smallButton = [](const std::string& name, int x) {
        return "<element name=\"" + name + "\" type=\"kcbutton\" x=\"" + std::to_string(x) +
               R"(" y="740" width="40" height="20" visible="1"><texture id="normal" texture="btn_small"/></element>)";
    };
    return Dialog("main_menu", R"(width="1024" height="768")",
                  BookPage("main_menu_dlg", "1", photo + Button("url_btn", 10, 10) + Picture("greeting") +
                                                    Picture("motto"),
                           menuButtons + Picture("copyright")) +
                      smallButton("profile_open", 0) + smallButton("profile_close", 50) +
                      BookPage("select_profile", "0", profileRows, "") +
                      Dialog("create_profile", R"(x="300" y="300" width="400" height="200")",
                             Dialog("create_profile2", R"(width="400" height="200" visible="1")", nameEntry)) +
                      Picture("pages") + Picture("girl_front") + BookParts());
}

inline std::string OptionsUi()
{
    return Dialog("options", R"(width="600" height="400")",
                  R"(<element name="mute_checkbox" type="kccheckbox" x="10" y="10" width="20" height="20" visible="1"/>
        <element name="fullscreen_checkbox" type="kccheckbox" x="10" y="40" width="20" height="20" visible="1"/>
        <element name="sndvol_slider" type="kcslider" x="100" y="10" width="200" height="20" visible="1"/>
        <element name="musvol_slider" type="kcslider" x="100" y="40" width="200" height="20" visible="1"/>)" +
                      Button("cancel", 10, 300) + Button("apply", 60, 300));
}

// A help book of that many pages; page 1 shows a picture of its own, page 7 (when there is one) carries the
// copyright line.
inline std::string HelpUi(int pages)
{
    std::string inside = Button("prev_btn", 10, 740) + Button("next_btn", 60, 740) + Button("close", 110, 740);
    const std::string welcome =
        R"(<element name="welcome" type="kctext" visible="1"><texture id="normal" texture="help_welcome"/></element>)";
    for (int n = 1; n <= pages; ++n)
        inside += BookPage("page_" + std::to_string(n), "0", n == 1 ? welcome : std::string(),
                           n == 7 ? Picture("copyright") : std::string());
    return Dialog("help", R"(width="1024" height="768")", inside + BookParts());
}

inline std::string EscapeMenuUi()
{
    const std::string buttons = Button("restart", 10, 10) + Button("resume", 10, 40) + Button("settings", 10, 70) +
                                Button("help", 10, 100) + Button("quit", 10, 130);
    // Its page shows the book's picture, which no screen holds during play.
    return Dialog("escape_menu", R"(width="1024" height="768" modal="1")",
                  BookPage("escape_dlg", "1",
                           R"(<element name="photo" type="kctext" visible="1">)"
                           R"(<texture id="normal" texture="book_left"/></element>)",
                           buttons) +
                      BookParts());
}

// The board's other dialogs, empty, and the backdrop.
inline std::string BoardAndBackdropUi()
{
    std::string ui;
    for (const char* name : {"hud", "minigame", "upgrade_menu", "briefing_dialog", "debriefing_dialog",
                             "debriefing_dialog_fail", "comix_ui", "global_bkg"})
        ui += Dialog(name, "");
    return ui + Dialog("menu_bg", "", R"(<texture id="normal" texture="desk"/>)");
}

inline std::string GameUi(int helpPages = 3)
{
    return "<root>" + MainMenuUi() + OptionsUi() + HelpUi(helpPages) + EscapeMenuUi() + BoardAndBackdropUi() +
           "</root>";
}

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::WritePicture(dir_, "pages_f.png", 4, 4, 0xFF808080);
        enginetest::WritePicture(dir_, "pages_b.png", 4, 4, 0xFF404040);
        enginetest::WritePicture(dir_, "desk.png", 4, 4, 0xFF202020);
        enginetest::WritePicture(dir_, "book_left.png", 4, 4, 0xFFE0D0B0);
        enginetest::WritePicture(dir_, "photo.png", 4, 4, 0xFF336699);
        enginetest::WritePicture(dir_, "btn_small.png", 4, 2, 0xFF996633);
        enginetest::WritePicture(dir_, "help_welcome.png", 4, 4, 0xFF669933);
        enginetest::WritePicture(dir_, "check_mark.png", 2, 2, 0xFF000000);
        Plix::AppServices services = fakes_.Services();
        services.shell = &browser_;
        app_ = fakes_.MakeEngine<KCEngine3>(dir_.path(), services);
        app_->mActive = true;
        app_->GetTextureRegistry()->Register("pages_f", "pages_f.png");
        app_->GetTextureRegistry()->Register("pages_b", "pages_b.png");
        app_->GetTextureRegistry()->Register("desk", "desk.png");
        app_->GetTextureRegistry()->Register("book_left", "book_left.png");
        app_->GetTextureRegistry()->Register("photo", "photo.png");
        app_->GetTextureRegistry()->Register("btn_small", "btn_small.png");
        app_->GetTextureRegistry()->Register("help_welcome", "help_welcome.png");
        app_->GetTextureRegistry()->Register("check_mark", "check_mark.png");
        settings_ = std::make_unique<EnginePrefsSettings>(*app_);
        PrefsFile& prefs = app_->GetPrefs();
        prefs.SetPath(dir_.file("pref.dat"));
        prefs.SetLocTable(nullptr);
        prefs.SetSettingsTarget(settings_.get());
        prefs.Load();
        // As with a window that has the input focus (the screen mode the save file sets took it): buttons take
        // clicks only then.
        Manager().HandleAppFocusGained();
    }
    void TearDown() override
    {
        if (KCBoard_Game3* board = app_->GetBoard())
            board->WaitForLoader();
        app_.reset();
    }

    Plix::WidgetManager& Manager() { return *app_->GetWidgetManager(); }
    PageTurner& Turner() { return app_->GetPageTurner(); }
    // Until the screens or widgets waited for have come (Navigator::ShowComingScreens), polled as the
    // application's steps do, on a generous clock (a loaded machine's threads may take long).
    bool ComeWithin30s()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!app_->GetNavigator().ShowComingScreens(false)) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Steps of the page turn, as the application's updates take them.
    void TurnSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            Turner().Update();
    }
    // Until the page turn has ended.
    void FinishTurn() { TurnSteps(100); }
    PrefsFile& Prefs() { return app_->GetPrefs(); }

    // The root of a description parsed from text; the document lives as long as the test.
    XmlNode Ui(const std::string& text)
    {
        documents_.push_back(enginetest::ParseXml(text));
        return enginetest::Root(*documents_.back());
    }

    // The menu screens of the game, made from the description and handed to the widget tree. The career,
    // survival and high-score screens come from their own (absent) descriptions: they stand in as targets.
    void AttachMenus(XmlNode ui)
    {
        app_->AttachScreen(ScreenSlot::MenuBackdrop, std::make_unique<KCBoard_Menu>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::MainMenu, std::make_unique<KCBoard_MainMenu>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::Options, std::make_unique<KCBoard_Options>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::Help, std::make_unique<KCBoard_Help>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::HiScores, std::make_unique<KCBoard_HiScores>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::Career, std::make_unique<KCBoard_Career>(app_->GetScreenLinks(), ui));
        app_->AttachScreen(ScreenSlot::Survival, std::make_unique<KCBoard_Survival>(app_->GetScreenLinks(), ui));
    }

    // The café board with the game's pause menu, in the tree, playing a one-item level with its briefing
    // dismissed.
    KCBoard_Game3* AttachPlayingBoard(XmlNode ui)
    {
        dir_.write("scene.xml", R"(<root><param upgrade_skin="gold" default_skin="plain"/>
          <objects><object class="pickable" name="counter" rgn="0 0 10 0 10 10 0 10"/></objects></root>)");
        dir_.write("cfg/l007.xml", R"(<level doc="scene.xml"><objects><object name="counter"/></objects>
          <params normal="30" expert="50"/></level>)");
        const GameCafeDialogs dialogs(*app_);
        auto made = std::make_unique<KCBoard_Game3>(&app_->GetCafeShell(), &app_->GetCafeServices());
        CafeScreen::Attach(*made, app_.get(), ui, &dialogs);
        auto* board = static_cast<KCBoard_Game3*>(app_->AttachScreen(ScreenSlot::Board, std::move(made)));
        EXPECT_TRUE(board->LoadLevelNow(7, false, false));
        app_->GetCafeScreen()->GetBriefing()->Hide();
        board->SetVisible(true);
        EXPECT_TRUE(board->IsPlaying());
        return board;
    }

    // Profiles of these names in this order, then the one at index current is loaded.
    void MakeProfiles(std::initializer_list<std::u16string> names, int current)
    {
        for (const std::u16string& name : names)
            ASSERT_TRUE(Prefs().CreateProfile(name));
        if (current >= 0) {
            ASSERT_TRUE(Prefs().LoadProfile(current));
        }
    }
    // The save file starts again from nothing.
    void FreshSaveFile()
    {
        std::remove(Prefs().Path().c_str());
        Prefs().Load();
    }
    // The header of the file on disk names record index as current (whether there is one or not), and the
    // store reads the file again.
    void ReloadWithStoredCurrent(int32_t index)
    {
        std::string bytes = testing_support::readWholeFile(Prefs().Path());
        ASSERT_GE(bytes.size(), PrefsHeader::kSize);
        for (int i = 0; i < 4; ++i)
            bytes[32 + i] = static_cast<char>((static_cast<uint32_t>(index) >> (8 * i)) & 0xFF);
        dir_.write("pref.dat", bytes);
        Prefs().Load();
    }
    std::vector<std::u16string> ProfileNames()
    {
        std::vector<std::u16string> names;
        for (const ProfileRecord& record : Prefs().ListProfiles())
            names.push_back(record.name.Get());
        return names;
    }

    static intptr_t Id(const KCCandyWidget* button) { return reinterpret_cast<intptr_t>(button); }
    // The named widget along a path of names from the screen.
    template <class Widget = KCCandyWidget>
    static Widget* Part(KCCandyWidget* screen, std::initializer_list<const char*> path)
    {
        KCCandyWidget* widget = screen;
        for (const char* name : path)
            widget = widget ? widget->FindChild(name) : nullptr;
        return dynamic_cast<Widget*>(widget);
    }

    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
    enginetest::EngineOnFakes fakes_;
    plat::RecordingShell browser_;
    std::unique_ptr<KCEngine3> app_;
    std::unique_ptr<EnginePrefsSettings> settings_;
    std::vector<std::unique_ptr<XmlDocument>> documents_;
};

// The menu screens of GameUi() in the tree, the main menu at hand.
class MainMenuScreensTest : public MenuScreensTest {
protected:
    void SetUp() override
    {
        MenuScreensTest::SetUp();
        AttachMenus(Ui(GameUi()));
        menu_ = app_->GetMainMenu();
        ASSERT_NE(menu_, nullptr);
    }

    KCCandyWidget* MenuPage() { return menu_->FindChild("main_menu_dlg"); }
    KCButton* Top(const char* name) { return dynamic_cast<KCButton*>(menu_->FindChild(name)); }

    KCBoard_MainMenu* menu_ = nullptr;
};

}  // namespace menutest
