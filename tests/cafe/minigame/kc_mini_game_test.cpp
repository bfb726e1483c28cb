#include "cafe/minigame/kc_mini_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cafe/tutorial/tutorial_controller.h"
#include "framework/widgets/widget_manager.h"
#include "tests/cafe/minigame/minigame_fixture.h"

namespace minigametest {
namespace {

using Types = std::vector<int>;

// partparams: the weights are normalised to a sum of 1 (none at all below 0.01); values out of range and a
// missing element read as 0.
TEST_F(MiniGameTest, LoadsWeightsAndSpeedHeldToRange)
{
    const struct {
        const char* attributes;
        std::array<float, 5> weights;
        float speed;
    } cases[] = {
        {R"(bonus_coin="1" bonus_happy="3" speed="250")", {0.25f, 0.75f, 0, 0, 0}, 250.0f},
        {R"(bonus_clean="2" bonus_speed="2" bonus_ice="4")", {0, 0, 0.25f, 0.25f, 0.5f}, 0.0f},
        {R"(bonus_coin="0.005" bonus_ice="0.004" speed="10")", {0, 0, 0, 0, 0}, 10.0f},
        {R"(bonus_coin="-5" bonus_clean="nan" bonus_ice="2" speed="-3")", {0, 0, 0, 0, 1}, 0.0f},
        {R"(bonus_coin="300000000000000000000000000000000000000" bonus_happy="300000000000000000000000000000000000000")"
         R"( speed="1000000")",
         {0.5f, 0.5f, 0, 0, 0}, 0.0f},
        {R"(bonus_coin="10000000000000000000000000000000000000000" speed="nan")", {0, 0, 0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        LoadParams(c.attributes);
        for (int type = 0; type < KCMiniGame::kTypes; ++type)
            EXPECT_FLOAT_EQ(game->GetWeights()[type], c.weights[type]) << type;
        EXPECT_EQ(game->GetSpeed(), c.speed);
    }
    LoadParams(R"(bonus_coin="1" speed="10")");
    level = enginetest::ParseXml("<level/>");
    game->LoadPartParams(XmlSelectNode(level->Node(), "level"));
    EXPECT_EQ(game->GetSpeed(), 10.0f) << "the row keeps its speed until the next level starts";
    game->StartLevel();
    EXPECT_EQ(game->GetWeights(), (std::array<float, 5>{}));
    EXPECT_EQ(game->GetSpeed(), 0.0f);
    LoadParams(R"(speed="10")");
    game->LoadPartParams(XmlNode());
    game->StartLevel();
    EXPECT_EQ(game->GetSpeed(), 0.0f);
}

// A piece takes the pictures of its type: the piece on every layer of its button, the second picture on the
// "over" layer, the effect picture on its effect element. Non-clickable pieces wait disabled.
TEST_F(MiniGameTest, APieceShowsThePicturesOfItsType)
{
    LoadParams(R"(bonus_coin="1" speed="100")");
    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    KCCandyWidget* button = game->GetPieceButton(0);
    EXPECT_EQ(Shows(button, KCButton::kLayerNormal), Picture("bonus0300"));
    EXPECT_EQ(Shows(button, KCButton::kLayerDisabled), Picture("bonus0300"));
    EXPECT_EQ(Shows(button, KCButton::kLayerOver), Picture("bonus0300_s"));
    EXPECT_EQ(Shows(game->FindChild("effect_elem01")), Picture("bonus0300_e"));
    EXPECT_TRUE(button->visible);
    EXPECT_TRUE(button->disabled);
    EXPECT_EQ(button->x, 1024);
    EXPECT_EQ(button->y, KCMiniGame::kRowY);
    EXPECT_EQ(trace, (std::vector<std::string>{"minigame add clean"}));
    EXPECT_FALSE(game->AddPieceOfType(5, true, false));
    EXPECT_FALSE(game->AddPieceOfType(-1, true, false));
    EXPECT_EQ(game->GetPieceCount(), 1);
}

// Activation holds the fifteen pictures loaded; deactivation lets them go.
TEST_F(MiniGameTest, ActivationLocksThePicturesOfEveryType)
{
    LoadParams(R"(bonus_coin="1")");
    std::vector<int> before;
    for (const char* id : {"bonus0100", "bonus0300_s", "bonus0500_e"})
        before.push_back(Picture(id)->GetLockCount());
    game->Activate();
    int i = 0;
    for (const char* id : {"bonus0100", "bonus0300_s", "bonus0500_e"})
        EXPECT_EQ(Picture(id)->GetLockCount(), before[i++] + 1) << id;
    game->Deactivate();
    i = 0;
    for (const char* id : {"bonus0100", "bonus0300_s", "bonus0500_e"})
        EXPECT_EQ(Picture(id)->GetLockCount(), before[i++]) << id;
}

// Pieces slide left at the speed until each touches the one before it (the first the left edge), never passing
// its place; one that came back at the left end slides right into place.
TEST_F(MiniGameTest, PiecesSlideLeftUntilTheyTouch)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    ASSERT_TRUE(game->AddPieceOfType(kCoin, true, false));
    Step();
    EXPECT_FLOAT_EQ(game->GetPieceX(0), 1014.0f);
    EXPECT_EQ(game->GetPieceButton(0)->x, 1014);
    Settle();
    EXPECT_EQ(game->GetPieceX(0), 17.0f);  // 1007 pixels in steps of 10: the last one stops short

    for (int type : {kHappy, kCoin, kHappy})
        ASSERT_TRUE(game->AddPieceOfType(type, true, false));
    Settle();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->GetPieceX(i), 17.0f + 50.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(game->GetPieceButton(i)->x, 17 + 50 * i);
        EXPECT_EQ(game->GetPieceButton(i)->y, KCMiniGame::kRowY);
    }

    ASSERT_TRUE(game->AddPieceOfType(kClean, true, true));
    EXPECT_EQ(game->GetRowTypes(), (Types{kClean, kCoin, kHappy, kCoin, kHappy}));
    Step();
    EXPECT_EQ(game->GetPieceX(0), 10.0f);
    EXPECT_EQ(game->GetPieceX(1), 27.0f);  // making room, toward the new piece's right edge
    Settle();
    EXPECT_TRUE(AtRest());
}

// The row [coin, clean, clean, happy, clean, coin]: the happy piece clicked out, the last clean closes up, and
// once it rests (not while it moves) the three cleans are consumed once, for a clean bonus of factor 1.
TEST_F(MiniGameTest, ARunOfThreeAtRestIsConsumedOnce)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Row({kCoin, kClean, kClean, kHappy, kClean, kCoin});
    trace.clear();
    KCCandyWidget* cleanButtons[3] = {game->GetPieceButton(1), game->GetPieceButton(2), game->GetPieceButton(4)};

