#include "board/level/kc_board_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/paths/kc_path_walker.h"
#include "board/world/engine_board_services.h"
#include "board/world/silent_board_services.h"
#include "tests/board/level/board_test_support.h"
#include "tests/engine/app/engine_on_fakes.h"

namespace kc_board_game_test {

namespace {

using boardtest::ContentFolder;
using boardtest::TestBoard;

// Two overlapping clickable items (the later name wins), a plain item that waits for a stage, and a walker's
// graph with the counter's stand point.
constexpr const char* kScene = R"(<root>
  <objects>
    <object class="pickable" name="counter" pos_x="100" pos_y="100" rgn="0 0 300 0 300 300 0 300">
      <point owner="boss" direction="t" offs_x="10" offs_y="20"/>
    </object>
    <object class="pickable" name="table" rgn="100 100 200 100 200 200 100 200"/>
    <object class="pickable" name="shelf" rgn="500 500 600 500 600 600 500 600"/>
    <object class="item" name="plant"/>
    <object class="Item" name="ghost"/>
  </objects>
  <graphs><graph name="boss"><points><point name="door" x="0" y="0"/><point name="mid" x="50" y="0"/></points>
    <edges><edge p1="door" p2="mid"/></edges></graph></graphs>
</root>)";

constexpr const char* kCareer = R"(<level doc="scenes/cafe.xml" onfinish_comix="outro">
  <objects><object name="counter"/><object name="table"/><object name="shelf" stop="1"/>
    <group><object name="plant" skin="2"/></group><object name="plant" skin="9"/></objects>
  <events_queue>
    <time_point time="0" type="client" person1="a"/><time_point time="0" type="client" person1="b"/>
    <time_point time="0" type="family" person1="c"/>
  </events_queue>
</level>)";

constexpr const char* kSurvival = R"(<level doc="scenes/cafe.xml">
  <objects><object name="counter"/><object name="table"/><object name="shelf" stop="1"/><object name="plant" stop="1"/></objects>
  <stages><stage num="2"><object name="shelf"/><object name="nobody"/></stage><stage num="4"><object name="plant"/></stage></stages>
  <events_queue><templates/><stages><stage points="100"/><stage points="250"/><stage points="450"/></stages></events_queue>
</level>)";

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content_.Write("scenes/cafe.xml", kScene);
        content_.Write("cfg/l001.xml", kCareer);
        content_.Write("cfg/l002.xml", R"(<level doc="scenes/cafe.xml"/>)");
        content_.Write("cfg/e002.xml", kSurvival);
    }
    void TearDown() override
    {
        board_.Shutdown();
    }

    // Steps the board n times.
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            board_.Update();
    }

    ContentFolder content_;
    TestBoard board_;
};

TEST_F(BoardTest, ChapterAndLevelFileFollowTheModeAndNumber)
{
    const struct {
        int level;
        bool survival;
        int chapter;
        const char* path;
    } cases[] = {{7, false, 1, "cfg/l007.xml"}, {15, false, 1, "cfg/l015.xml"}, {16, false, 2, "cfg/l016.xml"},
                 {35, false, 2, "cfg/l035.xml"}, {36, false, 3, "cfg/l036.xml"}, {59, false, 3, "cfg/l059.xml"},
                 {2, true, 2, "cfg/e002.xml"},
                 // Outside the career: a level of one's own by its hundreds, any other number the nearest café.
                 {150, false, 1, "cfg/l150.xml"}, {250, false, 2, "cfg/l250.xml"}, {300, false, 3, "cfg/l300.xml"},
                 {0, false, 1, "cfg/l000.xml"}, {60, false, 3, "cfg/l060.xml"}};
    for (const auto& c : cases) {
        EXPECT_EQ(KCBoard_Game::ChapterOf(c.level, c.survival), c.chapter) << c.level;
        EXPECT_EQ(KCBoard_Game::LevelFilePath(c.level, c.survival), c.path);
    }
}

