/*
 * Tests KBoard_Hud over a real café board and an engine built on fakes, using the fixture's dialog
 * and pictures. HudTest builds everything in a fixed order in its constructor: engine, pictures,
 * sounds, board services and then the HUD. It tears the HUD down first. Part finds widgets by
 * slash paths, and Shows names the picture a widget draws. Step advances the board's clock before
 * it calls the HUD's Update, which drives the timed behaviour: clock, freeze and smiles. The tests
 * set board and state values directly, then check which parts are visible, which pictures they
 * show and which pictures are locked.
 */
#include "cafe/hud/kboard_hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "engine/effects/effect_constants.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "tests/cafe/hud/hud_fixture.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

// The café board with its money set directly, so that no goal of its own is checked.
class MoneyBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;
    void SetMoney(int money) { AssumeMoney(money); }
};

// A café board, an engine over the fakes with the fixture's pictures and sounds, and the fixture HUD on top.
class HudTest : public testing::Test {
protected:
    // clockFrames is passed on to RegisterHudPictures, so a derived fixture can build the HUD with
    // fewer clock faces or none.
    explicit HudTest(int clockFrames = 10)
    {
        engine = fakes.MakeEngine(dir.path());
        // Effect constants are reset here and again in the destructor, so values left by one test
        // do not reach the next.
        ResetEffectConstants();
        // Pictures are registered before the HUD is built, because the HUD counts its clock and
        // stage frames while it is built.
        hudtest::RegisterHudPictures(dir, *engine->GetTextureRegistry(), clockFrames);
        InitSquall();
        fakes.sound.SetFileReader(nullptr);
        // Only the goal and expert sounds are defined; PlayedSounds counts plays of them by name.
        sounds = enginetest::ParseXml(
            R"(<root><sounds><sound name="goal" path="goal.wav"/><sound name="expert" path="expert.wav"/>)"
            R"(</sounds></root>)");
        engine->GetSoundManager()->Load(enginetest::Root(*sounds));
        services = std::make_unique<EngineBoardServices>(*engine);
        board.SetServices(services.get());
        ui = enginetest::ParseXml(hudtest::HudUiXml());
        // No parent is given, so the test owns the HUD through this pointer. It is built from the
        // root of the parsed ui, which outlives it because ui is declared before hud.
        hud = std::make_unique<KBoard_Hud>(board.GetCafeWorld(), nullptr, engine.get(), enginetest::Root(*ui));
    }
    ~HudTest() override
    {
        // The HUD goes first, while the engine and the board it was built over still exist. Then
        // the board drops its pointer to services.
        hud.reset();
        board.SetServices(nullptr);
        ResetEffectConstants();
    }