    Click(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"minigame click happy"}));
    EXPECT_EQ(PlayedSounds("minigame_hit"), 1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kCoin, kClean, kClean, kClean, kCoin}));
    while (game->GetPieceX(3) != 167.0f) {
        Step();
        EXPECT_EQ(Traced("minigame run clean 3"), 0);
        ASSERT_EQ(game->GetPieceCount(), 5);
    }
    Step();  // the step that brought it home still counted it as moving
    EXPECT_EQ(Traced("minigame run clean 3"), 1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kCoin, kCoin}));
    for (KCCandyWidget* button : cleanButtons)
        EXPECT_FALSE(button->visible);
    EXPECT_EQ(game->GetFlyGroupCount(), 0u);  // the level asks for no clean runs
    Settle();
    Step(20);
    EXPECT_EQ(Traced("minigame run clean 3"), 1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kCoin, kCoin}));
}

// A third equal piece still sliding in makes no run; the run comes once it rests, its length counted among the
// pieces at rest.
TEST_F(MiniGameTest, AMovingRunIsNotConsumed)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Row({kHappy, kSpeed, kSpeed, kSpeed});
    EXPECT_EQ(Traced("minigame run speed 3"), 1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kHappy}));

    Row({kCoin, kCoin, kHappy});
    ASSERT_TRUE(game->AddPieceOfType(kHappy, true, false));
    ASSERT_TRUE(game->AddPieceOfType(kHappy, true, false));
    trace.clear();
    for (int i = 0; i < 1000 && !AtRest(); ++i) {
        Step();
        EXPECT_EQ(Traced("minigame run happy 3"), 0);
    }
    Step();
    EXPECT_EQ(Traced("minigame run happy 3"), 1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kHappy, kCoin, kCoin}));
}