TEST_F(BoardTest, LoadsItemsPlacementsWalkersAndEvents)
{
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    EXPECT_TRUE(board_.IsPlaying());
    EXPECT_TRUE(board_.visible);
    EXPECT_EQ(board_.GetLevel(), 1);
    EXPECT_EQ(board_.GetFinishCutscene(), "outro");
    EXPECT_EQ(board_.World().Items().size(), 4u);  // "Item" is no class
    KCItem* plant = board_.World().FindItem("plant");
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetSkin(), "2");  // the first placement in document order, at any depth
    KCItem* shelf = board_.World().FindItem("shelf");
    EXPECT_FALSE(shelf->IsPlaced());
    EXPECT_FALSE(shelf->IsVisible());
    EXPECT_TRUE(board_.World().FindItem("counter")->IsVisible());

    // The counter's stand point joins the walker's graph at the item's position plus its offset.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(board_.World().FindWalker("boss")->GetPointPosition("counter", x, y));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 120);
    EXPECT_TRUE(board_.World().FindWalker("boss")->GetPointPosition("mid", x, y));

    // The next level has no finish cutscene: the name does not linger.
    ASSERT_TRUE(board_.LoadLevelNow(2, false, false));
    EXPECT_EQ(board_.GetFinishCutscene(), "");
}

TEST_F(BoardTest, AMissingLevelLeavesTheBoardIdle)
{
    content_.Write("cfg/l003.xml", R"(<level/>)");
    content_.Write("cfg/l004.xml", R"(<level doc="scenes/none.xml"/>)");
    content_.Write("cfg/l005.xml", R"(<root doc="scenes/cafe.xml"/>)");
    for (int level : {3, 4, 5, 42}) {
        board_.trace.clear();
        EXPECT_FALSE(board_.LoadLevelNow(level, false, false)) << level;
        EXPECT_EQ(board_.trace, std::vector<std::string>{"OnLevelLoadFailed"});
        EXPECT_EQ(board_.GetLevel(), 0);
        EXPECT_FALSE(board_.IsPlaying());
        EXPECT_FALSE(board_.IsLevelLoading());
        EXPECT_TRUE(board_.World().Items().empty());
    }
}

// A scene or level with far more than a café can show loads with what a café can show, and says which file
// went over which bound.
TEST_F(BoardTest, AnOversizedSceneOrLevelIsHeldToWhatACafeCanShow)
{
    std::string objects, placements, arrivals;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "stool" + std::to_string(i);
        objects += "<object class=\"pickable\" name=\"" + name + "\"/>";
        placements += "<object name=\"" + name + "\"/>";
    }
    for (int i = 0; i < 2100; ++i)
        arrivals += "<time_point time=\"" + std::to_string(i) + "\" type=\"client\" person1=\"a\"/>";
    content_.Write("scenes/big.xml", "<root><objects>" + objects + "</objects></root>");
    content_.Write("cfg/l009.xml", "<level doc=\"scenes/big.xml\"><objects>" + placements +
                                       "</objects><events_queue>" + arrivals + "</events_queue></level>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(board_.LoadLevelNow(9, false, false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(board_.World().Items().size(), 256u);
    EXPECT_NE(board_.World().FindItem("stool255"), nullptr);
    EXPECT_EQ(board_.World().FindItem("stool256"), nullptr);
    EXPECT_EQ(board_.GetEventQueue().GetArrivalCount(KCEventQueue::kClient), 2048u);
    EXPECT_NE(log.find("file scenes/big.xml: more than 256 objects: the last 44 are left out"), std::string::npos)
        << log;
    EXPECT_NE(log.find("file cfg/l009.xml: more than 256 objects"), std::string::npos) << log;
    EXPECT_NE(log.find("file cfg/l009.xml: more than 2048 arrivals: the last 52 are left out"), std::string::npos)
        << log;
}

