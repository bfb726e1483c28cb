// Whole café levels played headless on the minimal fixture, with outcomes worked out by hand from the rules: the
// heroine (200 px/s) takes the order of the one client of the day at 1.0 s, starts the cook (1.5 s of work) at
// 2.0 s, and carries the product back. Variants change one thing each.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "harness/harness_board.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

constexpr int kLevelSteps = 20000;

// The sounds of the rules, in the order they were heard (the clicks and loops left out).
std::vector<std::string> RuleSounds(const CafeHarness& harness, const std::vector<std::string>& wanted)
{
    std::vector<std::string> heard;
    for (const std::string& sound : harness.Sounds()) {
        if (std::find(wanted.begin(), wanted.end(), sound) != wanted.end())
            heard.push_back(sound);
    }
    return heard;
}

// The level times at which the sound was heard.
std::vector<std::string> SoundSteps(const CafeHarness& harness, const std::string& sound)
{
    std::vector<std::string> steps;
    for (const std::string& line : harness.Trace()) {
        if (line.size() > 16 && line.compare(16, std::string::npos, "sound " + sound) == 0)
            steps.push_back(line.substr(0, 15));
    }
    return steps;
}

// Serves the day's client: takes its order and starts the cook at once, then carries the product over as soon
// as it is ready. On the way it notes the level times at which the client arrived, gave its order, decided
// what it wants and paid, and the patience it had when it paid.
struct ServeOneClient {
    float arrived = -1.0f;
    float ordered = -1.0f;
    float decided = -1.0f;
    float paid = -1.0f;
    float patienceAtPayment = -1.0f;
    std::function<void(CafeHarness&)> midWalk;

    // The patience the rules give at payment: 100, less 5 a second while the client waited for the heroine and
    // then for its product.
    float ExpectedPatience() const { return 100.0f - 5.0f * (ordered - arrived) - 5.0f * (paid - decided); }

    void Play(CafeHarness& harness)
    {
        auto* client = harness.ItemAs<KCClient>("client01");
        auto* worker = harness.ItemAs<KCWorker>("worker01");
        ASSERT_NE(client, nullptr);
        ASSERT_NE(worker, nullptr);
        ClientState state = client->GetState();
        float patience = client->GetPatience();
        // Asked before every step: what the last step did.
        auto watch = [&] {
            const float now = harness.LevelTime();
            if (client->GetState() != state) {
                if (state == ClientState::Free && client->GetState() == ClientState::Waiting)
                    arrived = now;
                else if (state == ClientState::Waiting && client->GetState() == ClientState::Thinking)
                    ordered = now;
                else if (state == ClientState::Thinking && client->GetState() == ClientState::Waiting)
                    decided = now;
                state = client->GetState();
            }
            if (paid < 0 && harness.Money() > 0) {
                paid = now;
                patienceAtPayment = patience;
            }
            patience = client->GetPatience();
        };
        harness.Pick("client_place01");
        harness.Pick("table01");
        if (midWalk) {
            harness.RunUntil([&] { return watch(), harness.LevelTime() >= 0.5f; }, 100);
            midWalk(harness);
        }
        ASSERT_TRUE(harness.RunUntil([&] { return watch(), worker->GetState() == WorkerState::Ready; }, 1000))
            << harness.TraceText();
        harness.Pick("table01");
        harness.Pick("client_place01");
        ASSERT_TRUE(harness.RunUntil([&] { return watch(), paid >= 0; }, 1000)) << harness.TraceText();
        EXPECT_TRUE(harness.RunToEnd(kLevelSteps)) << harness.TraceText();
    }
};

TEST(ServeOneClientTest, AClientServedAtGreenPatiencePaysItsGreenMoney)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    ServeOneClient play;
    play.Play(harness);

    // The client comes at 0.5 s; the heroine takes its order at 1.0 s (97.5), it thinks 1.2 s with its patience
    // held, and the product comes 2.3 s later: 86, each walk and hand-over a step or two later than the
    // seconds say.
    EXPECT_NEAR(play.arrived, 0.5f, 0.02f);
    EXPECT_NEAR(play.ordered, 1.0f, 0.05f);
    EXPECT_NEAR(play.decided - play.ordered, 1.2f, 0.02f);
    EXPECT_NEAR(play.paid, 4.5f, 0.15f);
    EXPECT_NEAR(play.patienceAtPayment, play.ExpectedPatience(), 0.1f) << harness.TraceText();
    EXPECT_NEAR(play.patienceAtPayment, 86.0f, 0.5f);
    ASSERT_EQ(harness.Shell().results.size(), 1u);
    EXPECT_EQ(harness.Shell().results[0].money, 30);
    EXPECT_EQ(harness.Shell().results[0].result, LevelResult::Goal);
    EXPECT_EQ(harness.Shell().results[0].level, 2);
    EXPECT_GE(harness.Shell().saves, 1);
    EXPECT_EQ(harness.TextVar("money"), "30");
    EXPECT_TRUE(harness.Board().GetState().tasks.noClientLost);
    EXPECT_TRUE(harness.Board().GetState().tasks.noBreakdown);
    EXPECT_EQ(RuleSounds(harness, {"client_spawn", "client_ready", "worker_finish", "client_positiv"}),
              (std::vector<std::string>{"client_spawn", "client_ready", "worker_finish", "client_positiv"}))
        << harness.TraceText();
    // The level ends two seconds of play after its result splash.
    const HarnessBoard& board = harness.GetHarnessBoard();
    ASSERT_GE(board.GetResultSplashStep(), 0);
    EXPECT_EQ(board.GetLevelEndStep() - board.GetResultSplashStep(), 200);
}

