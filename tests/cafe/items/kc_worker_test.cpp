/*
 * Checks KCWorker and the worker configuration loaded from XML. The tests cover how configs
 * inherit numbers, the work cycle from a visit to a handed-over product, breakdown at zero
 * tidiness and washing with the brush, tutorial locks and the freeze. They also cover the soiling
 * tint of the table's dirt parts, play trace lines, the cosmetic pose choice, the values offered
 * to status followers, the clean bonus and registration. Most tests use HeroineFixture with boss,
 * worker01 and table01: Visit sends the boss to a named item, and RunUntil steps time and returns
 * how long a state took to reach.
 */
#include "cafe/items/kc_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/items/kc_item_part.h"
#include "tests/cafe/items/heroine_fixture.h"
#include "tests/engine/app/scripted_random.h"

namespace {

using heroinetest::HeroineFixture;

using WorkerTest = HeroineFixture;

TEST(WorkerConfigs, NumbersCarryOverTextsAreEachElementsOwn)
{
    KCBoard_Game3 board;
    CafeState& cafe = board.GetState();
    const auto config = enginetest::ParseXml(R"(<root>
      <workers tidiness_g_level="60" tidiness_y_level="30" tidiness_r_level="10">
        <worker name="cook" work_time="10" tidiness_up="5" snd_worker_begin="pan" product="0300" product_type="soup"/>
        <worker name="baker" tidiness_down="4" product="0100"/>
        <worker product="0900" work_time="7"/>
        <worker name="cook" work_time="3"/>
        <worker name="barista" upgrade_work_speed="0.5"/>
        <worker name="vandal" tidiness_up="-3" direct_character_break_frame="-9"/>
      </workers></root>)");
    // The first element of a name wins and later ones are dropped, yet each named element still
    // takes the next id. Numbers left out carry over from the element before, but texts do not.
    // Negative tidiness_up and break frame become 0, and the nameless element gives no config and
    // no id. That leaves four configs, with barista on id 4 and the second cook's work time of 3.
    LoadWorkerConfigs(cafe, XmlSelectNode(config->Node(), "root"));
    EXPECT_EQ(cafe.workerTuning.greenLevel, 60.0f);
    EXPECT_EQ(cafe.workerTuning.yellowLevel, 30.0f);
    EXPECT_EQ(cafe.workerTuning.redLevel, 10.0f);
    ASSERT_EQ(cafe.workerConfigs.size(), 4u);

    const WorkerConfig& cook = cafe.workerConfigs.at("cook");
    EXPECT_EQ(cook.id, 1);
    EXPECT_EQ(cook.workTime, 10.0f);  // the first of a name stays
    EXPECT_EQ(cook.workSound, "pan");
    EXPECT_EQ(cook.productType, "soup");
    // Upgrade factors are 1 when not given.
    EXPECT_EQ(cook.speedUpgradeFactor, 1.0f);
    EXPECT_EQ(cook.tidinessUpgradeFactor, 1.0f);

    const WorkerConfig& baker = cafe.workerConfigs.at("baker");
    EXPECT_EQ(baker.id, 2);
    EXPECT_EQ(baker.workTime, 10.0f);
    EXPECT_EQ(baker.tidinessUp, 5.0f);
    EXPECT_EQ(baker.tidinessDown, 4.0f);
    EXPECT_EQ(baker.workSound, "");
    EXPECT_EQ(baker.product, "0100");
    EXPECT_EQ(baker.productType, "");

    // The nameless element gives no id; the second cook takes one and leaves its work time behind.
    const WorkerConfig& barista = cafe.workerConfigs.at("barista");
    EXPECT_EQ(barista.id, 4);
    EXPECT_EQ(barista.workTime, 3.0f);
    EXPECT_EQ(barista.speedUpgradeFactor, 0.5f);

    const WorkerConfig& vandal = cafe.workerConfigs.at("vandal");
    EXPECT_EQ(vandal.tidinessUp, 0.0f);
    EXPECT_EQ(vandal.lookFrame, 0);

    // An unknown name gives nullptr.
    EXPECT_EQ(FindWorkerConfig(cafe, "baker", nullptr), &cafe.workerConfigs.at("baker"));
    EXPECT_EQ(FindWorkerConfig(cafe, "nobody", nullptr), nullptr);
}

TEST_F(WorkerTest, WorksForItsWorkTimeAndHandsOverItsProduct)
{
    // At 2 a second, ten seconds of work leave the cook far above zero tidiness, so no breakdown
    // cuts into the cycle.
    State().workerConfigs.at("cook").tidinessDown = 2.0f;
    std::vector<TutorialKey> keys;
    TutorialTable table;
    // Each tutorial step records its key when it fires, so the order of the two keys is checked.
    for (TutorialKey key : {TutorialKey::WorkStarted, TutorialKey::WorkFinished}) {
        TutorialStep step;
        step.key = key;
        step.callback = [&keys, key](TutorialController&) { keys.push_back(key); };
        table.steps.push_back(step);
    }
    struct Case {
        bool speedBought;
        float workTime;
    };
    for (const Case& c : {Case{false, 10.0f}, Case{true, 5.0f}}) {
        SCOPED_TRACE(c.speedBought ? "speed bought" : "no upgrade");
        // Reactivated each round: bought is refilled and ApplyUpgrade("") applies it, showing the
        // worker_upgrade_1 part only when speed is bought.
        worker->Activate(true);
        worker->bought.clear();
        if (c.speedBought)
            worker->bought.insert("speed");
        worker->ApplyUpgrade("");
        EXPECT_EQ(worker->IsSpeedBought(), c.speedBought);
        EXPECT_EQ(worker->FindPart("worker_upgrade_1")->IsVisible(), c.speedBought);
        EXPECT_FLOAT_EQ(worker->GetWorkTime(), c.workTime);
        keys.clear();
        State().tutorial.Run(&table);

        ASSERT_TRUE(Visit("table01"));
        EXPECT_EQ(worker->GetState(), WorkerState::Working);
        EXPECT_FLOAT_EQ(worker->GetWorkProgress(), 1.0f);
        // Twenty steps of 0.125 s are 2.5 s. Progress counts down from 1, to 0.75 for 10 s of work
        // or 0.5 for 5 s, and RunUntil then needs the remaining 7.5 or 2.5 s.
        Step(0.125f, 20);
        EXPECT_NEAR(worker->GetWorkProgress(), 1.0f - 2.5f / c.workTime, 1e-5f);
        EXPECT_FLOAT_EQ(RunUntil(WorkerState::Ready, 0.125f, 20.0f), c.workTime - 2.5f);
        EXPECT_EQ(worker->product, "0300");
        // A ready worker reports progress -1.
        EXPECT_EQ(worker->GetWorkProgress(), -1.0f);
        EXPECT_EQ(keys, (std::vector<TutorialKey>{TutorialKey::WorkStarted, TutorialKey::WorkFinished}));
        State().tutorial.Stop();

        // With empty hands the boss takes the product into the primary hand, and the worker goes
        // back to idle with none.
        boss->SetHands("", "");
        EXPECT_TRUE(Visit("table01"));
        EXPECT_EQ(boss->GetPrimary(), "0300");
        EXPECT_EQ(worker->GetState(), WorkerState::Idle);
        EXPECT_EQ(worker->product, "");
    }
}

TEST_F(WorkerTest, BreaksDownAtZeroAndWorksOnWhereItStoodAfterAWash)
{
    // Tidiness 70 falling 10 a second reaches 0 after 7 s of the 10 s work.
    WorkerConfig& cook = State().workerConfigs.at("cook");
    // With overridden set, activation starts the worker at startTidiness, 70 here.
    cook.overridden = true;
    cook.startTidiness = 70.0f;
    for (int washSteps : {0, 32}) {
        SCOPED_TRACE(testing::Message() << "washed after " << washSteps << " steps");
        worker->Activate(true);
        // The breakdown clears this task flag.
        State().tasks.noBreakdown = true;
        EXPECT_EQ(worker->GetTidiness(), 70.0f);
        boss->SetHands("", "");
        ASSERT_TRUE(Visit("table01"));
        EXPECT_FLOAT_EQ(RunUntil(WorkerState::Broken, 0.125f, 20.0f), 7.0f);
        EXPECT_EQ(worker->GetTidiness(), 0.0f);
        EXPECT_FALSE(State().tasks.noBreakdown);
        // Waiting 0 or 32 steps (4 s) does not mend the worker; the brush does.
        Step(0.125f, washSteps);
        EXPECT_EQ(worker->GetState(), WorkerState::Broken);

        boss->SetHands(Product::kBrush, "");
        // Washing restores 100 and resumes where the work stopped: 7 of 10 s done leaves progress
        // 0.3 and 3 s to go.
        ASSERT_TRUE(Visit("table01"));
        EXPECT_EQ(worker->GetState(), WorkerState::Working);
        EXPECT_EQ(worker->GetTidiness(), 100.0f);
        EXPECT_NEAR(worker->GetWorkProgress(), 0.3f, 1e-5f);
        EXPECT_FLOAT_EQ(RunUntil(WorkerState::Ready, 0.125f, 20.0f), 3.0f);
        // Cleared so the next round's visit starts work instead of handing over the product.
        worker->product.clear();
    }
}

TEST_F(WorkerTest, TheTutorialHoldsRecoverySoilingAndWork)
{
    struct Case {
        TutorialAction locked;
        bool working;
        float tidiness;  // after 1 s
        float progress;
    };
    // Without locks, one second costs 10 tidiness and 0.1 progress. Each row locks one action and
    // unlocks the other two: locking the fall keeps 100, and locking work keeps progress at 1.
    // Locking recovery keeps an idle worker at 50, with progress -1.
    const Case cases[] = {
        {TutorialAction::TidinessFalls, true, 100.0f, 0.9f},
        {TutorialAction::WorkProgresses, true, 90.0f, 1.0f},
        {TutorialAction::TidinessRecovers, false, 50.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.locked));
        worker->Activate(true);
        if (!c.working)
            worker->ChangeTidiness(-50.0f);
        // The lock stays while the table waits for a key that never comes.
        TutorialTable table;
        TutorialStep lock;
        lock.key = TutorialKey::TrayUsed;
        lock.lockActions = {c.locked};
        for (const Case& other : cases)
            if (other.locked != c.locked)
                lock.unlockActions.push_back(other.locked);
        TutorialStep wait;
        wait.key = TutorialKey::DialogButton;
        table.steps = {lock, wait};
        State().tutorial.Run(&table);
        // Firing TrayUsed applies the lock step's locks.
        State().tutorial.ApplyRule(TutorialKey::TrayUsed);
        ASSERT_FALSE(State().tutorial.IsActionAllowed(c.locked));
        if (c.working)
            worker->SetState(WorkerState::Working);
        Step(0.125f, 8);
        EXPECT_FLOAT_EQ(worker->GetTidiness(), c.tidiness);
        EXPECT_NEAR(worker->GetWorkProgress(), c.progress, 1e-5f);
        State().tutorial.Stop();
    }
}