// The row passes the pieces at rest at its left while nothing among the dialog's children has moved since its
// last step. The same play twice: once as the row plays it, once with another child of the dialog nudged before
// every step, so that the row walks all its pieces each time; the pieces stand the same after every step. The play
// has arrivals at both ends, a click, a run, and a resting piece's button moved from outside (the pieces behind
// it follow it).
TEST_F(MiniGameTest, PiecesAtRestPassedByTheRowStandAsWalkedOnes)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    KCCandyWidget* nudged = game->GetCoinAnims().back();
    const auto play = [&](bool nudge) {
        std::vector<std::string> seen;
        const auto steps = [&](int count) {
            for (int i = 0; i < count; ++i) {
                if (nudge)
                    nudged->Move(nudged->x == 0 ? 1 : 0, 0);
                Step();
                std::string line;
                for (int k = 0; k < game->GetPieceCount(); ++k)
                    line += std::to_string(game->GetPieceType(k)) + "@" + std::to_string(game->GetPieceX(k)) + "/" +
                            std::to_string(game->GetPieceButton(k)->x) + " ";
                seen.push_back(line);
            }
        };
        PlayArrivalsAndAClick(steps, [&] {
            KCCandyWidget* pushed = game->GetPieceButton(2);
            pushed->Move(pushed->x + 7, pushed->y);
            steps(12);
            EXPECT_EQ(game->GetPieceButton(3)->x, pushed->x + kButtonWidth);
        }, seen);
        return seen;
    };
    const std::vector<std::string> passed = play(false);
    const std::vector<std::string> walked = play(true);
    EXPECT_EQ(passed, walked);
    EXPECT_NE(std::find(walked.begin(), walked.end(), "minigame run speed 3"), walked.end());
}

