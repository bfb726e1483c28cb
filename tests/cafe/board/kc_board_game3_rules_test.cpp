#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/rules/mini_game_bonus.h"
#include "cafe/world/cafe_view.h"
#include "engine/app/dev_settings.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_button.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "platform/system/threads.h"
#include "tests/cafe/board/cafe_board_test_support.h"
#include "tests/cafe/hud/hud_fixture.h"
#include "tests/cafe/tutorial/tutorial_test_support.h"

namespace kc_board_game3_rules_test {

namespace {

using cafetest::CafeBoardTest;

class CafeRulesTest : public CafeBoardTest {
protected:
    void SetUp() override
    {
        CafeBoardTest::SetUp();
        State().trace = [this](const std::string& line) { trace_.push_back(line); };
    }

    // Loads the level and dismisses its briefing, as the player's start button would.
    void Play(int level, bool survival = false, bool hard = false)
    {
        ASSERT_TRUE(board_->LoadLevelNow(level, survival, hard));
        screen_->GetBriefing()->Hide();
    }
    // Steps until the shell has seen the level's end (at most a minute of play).
    void PlayToTheEnd()
    {
        for (int i = 0; i < 6000 && board_->IsPlaying(); ++i)
            Step(1);
    }

    std::vector<std::string> trace_;
};

TEST_F(CafeRulesTest, TheResultDecidesTheRecordAndTheDebriefing)
{
    engine_->GetLocTable()->Add("mn00_debrief_fail_vip", u"A guest of honour left");
    engine_->GetLocTable()->Add("mn00_debrief_fail_goal", u"Too little money");
    WriteLevel("l007.xml", "", R"(<params normal="30" expert="50"/>)");
    const struct {
        bool vipLost;
        int money;
        LevelResult result;
        bool fail;
        const char* splash;
        std::u16string cause;
    } cases[] = {{true, 60, LevelResult::VipLost, true, "fail_splash", u"A guest of honour left"},
                 {false, 50, LevelResult::Expert, false, "success_splash", u""},
                 {false, 49, LevelResult::Goal, false, "success_splash", u""},
                 {false, 30, LevelResult::Goal, false, "success_splash", u""},
                 {false, 29, LevelResult::GoalMissed, true, "fail_splash", u"Too little money"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        engine_->GetTextVars()->Set("fail_cause", u"");
        shell_.records.clear();
        trace_.clear();
        Play(7);
        board_->AddMoney(c.money);
        if (c.vipLost)
            board_->Rules().SetVipLost();
        PlayToTheEnd();
        ASSERT_EQ(shell_.records.size(), 1u);
        EXPECT_EQ(shell_.records[0].result, c.result);
        EXPECT_EQ(shell_.records[0].money, c.money);
        EXPECT_EQ(shell_.records[0].level, 7);
        EXPECT_FALSE(shell_.records[0].hard);
        EXPECT_EQ(shell_.records[0].awards[2], c.money >= 50) << "the expert award goes with the level";
        EXPECT_EQ(screen_->GetDebriefing(true)->visible, c.fail);
        EXPECT_EQ(screen_->GetDebriefing(false)->visible, !c.fail);
        EXPECT_EQ(TextVar("fail_cause"), c.cause);
        EXPECT_NE(std::find(trace_.begin(), trace_.end(), std::string("level over ") + c.splash), trace_.end());
        screen_->GetDebriefing(c.fail)->Hide();
    }
    EXPECT_EQ(shell_.saves, 5);

    // A day played in hard mode is handed over as one.
    shell_.records.clear();
    Play(7, false, true);
    board_->AddMoney(30);
    PlayToTheEnd();
    ASSERT_EQ(shell_.records.size(), 1u);
    EXPECT_TRUE(shell_.records[0].hard);
}

TEST_F(CafeRulesTest, AnUpgradeIsOfferedOnlyAfterTheNewestLevelIsWon)
{
    WriteLevel("l003.xml", R"(upgrade="func")", R"(<params normal="30" expert="50"/>)");
    WriteLevel("l004.xml", "", R"(<params normal="30" expert="50"/>)");
    const struct {
        int level;
        int progress;
        int money;
        bool offered;
    } cases[] = {{3, 3, 30, true}, {3, 4, 30, false}, {4, 4, 30, false}, {3, 3, 29, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.progress * 100 + c.money);
        shell_.questions.clear();
        shell_.upgradeMessages.clear();
        shell_.records.clear();
        shell_.progress = c.progress;
        Play(c.level);
        board_->AddMoney(c.money);
        PlayToTheEnd();
        // A message on the upgrade dialog, not a question whose answers would do the same.
        EXPECT_EQ(shell_.upgradeMessages, c.offered ? std::vector<std::string>{"upgrade"} : std::vector<std::string>{});
        EXPECT_TRUE(shell_.questions.empty());
        EXPECT_EQ(screen_->GetUpgradePicker()->visible, c.offered);
        EXPECT_EQ(shell_.records.size(), c.offered ? 0u : 1u);  // the picker finishes the level
        screen_->GetUpgradePicker()->Hide();
        EXPECT_EQ(shell_.records.size(), 1u);
        // The player goes on from the debriefing the finished level shows.
        for (bool fail : {false, true})
            screen_->GetDebriefing(fail)->Hide();
    }
}

TEST_F(CafeRulesTest, GoalSplashFirstThenTheExpertSplashAtTheNextChange)
{
    WriteLevel("l002.xml", "", R"(<params normal="30" expert="50"/>)");
    Play(2);
    trace_.clear();
    board_->AddMoney(60);
    EXPECT_TRUE(board_->Rules().IsGoalReached());
    EXPECT_FALSE(board_->Rules().IsExpertReached());
    board_->AddMoney(0);
    EXPECT_TRUE(board_->Rules().IsExpertReached());
    // The HUD clears the goal when the money falls below it; reaching it again splashes again.
    board_->AddMoney(-40);
    board_->Rules().ClearGoalReached();
    board_->AddMoney(5);
    board_->AddMoney(10);
    EXPECT_EQ(trace_, (std::vector<std::string>{"goal reached 60", "expert reached 60", "goal reached 35"}));
}

TEST_F(CafeRulesTest, HardModeRunsTheOpeningFastAndThenPullsVisitsIn)
{
    WriteLevel("l005.xml", "", R"(<params normal="30" expert="50"/>
      <hard_mode_desc start_delay="10" start_time_passed_mult="2" additional_clients="2"/>
      <events_queue><time_point time="30" type="client" person1="a"/><time_point time="40" type="family" person1="b"/>
        <time_point time="50" type="client" person1="c"/></events_queue>)");
    for (bool familyFindsAPlace : {true, false}) {
        SCOPED_TRACE(familyFindsAPlace);
        std::vector<std::string> spawned;
        board_->spawn = [&](const ClientVisitPtr& visit) {
            if (visit->type == "family" && !familyFindsAPlace)
                return false;
            spawned.push_back(visit->persons[0]);
            return true;
        };
        Play(5, false, true);
        int steps = 0;
        while (board_->GetLevelTime() < 10.0f && steps < 1000) {
            Step(1);
            ++steps;
            if (board_->GetLevelTime() < 10.0f) {
                ASSERT_FLOAT_EQ(board_->World().Clock().Step(), 0.05f) << steps;
            }
        }
        EXPECT_NEAR(steps, 200, 1);
        KCEventQueue& queue = board_->GetEventQueue();
        if (familyFindsAPlace) {
            EXPECT_EQ(spawned, (std::vector<std::string>{"a", "b"}));
            EXPECT_NEAR(queue.GetClock(), 40.0f + board_->World().Clock().Step(), 1e-4);  // the crossing step's own time on top
        } else {
            // The family keeps its time: it comes when it falls due, not lost.
            EXPECT_EQ(spawned, std::vector<std::string>{"a"});
            EXPECT_NEAR(queue.GetClock(), 30.0f + board_->World().Clock().Step(), 1e-4);
            EXPECT_EQ(queue.PeekDue(KCEventQueue::kFamily), nullptr);
            EXPECT_FALSE(queue.IsKindDone(KCEventQueue::kFamily));
        }
        Step(1);
        EXPECT_FLOAT_EQ(board_->World().Clock().Step(), 0.01f);
    }
}

// The developer keys act only under the developer switch, which the game never turns on: N ends the day with
// 10,000 more in the till, F11 ends the tutorial.
TEST_F(CafeRulesTest, DeveloperKeysActOnlyUnderTheDeveloperSwitch)
{
    WriteLevel("l005.xml", "", R"(<params normal="30" expert="50"/>
      <events_queue><time_point time="30" type="client" person1="a"/></events_queue>)");
    DebugSettings& debug = *DebugSettings::Get();
    TutorialTable table;
    table.steps.resize(2);
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master);
        Play(5);
        board_->GetState().tutorial.Run(&table);
        debug.Master = master;
        board_->OnKeyUp(0x7A);  // F11
        board_->OnKeyUp('N');
        debug.Master = false;
        EXPECT_EQ(board_->GetState().tutorial.IsRunning(), !master);
        EXPECT_EQ(board_->GetMoney(), master ? 10000 : 0);
        EXPECT_EQ(board_->IsPlaying(), !master);
        board_->GetState().tutorial.Stop();
    }
}

// A divisor that is not positive gives an opening at the ordinary pace: no frame is longer than a step.
TEST_F(CafeRulesTest, AnOpeningWithoutAPositiveDivisorRunsAtTheOrdinaryPace)
{
    for (const char* divisor : {"0", "-3"}) {
        SCOPED_TRACE(divisor);
        WriteLevel("l005.xml", "", std::string(R"(<params normal="30" expert="50"/>
          <hard_mode_desc start_delay="10" start_time_passed_mult=")") + divisor + R"(" additional_clients="1"/>
          <events_queue><time_point time="30" type="client" person1="a"/></events_queue>)");
        int spawns = 0;
        board_->spawn = [&spawns](const ClientVisitPtr&) { return ++spawns > 0; };
        Play(5, false, true);
        int steps = 0;
        while (board_->GetLevelTime() < 10.0f && steps < 2000) {
            Step(1);
            ++steps;
            ASSERT_FLOAT_EQ(board_->World().Clock().Step(), 0.01f) << steps;
        }
        EXPECT_NEAR(steps, 1000, 1);
        EXPECT_EQ(spawns, 1) << "the opening still ends with its pull";
    }
}

TEST_F(CafeRulesTest, AnOpeningThatEndsExactlyOnAStepPullsToo)
{
    engine_->mFrameTime = 250;  // steps of exactly a quarter second land on the opening's end
    WriteLevel("l005.xml", "", R"(<params normal="30" expert="50"/>
      <hard_mode_desc start_delay="1" start_time_passed_mult="1" additional_clients="1"/>
      <events_queue><time_point time="30" type="client" person1="a"/></events_queue>)");
    int spawns = 0;
    board_->spawn = [&spawns](const ClientVisitPtr&) { return ++spawns > 0; };
    Play(5, false, true);
    Step(3);
    EXPECT_EQ(spawns, 0);
    Step(1);
    EXPECT_EQ(board_->GetLevelTime(), 1.0f);
    EXPECT_EQ(spawns, 1);
    Step(4);
    EXPECT_EQ(spawns, 1);
}

TEST_F(CafeRulesTest, SurvivalEndsOnTheFourthLostLifeAndEntersTheHighScore)
{
    WriteLevel("e001.xml", "", R"(<stages><stage num="2" upgrade="func"/><stage num="3" upgrade="gold"/>
        <stage num="4" upgrade="vis"/></stages>
      <events_queue><stages><stage points="100"/><stage points="200"/><stage points="300"/></stages></events_queue>)");
    for (int row : {3, 14}) {
        SCOPED_TRACE(row);
        shell_.hiScoreRow = row;
        shell_.screens.clear();
        shell_.hiScores.clear();
        shell_.hiScoresShown.clear();
        Play(1, true);
        EXPECT_EQ(board_->Rules().GetLives(), 3);
        EXPECT_EQ(screen_->GetHud()->GetLivesShown(), 3);
        board_->AddMoney(100);  // day 2: its stage queues a functional upgrade
        board_->AddMoney(100);  // day 3: no upgrade of a known kind
        board_->AddMoney(100);  // day 4
        EXPECT_EQ(board_->Rules().GetQueuedUpgradeKinds(), (std::vector<int>{1, 2}));
        for (int i = 0; i < 3; ++i)
            board_->Rules().LoseLife();
        EXPECT_EQ(screen_->GetHud()->GetLivesShown(), 0);
        Step(3);
        EXPECT_FALSE(board_->IsFinished());
        board_->Rules().LoseLife();
        EXPECT_EQ(screen_->GetHud()->GetLivesShown(), 0);
        // The board winds down for a while, and a table that was eating when the last life went pays then: the
        // score is what the money comes to at the end, on the end page, in the table and in the trace alike.
        Step(1);
        EXPECT_TRUE(board_->IsFinished());
        EXPECT_TRUE(shell_.hiScores.empty());
        EXPECT_EQ(TextVar("surv_place"), u"");
        board_->AddMoney(25);
        PlayToTheEnd();
        EXPECT_EQ(shell_.hiScores, std::vector<int>{325});
        EXPECT_EQ(TextVar("money"), u"325");
        EXPECT_EQ(TextVar("day"), u"4");
        EXPECT_EQ(TextVar("place"), row < 14 ? u"4" : u"0");
        EXPECT_EQ(TextVar("surv_place"), row < 14 ? u"$hud_surv_placed" : u"$hud_surv_unplaced");
        EXPECT_NE(std::ranges::find(trace_, "level end survival money 325 row " + std::to_string(row)), trace_.end());
        // A HUD without the end page goes on at once to the high scores, placed or not, told the score.
        EXPECT_EQ(shell_.screens, (std::vector<std::string>{"backdrop", "hiscores"}));
        EXPECT_EQ(shell_.hiScoresShown, (std::vector<std::pair<int, int>>{{325, row}}));
        EXPECT_TRUE(board_->Rules().GetQueuedUpgradeKinds().empty());
    }
}

TEST(MiniGameBonus, EachRunGivesItsBonus)
{
    BonusValues values;
    values.coin3 = 20;
    values.coin4 = 40;
    values.coin3Upgrade = 30;
    values.coin4Upgrade = 60;
    values.clientStamina = 10;
    values.workerStamina = 15;
    values.iceAgeTimeout = 4;
    PersParams heroine;
    heroine.bonusSpeedTime3 = 5;
    heroine.bonusSpeedTime4 = 8;
    const struct {
        int type;
        int factor;
        bool upgrade;
        const PersParams* params;
        int money;
        float patience, tidiness, speed, freeze;
        const char* sound;
    } cases[] = {
        {0, 1, false, nullptr, 20, 0, 0, 0, 0, "minigame_coin"},
        {0, 3, false, nullptr, 40, 0, 0, 0, 0, "minigame_coin"},  // a run of 5 pays the run of 4's amount
        {0, 1, true, nullptr, 30, 0, 0, 0, 0, "minigame_coin"},
        {0, 2, true, nullptr, 60, 0, 0, 0, 0, "minigame_coin"},
        {1, 3, false, nullptr, 0, 30, 0, 0, 0, "minigame_happy"},
        {2, 2, false, nullptr, 0, 0, 30, 0, 0, "minigame_clean"},
        {3, 1, false, &heroine, 0, 0, 0, 5, 0, "minigame_momentready"},
        {3, 2, false, &heroine, 0, 0, 0, 8, 0, "minigame_momentready"},
        {3, 1, false, nullptr, 0, 0, 0, 0, 0, "minigame_momentready"},  // a heroine without parameters
        {4, 2, false, nullptr, 0, 0, 0, 0, 8, "minigame_ice"},
        {5, 1, false, nullptr, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.factor);
        const MiniGameBonusEffect effect = MiniGameBonusOf(c.type, c.factor, values, c.upgrade, c.params);
        EXPECT_EQ(effect.money, c.money);
        EXPECT_FLOAT_EQ(effect.clientPatience, c.patience);
        EXPECT_FLOAT_EQ(effect.workerTidiness, c.tidiness);
        EXPECT_FLOAT_EQ(effect.speedSeconds, c.speed);
        EXPECT_FLOAT_EQ(effect.freezeSeconds, c.freeze);
        EXPECT_STREQ(effect.sound, c.sound);
    }
}

TEST_F(CafeRulesTest, BonusesReachTheMoneyAndTheFreezeAndTheFirstTutorialIsMarked)
{
    LoadConfig(R"(<level valBonusCoin3="20" valBonusCoin4="40" bonus_iceagetimeout="4"/>)");
    WriteLevel("l002.xml", "", R"(<params normal="300" expert="500"/>)");
    Play(2);
    board_->Rules().ApplyMiniGameBonus(0, 3);
    EXPECT_EQ(board_->GetMoney(), 40);
    board_->Rules().ApplyMiniGameBonus(0, 1);
    EXPECT_EQ(board_->GetMoney(), 60);
    board_->Rules().ApplyMiniGameBonus(4, 2);
    EXPECT_TRUE(board_->Rules().IsFrozen());
    EXPECT_FLOAT_EQ(board_->Rules().GetFreezeRemaining(), 8.0f);
    board_->Rules().ApplyMiniGameBonus(3, 1);  // no heroine in this level: nothing runs
    EXPECT_EQ(shell_.seenTutorials, (std::set<int>{0, 3, 4}));
}

TEST_F(CafeRulesTest, EscapeOpensThePauseMenuOnlyWhenNoDialogIsUp)
{
    WriteLevel("l002.xml", "", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(2, false, false));
    KCDialog* menu = screen_->GetPauseMenu();
    KCDialog* briefing = screen_->GetBriefing();
    KCDialog* debriefing = screen_->GetDebriefing(false);
    KCDialog* comix = screen_->GetComix();
    KCDialog* picker = screen_->GetUpgradePicker();
    ASSERT_TRUE(briefing->visible);
    const auto escape = [this] { board_->OnKeyUp(27); };

    escape();  // the briefing closes; no menu over it
    EXPECT_FALSE(briefing->visible);
    EXPECT_FALSE(menu->visible);
    escape();
    EXPECT_TRUE(menu->visible);
    escape();
    EXPECT_FALSE(menu->visible);

    debriefing->Show();
    escape();
    EXPECT_FALSE(debriefing->visible);
    EXPECT_FALSE(menu->visible);

    // Closing the picker here is not the end of a level.
    board_->Rules().SetLeaving(true);
    for (KCDialog* own : {comix, picker}) {
        own->Show();
        debriefing->Show();
        escape();  // the cutscene and the picker stay; the debriefing goes
        EXPECT_TRUE(own->visible);
        EXPECT_FALSE(debriefing->visible);
        escape();
        EXPECT_TRUE(own->visible);
        EXPECT_FALSE(menu->visible);
        own->Hide();
    }
    EXPECT_EQ(board_->GetPauseCount(), 0);
}

// With a HUD that has the end page, survival's end stays on screen after the level has stopped until the player
// goes on, by its button or by Escape; only then do the high scores come.
TEST_F(CafeRulesTest, SurvivalsEndPageStaysUntilThePlayerGoesOn)
{
    board_->Shutdown();
    board_.reset();
    ui_ = enginetest::ParseXml(R"(<root>
      <element type="kcdialog" name="hud">
        <element type="kcdialog" name="surv_end_splash" visible="0"><element type="kctext" name="text"/></element>
        <element type="kcbutton" name="surv_end_btn" visible="0"/>
        <element type="kcbutton" name="menu_btn"/>
      </element>
      <element type="kcdialog" name="briefing_dialog"/>
    </root>)");
    board_ = std::make_unique<cafetest::TestCafeBoard>(&shell_, services_.get());
    screen_ = &CafeScreen::Attach(*board_, engine_.get(), enginetest::Root(*ui_));
    WriteLevel("e001.xml", "", "");
    KBoard_Hud* hud = screen_->GetHud();
    auto* splash = hud->FindChild("surv_end_splash");
    auto* button = dynamic_cast<KCButton*>(hud->FindChild("surv_end_btn"));
    auto* menu = hud->FindChild("menu_btn");
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(menu, nullptr);
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        shell_.screens.clear();
        Play(1, true);
        EXPECT_TRUE(menu->visible);
        for (int i = 0; i < 4; ++i)
            board_->Rules().LoseLife();
        Step(1);
        EXPECT_TRUE(splash->visible);
        EXPECT_FALSE(button->visible) << "the score is not known yet";
        PlayToTheEnd();
        Step(300);
        EXPECT_FALSE(board_->IsPlaying());
        EXPECT_TRUE(hud->visible);
        EXPECT_TRUE(splash->visible);
        EXPECT_TRUE(button->visible);
        EXPECT_FALSE(menu->visible) << "no pause menu for a level that has stopped";
        EXPECT_TRUE(hud->IsSurvivalEndShown());
        EXPECT_TRUE(shell_.screens.empty());
        if (escape)
            board_->OnKeyUp(27);
        else
            hud->OnButton(button->GetId());
        EXPECT_EQ(shell_.screens, (std::vector<std::string>{"backdrop", "hiscores"}));
        EXPECT_FALSE(hud->IsSurvivalEndShown());
    }
}