// One thing changed against serving one client: the level, what the fixture's files say, the clicks, and what
// follows.
struct Variant {
    const char* name;
    int level;
    bool hard;
    std::function<void(const CafeFixture&)> edit;
    std::function<void(CafeHarness&)> play;
};

TEST(ServeOneClientTest, Variants)
{
    const Variant variants[] = {
        {"a client nobody serves leaves once its patience falls below 0 and the goal is missed", 2, false, {},
         [](CafeHarness& harness) {
             auto* client = harness.ItemAs<KCClient>("client01");
             ASSERT_TRUE(harness.RunUntil([&] { return client->GetState() == ClientState::Waiting; }, 100));
             ASSERT_TRUE(harness.RunUntil([&] { return client->GetState() == ClientState::Free; }, 3000));
             // 100 at 0.5 s, falling 5 a second: 0 at 20.5 s, below 0 in the step after.
             EXPECT_NEAR(harness.LevelTime(), 20.5f, 0.05f);
             ASSERT_TRUE(harness.RunToEnd(kLevelSteps));
             EXPECT_EQ(harness.Money(), 0);  // the loss stops at 0
             ASSERT_EQ(harness.Shell().results.size(), 1u);
             EXPECT_EQ(harness.Shell().results[0].result, LevelResult::GoalMissed);
             EXPECT_NE(harness.TextVar("fail_cause").find("mn00_debrief_fail_goal"), std::string::npos);
             EXPECT_FALSE(harness.Board().GetState().tasks.noClientLost);
         }},
        {"a lost VIP ends the day at once although a visit is still to come", 3, false, {},
         [](CafeHarness& harness) {
             ASSERT_TRUE(harness.RunToEnd(kLevelSteps));
             EXPECT_LT(harness.LevelTime(), 30.0f);
             ASSERT_EQ(harness.Shell().results.size(), 1u);
             EXPECT_EQ(harness.Shell().results[0].result, LevelResult::VipLost);
             EXPECT_EQ(harness.Board().GetEventQueue().IsEmpty(), false);
         }},
        {"a workplace breaks down, is washed and finishes the rest of the work", 4, false, {},
         [](CafeHarness& harness) {
             auto* worker = harness.ItemAs<KCWorker>("worker01");
             auto* boss = harness.ItemAs<KCBoss>("boss");
             harness.Pick("client_place01");
             harness.Pick("table01");
             ASSERT_TRUE(harness.RunUntil([&] { return worker->GetState() == WorkerState::Working; }, 1000));
             const float started = harness.LevelTime();
             ASSERT_TRUE(harness.RunUntil([&] { return worker->GetState() == WorkerState::Broken; }, 1000));
             // 25 a second from 100: broken after 4 s of its 6 s of work.
             EXPECT_NEAR(harness.LevelTime() - started, 4.0f, 0.05f);
             EXPECT_EQ(SoundSteps(harness, "worker_broke").size(), 1u);
             EXPECT_FALSE(harness.Board().GetState().tasks.noBreakdown);
             // Broken, the work stands still however long the brush takes.
             harness.RunUntil([] { return false; }, 300);
             EXPECT_EQ(worker->GetState(), WorkerState::Broken);
             harness.Pick("wash_stand");
             harness.Pick("table01");
             ASSERT_TRUE(harness.RunUntil([&] { return worker->GetState() == WorkerState::Working; }, 2000));
             const float washed = harness.LevelTime();
             EXPECT_GT(worker->GetTidiness(), 99.0f);
             EXPECT_TRUE(boss->IsBusy());  // washing takes her wash time
             ASSERT_TRUE(harness.RunUntil([&] { return worker->GetState() == WorkerState::Ready; }, 1000));
             EXPECT_NEAR(harness.LevelTime() - washed, 2.0f, 0.05f);
         }},
        {"hard mode runs the opening fast and then pulls the first visit in", 5, true, {},
         [](CafeHarness& harness) {
             auto* client = harness.ItemAs<KCClient>("client01");
             harness.RunUntil([] { return false; }, 100);
             EXPECT_NEAR(harness.LevelTime(), 5.0f, 0.01f);  // 0.05 s of level time a step
             EXPECT_EQ(client->GetState(), ClientState::Free);
             ASSERT_TRUE(harness.RunUntil([&] { return client->GetState() != ClientState::Free; }, 200));
             EXPECT_NEAR(harness.LevelTime(), 10.0f, 0.06f);
             // Set to the visit's time, then moved on by the step that pulled it.
             EXPECT_NEAR(harness.Board().GetEventQueue().GetClock(), 30.0f + 0.05f, 0.001f);
             EXPECT_EQ(SoundSteps(harness, "client_spawn").size(), 1u);
             harness.Step();
             EXPECT_NEAR(harness.Board().World().Clock().Step(), 0.01f, 1e-6f);
         }},
        {"a client whose patience is exactly the green level pays yellow", 2, false,
         [](const CafeFixture& fixture) {
             ASSERT_TRUE(fixture.Edit("cfg/l002.xml", "<events_queue>",
                                      "<override_clients><client name=\"a\" client_patience_speed=\"0\" "
                                      "client_start_stamina=\"70\"/></override_clients>\n  <events_queue>"));
         },
         [](CafeHarness& harness) {
             ServeOneClient play;
             play.Play(harness);
             EXPECT_EQ(play.patienceAtPayment, 70.0f);
             EXPECT_EQ(harness.Money(), 20);
             ASSERT_EQ(harness.Shell().results.size(), 1u);
             EXPECT_EQ(harness.Shell().results[0].result, LevelResult::GoalMissed);
         }},
        {"a pause of 500 updates in the middle of a walk changes nothing", 2, false, {},
         [](CafeHarness& harness) {
             ServeOneClient play;
             play.midWalk = [](CafeHarness& h) {
                 auto* boss = h.ItemAs<KCBoss>("boss");
                 const Plix::Point at = boss->GetPosition();
                 const float time = h.LevelTime();
                 const float clock = h.Board().World().Clock().Now();
                 const float queue = h.Board().GetEventQueue().GetClock();
                 EXPECT_TRUE(boss->IsMoving());
                 h.Board().Pause();
                 h.RunUntil([] { return false; }, 500);
                 h.Board().Resume();
                 EXPECT_EQ(boss->GetPosition().x, at.x);
                 EXPECT_EQ(boss->GetPosition().y, at.y);
                 EXPECT_EQ(h.LevelTime(), time);
                 EXPECT_EQ(h.Board().World().Clock().Now(), clock);
                 EXPECT_EQ(h.Board().GetEventQueue().GetClock(), queue);
             };
             play.Play(harness);
             EXPECT_NEAR(play.patienceAtPayment, play.ExpectedPatience(), 0.1f);
             ASSERT_EQ(harness.Shell().results.size(), 1u);
             EXPECT_EQ(harness.Shell().results[0].money, 30);
             EXPECT_EQ(harness.Shell().results[0].result, LevelResult::Goal);
             EXPECT_EQ(harness.PlayableSteps() + 500, harness.Steps());
         }},
        {"the greedy bot serves the day's client and reaches the goal", 2, false, {},
         [](CafeHarness& harness) {
             GreedyCafeBot bot;
             ASSERT_TRUE(harness.RunBot(bot, kLevelSteps)) << harness.TraceText();
             ASSERT_EQ(harness.Shell().results.size(), 1u);
             EXPECT_EQ(harness.Shell().results[0].money, 30);
         }},
        {"the greedy bot washes a broken workplace", 4, false, {},
         [](CafeHarness& harness) {
             GreedyCafeBot bot;
             ASSERT_TRUE(harness.RunBot(bot, kLevelSteps)) << harness.TraceText();
             EXPECT_EQ(SoundSteps(harness, "worker_broke").size(), 1u);
             EXPECT_GT(harness.Money(), 0) << harness.TraceText();
         }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        CafeFixture fixture;
        if (variant.edit)
            variant.edit(fixture);
        CafeHarness harness(fixture.Path(), 1);
        ASSERT_TRUE(harness.Load(variant.level, false, variant.hard)) << harness.GetError();
        variant.play(harness);
    }
}

TEST(ServeOneClientTest, TheSameSeedGivesTheSameTrace)
{
    auto play = [](std::uint32_t seed) {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), seed);
        EXPECT_TRUE(harness.Load(2)) << harness.GetError();
        ServeOneClient serve;
        serve.Play(harness);
        return harness.TraceText();
    };
    const std::string first = play(11);
    EXPECT_EQ(play(11), first);
}

// The game loads a level on its loader thread behind the load screen: the level plays as one loaded on the
// calling thread, step for step.
TEST(ServeOneClientTest, ALevelLoadedOnTheLoaderThreadPlaysTheSame)
{
    auto play = [](bool loaderThread) {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 5);
        EXPECT_TRUE(loaderThread ? harness.LoadOnLoaderThread(2) : harness.Load(2)) << harness.GetError();
        ServeOneClient serve;
        serve.Play(harness);
        EXPECT_EQ(harness.Shell().results.size(), 1u);
        return harness.TraceText();
    };
    EXPECT_EQ(play(true), play(false));
}

}  // namespace