TEST_F(WorkerTest, AFreezeHoldsTheSoilingOnly)
{
    worker->frozen = true;
    ASSERT_TRUE(Visit("table01"));
    // Work still takes its 10 s under the freeze, but the tidiness does not fall.
    EXPECT_FLOAT_EQ(RunUntil(WorkerState::Ready, 0.125f, 20.0f), 10.0f);
    EXPECT_EQ(worker->GetTidiness(), 100.0f);
    // ChangeTidiness returns the resulting tidiness; a frozen worker ignores the loss.
    EXPECT_EQ(worker->ChangeTidiness(-30.0f), 100.0f);
    worker->frozen = false;
    EXPECT_EQ(worker->ChangeTidiness(-30.0f), 70.0f);
    // Ready, it tidies up 5 a second, frozen or not.
    worker->frozen = true;
    // Eight steps of 0.125 s make one second, so 70 rises to 75.
    Step(0.125f, 8);
    EXPECT_FLOAT_EQ(worker->GetTidiness(), 75.0f);
}

TEST(WorkerSoiling, DirtShowsAsTidinessFalls)
{
    const struct {
        float tidiness;
        std::uint32_t alpha;
    } cases[] = {{40.0f, 153}, {100.0f, 1}, {0.0f, 255}, {50.0f, 128}, {-5.0f, 255}, {NAN, 255}};
    // The alpha sits in the top byte over white and grows as tidiness falls: 153 at 40, 128 at 50,
    // 255 at or below 0 and for NaN, and still 1 rather than 0 at full tidiness.
    for (const auto& c : cases)
        EXPECT_EQ(KCWorker::SoilingTint(c.tidiness), c.alpha << 24 | 0x00FFFFFFu) << c.tidiness;
}