// Every list a scene's items or a level's café data keep is held too, each with a line naming its file.
TEST_F(BoardTest, EveryListOfASceneOrLevelIsHeld)
{
    const auto repeat = [](int count, const std::string& element) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<" + element + std::to_string(i) + "\"/>";
        return text;
    };
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<group><object name=\"n" + std::to_string(i) + "\"/></group>";
    content_.Write("scenes/many.xml",
                   "<root><objects><object class=\"pickable\" name=\"table\" rgn=\"0 0 9 0 9 9\">" +
                       repeat(1030, "select_block pair_item=\"p") + repeat(1030, "picks pick=\"k") +
                       repeat(1030, "point owner=\"boss\" direction=\"d") + "<part name=\"top\">" +
                       repeat(4100, "exchange_skin from=\"f") + "</part></object></objects></root>");
    content_.Write("cfg/l010.xml", "<level doc=\"scenes/many.xml\"><objects><object name=\"table\"/>" + nested +
                                       "</objects><override_workers>" + repeat(260, "worker name=\"w") +
                                       "</override_workers><override_clients>" + repeat(260, "client name=\"c") +
                                       "</override_clients><override_clients_hard>" + repeat(260, "client name=\"h") +
                                       "</override_clients_hard><stages><stage num=\"1\">" +
                                       repeat(1030, "object name=\"s") + "</stage></stages><graphs><graph " +
                                       "name=\"boss\"><points>" + repeat(2100, "point name=\"g") +
                                       "</points></graph></graphs></level>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(board_.LoadLevelNow(10, false, false));
    const std::string log = testing::internal::GetCapturedStderr();
    const char* const lines[] = {
        "file scenes/many.xml: more than 1024 pair blocks: the last 6 are left out",
        "file scenes/many.xml: more than 1024 pick links: the last 6 are left out",
        "file scenes/many.xml: more than 1024 stand points: the last 6 are left out",
        "file scenes/many.xml: more than 4096 skin exchanges: the last 4 are left out",
        "file cfg/l010.xml: more than 256 objects: the last 45 are left out",
        "file cfg/l010.xml: more than 1024 stage objects: the last 6 are left out",
        "file cfg/l010.xml: more than 256 worker overrides: the last 4 are left out",
        "file cfg/l010.xml: more than 256 client overrides: the last 4 are left out",
        "file cfg/l010.xml: more than 256 hard client overrides: the last 4 are left out",
        "file cfg/l010.xml: more than 2048 points: the last 52 are left out",
    };
    for (const char* line : lines)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(board_.World().FindItem("table"), nullptr);
}

TEST_F(BoardTest, TheLoaderThreadHandsTheLevelOver)
{
    board_.StartLevel(1, false, false);
    EXPECT_TRUE(board_.IsLevelLoading());
    EXPECT_FALSE(board_.visible);
    board_.WaitForLoader();
    ASSERT_TRUE(board_.IsLoaderDone());
    board_.OnLevelLoaded();
    EXPECT_TRUE(board_.IsPlaying());
    EXPECT_FALSE(board_.IsLevelLoading());
    // Starting the next level while this one runs stops it here first.
    board_.trace.clear();
    board_.StartLevel(2, false, false);
    EXPECT_EQ(board_.trace.front(), "OnLevelStopped");
    board_.WaitForLoader();
    board_.OnLevelLoaded();
    EXPECT_EQ(board_.GetLevel(), 2);
}

// What a load makes ready as its load screen shows (the pictures its briefing opens with) reads the level coming,
// before the loader has read anything of it.
TEST_F(BoardTest, TheBoardNamesTheLevelComingAsItsLoadStarts)
{
    board_.StartLevel(2, false, false);
    board_.WaitForLoader();
    board_.OnLevelLoaded();
    board_.StartLevel(1, true, false);
    board_.WaitForLoader();
    board_.OnLevelLoaded();
    EXPECT_EQ(board_.loadStarts, (std::vector<std::string>{"2", "1 survival"}));
}

TEST_F(BoardTest, TheLevelDataIsUnloadedOncePerLevelChangeOnTheMainThread)
{
    const std::thread::id main = std::this_thread::get_id();
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    EXPECT_EQ(board_.unloadThreads, std::vector<std::thread::id>{main});
    board_.StartLevel(2, false, false);
    board_.WaitForLoader();
    board_.OnLevelLoaded();
    ASSERT_EQ(board_.GetLevel(), 2);
    EXPECT_EQ(board_.unloadThreads, (std::vector<std::thread::id>{main, main}));
}

