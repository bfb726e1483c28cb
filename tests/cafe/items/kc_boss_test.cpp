/*
 * Tests of the heroine (KCBoss) in the café that HeroineFixture builds, with most cases written as
 * tables walked in a loop and checked under SCOPED_TRACE. A whole visit goes through the fixture's
 * Visit, which asks the target and then her before carrying out both. Other tests call her own
 * Interact test alone to see the rush count it resets. The clock is driven by Step, so bonus,
 * trail and wash times are counted in steps of a fixed length. The last tests check her hand
 * parts, a run with walker shortcuts on against one with them off, and how pers records are read
 * from configuration text.
 */
#include "cafe/items/kc_boss.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/items/kc_item_part.h"
#include "cafe/items/kc_period_item.h"
#include "tests/cafe/items/heroine_fixture.h"
#include "tests/engine/app/scripted_random.h"

namespace {

using heroinetest::HeroineFixture;

using HeroineTest = HeroineFixture;

// Each row starts from a ready worker holding 0300 and checks where that product lands. For
// example, with 0100 in the primary hand and a client waiting for 0103, the join goes into the
// primary hand and the secondary stays empty.
TEST_F(HeroineTest, TakesAWorkersProductByTheHandRule)
{
    struct Case {
        const char* primary;
        const char* secondary;
        const char* wanted;  // what a waiting client wants; empty: nobody waits
        const char* primaryAfter;
        const char* secondaryAfter;
        bool taken;
    };
    // The worker has 0300 ready.
    const Case cases[] = {
        {"0100", "", "0103", "0103", "", true},        // a wanted combination before the free hand
        {"0100", "", "", "0100", "0300", true},        // nobody wants it combined: the free hand
        {"", "0200", "", "0300", "0200", true},        // the free primary first
        {"0100", "0200", "", "0103", "0200", true},    // both full of singles: any join, into the primary
        {"0100", "0200", "0203", "0100", "0203", true},  // the wanted join is the secondary's
        {"0102", "0405", "", "0102", "0405", false},   // both combined: nothing to take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primary << "/" << c.secondary << " wanted " << c.wanted);
        // Clearing the product and passing through Idle into Ready makes the worker produce again,
        // so each row starts from the cook's configured 0300 and not from the row before.
        worker->product.clear();
        worker->SetState(WorkerState::Idle);
        worker->SetState(WorkerState::Ready);
        ASSERT_EQ(worker->product, "0300");
        // A client counts as wanting something only when it waits and is in activeClients, so a
        // row with an empty wanted string leaves the list empty.
        State().activeClients.clear();
        client->product = c.wanted;
        if (*c.wanted) {
            client->SetWaiting();
            State().activeClients.push_back(client);
        }
        boss->SetHands(c.primary, c.secondary);
        // Starting at 3 makes any reset to 0 visible, while a taken product keeps the count above
        // 0.
        SetRushCount(3);

        EXPECT_EQ(Visit("table01"), c.taken);
        EXPECT_EQ(boss->GetPrimary(), c.primaryAfter);
        EXPECT_EQ(boss->GetSecondary(), c.secondaryAfter);
        // Taking the product empties the worker and sends it back to Idle, while a refusal leaves
        // 0300 and Ready untouched.
        EXPECT_EQ(worker->product, c.taken ? "" : "0300");
        EXPECT_EQ(worker->GetState(), c.taken ? WorkerState::Idle : WorkerState::Ready);
        if (!c.taken) {
            // Asked on her own, her side gives up the rush.
            EXPECT_TRUE(boss->Interact(At("table01"), true));
            EXPECT_EQ(RushCount(), 0);
        }
    }
    // Leaves no waiting client behind for later code in this test.
    State().activeClients.clear();
}

// Whole visits, both sides the café's own: when the station refuses, her test is still asked, and the rush
// resets it makes (no free hand, a product she cannot take, a client who has gone) still happen.
TEST_F(HeroineTest, AWholeVisitAsksBothSidesAndCommitsOnlyWhenBothAccept)
{
    // Each setup prepares a row's target: a machine put into a state that isn't ready, a worker
    // that is ready or idle, a client that wants 0300, or a client that has gone.
    enum class Setup { None, MachineWaits, WorkerReady, WorkerIdle, ClientWants, ClientGone };
    struct Case {
        const char* target;
        Setup setup;
        const char* primary;
        const char* secondary;
        bool visited;
        const char* primaryAfter;
        const char* secondaryAfter;
        int rushAfter;  // from 2
    };
    // Rows start with a rush count of 2. For example, a visit to colamachine with 0100 in the
    // primary hand puts 0500 in the secondary and raises the count to 3. The wash stand gives the
    // brush and resets the count to 0, the trash bin resets it too, and the tray leaves it at 2.
    const Case cases[] = {
        {"colamachine", Setup::None, "", "", true, "0500", "", 3},
        {"colamachine", Setup::None, "0100", "", true, "0100", "0500", 3},
        {"material_cup", Setup::None, "", "0100", true, "0700", "0100", 3},
        {"colamachine", Setup::None, "0100", "0200", false, "0100", "0200", 0},  // no free hand
        {"colamachine", Setup::MachineWaits, "", "", false, "", "", 2},          // not ready: no reset
        {"wash_stand", Setup::None, "0100", "", true, "0100", "wash", 0},        // the brush is no delivery
        {"wash_stand", Setup::None, "0100", "0200", false, "0100", "0200", 0},
        {"table01", Setup::WorkerReady, "", "", true, "0300", "", 3},
        {"table01", Setup::WorkerReady, "0102", "0405", false, "0102", "0405", 0},  // nothing to take it in
        {"table01", Setup::WorkerIdle, "", "", true, "", "", 3},                   // her visit is the order
        {"client_place01", Setup::ClientWants, "0100", "0300", true, "0100", "", 3},
        {"client_place01", Setup::ClientWants, "0100", "", false, "0100", "", 2},
        {"client_place01", Setup::ClientGone, "0300", "", false, "0300", "", 0},
        {"trash_bin", Setup::None, "0100", "0300", true, "0100", "", 0},
        {"trash_bin", Setup::None, "", "", false, "", "", 2},
        {"tray01", Setup::None, "0100", "", true, "0100", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " (" << static_cast<int>(c.setup) << ") with " << c.primary
                                        << "/" << c.secondary);
        Step(0.0f);  // the machines taken from in the row before are ready again
        worker->product.clear();
        // Every row starts with an idle worker, so only WorkerReady rows have a product at the
        // table. A WorkerIdle visit must turn the worker to Working.
        worker->SetState(WorkerState::Idle);
        if (c.setup == Setup::WorkerReady) {
            worker->SetState(WorkerState::Ready);
            ASSERT_EQ(worker->product, "0300");
        }
        if (c.setup == Setup::MachineWaits)
            static_cast<KCPeriodItem*>(At(c.target))->SetState(0);
        // A gone client is hidden and Free, and every other row shows a waiting client. Only
        // ClientWants rows give it 0300, so with 0100/0300 the secondary is served and emptied,
        // while with 0100 alone the visit is refused.
        client->Show(c.setup != Setup::ClientGone);
        if (c.setup == Setup::ClientGone)
            client->SetFree();
        else
            client->SetWaiting();
        client->product = c.setup == Setup::ClientWants ? "0300" : "";
        boss->SetHands(c.primary, c.secondary);
        SetRushCount(2);

        // The expected hands and count hold whether or not the visit was carried out, because her
        // test runs even when the target refuses.
        EXPECT_EQ(Visit(c.target), c.visited);
        EXPECT_EQ(boss->GetPrimary(), c.primaryAfter);
        EXPECT_EQ(boss->GetSecondary(), c.secondaryAfter);
        EXPECT_EQ(RushCount(), c.rushAfter);
        if (c.setup == Setup::WorkerIdle) {
            EXPECT_EQ(worker->GetState(), WorkerState::Working);
        }
    }
}

TEST_F(HeroineTest, TrashEmptiesTheSecondaryHandFirst)
{
    // With both hands full, the first throw takes 0300 from the secondary and resets the rush to
    // 0. The second throw empties the primary, and the third is refused because she holds nothing.
    boss->SetHands("0100", "0300");
    SetRushCount(2);
    EXPECT_TRUE(Visit("trash_bin"));
    EXPECT_EQ(boss->GetPrimary(), "0100");
    EXPECT_EQ(boss->GetSecondary(), "");
    EXPECT_EQ(RushCount(), 0);
    EXPECT_TRUE(Visit("trash_bin"));
    EXPECT_EQ(boss->GetPrimary(), "");
    EXPECT_FALSE(boss->HoldsSomething());
    EXPECT_FALSE(Visit("trash_bin"));
}

TEST_F(HeroineTest, AgreesToATrayWithoutChangingHands)
{
    // The tutorial table holds two identical HeroineUsedItem steps, so a visit reported twice
    // would bring the count to 2 instead of 1.
    int used = 0;
    TutorialTable table;
    TutorialStep step;
    step.key = TutorialKey::HeroineUsedItem;
    step.callback = [&used](TutorialController&) { ++used; };
    table.steps = {step, step};
    // The controller is given a pointer to the local table, so it is stopped at the end of the
    // test, before the table goes out of scope.
    State().tutorial.Run(&table);
    boss->SetHands("0100", "");
    EXPECT_TRUE(Visit("tray01"));
    EXPECT_EQ(boss->GetPrimary(), "0100");
    EXPECT_EQ(boss->GetSecondary(), "");
    // Every visit carried out tells the tutorial, also one where nothing changed hands.
    EXPECT_EQ(used, 1);
    State().tutorial.Stop();
}

TEST_F(HeroineTest, AtAClientPlaceCountsWhatHerTestFound)
{
    // Taking the order.
    client->Show(true);
    client->SetWaiting();
    client->product.clear();
    SetRushCount(0);
    // Taking an order from a waiting client with no product raises the rush from 0 to 1.
    EXPECT_TRUE(Visit("client_place01"));
    EXPECT_EQ(RushCount(), 1);

    // Serving the last product of a standing client: it pays and leaves before her commit.
    client->product = "0300";
    client->SetWaiting();
    // With leaveOnServe set, OnServed clears the product and hides the client during the table's
    // side. Her side still commits afterwards: 0300 leaves her secondary hand and the rush goes
    // from 1 to 2.
    client->leaveOnServe = true;
    boss->SetHands("0100", "0300");
    EXPECT_TRUE(Visit("client_place01"));
    EXPECT_FALSE(client->IsVisible());
    EXPECT_EQ(boss->GetPrimary(), "0100");
    EXPECT_EQ(boss->GetSecondary(), "");
    EXPECT_EQ(RushCount(), 2);

    // A place whose client has gone: no visit, and the rush ends.
    client->product = "0100";
    EXPECT_FALSE(boss->Interact(At("client_place01"), true));
    EXPECT_EQ(RushCount(), 0);
    EXPECT_EQ(boss->GetPrimary(), "0100");

    // A client who has left but still shows while she goes is gone just the same.
    client->Show(true);
    // Showing the client again does not help: a Free client is refused as well.
    client->SetFree();
    client->product.clear();
    SetRushCount(1);
    EXPECT_FALSE(boss->Interact(At("client_place01"), true));
    EXPECT_EQ(RushCount(), 0);
}

// Which of her two empty-handed poses she takes is a look: it never spends a draw of the play's source.
TEST_F(HeroineTest, HerEmptyHandedPoseIsALook)
{
    boss->SetHands("", "");
    // The cosmetic source gives 0 and then kEngineRandomMax within this scope. The low draw picks
    // boss_idle_empty1 and the high one picks boss_idle_empty2, while NoPlayDraws guards the
    // play's source.
    enginetest::ScriptedRandom looks{{0, kEngineRandomMax}};
    enginetest::ScopedCosmeticRandomSource scoped{&looks};
    enginetest::NoPlayDraws noPlay;
    boss->SetMoveAnim(0);
    EXPECT_EQ(boss->GetCurrentAnim(), "boss_idle_empty1");
    boss->SetMoveAnim(0);
    EXPECT_EQ(boss->GetCurrentAnim(), "boss_idle_empty2");
}

TEST_F(HeroineTest, SpeedAddsTheUpgradeAndTheBonus)
{
    struct Case {
        bool bought;
        bool bonus;
        float speed;
    };
    // Worked from the config: move_speed 100, plus speed_add_upgrade 30 when bought, plus
    // speed_add_bonus 50 while a bonus runs, so both together give 180.
    for (const Case& c : {Case{false, false, 100}, Case{true, false, 130}, Case{false, true, 150},
                          Case{true, true, 180}}) {
        SCOPED_TRACE(testing::Message() << "bought " << c.bought << ", bonus " << c.bonus);
        boss->speedBought = c.bought;
        if (c.bonus)
            boss->StartSpeedBonus(1.0f);
        EXPECT_FLOAT_EQ(boss->GetSpeed(), c.speed);
        // Two steps of 0.5 s use up the 1 s bonus, so each row starts without one.
        Step(0.5f, 2);
        EXPECT_FALSE(boss->IsBonusActive());
    }
}

TEST_F(HeroineTest, ASpeedBonusNeverShortensOneThatRuns)
{
    struct Case {
        float running;
        float started;
        float left;
    };
    // A new bonus sets the time left to the longer of the two. Starting 5 s while 8 s remain
    // leaves 8, starting 10 s leaves 10, and with nothing running 5 s leaves 5.
    for (const Case& c : {Case{8, 5, 8}, Case{8, 10, 10}, Case{0, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.started << " s while " << c.running << " s remain");
        if (c.running > 0)
            boss->StartSpeedBonus(c.running);
        boss->StartSpeedBonus(c.started);
        EXPECT_TRUE(boss->IsBonusActive());
        EXPECT_FLOAT_EQ(boss->GetBonusLeft(), c.left);
        // The time left times two gives the number of half-second steps, for example 16 steps for
        // 8 s, which ends the bonus before the next row.
        Step(0.5f, static_cast<int>(c.left * 2));
        EXPECT_FALSE(boss->IsBonusActive());
    }
}

TEST_F(HeroineTest, LeavesAWhiteTrailWhileABonusRuns)
{
    // One step without a bonus leaves the trail off.
    Step(0.25f);
    EXPECT_FALSE(boss->IsTrailOn());
    boss->StartSpeedBonus(1.0f);
    Step(0.25f);
    EXPECT_TRUE(boss->IsTrailOn());
    Step(0.25f);
    // Part 0 is her body, and its newest ghost carries the trail's tint.
    const auto& ghosts = boss->GetParts()[0]->GetGhosts();
    ASSERT_FALSE(ghosts.empty());
    EXPECT_EQ(ghosts.back().tint, KCBoss::kTrailWhite);
    // The bonus started at 510 has by now had four steps of 0.25 s, exactly its 1 s, so it is
    // over. The trail goes off only one step later.
    Step(0.25f, 2);
    EXPECT_FALSE(boss->IsBonusActive());
    Step(0.25f);
    EXPECT_FALSE(boss->IsTrailOn());
}

TEST_F(HeroineTest, LeavesARedTrailAllOfLevel59)
{
    // At level 59 the trail is on from the first step without any bonus, and every later ghost is
    // red.
    SetLevel(59);
    Step(0.25f);
    EXPECT_TRUE(boss->IsTrailOn());
    for (int n = 0; n < 3; ++n) {
        Step(0.25f);
        const auto& ghosts = boss->GetParts()[0]->GetGhosts();
        ASSERT_FALSE(ghosts.empty());
        EXPECT_EQ(ghosts.back().tint, KCBoss::kTrailRed);
    }
}

TEST_F(HeroineTest, WashingABrokenWorkplaceKeepsHerBusy)
{
    struct Case {
        bool broken;
        const char* primary;
        const char* secondary;
        const char* pose;
    };
    // The brush leaves whichever hand held it, and the pose follows what remains. Brush in the
    // primary with 0300 in the secondary leaves only the secondary, so the pose is
    // boss_idle_second.
    for (const Case& c : {Case{true, "wash", "0300", "boss_idle_second"}, Case{true, "0300", "wash", "boss_idle_full"},
                          Case{false, "wash", "", "boss_idle_empty"}}) {
        SCOPED_TRACE(testing::Message() << (c.broken ? "broken" : "working") << ", " << c.primary << "/"
                                        << c.secondary);
        worker->Activate(true);
        worker->SetState(WorkerState::Working);
        // Lowering tidiness by 80 lets the check after the wash show it restored to 100.
        worker->ChangeTidiness(-80.0f);
        if (c.broken)
            worker->SetState(WorkerState::Broken);
        boss->SetHands(c.primary, c.secondary);

        EXPECT_TRUE(Visit("table01"));
        EXPECT_FLOAT_EQ(worker->GetTidiness(), 100.0f);
        EXPECT_EQ(worker->GetState(), WorkerState::Working);
        EXPECT_EQ(boss->GetPrimary(), std::string(c.primary) == "wash" ? "" : c.primary);
        EXPECT_EQ(boss->GetSecondary(), std::string(c.secondary) == "wash" ? "" : c.secondary);
        EXPECT_TRUE(boss->GetCurrentAnim().starts_with(c.pose)) << boss->GetCurrentAnim();
        EXPECT_EQ(boss->IsBusy(), c.broken);
        // Her wash time is 2 s.
        Step(0.25f, 7);
        EXPECT_EQ(boss->IsBusy(), c.broken);
        Step(0.25f);
        EXPECT_FALSE(boss->IsBusy());
    }
}

TEST_F(HeroineTest, HandPartsShowThePlateAndTheProductOfEachHand)
{
    struct Hand {
        bool shown;
        const char* anim;
    };
    struct Case {
        const char* primary;
        const char* secondary;
        int mode;
        const char* pose;
        Hand parts[4];
    };
    const Hand hidden{false, ""};
    // Parts 0 and 1 show the primary hand's plate (0000) and product, and parts 2 and 3 show the
    // secondary's. Each plays the held code followed by that hand's pose, for example
    // 0100boss_idle_full. A brush shows no plate, and mode 1 switches to the move poses.
    const Case cases[] = {
        {"0100", "", 0, "boss_idle_full",
         {{true, "0000boss_idle_full"}, {true, "0100boss_idle_full"}, hidden, hidden}},
        {"", "0300", 0, "boss_idle_second",
         {hidden, hidden, {true, "0000boss_idle_second"}, {true, "0300boss_idle_second"}}},
        {"0100", "0300", 0, "boss_idle_full_second",
         {{true, "0000boss_idle_full"}, {true, "0100boss_idle_full"}, {true, "0000boss_idle_second"},
          {true, "0300boss_idle_second"}}},
        {"wash", "0300", 0, "boss_idle_full_second",
         {hidden, {true, "washboss_idle_full"}, {true, "0000boss_idle_second"}, {true, "0300boss_idle_second"}}},
        {"0100", "0300", 1, "boss_move_full_second",
         {{true, "0000boss_move_full"}, {true, "0100boss_move_full"}, {true, "0000boss_move_second"},
          {true, "0300boss_move_second"}}},
        {"", "", 0, "boss_idle_empty", {hidden, hidden, hidden, hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primary << "/" << c.secondary << " mode " << c.mode);
        boss->SetHands(c.primary, c.secondary);
        boss->SetMoveAnim(c.mode);
        boss->OnPostUpdate();
        EXPECT_TRUE(boss->GetCurrentAnim().starts_with(c.pose)) << boss->GetCurrentAnim();
        for (int n = 0; n < KCBoss::kHandParts; ++n) {
            KCItemPart* part = boss->GetHandPart(n);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->IsVisible(), c.parts[n].shown) << "part " << n;
            if (c.parts[n].shown) {
                EXPECT_EQ(part->GetCurrentAnim(), c.parts[n].anim) << "part " << n;
            }
        }
    }
}

// Shown again every update, a carried product's parts stand as they were; whatever changed them since is put
// back as the first showing did.
TEST_F(HeroineTest, HandPartsChangedBetweenUpdatesAreShownAgain)
{
    boss->SetHands("0100", "");
    boss->SetMoveAnim(0);
    boss->OnPostUpdate();
    KCItemPart* plate = boss->GetHandPart(0);
    KCItemPart* product = boss->GetHandPart(1);
    ASSERT_TRUE(plate && product);
    // The skin and orientation from the first showing are what each later update must restore.
    const std::string skin = product->GetSkin();
    const std::string orient = product->GetOrientation();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"hidden", [&] { product->Show(false); }},
        {"plate hidden", [&] { plate->Show(false); }},
        {"skinned", [&] { product->SetSkin("gold"); }},
        {"turned", [&] { product->SetOrientation("mleft", false); }},
    };
    // Each change is undone by the next OnPostUpdate, so the changes don't pile up: every row
    // starts from the parts as first shown.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        boss->OnPostUpdate();
        EXPECT_TRUE(plate->IsVisible());
        EXPECT_TRUE(product->IsVisible());
        EXPECT_EQ(product->GetSkin(), skin);
        EXPECT_EQ(product->GetOrientation(), orient);
        // The mleft orientation must not leave the product mirrored after the update.
        EXPECT_FALSE(product->IsMirrored());
        EXPECT_EQ(product->GetCurrentAnim(), "0100boss_idle_full");
    }
    boss->SetHands("0300", "");
    boss->OnPostUpdate();
    EXPECT_EQ(product->GetCurrentAnim(), "0300boss_idle_full");

    // An empty hand's parts stay hidden, also when something showed them between updates.
    boss->SetHands("", "");
    boss->OnPostUpdate();
    EXPECT_FALSE(plate->IsVisible());
    EXPECT_FALSE(product->IsVisible());
    // Showing a part by hand is undone by the next update while both hands are empty.
    product->Show(true);
    boss->OnPostUpdate();
    EXPECT_FALSE(product->IsVisible());
    EXPECT_FALSE(plate->IsVisible());
}

