#pragma once

// A café board on the stack over an engine on the fakes, with small debriefing dialogs of our own, a few texts
// and sounds, a shell that records where the game is sent, the café's trace and the developer log collected.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/dev_settings.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "engine/effects/effect_constants.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_button.h"
#include "framework/app/app_data_dir.h"
#include "framework/app/plix_app_base.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace debrieftest {

// The award icons' names, in award order, as the dialogs name them.
inline const char* const kAwardKeys[] = {"flash", "clean", "expert", "match", "mega"};

// A debriefing dialog: the buttons, the hover texts, the hard mode's mark and the three icons of every award
// (less the one named in `without`); both have the outro text.
inline std::string DebriefingElement(bool fail, const std::string& without = "")
{
    std::string icons;
    int x = 100;
    for (const char* key : kAwardKeys) {
        for (const std::string suffix : {"_active", "_inactive", "_active_ghost"}) {
            const std::string name = std::string("achiev_") + key + suffix;
            if (name != without)
                icons += R"(<element name=")" + name + R"(" type="kcdialog" x=")" + std::to_string(x) +
                         R"(" y="300" width="60" height="60"/>)";
        }
        x += 70;
    }
    return std::string(R"(<element name=")") + KCBoard_Debriefing::DialogName(fail) +
           R"(" type="kcdialog" width="1024" height="768">
    <element name="start" type="kcbutton" x="700" y="650" width="120" height="40" visible="1"/>
    <element name="start_hard" type="kcbutton" x="700" y="650" width="120" height="40" visible="1"/>
    <element name="replay" type="kcbutton" x="550" y="650" width="120" height="40" visible="1"/>
    <element name="menu" type="kcbutton" x="400" y="650" width="120" height="40" visible="1"/>
    <element name="label_achiev" type="kctext" x="100" y="400" width="400" height="30" visible="1"/>
    <element name="label_achiev_about" type="kctext" x="100" y="440" width="400" height="60" visible="1"/>
    <element name="santa" type="kcdialog" x="900" y="40" width="80" height="80"/>
    <element name="level_outro_text" type="kctext" x="100" y="200" width="600" height="40" visible="1"/>
)" + icons + "</element>";
}

inline std::string DebriefingUiXml(const std::string& without = "")
{
    return "<root>" + DebriefingElement(false, without) + DebriefingElement(true, without) + "</root>";
}

// Where the debriefing sent the game, one line a call.
class RecordingShell : public NullCafeShell {
public:
    void ShowMenuBackdrop() override { calls.push_back("backdrop"); }
    void ShowMainMenu() override { calls.push_back("main menu"); }
    void SelectCareerLevel(int level) override { calls.push_back("select " + std::to_string(level)); }
    void ClearCareerDay() override { calls.push_back("clear day"); }

    std::vector<std::string> calls;
};

// The café board with what a finished level leaves behind set directly.
class TestBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;

    // A career level (or survival café) just played, with its money and cut scene.
    void Played(int level, int money, bool hard = false, bool survival = false, const std::string& cutscene = "")
    {
        AssumePlayed(level, survival, hard, money, cutscene);
    }
    void SetGoals(int goal, int expertGoal)
    {
        LevelParams params;
        params.goal = goal;
        params.expertGoal = expertGoal;
        Rules().SetLevelParams(params);
    }
    // The level the board was last asked to start (level 0: none since the last ForgetStart).
    const LevelLoadArgs& LoadArgs() { return LastStart(); }
};

// An engine on the fakes with the texts and sounds the debriefing uses, the café board over the fixture dialogs.
class DebriefingTest : public testing::Test {
protected:
    explicit DebriefingTest(const std::string& uiXml = DebriefingUiXml())
    {
        engine = fakes.MakeEngine(dir.path());
        ResetEffectConstants();
        InitSquall();
        fakes.sound.SetFileReader(nullptr);
        sounds = enginetest::ParseXml(
            R"(<root><sounds>)"
            R"(<sound name="good_debriefing_show" path="good.wav"/><sound name="bad_debriefing_show" path="bad.wav"/>)"
            R"(<sound name="debriefing_awards" path="award.wav"/><sound name="task_complete" path="task.wav"/>)"
            R"(</sounds></root>)");
        engine->GetSoundManager()->Load(enginetest::Root(*sounds));
        ui = enginetest::ParseXml(uiXml);
        services = std::make_unique<EngineBoardServices>(*engine);
        board = std::make_unique<TestBoard>(&shell, services.get());
        screen = &CafeScreen::Attach(*board, engine.get(), enginetest::Root(*ui));
        board->GetState().trace = [this](const std::string& line) { trace.push_back(line); };
    }
    ~DebriefingTest() override
    {
        board->WaitForLoader();
        board.reset();
        ResetEffectConstants();
    }

    KCBoard_Debriefing& Dialog(bool fail = false) { return *screen->GetDebriefing(fail); }
    KCCandyWidget* Part(const std::string& name, bool fail = false)
    {
        KCCandyWidget* part = Dialog(fail).FindChild(name);
        EXPECT_NE(part, nullptr) << name;
        return part;
    }
    void Press(const std::string& button, bool fail = false)
    {
        auto* pressed = dynamic_cast<KCButton*>(Part(button, fail));
        ASSERT_NE(pressed, nullptr) << button;
        Dialog(fail).OnButton(pressed->GetId());
        board->WaitForLoader();
    }
    // One application update step of the dialog.
    void Step(bool fail = false) { Dialog(fail).Update(); }
    int StepMs() const { return Plix::FrameTimeMs(); }
    int PlayedSounds(const std::string& name) { return fakes.PlayedSounds(*engine, name); }
    std::u16string TextVar(const std::string& name) { return engine->GetTextVars()->Get(name); }

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
    std::unique_ptr<XmlDocument> sounds;
    std::unique_ptr<XmlDocument> ui;
    RecordingShell shell;
    std::unique_ptr<EngineBoardServices> services;
    std::unique_ptr<TestBoard> board;
    CafeScreen* screen = nullptr;
    std::vector<std::string> trace;
};

// The developer log switched on into a scratch data folder for the scope; Take returns what it wrote since the
// last Take.
class CapturedLog {
public:
    CapturedLog() : saved_(Plix::GetAppDataDir())
    {
        Plix::SetAppDataDir(data_.path() + "/");
        DebugSettings::Get()->Master = true;
    }
    ~CapturedLog()
    {
        DebugSettings::Get()->Master = false;
        Plix::SetAppDataDir(saved_);
    }
    std::string Take()
    {
        std::string text = testing_support::readWholeFile(data_.file("casual.log"));
        std::filesystem::remove(data_.file("casual.log"));
        return text;
    }

private:
    testing_support::TempDir data_;
    std::string saved_;
};

}  // namespace debrieftest