TEST_F(WorkerTest, TintsEveryDirtPartOfItsTable)
{
    const char* const dirt[] = {"soiling_table01", "soiling_floor02", "soiling_front01"};
    for (const char* name : dirt)
        EXPECT_EQ(At("table01")->FindPart(name)->GetTint(), KCWorker::SoilingTint(100.0f)) << name;
    // 100 - 60 leaves 40, tinted with alpha 153 as in the table above.
    worker->ChangeTidiness(-60.0f);
    for (const char* name : dirt)
        EXPECT_EQ(At("table01")->FindPart(name)->GetTint(), 153u << 24 | 0x00FFFFFFu) << name;
}

TEST_F(WorkerTest, TellsThePlayTraceWhatHappens)
{
    std::vector<std::string> lines;
    // The workers' and the heroine's own lines (the tutorial and the rush tell theirs too).
    State().trace = [&lines](const std::string& line) {
        if (line.rfind("tutorial", 0) != 0 && line.rfind("rush", 0) != 0)
            lines.push_back(line);
    };
    // At 20 a second, the cook breaks down 5 s into the work.
    State().workerConfigs.at("cook").tidinessDown = 20.0f;
    ASSERT_TRUE(Visit("table01"));
    RunUntil(WorkerState::Broken, 0.125f, 20.0f);
    // The brush works from the secondary hand too.
    boss->SetHands("", Product::kBrush);
    ASSERT_TRUE(Visit("table01"));
    RunUntil(WorkerState::Ready, 0.125f, 20.0f);
    ASSERT_TRUE(Visit("colamachine"));
    ASSERT_TRUE(Visit("trash_bin"));
    // In order: work, breakdown, both wash lines, ready with the product, the cola machine giving
    // 0500 and the heroine taking it, then the bin's use and the trashed product.
    const std::vector<std::string> expected = {"work worker01",   "broke worker01",        "washed worker01",
                                               "wash worker01",   "ready worker01 0300", "taken colamachine 0500",
                                               "take 0500 colamachine", "use trash_bin", "trash 0500"};
    EXPECT_EQ(lines, expected);
    // Cleared so the callback, which refers to the local lines, cannot run after the test returns.
    State().trace = nullptr;
}