// Her hands shown only where something changed them show what showing them in full every update shows: played
// both ways over changes of her pose and orientation that leave the hands' parts alone, a pose changed and
// changed back, a part changed directly, hands filled and emptied.
class HeroinePlay : public HeroineFixture {
public:
    // Passes the world settings through, so the same café can be built with walker shortcuts on or
    // off.
    explicit HeroinePlay(const WorldSettings& settings)
        : HeroineFixture(heroinetest::kHeroineConfig, heroinetest::kHeroineLevel, settings)
    {
    }
    // testing::Test declares TestBody pure virtual, so the empty override lets the fixture be
    // built directly inside a plain TEST.
    void TestBody() override {}
    KCBoss& Heroine() { return *boss; }
};

TEST(HeroineHands, ShownWhereChangedAsWhenShownInFullEveryUpdate)
{
    const struct {
        const char* what;
        std::function<void(KCBoss&)> change;
    } changes[] = {
        {"both hands", [](KCBoss& b) { b.SetHands("0100", "0300"), b.SetMoveAnim(0); }},
        {"steady", [](KCBoss&) {}},
        {"pose only", [](KCBoss& b) { b.SetAnimation("boss_move_full_second", false); }},
        {"orientation only", [](KCBoss& b) { b.SetOrientation("mb", false); }},
        {"steady", [](KCBoss&) {}},
        {"pose back", [](KCBoss& b) { b.SetAnimation("boss_idle_full_second", false); }},
        {"orientation back", [](KCBoss& b) { b.SetOrientation("b", false); }},
        {"pose there and back", [](KCBoss& b) {
             b.SetAnimation("boss_move_full_second", false);
             b.SetAnimation("boss_idle_full_second", false);
         }},
        {"a part skinned", [](KCBoss& b) { b.GetHandPart(3)->SetSkin("gold"); }},
        {"secondary emptied", [](KCBoss& b) { b.SetHands("0100", ""); }},
        {"brush", [](KCBoss& b) { b.SetHands("wash", "0300"); }},
        {"steady", [](KCBoss&) {}},
    };
    // Indexed by the bool shortcuts: each run records one line per change, with every hand part's
    // visibility, skin, orientation, mirroring and animation.
    std::vector<std::string> shown[2];
    for (const bool shortcuts : {true, false}) {
        WorldSettings settings;
        settings.walkerShortcuts = shortcuts;
        // Each run gets a fresh café, so both runs play the same changes from the same start.
        HeroinePlay play(settings);
        KCBoss& boss = play.Heroine();
        for (const auto& c : changes) {
            c.change(boss);
            boss.OnPostUpdate();
            std::string line = c.what;
            for (int n = 0; n < KCBoss::kHandParts; ++n) {
                const KCItemPart* part = boss.GetHandPart(n);
                line += std::string(" | ") + (part->IsVisible() ? "shown " : "hidden ") + part->GetSkin() + ' ' +
                        part->GetOrientation() + (part->IsMirrored() ? "m " : " ");
                line += part->GetCurrentAnim();
            }
            shown[shortcuts].push_back(line);
        }
    }
    EXPECT_EQ(shown[true], shown[false]);
    // The pose-only and orientation-only rows must differ from the row before them. Otherwise the
    // equal lists could come from hands that never update.
    EXPECT_NE(shown[true][2], shown[true][1]) << "the pose's change shows in her hands";
    EXPECT_NE(shown[true][3], shown[true][2]) << "the orientation's change shows in her hands";
}