// Pieces that slide off the pointer take a shorter way than other moves: the same play, the board in a manager
// of its own, once with the pointer outside the window (every move the general way), once with it off the row,
// once on the row's path; the pieces stand and are placed the same after every step, and the traces agree.
TEST_F(MiniGameTest, PiecesSlidingOffThePointerStandAsPiecesMovedTheGeneralWay)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Plix::WidgetManager manager(nullptr);
    for (KCCandyWidget* shown : std::initializer_list<KCCandyWidget*>{&board, hud, game})
        shown->SetVisible(true);
    manager.AddChild(&board);
    const auto play = [&](bool inWindow, int pointerX, int pointerY) {
        if (inWindow)
            manager.HandleMouseMove(pointerX, pointerY);
        std::vector<std::string> seen;
        const auto steps = [&](int count) {
            for (int i = 0; i < count; ++i) {
                Step();
                std::string line;
                for (int k = 0; k < game->GetPieceCount(); ++k) {
                    KCCandyWidget* button = game->GetPieceButton(k);
                    const Rect rect = button->GetScreenRect();
                    const Plix::Matrix3x3& m = button->GetTransform();
                    line += std::to_string(game->GetPieceType(k)) + "@" + std::to_string(game->GetPieceX(k)) + "/" +
                            std::to_string(button->x) + " [" + std::to_string(rect.x) + "," + std::to_string(rect.y) +
                            "," + std::to_string(rect.width) + "," + std::to_string(rect.height) + "] " +
                            std::to_string(m.m[0][2]) + "," + std::to_string(m.m[1][2]) +
                            (manager.overWidget == button ? " under the pointer " : " ");
                }
                seen.push_back(line);
            }
        };
        PlayArrivalsAndAClick(steps, [] {}, seen);
        manager.HandleMouseExit();
        return seen;
    };
    const std::vector<std::string> general = play(false, 0, 0);
    EXPECT_EQ(play(true, 300, 100), general) << "off the row";
    const Point row = game->GetAbsolutePosition();
    const std::vector<std::string> onPath = play(true, row.x + 150, row.y + KCMiniGame::kRowY + 10);
    EXPECT_EQ(onPath.size(), general.size());
    for (std::size_t i = 0; i < onPath.size() && i < general.size(); ++i) {
        std::string line = onPath[i];
        for (std::size_t at; (at = line.find(" under the pointer ")) != std::string::npos;)
            line.replace(at, 19, " ");
        EXPECT_EQ(line, general[i]) << "on the row's path, step " << i;
    }
    EXPECT_NE(std::find_if(onPath.begin(), onPath.end(),
                           [](const std::string& line) { return line.find("under the pointer") != std::string::npos; }),
              onPath.end());
    EXPECT_NE(std::find(general.begin(), general.end(), "minigame run speed 3"), general.end());
    manager.RemoveChild(&board);
}

// A 19th piece pushes the leftmost out into the waiting queue (the last pushed out waits first); when the row has
// room again the waiting pieces come back at the left end, clickable.
TEST_F(MiniGameTest, PiecesPushedOutOfAFullRowComeBackLastInFirstOut)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Types full;
    for (int i = 0; i < KCMiniGame::kMaxPieces; ++i)
        full.push_back(i % 2 == 0 ? kCoin : kHappy);
    Row(full);
    ASSERT_EQ(game->GetPieceCount(), 18);
    EXPECT_FALSE(game->GetPieceButton(17)->disabled);

    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kIce, false, false));
    EXPECT_EQ(game->GetPieceCount(), 18);
    EXPECT_EQ(game->GetWaiting(), (std::deque<int>{kHappy, kCoin}));
    Step();
    EXPECT_EQ(game->GetPieceCount(), 18);  // no room: they keep waiting

    Click(5);
    Step();
    EXPECT_EQ(game->GetPieceCount(), 18);
    EXPECT_EQ(game->GetRowTypes().front(), kHappy);
    EXPECT_EQ(game->GetPieceX(0), 10.0f);  // from 0 toward the left edge
    EXPECT_FALSE(game->GetPieceButton(0)->disabled);
    EXPECT_EQ(game->GetWaiting(), (std::deque<int>{kCoin}));
    Click(8);
    Step();
    EXPECT_EQ(game->GetRowTypes().front(), kCoin);
    EXPECT_TRUE(game->GetWaiting().empty());
    EXPECT_EQ(game->GetRowTypes().back(), kIce);
}