    // Walks a slash-separated path from the HUD one child at a time. On the last segment slash is
    // npos, so substr takes the rest. A missing segment leaves widget null, which stops the walk
    // and fails the expectation with the path.
    KCCandyWidget* Part(const std::string& path)
    {
        KCCandyWidget* widget = hud.get();
        std::size_t start = 0;
        while (widget && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            widget = widget->FindChild(path.substr(start, slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        EXPECT_NE(widget, nullptr) << path;
        return widget;
    }
    bool Visible(const std::string& path) { return Part(path)->visible; }
    // The picture a part shows: the registered id and the source rectangle of its first picture.
    std::string Shows(KCCandyWidget* part)
    {
        // Only a texture with exactly one frame is named; a missing texture or one with several
        // frames gives the empty string.
        const KCTexture* texture = part->GetTexture(0, 0);
        if (!texture || texture->mFrames.size() != 1)
            return "";
        TextureRegistry& registry = *engine->GetTextureRegistry();
        // Tries ids 00 to 19 of each frame prefix, skips those not registered, and matches by
        // image desc, so the same picture is recognised under any widget.
        for (const char* prefix : {"hud_watch", "hud_upgrade_"}) {
            for (int i = 0; i < 20; ++i) {
                char id[32];
                std::snprintf(id, sizeof id, "%s%02d", prefix, i);
                if (registry.Has(id) && registry.Find(id).GetDesc() == texture->mFrames[0].GetDesc())
                    return id;
            }
        }
        // For the task sheet the source rectangle gives the cell: x 180, y 630 is cell 3,7. A
        // rectangle that is not exactly one cell in size is marked in the text, so a test that
        // compares the string fails.
        if (registry.Find("achievment").GetDesc() == texture->mFrames[0].GetDesc()) {
            const Rect& r = texture->mSrcRect;
            return "cell " + std::to_string(r.x / 60) + "," + std::to_string(r.y / 90) +
                   (r.width == 60 && r.height == 90 ? "" : " of a wrong size");
        }
        // Any picture that is neither a frame nor the sheet gives ?.
        return "?";
    }
    int PlayedSounds(const std::string& name) { return fakes.PlayedSounds(*engine, name); }
    // A career level of n clients: the level's progress is the share of them that arrived.
    void QueueClients(int n)
    {
        // Client events sit at times 0 to n-1; with n = 2, popping one client is half the level's
        // progress.
        std::string text = "<level><events_queue>";
        for (int i = 0; i < n; ++i)
            text += R"(<time_point time=")" + std::to_string(i) + R"(" type="client"/>)";
        level = enginetest::ParseXml(text + "</events_queue></level>");
        board.GetEventQueue().SetMode(KCEventQueue::kFixedList);
        board.GetEventQueue().Load(XmlSelectNode(level->Node(), "level"));
    }
    void Step(float seconds = 0.01f)
    {
        // The clock steps before Update, so the HUD sees the new time in the same call.
        board.World().Clock().SetStep(seconds);
        board.World().Clock().Advance();
        hud->Update();
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
    std::unique_ptr<EngineBoardServices> services;
    MoneyBoard board;
    // A reference into board; it binds after board is built because it is declared after it. Tests
    // write tasks and other state through it.
    CafeState& state = board.GetState();
    std::unique_ptr<XmlDocument> sounds;
    std::unique_ptr<XmlDocument> ui;
    std::unique_ptr<XmlDocument> level;
    std::unique_ptr<KBoard_Hud> hud;
};

TEST_F(HudTest, FindsItsPartsAndFramesWhileBuilt)
{
    // With the default arguments the counts match what RegisterHudPictures registered: ten faces
    // and five stages.
    EXPECT_EQ(hud->GetClockFrameCount(), 10);
    EXPECT_EQ(hud->GetStageFrameCount(), 5);
    EXPECT_EQ(hud->FindNamed("tutor_reset_widget"), Part("tutor_reset_widget"));
    EXPECT_EQ(hud->FindNamed("nothing"), nullptr);
    // Task records are indexed by type from 0, so record 2 holds the parts of achiev_3. Indices 5
    // and -1 fall outside the five types and give null.
    EXPECT_EQ(hud->GetTaskRecord(2)->icon, Part("achievments/achiev_3"));
    EXPECT_EQ(hud->GetTaskRecord(2)->ghostCount, Part("achievments/achiev_3_ghost/achiev_nm"));
    EXPECT_EQ(hud->GetTaskRecord(5), nullptr);
    EXPECT_EQ(hud->GetTaskRecord(-1), nullptr);
    EXPECT_FLOAT_EQ(Part("freeze/step_2")->GetScale(), 5.12f);
    EXPECT_FLOAT_EQ(Part("globalclean/globalcleaning")->GetScale(), 5.12f);
    const std::vector<std::string> names = hudtest::TutorialDialogNames();
    // The tutorial dialogs are found in the fixture's order. tutor_reset_widget is a kcdialog and
    // not one of them.
    ASSERT_EQ(hud->GetTutorialDialogs().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(hud->GetTutorialDialogs()[i]->GetName(), names[i]);
    EXPECT_TRUE(hud->HasTutorialDialog("tutorial_bonus_ice"));
    EXPECT_FALSE(hud->HasTutorialDialog("tutor_reset_widget"));
}

TEST_F(HudTest, ModesShowTheirPanelsAndHideAllTakesEverythingDown)
{
    state.tasks.required[0] = 2;
    hud->SetMode(false);
    hud->Show();
    for (const char* part : {"right_part", "right_part/goal_bkg", "right_part/goal_text", "right_part/goal_value",
                             "right_part/money_goal_value", "right_part/money_goal_value_ghost", "left_part",
                             "achievments"})
        EXPECT_TRUE(Visible(part)) << part;
    for (const char* part : {"right_part/expert_bkg", "right_part/expert_text", "left_survival_part",
                             "survival_life", "goal_splash", "left_part/closed", "smile01"})
        EXPECT_FALSE(Visible(part)) << part;

    // Switching to survival without another Show swaps the panels: the survival parts come up, and
    // the career clock and task row go down.
    hud->SetMode(true);
    hud->SetLives(3);
    hud->ShowUpgradeButton(true);
    for (const char* part : {"survival_life", "survival_life/life_3", "left_survival_part",
                             "left_survival_part/upgrade_btn", "left_survival_part/upgrade_back"})
        EXPECT_TRUE(Visible(part)) << part;
    EXPECT_FALSE(Visible("left_part"));
    EXPECT_FALSE(Visible("achievments"));

    hud->ShowTutorialDialog("tutorial3", true);
    hud->ShowGoalReached();
    // HideAll also takes down the tutorial dialog and the goal splash just shown, and it drops the
    // lives shown to 0.
    hud->HideAll();
    for (const char* part : {"right_part", "right_part/goal_bkg", "left_part", "left_survival_part",
                             "survival_life", "survival_life/life_3", "left_survival_part/upgrade_btn",
                             "goal_splash", "goal_splash/banner", "tutorial3"})
        EXPECT_FALSE(Visible(part)) << part;
    EXPECT_EQ(hud->GetLivesShown(), 0);
}

// Ten clock faces over the level's progress: the last one rings the alarm once; falling back silences it.
TEST_F(HudTest, ClockFollowsTheLevelsProgressAndRingsAtTheLastFrame)
{
    QueueClients(2);
    hud->SetMode(false);
    hud->Show();
    KCCandyWidget* clock = Part("left_part/clock");
    struct Case {
        int arrived;
        const char* face;
        bool alarm;
    };
    // With two clients, none arrived shows face 00, one of two shows face 04, and both show face
    // 09. Face 09 is the last of ten, where the alarm and the closed sign show.
    const Case cases[] = {{0, "hud_watch00", false}, {1, "hud_watch04", false}, {2, "hud_watch09", true}};
    for (const Case& c : cases) {
        // Reset rewinds the queue for each case, so the number of pops alone sets the progress.
        board.GetEventQueue().Reset();
        for (int i = 0; i < c.arrived; ++i)
            board.GetEventQueue().Pop(KCEventQueue::kClient);
        Step();
        EXPECT_EQ(Shows(clock), c.face) << c.arrived;
        EXPECT_EQ(Visible("left_part/alarm"), c.alarm) << c.arrived;
        EXPECT_EQ(Visible("left_part/closed"), c.alarm) << c.arrived;
    }
    EXPECT_EQ(hud->GetLastClockFrame(), 9);

    // Progress back at zero brings back the first face and silences the alarm. Reaching the end
    // again shows the last face but does not ring, because the alarm has already rung this level.
    board.GetEventQueue().Reset();
    Step();
    EXPECT_EQ(Shows(clock), "hud_watch00");
    EXPECT_FALSE(Visible("left_part/alarm"));
    board.GetEventQueue().Pop(KCEventQueue::kClient);
    board.GetEventQueue().Pop(KCEventQueue::kClient);
    Step();
    EXPECT_EQ(Shows(clock), "hud_watch09");
    EXPECT_FALSE(Visible("left_part/alarm")) << "the alarm rings once a level";

    // A new level rings again.
    hud->SetMode(false);
    Step();
    EXPECT_TRUE(Visible("left_part/alarm"));
}

TEST_F(HudTest, SurvivalShowsTheStageFrameInsteadOfTheClock)
{
    hud->SetMode(true);
    hud->Show();
    Step();
    KCCandyWidget* stage = Part("left_survival_part/clock");
    // In survival the survival part's clock shows the stage frames instead of clock faces,
    // starting at stage 00.
    EXPECT_EQ(Shows(stage), "hud_upgrade_00");
    EXPECT_TRUE(stage->visible);

    // An upgrade waits to be picked: the stage's face stays beside its button.
    board.Rules().GetSurvivalRun().QueueUpgradeKind(1);
    // Several steps with an upgrade waiting leave the stage picture and its visibility unchanged.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(stage->visible);
    EXPECT_EQ(Shows(stage), "hud_upgrade_00");
}

TEST_F(HudTest, FramesAreLoadedOnlyWhileTheHudIsOnScreen)
{
    KCImageDesc* face = engine->GetTextureRegistry()->Find("hud_watch05").GetDesc();
    KCImageDesc* stage = engine->GetTextureRegistry()->Find("hud_upgrade_03").GetDesc();
    hud->SetMode(false);
    // Setting the mode locks nothing. Show locks each face of the current mode once and Hide
    // releases it, so the count goes 0, 1, 0.
    EXPECT_EQ(face->GetLockCount(), 0);
    hud->Show();
    EXPECT_EQ(face->GetLockCount(), 1);
    EXPECT_EQ(stage->GetLockCount(), 0);
    hud->Hide();
    EXPECT_EQ(face->GetLockCount(), 0);
    // In survival the stage frames are locked instead, and the clock faces stay at zero.
    hud->SetMode(true);
    hud->Show();
    EXPECT_EQ(stage->GetLockCount(), 1);
    EXPECT_EQ(face->GetLockCount(), 0);
    hud->Hide();
    EXPECT_EQ(stage->GetLockCount(), 0);
}

// What a day's load decodes ahead for the HUD covers what showing it then locks, and leaves the other mode's
// frames out.
TEST_F(HudTest, PicturesOfTheStartAreWhatShowingItLocks)
{
    TextureRegistry& registry = *engine->GetTextureRegistry();
    for (const bool survival : {false, true}) {
        SCOPED_TRACE(survival ? "survival" : "career");
        // Taken as the last level left the HUD: its parts hidden.
        hud->HideAll();
        std::set<const KCImageDesc*> taken;
        // The handles returned for the start are not locked yet; their descs are gathered to
        // compare with what Show locks.
        for (const ImageHandle& picture : hud->PicturesOfTheStart(survival)) {
            EXPECT_FALSE(picture.IsLocked());
            taken.insert(picture.GetDesc());
        }
        hud->SetMode(survival);
        // The other mode's first frame must be left out: the career list has no hud_upgrade_00,
        // and the survival list has no hud_watch00.
        EXPECT_EQ(taken.count(registry.Find(survival ? "hud_watch00" : "hud_upgrade_00").GetDesc()), 0u);
        hud->Show();
        int locked = 0;
        // Each listed picture that Show locked must have been taken ahead; unlocked ones are
        // skipped. At least two must be locked, so the check is not empty.
        for (const char* id : {"hud_watch00", "hud_watch09", "hud_upgrade_00", "hud_upgrade_04", "smile00", "smile01",
                               "achievment"}) {
            const KCImageDesc* desc = registry.Find(id).GetDesc();
            if (desc->GetLockCount() == 0)
                continue;
            ++locked;
            EXPECT_EQ(taken.count(desc), 1u) << id << " is locked by the HUD's showing but not decoded ahead";
        }
        EXPECT_GE(locked, 2);
        hud->Hide();
    }
}

// Money falling below the goal after the goal splash: the goal set comes back and the splash can come again.
TEST_F(HudTest, GoalPanelFallsBackWhenMoneyDropsBelowTheGoal)
{
    // Goal 100 and expert 200: money of 150 is past the goal and short of expert, so the expert
    // set shows after the splash.
    LevelParams goals;
    goals.goal = 100;
    goals.expertGoal = 200;
    board.Rules().SetLevelParams(goals);
    hud->SetMode(false);
    hud->Show();
    board.SetMoney(150);
    hud->ShowGoalReached();
    EXPECT_TRUE(Visible("goal_splash"));
    EXPECT_TRUE(Visible("goal_splash/banner"));
    EXPECT_TRUE(Visible("right_part/expert_text"));
    EXPECT_FALSE(Visible("right_part/goal_text"));
    Step();
    EXPECT_TRUE(Visible("right_part/expert_text")) << "still above the goal";

    // At 90 the money is below the goal again. The next Update brings back all five goal parts and
    // hides the five expert parts, and the rules no longer count the goal as reached.
    board.SetMoney(90);
    Step();
    for (const char* part : {"right_part/goal_bkg", "right_part/goal_text", "right_part/goal_value",
                             "right_part/money_goal_value", "right_part/money_goal_value_ghost"})
        EXPECT_TRUE(Visible(part)) << part;
    for (const char* part : {"right_part/expert_bkg", "right_part/expert_text", "right_part/expert_value",
                             "right_part/money_expert_value", "right_part/money_expert_value_ghost"})
        EXPECT_FALSE(Visible(part)) << part;
    EXPECT_FALSE(board.Rules().IsGoalReached());

    // The splash is hidden by hand before the goal is reached again. The second ShowGoalReached
    // shows it and plays the goal sound a second time.
    Part("goal_splash")->SetVisible(false);
    board.SetMoney(150);
    hud->ShowGoalReached();
    EXPECT_TRUE(Visible("goal_splash"));
    EXPECT_TRUE(Visible("right_part/expert_text"));
    EXPECT_EQ(PlayedSounds("goal"), 2);
}

TEST_F(HudTest, SurvivalKeepsTheGoalSetWhenTheGoalIsReached)
{
    // Survival shows both splashes, but the panel keeps its goal set. ShowExpertReached plays the
    // expert sound once.
    hud->SetMode(true);
    hud->ShowGoalReached();
    hud->ShowExpertReached();
    EXPECT_TRUE(Visible("goal_splash"));
    EXPECT_TRUE(Visible("expert_splash"));
    EXPECT_TRUE(Visible("right_part/goal_text"));
    EXPECT_FALSE(Visible("right_part/expert_text"));
    EXPECT_EQ(PlayedSounds("expert"), 1);
}

TEST_F(HudTest, ResultSplashComesToTheFrontWithItsChildren)
{
    hud->SetMode(false);
    // cause is hidden first to check that showing the splash makes its children visible too.
    Part("fail_splash/cause")->SetVisible(false);
    hud->ShowResultSplash("fail_splash");
    EXPECT_TRUE(Visible("fail_splash"));
    EXPECT_TRUE(Visible("fail_splash/cause"));
    // The splash moves to the end of the HUD's children, which is the front.
    EXPECT_EQ(hud->children.back(), Part("fail_splash"));
    EXPECT_FALSE(Visible("success_splash"));
    // goal_splash is not a result splash and the second name is unknown, so neither call shows
    // anything.
    hud->ShowResultSplash("goal_splash");  // not a result
    hud->ShowResultSplash("nonsense");
    EXPECT_FALSE(Visible("goal_splash"));

    // SetMode hides a result splash left over from before.
    hud->SetMode(false);
    EXPECT_FALSE(Visible("fail_splash"));
}

TEST_F(HudTest, LivesShowOnePictureForTheCount)
{
    hud->SetMode(true);
    struct Case {
        int set;
        int shown;
    };
    // The cases run in order on the same HUD. A count above 3 shows 3, a negative count shows 0,
    // and setting the same count twice changes nothing.
    const Case cases[] = {{3, 3}, {2, 2}, {2, 2}, {0, 0}, {7, 3}, {-1, 0}};
    for (const Case& c : cases) {
        hud->SetLives(c.set);
        EXPECT_EQ(hud->GetLivesShown(), c.shown) << c.set;
        // Exactly one life picture shows, the one whose index equals the count; life_0 shows for
        // none.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Visible("survival_life/life_" + std::to_string(i)), i == c.shown) << c.set << " " << i;
    }
}

// The task icons of the required types are packed into the rightmost slots, in type order.
TEST_F(HudTest, TaskIconsArePackedToTheRight)
{
    struct Case {
        std::vector<int> types;
        std::vector<int> slots;
    };
    // With k types required, the icons take the last k of five slots. Types 0, 2 and 4 go to slots
    // 2, 3 and 4, which are x 632, 692 and 752.
    const Case cases[] = {
        {{0, 2, 4}, {2, 3, 4}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {{1, 3}, {3, 4}},
        {{4}, {4}},
        {{0}, {4}},
    };
    for (const Case& c : cases) {
        LevelTasks& tasks = state.tasks;
        // Tasks are cleared for each case and SetMode lays out the row again, so no case sees the
        // slots of the one before.
        tasks = LevelTasks();
        for (int type : c.types)
            tasks.required[type] = tasks.remaining[type] = 2;
        hud->SetMode(false);
        std::size_t next = 0;
        for (int type = 0; type < 5; ++type) {
            const HudTaskRecord& task = *hud->GetTaskRecord(type);
            const bool required = tasks.required[type] > 0;
            EXPECT_EQ(task.icon->visible, required) << type;
            EXPECT_FALSE(task.ghost->visible) << type;
            if (!required)
                continue;
            // Slot s is at 512 + 60 s, one 60-wide icon per slot from x 512.
            const int x = 512 + 60 * c.slots[next++];
            EXPECT_EQ(task.icon->x, x) << type;
            EXPECT_EQ(task.icon->y, 0) << type;
            EXPECT_EQ(task.ghost->x, x) << "the ghost flashes over its icon";
        }
    }
}

// Progress cell at row floor(M * 5 / R + 0.5) + 2 of the type's column; count cell at column M - 1 of row 1, or
// (0, 8) when done; both held within the sheet of 5 x 9 cells.
TEST_F(HudTest, TaskCellsShowWhatRemains)
{
    struct Case {
        int required;
        int remaining;
        const char* progress;
        const char* count;
    };
    // Type 3 uses sheet column 3. For 9 required and 7 remaining, 7 * 5 / 9 + 0.5 is about 4.39,
    // so the row is 4 + 2 = 6; the count column, 7 - 1 = 6, is held to 4. More remaining than
    // required shows as 3 of 3 does, and a negative remaining shows as done, like 0.
    const Case cases[] = {
        {3, 3, "cell 3,7", "cell 2,1"},
        {3, 1, "cell 3,4", "cell 0,1"},
        {3, 0, "cell 3,2", "cell 0,8"},
        {9, 7, "cell 3,6", "cell 4,1"},  // count column 6 held to the sheet's last
        {3, 5, "cell 3,7", "cell 2,1"},  // more remaining than required: untouched
        {3, -2, "cell 3,2", "cell 0,8"},
    };
    hud->SetMode(false);
    const HudTaskRecord& task = *hud->GetTaskRecord(3);
    for (const Case& c : cases) {
        state.tasks.required[3] = c.required;
        state.tasks.remaining[3] = c.remaining;
        hud->RefreshTaskIcons();
        EXPECT_EQ(Shows(task.iconProgress), c.progress) << c.required << "/" << c.remaining;
        EXPECT_EQ(Shows(task.ghostProgress), c.progress) << c.required << "/" << c.remaining;
        EXPECT_EQ(Shows(task.iconCount), c.count) << c.required << "/" << c.remaining;
        EXPECT_EQ(Shows(task.ghostCount), c.count) << c.required << "/" << c.remaining;
    }
    // Type 0 is never required, so its count part gets no sheet picture and Shows gives the empty
    // string.
    EXPECT_EQ(Shows(hud->GetTaskRecord(0)->iconCount), "") << "a type not required is left alone";
}

TEST_F(HudTest, FreezeShowsWhileItsTimerRuns)
{
    hud->SetMode(false);
    hud->Show();
    // A 0.5-second freeze still shows after 0.3 seconds and is gone, with its steps, after 0.6.
    hud->ShowFreeze(0.5f);
    EXPECT_TRUE(Visible("freeze"));
    EXPECT_TRUE(Visible("freeze/step_3"));
    Step(0.3f);
    EXPECT_TRUE(Visible("freeze"));
    Step(0.3f);
    EXPECT_FALSE(Visible("freeze"));
    EXPECT_FALSE(Visible("freeze/step_1"));
}

// The smiles come after their delay, also when the steps use it up exactly, and go when their pictures stop.
TEST_F(HudTest, SmilesComeAfterTheirDelayAndGoWhenTheirAnimationEnds)
{
    hud->SetMode(false);
    hud->Show();
    // Two 0.2-second steps use up the 0.4-second delay exactly: the smiles show on the second step
    // and the delay reads 0.
    hud->SetSmileDelay(0.4f);
    Step(0.2f);
    EXPECT_FALSE(Visible("smile01"));
    Step(0.2f);
    for (const char* smile : {"smile01", "smile02", "smile03"})
        EXPECT_TRUE(Visible(smile)) << smile;
    EXPECT_EQ(hud->GetSmileDelay(), 0.0f);
    Step();
    EXPECT_TRUE(Visible("smile01")) << "still playing";
    // Stopping smile02's animation by hand hides only smile02 on the next Update.
    Part("smile02")->GetTexture(0, 0)->mPlaying = false;
    Step();
    EXPECT_FALSE(Visible("smile02"));
    EXPECT_TRUE(Visible("smile01"));
}

TEST_F(HudTest, TutorialDialogsByNameAndInFront)
{
    hud->ShowTutorialDialog("tutorial7", true);
    // An unknown name is ignored.
    hud->ShowTutorialDialog("no_such_dialog", true);
    EXPECT_TRUE(Visible("tutorial7"));
    hud->ShowTutorialDialog("tutorial7", false);
    EXPECT_FALSE(Visible("tutorial7"));

    hud->ShowTutorialDialog("tutorial1", true);
    hud->ShowTutorialDialog("tutorial2", true);
    hud->HideTutorialDialogs();
    EXPECT_FALSE(Visible("tutorial1"));
    EXPECT_FALSE(Visible("tutorial2"));

    // goal_splash is brought to the front first. RaiseTutorialDialogs must then put every tutorial
    // dialog above it, at the end of the children, in list order.
    hud->BringChildToFront(Part("goal_splash"));
    hud->RaiseTutorialDialogs();
    const std::vector<KCDialog*>& dialogs = hud->GetTutorialDialogs();
    auto it = hud->children.rbegin();
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog, ++it)
        EXPECT_EQ(*it, static_cast<Plix::Widget*>(*dialog));
}

TEST_F(HudTest, ShowingTheHudBringsItToTheFront)
{
    // The parent owns both children, so they are released to it and freed with it.
    KCCandyWidget parent(nullptr);  // owns what is added to it
    auto* hudOnBoard = std::make_unique<KBoard_Hud>(board.GetCafeWorld(), &parent, engine.get(), enginetest::Root(*ui)).release();
    parent.AddChild("hud", hudOnBoard);
    parent.AddChild("other", std::make_unique<KCCandyWidget>(&parent).release());
    // The HUD was added before the other child; Show moves it to the end of its parent's children,
    // the front.
    hudOnBoard->Show();
    EXPECT_EQ(parent.children.back(), hudOnBoard);
}

TEST_F(HudTest, APartThatLeavesIsForgotten)
{
    // Deleted while in the tree: the parts below it are gone before the HUD hears of it.
    delete Part("left_part");
    // After these deletes the HUD no longer knows the removed parts or their children. The later
    // calls, including showing the deleted tutorial by name, must not touch them.
    delete Part("tutorial5");
    hud->SetMode(false);
    hud->Show();
    Step();
    EXPECT_FALSE(hud->HasTutorialDialog("tutorial5"));
    hud->ShowTutorialDialog("tutorial5", true);
    hud->HideAll();
}

// Without clock faces the career clock is left as the dialog drew it and nothing rings.
class HudWithoutClockFaces : public HudTest {
protected:
    // No clock faces are registered, so hud_watch00, which the dialog's clock names, has no
    // picture.
    HudWithoutClockFaces() : HudTest(0) {}
};

TEST_F(HudWithoutClockFaces, ClockNeverChanges)
{
    EXPECT_EQ(hud->GetClockFrameCount(), 0);
    QueueClients(1);
    hud->SetMode(false);
    hud->Show();
    for (int arrived = 0; arrived <= 1; ++arrived) {
        if (arrived)
            board.GetEventQueue().Pop(KCEventQueue::kClient);
        Step();
        // The clock keeps no texture and the alarm never shows, even when every client has
        // arrived.
        EXPECT_EQ(Part("left_part/clock")->GetTexture(0, 0), nullptr);
        EXPECT_FALSE(Visible("left_part/alarm"));
    }
}

// A HUD whose dialog is missing, or that has no engine, does nothing and does not fail.
TEST_F(HudTest, WithoutItsDialogEveryOperationDoesNothing)
{
    const auto empty = enginetest::ParseXml("<root/>");
    // Every call runs with the engine and without it, in both modes, against a root that has no
    // hud element.
    for (KCEngine* withEngine : {engine.get(), static_cast<KCEngine*>(nullptr)}) {
        KBoard_Hud bare(board.GetCafeWorld(), nullptr, withEngine, enginetest::Root(*empty));
        // A required task gives the task calls something to work on.
        state.tasks.required[1] = state.tasks.remaining[1] = 2;
        for (bool survival : {false, true}) {
            bare.SetMode(survival);
            bare.Show();
            bare.ShowGoalReached();
            bare.ShowExpertReached();
            bare.ShowResultSplash("success_splash");
            bare.ShowGlobalClean();
            bare.ShowFreeze(1.0f);
            bare.ShowUpgradeButton(true);
            bare.SetLives(2);
            bare.ShowTutorialDialog("tutorial1", true);
            bare.SetupTaskPanel();
            bare.RefreshTaskIcons();
            bare.RaiseTutorialDialogs();
            bare.HideTutorialDialogs();
            bare.SetSmileDelay(0.4f);
            // Fifty updates run the timers set above, the freeze and the smile delay, past their
            // end.
            for (int i = 0; i < 50; ++i)
                bare.Update();
            bare.OnButton(12345);
            bare.HideAll();
            bare.Hide();
        }
        // No parts and no tutorial dialogs are found.
        EXPECT_EQ(bare.FindNamed("right_part"), nullptr);
        EXPECT_TRUE(bare.GetTutorialDialogs().empty());
    }
}

}  // namespace