// Which cooking pose follows the last is a look: it never spends a draw of the play's source, which decides who
// comes and what they order.
TEST_F(WorkerTest, TheCookingPoseIsALook)
{
    worker->SetState(WorkerState::Working);
    // Scripted cosmetic draws 0 to 4; with NoPlayDraws in scope, the pose choice is expected not
    // to draw from the play's source.
    enginetest::ScriptedRandom looks{{0, 1, 2, 3, 4}};
    enginetest::ScopedCosmeticRandomSource scoped{&looks};
    enginetest::NoPlayDraws noPlay;
    std::vector<std::string> poses;
    for (int i = 0; i < 5; ++i) {
        // Each SetState(Working) picks a pose; the five draws give the three processes between two
        // idles.
        worker->SetState(WorkerState::Working);
        poses.push_back(worker->GetCurrentAnim());
    }
    EXPECT_EQ(poses, (std::vector<std::string>{"cooking_idle", "cooking_process_01", "cooking_process_02",
                                               "cooking_process_03", "cooking_idle"}));
}

TEST_F(WorkerTest, AReadyWorkersTestChangesNothing)
{
    worker->SetState(WorkerState::Ready);
    // Tidiness 80, so any change by the visit would show.
    worker->ChangeTidiness(-20.0f);
    for (const auto& [primary, secondary] : {std::pair{"", ""}, std::pair{"0100", ""}, std::pair{"0102", "0405"}}) {
        SCOPED_TRACE(testing::Message() << primary << "/" << secondary);
        boss->SetHands(primary, secondary);
        SetRushCount(2);
        // Interact with true only asks, so state, product, tidiness, hands and rush count all stay
        // as they were.
        At("table01")->Interact(boss, true);
        EXPECT_EQ(worker->GetState(), WorkerState::Ready);
        EXPECT_EQ(worker->product, "0300");
        EXPECT_EQ(worker->GetTidiness(), 80.0f);
        EXPECT_EQ(boss->GetPrimary(), primary);
        EXPECT_EQ(boss->GetSecondary(), secondary);
        EXPECT_EQ(RushCount(), 2);
    }
}

