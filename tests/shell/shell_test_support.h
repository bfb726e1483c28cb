#pragma once

// The game application over the engine's test fakes, on content written into a scratch folder that is the
// current directory while a test runs, and questions answered by a script.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "shell/app/kc_engine3.h"
#include "framework/widgets/widget_manager.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/fakes/recording_shell.h"
#include "tests/support/temp_dir.h"

namespace shelltest {

// Answers the blocking questions while it lives: by id from the table, else the default (0, a no). Every question
// asked is kept, in order.
class ScriptedQuestions {
public:
    struct Asked {
        QuestionKind kind;
        std::string id;
    };

    std::map<std::string, int> answers;
    std::vector<Asked> asked;

    ScriptedQuestions()
    {
        SetQuestionAnswerer([this](QuestionKind kind, const std::string& id) {
            asked.push_back({kind, id});
            const auto answer = answers.find(id);
            return answer == answers.end() ? 0 : answer->second;
        });
    }
    ~ScriptedQuestions() { SetQuestionAnswerer({}); }
    ScriptedQuestions(const ScriptedQuestions&) = delete;
    ScriptedQuestions& operator=(const ScriptedQuestions&) = delete;
};

// The question dialogs as a ui.xml of flat dialogs: the yes/no dialog in the middle of the screen with its buttons
// at (352, 424) and (572, 424) on the screen, 100 x 40 each; the one-button and upgrade dialogs alike with their
// button at (462, 424).
inline constexpr const char* kQuestionDialogsUi = R"(
  <element name="dialogbox_2button" type="kcdialog" x="312" y="284" width="400" height="200">
    <element name="text1" type="kctext" x="20" y="20" width="360" height="30" visible="1"/>
    <element name="text2" type="kctext" x="20" y="60" width="360" height="30" visible="1"/>
    <element name="icon" type="kctext" x="20" y="100" width="32" height="32" visible="1">
      <texture id="normal" texture="db01_icon_none"/>
    </element>
    <element name="btn_yes" type="kcbutton" x="40" y="140" width="100" height="40" visible="1"/>
    <element name="btn_no" type="kcbutton" x="260" y="140" width="100" height="40" visible="1"/>
  </element>
  <element name="dialogbox_1button" type="kcdialog" x="312" y="284" width="400" height="200">
    <element name="text1" type="kctext" x="20" y="20" width="360" height="30" visible="1"/>
    <element name="text2" type="kctext" x="20" y="60" width="360" height="30" visible="1"/>
    <element name="icon" type="kctext" x="20" y="100" width="32" height="32" visible="1">
      <texture id="normal" texture="db01_icon_none"/>
    </element>
    <element name="btn_yes" type="kcbutton" x="150" y="140" width="100" height="40" visible="1"/>
  </element>
  <element name="dialogbox_upgrade" type="kcdialog" x="312" y="284" width="400" height="200">
    <element name="btn_yes" type="kcbutton" x="150" y="140" width="100" height="40" visible="1"/>
  </element>)";

class ShellAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The save file goes into this test's own folder.
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            previousDataHome_ = previous;
        setenv("XDG_DATA_HOME", dir_.file("userdata").c_str(), 1);
        app_ = MakeApp();
    }
    void TearDown() override
    {
        app_.reset();
        if (previousDataHome_)
            setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    std::unique_ptr<KCEngine3> MakeApp()
    {
        Plix::AppServices services = fakes_.Services();
        services.shell = &shell_;
        auto app = fakes_.MakeEngine<KCEngine3>(dir_.path(), std::move(services));
        app->mActive = true;
        app->mSkipCommandLine = true;
        app->mRegistryKey = "Tarvik Games\\ShellTest";
        return app;
    }

    void Write(const std::string& relative, const std::string& text) { dir_.write(relative, text); }
    // A picture of one colour written into the content folder as ID.png and registered under ID.
    void Picture(const std::string& id, int width, int height, uint32_t argb)
    {
        enginetest::WritePicture(dir_, id + ".png", width, height, argb);
        app_->GetTextureRegistry()->Register(id, id + ".png");
    }
    // The root element of a ui description parsed from text; the document lives as long as the test.
    XmlNode ParseUi(const std::string& text)
    {
        documents_.push_back(enginetest::ParseXml(text));
        return enginetest::Root(*documents_.back());
    }
    // Where the game keeps its save file in this test.
    std::string PrefsPath() const { return dir_.file("userdata/Tarvik Games/Quillory/pref.dat"); }

    // Steps the application until its loading has finished (the loading thread started first); false when it
    // did not within the time (real time: the loading thread runs on it).
    bool RunUntilLoaded(std::chrono::seconds limit = std::chrono::seconds(20))
    {
        app_->StartLoadingThread();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!app_->mLoadingFinished.load() && std::chrono::steady_clock::now() < end) {
            app_->StepApp();
            std::this_thread::yield();
        }
        return app_->mLoadingFinished.load();
    }
    // A click through the widget manager at a point of the screen.
    void Click(int x, int y)
    {
        Plix::WidgetManager& manager = *app_->GetWidgetManager();
        manager.HandleMouseMove(x, y);
        manager.HandleMouseDown(x, y, 1);
        manager.HandleMouseUp(x, y, 1);
    }
    // Runs the action at the start of the application's next step (inside a question's loop, say).
    void AtNextStep(std::function<void()> action) { fakes_.platform.events.runOnMainThread(std::move(action)); }

    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
    enginetest::EngineOnFakes fakes_;
    plat::RecordingShell shell_;
    std::vector<std::unique_ptr<XmlDocument>> documents_;
    std::optional<std::string> previousDataHome_;
    std::unique_ptr<KCEngine3> app_;
};

}  // namespace shelltest