// The level loader runs as the application's background load, apart from the start-up loader, whose flags the
// engine's teardown and the main loop read.
TEST(BoardLevelLoad, ALevelLoadIsABackgroundLoadOfItsOwn)
{
    ContentFolder content;
    content.Write("scenes/cafe.xml", kScene);
    content.Write("cfg/l002.xml", R"(<level doc="scenes/cafe.xml"/>)");
    enginetest::EngineOnFakes fakes;
    auto engine = fakes.MakeEngine(".");
    engine->mLoadingThreadDone.store(true);  // start-up loading is over
    EngineBoardServices services(*engine);
    {
        TestBoard board;
        board.World().SetServices(&services);
        engine->SetLevelLoadTarget(&board);
        board.StartLevel(2, false, false);
        EXPECT_TRUE(engine->IsBackgroundLoadRunning());
        EXPECT_TRUE(engine->mLoadingThreadDone.load());
        EXPECT_FALSE(engine->mLoadingThreadRunning.load());
        board.WaitForLoader();
        EXPECT_TRUE(board.IsLevelLoadDone());
        board.OnLevelLoaded();
        EXPECT_TRUE(board.IsPlaying());
        EXPECT_FALSE(engine->IsBackgroundLoadRunning());
        EXPECT_TRUE(engine->mLoadingThreadDone.load());

        // A load that nobody takes up ends with the board.
        board.StartLevel(2, false, false);
        board.WaitForLoader();
        engine->SetLevelLoadTarget(nullptr);
        board.Shutdown();
    }
    EXPECT_FALSE(engine->IsBackgroundLoadRunning());
}

// The engine's load screen, told into the board's trace.
class LoadScreenEngine : public KCEngine {
public:
    using KCEngine::KCEngine;
    void HideLoadScreen() override
    {
        if (board)
            board->trace.push_back("HideLoadScreen");
    }
    TestBoard* board = nullptr;
};

// The day starts while the load screen still shows (what it shows is first drawn behind it); a load that failed
// takes the load screen away before it is told.
TEST(BoardLevelLoad, TheDayStartsBeforeTheLoadScreenHides)
{
    ContentFolder content;
    content.Write("scenes/cafe.xml", kScene);
    content.Write("cfg/l002.xml", R"(<level doc="scenes/cafe.xml"/>)");
    content.Write("cfg/l003.xml", R"(<level/>)");
    enginetest::EngineOnFakes fakes;
    auto engine = fakes.MakeEngine<LoadScreenEngine>(".");
    engine->mLoadingThreadDone.store(true);
    EngineBoardServices services(*engine);
    TestBoard board;
    board.World().SetServices(&services);
    engine->board = &board;
    engine->SetLevelLoadTarget(&board);
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {2, {"OnLevelStart", "HideLoadScreen"}},
        {3, {"HideLoadScreen", "OnLevelLoadFailed"}},
    };
    for (const auto& [level, expected] : cases) {
        board.StartLevel(level, false, false);
        board.WaitForLoader();
        board.trace.clear();
        board.OnLevelLoaded();
        EXPECT_EQ(board.trace, expected) << level;
    }
    engine->SetLevelLoadTarget(nullptr);
    board.Shutdown();
}

TEST_F(BoardTest, TheLevelEndsAfterTwoSecondsOfPlayEvenWithPausesBetween)
{
    // The game clock adds up 10 ms steps in single precision, which reaches 2 s one step late: 200 or 201 steps
    // of play after the end test, and the same with any number of paused updates in between.
    std::vector<int> endSteps;
    for (bool pauses : {false, true}) {
        ASSERT_TRUE(board_.LoadLevelNow(2, false, false));
        board_.trace.clear();
        board_.playableSteps = 0;
        Step(37);
        board_.levelOver = true;
        Step(1);
        ASSERT_EQ(board_.trace, std::vector<std::string>{"ShowLevelResult@38"});
        for (int i = 0; i < 10 && pauses; ++i) {
            Step(13);
            board_.Pause();
            Step(50);
            board_.Resume();
        }
        while (board_.IsPlaying() && board_.playableSteps < 1000)
            Step(1);
        const auto end = std::find_if(board_.trace.begin(), board_.trace.end(),
                                      [](const std::string& line) { return line.starts_with("OnLevelEnd@"); });
        ASSERT_NE(end, board_.trace.end());
        EXPECT_EQ(std::count(board_.trace.begin(), board_.trace.end(), "ShowLevelResult@38"), 1);
        EXPECT_EQ(*(end - 1), "OnLevelStopped");
        endSteps.push_back(std::stoi(end->substr(11)));
        board_.levelOver = false;
    }
    EXPECT_GE(endSteps[0], 38 + 200);
    EXPECT_LE(endSteps[0], 38 + 201);
    EXPECT_EQ(endSteps[1], endSteps[0]);
}