// The weighted draw: r walks the weights from type 0; types of weight 0 are never chosen (r = 0 used to give
// type 0 whatever its weight); with the two rightmost pieces equal, their type is left out.
TEST_F(MiniGameTest, TheRandomTypeFollowsTheWeightsAndTheExclusionRule)
{
    SetEngineRandomSource(&random);
    LoadParams(R"(bonus_happy="1" bonus_speed="3")");
    const struct {
        int r;
        Types row;
        int type;
    } cases[] = {
        {0, {}, kHappy},
        {8191, {}, kHappy},  // 0.24998
        {8193, {}, kSpeed},
        {32767, {}, kSpeed},
        {0, {kSpeed, kSpeed}, kHappy},
        {32767, {kSpeed, kSpeed}, kHappy},
        {32767, {kHappy, kHappy}, kSpeed},
        {0, {kHappy, kSpeed}, kHappy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " after " << c.row.size() << " pieces");
        game->Reset();
        for (int type : c.row)
            game->AddPieceOfType(type, true, false);
        random.values = {c.r};
        EXPECT_EQ(game->SpawnRandomPiece(), c.type);
        EXPECT_EQ(game->GetRowTypes().back(), c.type);
        EXPECT_FALSE(game->GetPieceButton(game->GetPieceCount() - 1)->disabled);
    }

    // Ice and clean only, the two rightmost ice: clean, whatever r.
    LoadParams(R"(bonus_clean="1" bonus_ice="1")");
    for (int r : {0, 1, 16383, 16384, 32767}) {
        game->Reset();
        game->AddPieceOfType(kIce, true, false);
        game->AddPieceOfType(kIce, true, false);
        random.values = {r};
        EXPECT_EQ(game->SpawnRandomPiece(), kClean) << r;
    }
    // A tiny weight beside an excluded one is still found at once.
    LoadParams(R"(bonus_coin="1" bonus_happy="0.0000001")");
    game->AddPieceOfType(kCoin, true, false);
    game->AddPieceOfType(kCoin, true, false);
    random.values = {32767};
    EXPECT_EQ(game->SpawnRandomPiece(), kHappy);
}

// Over many draws: types of weight 0 never come, and arrivals never make three equal pieces at the right. A
// single weighted type comes every time (so every third piece completes a run); no weight at all, no piece.
TEST_F(MiniGameTest, WeightsOfZeroAreNeverDrawn)
{
    SeedEngineRandom(20240611u);
    LoadParams(R"(bonus_happy="1" bonus_speed="1" bonus_ice="2")");
    for (int i = 0; i < 400; ++i) {
        if (i % KCMiniGame::kMaxPieces == 0)
            game->Reset();
        const int type = game->SpawnRandomPiece();
        ASSERT_TRUE(type == kHappy || type == kSpeed || type == kIce) << type;
        const Types row = game->GetRowTypes();
        const std::size_t n = row.size();
        if (n >= 3) {
            ASSERT_FALSE(row[n - 1] == row[n - 2] && row[n - 2] == row[n - 3]) << "draw " << i;
        }
    }

    game->Reset();
    LoadParams(R"(bonus_coin="1" speed="1000")");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game->SpawnRandomPiece(), kCoin);
    Settle();
    EXPECT_EQ(Traced("minigame run coin 3"), 1);

    LoadParams(R"(speed="1000")");
    EXPECT_EQ(game->SpawnRandomPiece(), -1);
    EXPECT_EQ(game->GetPieceCount(), 0);
}

// A coin run places the next coin animation 25 pixels further right per piece, from its first piece; a run of 4
// is one bonus of factor 2. Animations that stopped playing are put away.
TEST_F(MiniGameTest, CoinRunsPlaceTheCoinAnimationByTheirLength)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    const std::deque<KCCandyWidget*> anims = game->GetCoinAnims();
    ASSERT_EQ(anims.size(), 2u);

    Row({kHappy, kCoin, kCoin, kCoin, kCoin});
    EXPECT_EQ(Traced("minigame run coin 4"), 1);
    EXPECT_EQ(Traced("minigame run coin 3"), 0);
    EXPECT_TRUE(anims[0]->visible);
    EXPECT_EQ(anims[0]->x, 4 * 25 + 67 - 200);
    EXPECT_EQ(anims[0]->y, KCMiniGame::kRowY - 210);
    EXPECT_EQ(game->GetCoinAnims().back(), anims[0]);

    Row({kCoin, kCoin, kCoin});
    EXPECT_EQ(Traced("minigame run coin 3"), 1);
    EXPECT_TRUE(anims[1]->visible);
    EXPECT_EQ(anims[1]->x, 3 * 25 + 67 - 200);

    anims[0]->GetTexture(0, 0)->mPlaying = false;
    Step();
    EXPECT_FALSE(anims[0]->visible);
    EXPECT_TRUE(anims[1]->visible);
}