TEST_F(WorkerTest, AnswersItsIndicators)
{
    struct Case {
        WorkerState state;
        bool active;
        bool busy;
        const char* text;  // null: none
        const char* icon;
    };
    // An idle worker is inactive, gives no text and leaves the icon string untouched while still
    // returning true. Working and broken workers are busy. A ready worker is active but not busy
    // and gives the product type soup as text. The value is the tidiness, and the product is the
    // configured 0300.
    const Case cases[] = {
        {WorkerState::Idle, false, false, nullptr, "unchanged"},
        {WorkerState::Working, true, true, "working", "worker"},
        {WorkerState::Broken, true, true, "broken", "broken"},
        {WorkerState::Ready, true, false, "soup", "worker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        worker->Activate(true);
        // Broken is reached through Working, so the worker is put to work first.
        if (c.state == WorkerState::Working || c.state == WorkerState::Broken)
            worker->SetState(WorkerState::Working);
        worker->SetState(c.state);
        ASSERT_EQ(worker->GetState(), c.state);
        EXPECT_EQ(worker->IsActive(), c.active);
        EXPECT_EQ(worker->IsBusy(), c.busy);
        EXPECT_FALSE(worker->IsAlert());
        std::string text = "unchanged";
        EXPECT_EQ(worker->GetText(&text), c.text != nullptr);
        EXPECT_EQ(text, c.text ? c.text : "unchanged");
        std::string icon = "unchanged";
        EXPECT_TRUE(worker->GetIcon(&icon));
        EXPECT_EQ(icon, c.icon);
        float value = -1.0f;
        EXPECT_TRUE(worker->GetValue(&value));
        EXPECT_EQ(value, 100.0f);
        std::string made;
        EXPECT_TRUE(worker->GetProduct(&made));
        EXPECT_EQ(made, "0300");
    }
}

TEST_F(WorkerTest, TheCleanBonusCleansEveryPlacedWorker)
{
    worker->SetState(WorkerState::Working);
    worker->ChangeTidiness(-100.0f);
    worker->SetState(WorkerState::Broken);
    // With 2 as the second argument nothing changes; with 1 the broken worker gains 30 and goes
    // back to Working.
    ChangeAllWorkersTidiness(State(), 2, 30.0f);
    EXPECT_EQ(worker->GetTidiness(), 0.0f);
    EXPECT_EQ(worker->GetState(), WorkerState::Broken);
    ChangeAllWorkersTidiness(State(), 1, 30.0f);
    EXPECT_EQ(worker->GetTidiness(), 30.0f);
    EXPECT_EQ(worker->GetState(), WorkerState::Working);
}

TEST_F(WorkerTest, RegistersItselfForTheLevel)
{
    EXPECT_EQ(FindWorker(State(), "worker01"), worker);
    EXPECT_EQ(State().workerConfigs.at("cook").worker, worker);
    EXPECT_EQ(worker->GetTable(), At("table01"));
    // Destroying the items removes the worker from the lookup and from its config.
    World().DestroyItems();
    EXPECT_EQ(FindWorker(State(), "worker01"), nullptr);
    EXPECT_EQ(State().workerConfigs.at("cook").worker, nullptr);
}

// The level dresses the worker in a skin the configuration does not know.
class WorkerWithoutConfig : public HeroineFixture {
protected:
    // Same fixture with a level whose worker wears skin stranger, which no config names.
    WorkerWithoutConfig()
        : HeroineFixture(heroinetest::kHeroineConfig, R"(<level><objects>
            <object name="boss"/><object name="worker01" skin="stranger"/><object name="table01"/>
          </objects></level>)")
    {
    }
};

TEST_F(WorkerWithoutConfig, WorksWithADefaultConfig)
{
    EXPECT_EQ(worker->GetConfig(), nullptr);
    EXPECT_EQ(worker->GetWorkTime(), 0.0f);
    ASSERT_TRUE(Visit("table01"));
    ASSERT_EQ(worker->GetState(), WorkerState::Working);
    // With a work time of 0, progress is 0 rather than NaN, and one step finishes the work with
    // the tidiness still at 100.
    const float progress = worker->GetWorkProgress();
    EXPECT_FALSE(std::isnan(progress));
    EXPECT_EQ(progress, 0.0f);
    Step(0.125f);
    EXPECT_EQ(worker->GetState(), WorkerState::Ready);
    EXPECT_EQ(worker->GetTidiness(), 100.0f);
}

}  // namespace