// A configuration without her perses/pers record.
class HeroineWithoutParams : public HeroineFixture {
protected:
    // A config with only a cook worker, so she gets no perses record.
    HeroineWithoutParams()
        : HeroineFixture(R"(<root><workers><worker name="cook" work_time="10" product="0300"/></workers></root>)")
    {
    }
};

TEST_F(HeroineWithoutParams, RunsWithZeroParameters)
{
    // She still gets a record, filled with zeros. With no move_speed, no upgrade and no bonus
    // values, even a bought upgrade plus a running bonus gives speed 0.
    ASSERT_NE(boss->GetParams(), nullptr);
    EXPECT_EQ(boss->GetParams()->washTime, 0.0f);
    EXPECT_EQ(boss->GetParams()->speedAddBonus, 0.0f);
    boss->speedBought = true;
    boss->StartSpeedBonus(1.0f);
    EXPECT_EQ(boss->GetSpeed(), 0.0f);
    worker->SetState(WorkerState::Working);
    worker->SetState(WorkerState::Broken);
    // With a wash time of 0, washing the broken place puts it back to Working without keeping her
    // busy.
    boss->SetHands("wash", "");
    EXPECT_TRUE(Visit("table01"));
    EXPECT_FALSE(boss->IsBusy());
    EXPECT_EQ(worker->GetState(), WorkerState::Working);
}