// A run whose level task is still open flies to the task's icon on the HUD over the fly time (on the update step,
// paused board or not); only the landing counts the task down, flashes the icon's ghost and, with every task
// done, the ghosts of the other tasks the level asked for.
TEST_F(MiniGameTest, RunsFlyToTheirTaskIconAndCountTheTaskDownOnLanding)
{
    LevelTasks& tasks = state.tasks;
    tasks.required[kClean] = tasks.remaining[kClean] = 2;
    tasks.required[kCoin] = 1;
    tasks.remaining[kCoin] = 0;
    hud->SetMode(false);  // lays the task panel out: coin and clean in the two rightmost slots
    const HudTaskRecord* clean = hud->GetTaskRecord(kClean);
    const HudTaskRecord* coin = hud->GetTaskRecord(kCoin);
    ASSERT_EQ(clean->icon->x, 4 * 60 + 512);
    LoadParams(R"(bonus_coin="1" speed="1000")");

    Row({kHappy, kClean, kClean, kClean});
    ASSERT_EQ(game->GetFlyGroupCount(), 1u);
    KCCandyWidget* flying = game->FindChild("tray02");
    ASSERT_EQ(flying->x, 67);
    board.World().Clock().SetStep(0.0f);
    for (int i = 0; i < 50; ++i)
        game->Update();
    EXPECT_NEAR(flying->x, (67 + 752) / 2, 1);
    EXPECT_NEAR(flying->y, (715 + 600) / 2, 1);
    EXPECT_TRUE(flying->visible);
    EXPECT_EQ(tasks.remaining[kClean], 2);
    EXPECT_FALSE(clean->ghost->visible);
    for (int i = 0; i < 49; ++i)
        game->Update();
    EXPECT_EQ(tasks.remaining[kClean], 2);
    game->Update();
    game->Update();
    EXPECT_EQ(game->GetFlyGroupCount(), 0u);
    EXPECT_EQ(tasks.remaining[kClean], 1);
    EXPECT_EQ(Traced("task clean 1"), 1);
    EXPECT_EQ(flying->x, 752);
    EXPECT_EQ(flying->y, 600);
    EXPECT_FALSE(flying->visible);  // no flight effect of its own: put away as it lands
    EXPECT_TRUE(clean->ghost->visible);
    EXPECT_FALSE(coin->ghost->visible);
    EXPECT_EQ(PlayedSounds("task_complete"), 0);

    clean->ghost->SetVisible(false);
    Row({kClean, kClean, kClean});
    Step(110, 0.0f);
    EXPECT_EQ(tasks.remaining[kClean], 0);
    EXPECT_EQ(PlayedSounds("task_complete"), 1);
    EXPECT_TRUE(clean->ghost->visible);
    EXPECT_TRUE(coin->ghost->visible);  // every task done
    EXPECT_FALSE(hud->GetTaskRecord(kHappy)->ghost->visible);

    // Nothing left to count: no flight, and the pieces go at once.
    Row({kClean, kClean, kClean});
    EXPECT_EQ(Traced("minigame run clean 3"), 3);
    EXPECT_EQ(game->GetFlyGroupCount(), 0u);
}