// Survival's end page brings the HUD back as the stopped level left it, in the update that stops it: what the
// HUD held while it played stays decoded through the stop, and nothing is decoded again on the main thread.
TEST_F(CafeRulesTest, SurvivalsEndPageDecodesNothingOnTheMainThread)
{
    board_->Shutdown();
    board_.reset();
    plat::markMainThread();  // so that a decode here counts as the main thread's
    hudtest::RegisterHudPictures(dir_, *engine_->GetTextureRegistry());
    std::string ui = hudtest::HudUiXml();
    const std::string skip = R"(<element name="skip_tutorial_dlg")";
    ui.insert(ui.find(skip), R"(<element type="kcbutton" name="surv_end_btn" visible="0"/>)");
    ui.insert(ui.rfind("</root>"), R"(<element type="kcdialog" name="briefing_dialog"/>)");
    ui_ = enginetest::ParseXml(ui);
    board_ = std::make_unique<cafetest::TestCafeBoard>(&shell_, services_.get());
    screen_ = &CafeScreen::Attach(*board_, engine_.get(), enginetest::Root(*ui_));
    WriteLevel("e001.xml", "", "");
    const KCImageDesc* stage = engine_->GetTextureRegistry()->Find("hud_upgrade_00").GetDesc();
    Play(1, true);
    Step(1);
    ASSERT_GT(stage->GetLockCount(), 0) << "the HUD holds its stage frames while the level plays";
    const int decodes = engine_->MainThreadDecodes();
    for (int i = 0; i < 4; ++i)
        board_->Rules().LoseLife();
    PlayToTheEnd();
    ASSERT_TRUE(screen_->GetHud()->IsSurvivalEndShown());
    EXPECT_EQ(engine_->MainThreadDecodes(), decodes) << "the end page's pictures decoded again on the main thread";
    EXPECT_GT(stage->GetLockCount(), 0);
    // Gone on to the high scores, the board lets the HUD's pictures go.
    screen_->GetHud()->GoOnFromSurvivalEnd();
    EXPECT_EQ(stage->GetLockCount(), 0);
}

