#pragma once

// A café board with its screen over an engine on the test fakes, on content written into a scratch folder that is
// the current directory while a test runs, with a shell that records what the board asks of it.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/text/kc_text_vars.h"
#include "engine/xml/xml_access.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace cafetest {

class RecordingShell : public CafeShell {
public:
    std::vector<LevelOutcome> records;
    std::vector<int> hiScores;
    std::vector<std::string> questions;
    std::vector<std::string> upgradeMessages;
    std::vector<std::string> screens;
    // The score and row each showing of the high scores was told.
    std::vector<std::pair<int, int>> hiScoresShown;
    std::set<int> seenTutorials;
    // The career's upgrade slots that read as bought (buying through the board changes nothing here).
    std::set<int> boughtUpgrades;
    int saves = 0;
    int progress = 1;
    int hiScoreRow = 3;

    void RecordLevelResult(const LevelOutcome& outcome) override { records.push_back(outcome); }
    int InsertHiScore(int money) override
    {
        hiScores.push_back(money);
        return hiScoreRow;
    }
    void Save() override { ++saves; }
    int AskConfirm(const std::string& id) override
    {
        questions.push_back(id);
        return 1;
    }
    int AskUpgradeConfirm(const std::string& id) override
    {
        upgradeMessages.push_back(id);
        return 1;
    }
    int GetCareerProgress() const override { return progress; }
    bool IsCareerUpgradeBought(int slot) const override { return boughtUpgrades.count(slot) != 0; }
    void SetCareerUpgradeBought(int, bool) override {}
    bool HasSeenBonusTutorial(int type) const override { return seenTutorials.count(type) != 0; }
    void MarkBonusTutorialSeen(int type) override { seenTutorials.insert(type); }
    void ShowMenuBackdrop() override { screens.push_back("backdrop"); }
    void ShowHiScores(int score, int row) override
    {
        screens.push_back("hiscores");
        hiScoresShown.push_back({score, row});
    }
    void ShowSurvivalPicker() override { screens.push_back("picker"); }
};

// The café board with its hooks reachable, and arrivals that a test may take over.
class TestCafeBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;
    using KCBoard_Game3::CheckGoals;
    using KCBoard_Game3::IsLevelOver;
    using KCBoard_Game3::LoadGameConfig;
    using KCBoard_Game3::ShowLevelResult;
    using KCBoard_Game3::UpdateLevelTime;

    // When set, it decides every arrival in place of the café's places.
    std::function<bool(const ClientVisitPtr&)> spawn;

    bool SpawnClient(const ClientVisitPtr& visit) override
    {
        return spawn ? spawn(visit) : KCBoard_Game3::SpawnClient(visit);
    }
};

// Every in-game dialog the board builds, empty.
inline constexpr const char* kUiXml = R"(<root>
  <element type="kcdialog" name="hud"/>
  <element type="kcdialog" name="minigame"/>
  <element type="kcdialog" name="escape_menu"/>
  <element type="kcdialog" name="upgrade_menu"/>
  <element type="kcdialog" name="briefing_dialog"/>
  <element type="kcdialog" name="debriefing_dialog"/>
  <element type="kcdialog" name="debriefing_dialog_fail"/>
  <element type="kcdialog" name="comix_ui"/>
</root>)";

// One plain item: the levels need a scene to load.
inline constexpr const char* kScene = R"(<root><param upgrade_skin="gold" default_skin="plain"/>
  <objects><object class="pickable" name="counter" rgn="0 0 10 0 10 10 0 10"/></objects></root>)";

class CafeBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("scene.xml", kScene);
        engine_ = fakes_.MakeEngine(dir_.path());
        engine_->mActive = true;
        ui_ = enginetest::ParseXml(kUiXml);
        services_ = std::make_unique<EngineBoardServices>(*engine_);
        board_ = std::make_unique<TestCafeBoard>(&shell_, services_.get());
        screen_ = &CafeScreen::Attach(*board_, engine_.get(), enginetest::Root(*ui_));
    }
    void TearDown() override
    {
        board_->Shutdown();
        board_.reset();
    }

    void Write(const std::string& relative, const std::string& text) { dir_.write(relative, text); }
    // A level file of the scene with the given inside of its level element.
    void WriteLevel(const std::string& file, const std::string& attributes, const std::string& inside)
    {
        Write("cfg/" + file, "<level doc=\"scene.xml\" " + attributes + "><objects><object name=\"counter\"/></objects>" +
                                 inside + "</level>");
    }
    // Reads a configuration document as the board's start-up would.
    void LoadConfig(const std::string& inside)
    {
        auto config = enginetest::ParseXml("<root>" + inside + "</root>");
        board_->LoadGameConfig(enginetest::Root(*config));
    }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            board_->Update();
    }
    std::u16string TextVar(const std::string& name) { return engine_->GetTextVars()->Get(name); }
    CafeState& State() { return board_->GetState(); }

    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
    enginetest::EngineOnFakes fakes_;
    std::unique_ptr<KCEngine> engine_;
    std::unique_ptr<XmlDocument> ui_;
    RecordingShell shell_;
    std::unique_ptr<EngineBoardServices> services_;
    std::unique_ptr<TestCafeBoard> board_;
    CafeScreen* screen_ = nullptr;
};

}  // namespace cafetest