// Clicks: only clickable pieces, only while the tutorial allows everything; the tutorial's piece steps make
// them clickable, and a widget that is no piece does nothing.
TEST_F(MiniGameTest, ClicksAreGatedByThePieceAndTheTutorial)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    ASSERT_TRUE(game->AddPieceOfType(kCoin, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kHappy, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    Click(1);
    EXPECT_EQ(game->GetPieceCount(), 3);

    TutorialController& tutorial = state.tutorial;
    ASSERT_EQ(tutorial.GetMiniGame(), game);
    TutorialTable table{{TutorialStep(TutorialKey::Delay).EnablePiece(2).LockActions({TutorialAction::Everything}),
                         TutorialStep(TutorialKey::DialogButton).UnlockActions({TutorialAction::Everything}),
                         TutorialStep(TutorialKey::DialogButton)}};
    tutorial.Run(&table);
    EXPECT_FALSE(game->GetPieceButton(1)->disabled);
    EXPECT_TRUE(game->GetPieceButton(0)->disabled);
    Click(1);
    EXPECT_EQ(game->GetPieceCount(), 3);  // everything locked
    tutorial.NotifyTutorialButton();
    Click(1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kCoin, kClean}));

    game->EnablePiece(0);
    game->EnablePiece(3);
    game->ClickPiece(nullptr);
    game->ClickPiece(hud);
    EXPECT_EQ(game->GetPieceCount(), 2);
    EXPECT_TRUE(game->GetPieceButton(0)->disabled);
    tutorial.NotifyTutorialButton();  // the table ends: every piece becomes clickable, none shines any more
    EXPECT_FALSE(tutorial.IsRunning());
    EXPECT_FALSE(game->GetPieceButton(0)->disabled);
    EXPECT_FALSE(game->GetPieceButton(1)->disabled);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Lit(i)) << i;
}

// A tutorial step that enables a piece the row does not hold yet (a quick player's rush) enables it when it
// arrives: the lesson's piece is clickable, the ones around it are not, and a reset forgets the wish.
TEST_F(MiniGameTest, APieceEnabledBeforeItArrivesIsClickableOnArrival)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    ASSERT_TRUE(game->AddPieceOfType(kCoin, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    game->EnablePiece(4);
    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kHappy, false, false));
    ASSERT_TRUE(game->AddPieceOfType(kClean, false, false));
    // The enabled piece shines: its glow shows without the pointer on it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game->GetPieceButton(i)->disabled, i != 3) << i;
        EXPECT_EQ(Lit(i), i == 3) << i;
    }
    Click(3);
    EXPECT_EQ(game->GetPieceCount(), 4);

    game->EnablePiece(6);
    game->Reset();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(game->AddPieceOfType(kCoin + i % 2, false, false));
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(game->GetPieceButton(i)->disabled) << i;
        EXPECT_FALSE(Lit(i)) << i;
    }
}

// While a tutorial table runs, the rush's pieces are its scripted types, not clickable; after them come random
// ones. A tutorial that holds the mini-game back gets no pieces, and the row stands still.
TEST_F(MiniGameTest, TheRunningTutorialScriptsTheRushPieces)
{
    LoadParams(R"(bonus_speed="1" speed="1000")");
    TutorialController& tutorial = state.tutorial;
    TutorialTable table{{TutorialStep(TutorialKey::Delay), TutorialStep(TutorialKey::DialogButton)},
                        {kCoin, kClean, kClean, kHappy, kClean, kCoin}};
    tutorial.Run(&table);
    for (int i = 0; i < 7; ++i)
        board.Rules().AddMiniGamePiece();
    EXPECT_EQ(game->GetRowTypes(), (Types{kCoin, kClean, kClean, kHappy, kClean, kCoin, kSpeed}));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(game->GetPieceButton(i)->disabled) << i;
    EXPECT_FALSE(game->GetPieceButton(6)->disabled);

    TutorialTable holding{{TutorialStep(TutorialKey::Delay).LockActions({TutorialAction::MiniGame}),
                           TutorialStep(TutorialKey::DialogButton)},
                          {kIce}};
    tutorial.Run(&holding);
    board.Rules().AddMiniGamePiece();
    EXPECT_EQ(game->GetPieceCount(), 7);
    Step(5);
    EXPECT_EQ(game->GetPieceX(0), 1024.0f);
    Click(6);
    EXPECT_EQ(game->GetPieceCount(), 6);  // clicks are action 7's
}