// A click on what the lesson keeps locked is refused for the player to notice: a sound of its own, and the notes on
// screen shake; a click on what the lesson asks for is taken with the board's ordinary click.
TEST_F(CafeRulesTest, ALessonRefusesALockedClickForThePlayerToNotice)
{
    InitSquall();
    fakes_.sound.SetFileReader(nullptr);
    const std::unique_ptr<XmlDocument> sounds = enginetest::ParseXml(
        R"(<root><sounds><sound name="click" path="click.wav"/><sound name="click_refused" path="no.wav"/>)"
        R"(</sounds></root>)");
    engine_->GetSoundManager()->Load(enginetest::Root(*sounds));
    WriteLevel("l002.xml", "", R"(<params normal="30" expert="50"/>)");
    Play(2);
    tutorialtest::RecordingHud hud;
    State().tutorial.SetHud(&hud);
    using enum TutorialKey;
    const TutorialTable locked{{TutorialStep(Delay).ShowDialogs("tutorial3").LockObjects("counter"),
                                TutorialStep(ClientPaid)}};
    const TutorialTable open{{TutorialStep(Delay).ShowDialogs("tutorial3"), TutorialStep(ClientPaid)}};

    State().tutorial.Run(&locked);
    board_->GamePickByName("counter");
    EXPECT_EQ(fakes_.PlayedSounds(*engine_, "click_refused"), 1);
    EXPECT_EQ(fakes_.PlayedSounds(*engine_, "click"), 0);
    EXPECT_EQ(hud.nudged, (std::vector<std::set<std::string>>{{"tutorial3"}}));
    EXPECT_NE(std::ranges::find(trace_, "tutorial refused counter"), trace_.end());

    State().tutorial.Run(&open);
    board_->GamePickByName("counter");
    EXPECT_EQ(fakes_.PlayedSounds(*engine_, "click_refused"), 1);
    EXPECT_EQ(fakes_.PlayedSounds(*engine_, "click"), 1);
    EXPECT_EQ(hud.nudged.size(), 1u);
    State().tutorial.SetHud(nullptr);
}

// The rules play a level to its result with no screen over the board: what they would show goes to a view that
// shows nothing, and the shell still hears the result.
TEST_F(CafeRulesTest, TheRulesPlayALevelWithoutAScreen)
{
    board_->Shutdown();
    board_.reset();
    board_ = std::make_unique<cafetest::TestCafeBoard>(&shell_, services_.get());
    screen_ = nullptr;
    board_->GetState().trace = [this](const std::string& line) { trace_.push_back(line); };
    WriteLevel("l002.xml", "", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(2, false, false));
    EXPECT_FALSE(board_->GetCafeWorld().View().HidesScene());
    board_->AddMoney(40);
    EXPECT_TRUE(board_->Rules().IsGoalReached());
    PlayToTheEnd();
    ASSERT_EQ(shell_.records.size(), 1u);
    EXPECT_EQ(shell_.records[0].result, LevelResult::Goal);
    std::erase(trace_, "tutorial key 9");  // the rush's end, every update without a rush configured
    EXPECT_EQ(trace_, (std::vector<std::string>{"level start 2 career", "goal reached 40", "level over success_splash",
                                                "level end result 1 money 40"}));
}

}  // namespace

}  // namespace kc_board_game3_rules_test