TEST_F(BoardTest, PausesNestAndAStrayResumeIsIgnored)
{
    ASSERT_TRUE(board_.LoadLevelNow(2, false, false));
    board_.trace.clear();
    board_.Resume();  // without a pause
    board_.Pause();
    board_.Pause();
    board_.Resume();
    EXPECT_FALSE(board_.CanPlay());
    board_.Resume();
    EXPECT_TRUE(board_.CanPlay());
    EXPECT_EQ(board_.trace, (std::vector<std::string>{"OnPause", "OnResume"}));
}

// What the board asks of the engine, written down in the engine's place; the window's state is the test's.
class RecordingServices : public SilentBoardServices {
public:
    void PlaySound(const std::string& name) override { calls.push_back("sound " + name); }
    void PauseSoundGroup(const std::string& group) override { calls.push_back("pause " + group); }
    void ResumeSoundGroup(const std::string& group) override { calls.push_back("resume " + group); }
    void SetTextInt(const std::string& name, int value) override
    {
        calls.push_back(name + "=" + std::to_string(value));
    }
    void SetCursor(const std::string& name) override { calls.push_back("cursor " + name); }
    void ResetParticles() override { calls.push_back("particles reset"); }
    void TakeFocus(Plix::Widget*) override { calls.push_back("focus"); }
    void LoadWorkDone() override { calls.push_back("load work done"); }
    void EndBackgroundLoad() override { calls.push_back("load ended"); }
    void HideLoadScreen() override { calls.push_back("load screen hidden"); }
    void ReturnLevelMemory() override { calls.push_back("level memory returned"); }
    bool IsActive() const override { return active; }
    bool IsQuestionOpen() const override { return question; }

    std::vector<std::string> calls;
    bool active = true;
    bool question = false;
};

class BoardServicesTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        board_.World().SetServices(&services_);
    }
    void TearDown() override
    {
        BoardTest::TearDown();
        board_.World().SetServices(nullptr);
    }

    RecordingServices services_;
};

// The board reaches the engine only through its world's services: no application is needed, and the window and a
// question dialog hold play as the services say.
TEST_F(BoardServicesTest, TheBoardAsksTheEngineThroughItsWorldsServices)
{
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"load work done", "load ended", "particles reset",
                                                         "money=0", "focus", "load screen hidden"}));

    services_.calls.clear();
    board_.Pause();
    board_.Resume();
    board_.UpdateHover(150, 150);
    board_.OnMouseButtonDown(150, 150, 0, 1);
    board_.UpdateHover(900, 700);
    board_.AddMoney(5);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"pause game", "resume game", "cursor active", "sound click",
                                                         "cursor normal", "money=5"}));

    const struct {
        bool active;
        bool question;
        bool canPlay;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        services_.active = c.active;
        services_.question = c.question;
        EXPECT_EQ(board_.CanPlay(), c.canPlay) << c.active << c.question;
    }

    // A level left for good gives back what it freed.
    services_.calls.clear();
    board_.LeaveLevel();
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"level memory returned"}));
}

TEST_F(BoardTest, MoneyAndSurvivalDays)
{
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    EXPECT_EQ(board_.checkGoals, 1);  // the level start publishes the money too
    board_.AddMoney(300);
    EXPECT_EQ(board_.AddMoney(-500), 0);
    EXPECT_EQ(board_.checkGoals, 3);

    ASSERT_TRUE(board_.LoadLevelNow(2, true, false));
    board_.trace.clear();
    // 300 passes the targets of 100 and 250 at once: one day per payment.
    board_.AddMoney(300);
    EXPECT_EQ(board_.GetDay(), 2);
    EXPECT_EQ(board_.GetEventQueue().GetDayTarget(), 250);
    KCItem* shelf = board_.World().FindItem("shelf");
    EXPECT_TRUE(shelf->IsPlaced());  // the day-2 stage opened without the unknown name
    EXPECT_TRUE(shelf->IsVisible());
    EXPECT_EQ(board_.AddMoney(-500), 300);  // no loss in survival, and the next day comes
    EXPECT_EQ(board_.GetDay(), 3);
    EXPECT_FALSE(board_.StagesRemain());  // day 3 opened no stage
    EXPECT_FALSE(board_.World().FindItem("plant")->IsPlaced());
    EXPECT_FLOAT_EQ(board_.GetLevelProgress(), 0);
    board_.AddMoney(200);
    EXPECT_EQ(board_.GetDay(), 4);
    EXPECT_TRUE(board_.World().FindItem("plant")->IsPlaced());
    EXPECT_EQ(board_.trace,
              (std::vector<std::string>{"OnSurvivalDayDone 2", "OnSurvivalDayDone 3", "OnSurvivalDayDone 4"}));
}