TEST(HeroineParams, EveryElementReadsIntoOneWorkingRecord)
{
    KCBoard_Game3 board;
    CafeState& cafe = board.GetState();
    // Four elements but three names, because the second boss is dropped and wash_time 2 stays, not
    // 9. Cat keeps wash_time 2 and idle_stop_frame 3 from the element before it. Dog's negative
    // time and a time too large for a float both read as 0.
    const auto config = enginetest::ParseXml(R"(<root><perses>
        <pers name="boss" wash_time="2" speed_add_bonus="50" idle_stop_frame="3"/>
        <pers name="cat" speed_add_bonus="20"/>
        <pers name="boss" wash_time="9"/>
        <pers name="dog" wash_time="-4" bonus_speed_time3="1000000000000000000000000000000000000000000"/>
      </perses></root>)");
    LoadPersParams(cafe, XmlSelectNode(config->Node(), "root"));
    ASSERT_EQ(cafe.persParams.size(), 3u);
    const PersParams* boss = FindPersParams(cafe, "boss");
    const PersParams* cat = FindPersParams(cafe, "cat");
    const PersParams* dog = FindPersParams(cafe, "dog");
    ASSERT_TRUE(boss && cat && dog);
    EXPECT_EQ(boss->washTime, 2.0f);
    // A key an element leaves out keeps the previous element's value; the first of a name stays.
    EXPECT_EQ(cat->washTime, 2.0f);
    EXPECT_EQ(cat->speedAddBonus, 20.0f);
    EXPECT_EQ(cat->idleStopFrame, 3);
    // Times that cannot be: none at all.
    EXPECT_EQ(dog->washTime, 0.0f);
    EXPECT_EQ(dog->bonusSpeedTime3, 0.0f);
    // An unknown name finds no record.
    EXPECT_EQ(FindPersParams(cafe, "nobody"), nullptr);
}

}  // namespace