// Reset (also the tutorial's scene reset) takes every piece out quietly and drops the waiting ones; flights go
// on and land.
TEST_F(MiniGameTest, ResetEmptiesTheRowButLetsFlightsLand)
{
    state.tasks.required[kIce] = state.tasks.remaining[kIce] = 1;
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Row({kIce, kIce, kIce});
    ASSERT_EQ(game->GetFlyGroupCount(), 1u);
    Types full(KCMiniGame::kMaxPieces + 2, kCoin);
    for (std::size_t i = 0; i < full.size(); i += 2)
        full[i] = kHappy;
    for (int type : full)
        game->AddPieceOfType(type, true, false);
    ASSERT_EQ(game->GetWaiting().size(), 2u);

    static_cast<TutorialMiniGame&>(*game).Reset();
    EXPECT_EQ(game->GetPieceCount(), 0);
    EXPECT_TRUE(game->GetWaiting().empty());
    for (int i = 1; i <= KCMiniGame::kMaxPieces; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "tray%02d", i);
        if (game->FindChild(name)->visible)
            ADD_FAILURE() << name << " still shown";
    }
    Step(110);
    EXPECT_EQ(state.tasks.remaining[kIce], 0);
    // Every button is free again: a whole row fits.
    for (int i = 0; i < KCMiniGame::kMaxPieces; ++i)
        ASSERT_TRUE(game->AddPieceOfType(i % 2, true, false)) << i;
}

// A piece's button deleted from under the row takes its piece along; nothing dangles.
TEST_F(MiniGameTest, AChildLeavingTheTreeIsForgotten)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    Row({kHappy, kCoin, kHappy});
    delete game->GetPieceButton(1);
    EXPECT_EQ(game->GetRowTypes(), (Types{kHappy, kHappy}));
    delete game->FindChild("coin_anim01");
    EXPECT_EQ(game->GetCoinAnims().size(), 1u);
    Settle();
    EXPECT_TRUE(AtRest());
    game->Reset();
}

// A dialog short of piece buttons, effect elements or coin animations makes a row that cannot grow: the piece is
// refused, never a crash.
class SmallMiniGameTest : public MiniGameTest {
protected:
    SmallMiniGameTest() : MiniGameTest(MiniGameDialog(4, 3, 0)) {}
};

TEST_F(SmallMiniGameTest, ARowWithoutFreeWidgetsCannotGrow)
{
    LoadParams(R"(bonus_coin="1" speed="1000")");
    EXPECT_EQ(game->SpawnRandomPiece(), kCoin);
    EXPECT_TRUE(game->AddPieceOfType(kHappy, true, false));
    EXPECT_TRUE(game->AddPieceOfType(kCoin, true, false));
    EXPECT_FALSE(game->AddPieceOfType(kCoin, true, false));  // the fourth button has no effect element
    EXPECT_EQ(game->SpawnRandomPiece(), -1);
    EXPECT_EQ(game->GetPieceCount(), 3);

    Click(1);
    Row({kCoin});  // a coin run with no coin animation to show
    EXPECT_EQ(Traced("minigame run coin 3"), 1);
    EXPECT_EQ(game->GetPieceCount(), 0);
}

class NoMiniGameDialogTest : public MiniGameTest {
protected:
    NoMiniGameDialogTest() : MiniGameTest("") {}
};

TEST_F(NoMiniGameDialogTest, ABoardWithoutTheDialogHasARowThatNeverGrows)
{
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(hud->FindChild("minigame"), game);
    LoadParams(R"(bonus_coin="1" speed="1000")");
    board.Rules().AddMiniGamePiece();
    EXPECT_EQ(game->SpawnRandomPiece(), -1);
    EXPECT_FALSE(game->AddPieceOfType(kCoin, false, true));
    Step(3);
    game->EnablePiece(1);
    game->EnableAllPieces();
    EXPECT_EQ(game->GetPieceCount(), 0);
}

}  // namespace
}  // namespace minigametest
