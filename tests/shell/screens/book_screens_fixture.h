#pragma once

// The career map, the survival picker and the high scores over the game application on the fakes: a café board
// that remembers the level it was asked to start, the save file in the scratch folder with one profile, flat
// pictures for the café and briefing images, a few texts and sounds, and an effect whose "onleveldone" message
// shows where it was sent (it sets the mark's opacity to 0 at once).

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "board/level/career_layout.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_text.h"
#include "framework/widgets/button_listener.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/save/prefs_file.h"
#include "shell/screens/kc_board_career.h"
#include "tests/shell/shell_test_support.h"

namespace booktest {

// The café board as the book screens reach it: the level it was last asked to start.
class StartRecordingBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;

    const LevelLoadArgs& LoadArgs() { return LastStart(); }
};

inline constexpr const char* kMarkEffects = R"(<?xml version="1.0"?>
<effects>
  <effect name="mark">
    <timers>
      <timer name="done" type="usual" ftime="0.5" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.5" function="DlgFadeIn" active="1"/>
      </timer>
    </timers>
    <messages><message name="onleveldone" timer_id="done" command="start"/></messages>
  </effect>
</effects>)";

// <element name=... type=... x y width height visible="1"> with an optional body.
inline std::string Element(const std::string& name, const std::string& type, int x, int y, int width, int height,
                           const std::string& body = "", const std::string& extra = "")
{
    std::ostringstream out;
    out << "<element name=\"" << name << "\" type=\"" << type << "\" x=\"" << x << "\" y=\"" << y << "\" width=\""
        << width << "\" height=\"" << height << "\" visible=\"1\"" << extra;
    if (body.empty())
        out << "/>";
    else
        out << ">" << body << "</element>";
    return out.str();
}

inline std::string Picture(const std::string& texture)
{
    return "<texture id=\"normal\" texture=\"" + texture + "\"/>";
}

inline std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

class BookScreensTest : public shelltest::ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        ResetEffectConstants();
        LoadEffectBytes(kMarkEffects);
        LoadCallbackParams(GetEffectsNode());

        InitSquall();
        fakes_.sound.SetFileReader(nullptr);
        sounds_ = ParseUi(R"(<root><sounds><sound name="briefing_show" path="brief.wav"/>)"
                          R"(<sound name="window_open" path="open.wav"/></sounds></root>)");
        app_->GetSoundManager()->Load(sounds_);

        for (const char* id : {"cafe_1", "cafe_2", "cafe_3", "briefing_00", "briefing_qq", "briefing_05"})
            Picture(id, 4, 4, 0xFF336699u);
        app_->GetLocTable()->Add("breif_qq", u"The newest day");
        app_->GetLocTable()->Add("breif_l5", u"Day five");

        PrefsFile& prefs = app_->GetPrefs();
        prefs.SetPath(dir_.file("pref.dat"));
        prefs.Load();
        ASSERT_TRUE(prefs.CreateProfile(u"Ann"));

        // Every level of the three cafés is in the content: the screens offer only cafés whose levels are.
        for (int level = 1; level <= career::kLastLevel; ++level)
            Write(KCBoard_Game::LevelFilePath(level, false), "<level/>");
        for (int cafe = 1; cafe <= career::kCafes; ++cafe)
            Write(KCBoard_Game::LevelFilePath(cafe, true), "<level/>");

        auto board = std::make_unique<StartRecordingBoard>(&app_->GetCafeShell(), &app_->GetCafeServices());
        CafeScreen::Attach(*board, app_.get(), ParseUi("<root/>"));
        board_ = board.get();
        app_->AttachScreen(ScreenSlot::Board, std::move(board));
    }

    void TearDown() override
    {
        board_->WaitForLoader();
        ShellAppTest::TearDown();
        ClearCallbackParams();
        UnloadEffectFile();
        ResetEffectConstants();
    }

    ProfileRecord& Profile() { return app_->GetPrefs().GetProfile(); }

    // A level file leaves the content.
    void RemoveLevel(int level, bool survival)
    {
        std::filesystem::remove(dir_.file(KCBoard_Game::LevelFilePath(level, survival)));
    }
    // Steps the application until the board's level load has ended, as the running game does.
    void RunUntilTheLevelLoadEnds()
    {
        app_->SetLevelLoadTarget(board_);
        for (int i = 0; i < 2000 && board_->IsLevelLoading(); ++i) {
            app_->StepApp();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(board_->IsLevelLoading());
    }

    // The part at a path of names below the screen ("career_dlg/left_page/day_button_03"); null when missing.
    static KCCandyWidget* Part(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = screen;
        std::istringstream names(path);
        for (std::string name; part && std::getline(names, name, '/');)
            part = part->FindChild(name);
        return part;
    }
    // As a click on the button or check box does: its dialog hears the release, and it climbs from there.
    static void Press(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = Part(screen, path);
        ASSERT_NE(part, nullptr) << path;
        if (auto* button = dynamic_cast<KCButton*>(part)) {
            button->GetListener()->OnButtonRelease(button->GetId());
        } else if (auto* box = dynamic_cast<KCCheckBox*>(part)) {
            box->SetChecked(!box->IsChecked());
            box->GetListener()->OnButtonRelease(box->GetId());
        } else {
            ADD_FAILURE() << path << " is no button";
        }
    }
    static bool Visible(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = Part(screen, path);
        EXPECT_NE(part, nullptr) << path;
        return part && part->visible;
    }
    static bool Enabled(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = Part(screen, path);
        EXPECT_NE(part, nullptr) << path;
        return part && !part->disabled;
    }
    static std::u16string Text(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = Part(screen, path);
        KCText* text = part ? part->AsText() : nullptr;
        EXPECT_NE(text, nullptr) << path;
        return text ? text->GetText() : u"<none>";
    }
    // The registered picture a picture part shows.
    static KCImageDesc* Shown(KCCandyWidget* screen, const std::string& path)
    {
        KCCandyWidget* part = Part(screen, path);
        KCTexture* texture = part ? part->GetTexture(0, 0) : nullptr;
        return texture && !texture->mFrames.empty() ? texture->mFrames[0].GetDesc() : nullptr;
    }
    KCImageDesc* Registered(const std::string& id) { return app_->GetTextureRegistry()->Find(id).GetDesc(); }
    std::u16string TextVar(const std::string& name) { return app_->GetTextVars()->Get(name); }
    int PlayedSounds(const std::string& name) { return fakes_.PlayedSounds(*app_, name); }
    std::string SaveFileBytes() { return testing_support::readWholeFile(dir_.file("pref.dat")); }

    XmlNode sounds_;
    StartRecordingBoard* board_ = nullptr;
};

}  // namespace booktest