TEST_F(BoardTest, HoverTakesTheGreatestNameAndPicksQueueUntilTheUpdate)
{
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    board_.trace.clear();
    board_.UpdateHover(150, 150);  // inside the counter and the table
    ASSERT_EQ(board_.GetHoveredItem(), board_.World().FindPickItem("table"));
    EXPECT_TRUE(board_.World().FindItem("table")->IsHovered());
    EXPECT_FALSE(board_.World().FindItem("counter")->IsHovered());
    board_.OnMouseButtonDown(150, 150, 0, 1);
    board_.OnMouseButtonDown(150, 150, 0, 2);
    EXPECT_EQ(board_.GetPickQueue().size(), 2u);
    EXPECT_EQ(board_.World().FindPickItem("table")->GetPickCount(), 2);

    // A right click while paused leaves the queue.
    board_.Pause();
    board_.OnMouseButtonDown(150, 150, 1, 1);
    EXPECT_EQ(board_.GetPickQueue().size(), 2u);
    board_.Resume();
    Step(1);
    EXPECT_EQ(board_.trace, (std::vector<std::string>{"OnPause", "OnResume", "OnPick table", "OnPick table"}));

    // A click outside the hovered item, or on a hidden item, queues nothing.
    board_.OnMouseButtonDown(450, 150, 0, 1);
    board_.World().FindItem("table")->SetVisible(false);
    board_.OnMouseButtonDown(150, 150, 0, 1);
    EXPECT_TRUE(board_.GetPickQueue().empty());
    board_.UpdateHover(150, 150);
    EXPECT_EQ(board_.GetHoveredItem(), board_.World().FindPickItem("counter"));
    board_.UpdateHover(550, 550);  // the shelf waits for its stage
    EXPECT_EQ(board_.GetHoveredItem(), nullptr);
}

TEST_F(BoardTest, CareerSpawnsAtMostOneArrivalOfEachKindPerUpdate)
{
    ASSERT_TRUE(board_.LoadLevelNow(1, false, false));
    board_.acceptClients = false;
    Step(2);
    EXPECT_TRUE(board_.spawned.empty());
    EXPECT_NE(board_.GetEventQueue().PeekDue(KCEventQueue::kClient), nullptr);  // still due
    board_.acceptClients = true;
    Step(1);
    ASSERT_EQ(board_.spawned.size(), 2u);
    EXPECT_EQ(board_.spawned[0]->persons[0], "a");
    EXPECT_EQ(board_.spawned[1]->persons[0], "c");
    Step(1);
    ASSERT_EQ(board_.spawned.size(), 3u);
    EXPECT_EQ(board_.spawned[2]->persons[0], "b");
}

// The tutorial's hold on every action stops the arrivals' clock (and, through the game clock, the pausable
// deadlines), while the board goes on updating.
TEST_F(BoardTest, ArrivalsWaitWhileTheTutorialLocksEveryAction)
{
    content_.Write("cfg/l006.xml", R"(<level doc="scenes/cafe.xml">
      <events_queue><time_point time="1" type="client" person1="late"/></events_queue></level>)");
    std::vector<int> asked;
    bool locked = true;
    board_.World().SetActionGate([&](int action) {
        asked.push_back(action);
        return !locked;
    });
    ASSERT_TRUE(board_.LoadLevelNow(6, false, false));
    Deadline held(board_.World().Clock(), true);
    held.Start(0.5f);
    Step(200);
    EXPECT_TRUE(board_.spawned.empty());
    EXPECT_EQ(board_.GetEventQueue().GetClock(), 0.0f);
    EXPECT_NEAR(held.Remaining(), 0.5f, 1e-4f);  // up to the float rounding of 200 steps
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int action) { return action == BoardWorld::kEveryAction; }));
    locked = false;
    Step(101);
    ASSERT_EQ(board_.spawned.size(), 1u);
    EXPECT_EQ(board_.spawned[0]->persons[0], "late");
    EXPECT_FALSE(held.IsPending());
    board_.World().SetActionGate({});
}

}  // namespace

}  // namespace kc_board_game_test
