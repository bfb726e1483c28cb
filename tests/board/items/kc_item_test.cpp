#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anm/kc_anim_controller.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_timer.h"
#include "board/items/kc_item_part.h"
#include "tests/board/items/item_test_support.h"
#include "tests/engine/app/scripted_random.h"

namespace {

using itemtest::ItemTest;
using itemtest::Record;

// Records the timer calls and idle replays the base class makes.
class ProbeItem : public KCItem {
public:
    using KCItem::KCItem;
    void OnTimer(int code) override { timers.push_back({step, code}); }
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override {
        ends.push_back({step, anim});
        KCItem::OnAnimEnd(part, anim);
    }
    void PlayAnim(const std::string& anim) override {
        replays.push_back({step, anim});
        KCItem::PlayAnim(anim);
    }
    bool Interact(KCItem* other, bool test) override {
        asked.push_back({other, test});
        return owner || KCItem::Interact(other, test);
    }

    // Answers yes itself, as the owner of a place does.
    bool owner = false;

    int step = 0;
    std::vector<std::pair<int, int>> timers;
    std::vector<std::pair<int, std::string>> replays;
    std::vector<std::pair<int, std::string>> ends;
    std::vector<std::pair<KCItem*, bool>> asked;
};

class ItemBehaviourTest : public ItemTest {
protected:
    ItemBehaviourTest() { World().ItemClasses().Register<ProbeItem>("probe"); }
    ProbeItem* Probe(const char* name) { return static_cast<ProbeItem*>(FindItem(name)); }
    // Placed, shown, then n updates of the given frame time.
    void Run(ProbeItem* item, int n, float dt) {
        World().Clock().SetStep(dt);
        for (int i = 0; i < n; ++i) {
            ++item->step;
            item->Update();
        }
    }
};

// Resumes its target's animation in its own update.
class WakerItem : public KCItem {
public:
    using KCItem::KCItem;
    void Update() override {
        KCItem::Update();
        if (target) target->ResumeAnimation();
        target = nullptr;
    }
    KCItemPart* target = nullptr;
};

// An item whose update would change nothing is left out of the items' walk until something that can change that
// wakes it; woken, it runs on as if it had never slept.
TEST_F(ItemBehaviourTest, AStillItemSleepsUntilSomethingCanMoveIt) {
    WriteAnm("fan", Record("fanspin", "loop", 10, 8));
    World().ItemClasses().Register<WakerItem>("waker");
    CreateScene(R"(<object class="waker" name="hand"/><object class="item" name="fan"><part name="fan"/></object>)");
    Place(R"(<object name="hand"/><object name="fan" anim="spin"/>)");
    auto* hand = static_cast<WakerItem*>(FindItem("hand"));
    KCItem* fan = FindItem("fan");
    KCItemPart* blade = fan->FindPart("fan");
    fan->SetVisible(true);
    World().UpdateItems();
    ASSERT_FALSE(fan->IsAsleep()) << "its animation runs";
    const auto position = [&] { return blade->GetAnimation()->GetTimer()->GetPosition(); };
    ASSERT_GT(position(), 0.0);

    const auto pause = [&] {
        fan->SetPartsPaused(true);
        World().UpdateItems();
        ASSERT_TRUE(fan->IsAsleep());
    };
    pause();
    const double held = position();
    World().UpdateItems();
    EXPECT_EQ(position(), held);
    EXPECT_FALSE(hand->IsAsleep()) << "a class with an update of its own never sleeps";

    struct Waker {
        const char* what;
        std::function<void()> wake;
        int steps;  // whose animation advances
    };
    const Waker wakers[] = {
        {"its part resumed", [&] { blade->ResumeAnimation(); }, 3},
        {"its part played by another item's reference",
         [&] { FindPartByRef(World(), "fan:fan")->PlayAnimation("spin", false); }, 3},
        {"its timer set", [&] { fan->SetTimer(0.25f, 7); }, 0},
        {"hidden", [&] { fan->SetVisible(false); }, 0},
        // Last: an armed restart stays armed while it has no row.
        {"its restart armed", [&] { fan->SetAnimState("spin", 0, 0.5f, 0.5f); fan->ScheduleAnimRestart("spin"); }, 0},
    };
    for (const Waker& w : wakers) {
        SCOPED_TRACE(w.what);
        w.wake();
        EXPECT_FALSE(fan->IsAsleep());
        for (int i = 0; i < 3; ++i) {
            const double before = position();
            World().UpdateItems();
            EXPECT_EQ(position() != before, i < w.steps) << "step " << i;
        }
        if (&w == &wakers[std::size(wakers) - 1])
            break;
        fan->SetVisible(true);
        pause();
    }
    EXPECT_FALSE(fan->IsAsleep());

    // Woken by an item before it in the walk, it runs in the same step.
    fan->RemoveAnimState("spin");
    fan->SetAnimation("spin", false);
    pause();
    hand->target = blade;
    const double before = position();
    World().UpdateItems();
    EXPECT_GT(position(), before);
}

// A class with an update of its own never sleeps, but the walk of its parts is left out while none of them has
// work and nothing woke the item; whatever can start a part brings the walk back in the same step.
TEST_F(ItemBehaviourTest, AnAwakeItemPassesOverItsStillPartsUntilOneCanMove) {
    WriteAnm("fan", Record("fanspin", "loop", 10, 8));
    CreateScene(R"(<object class="probe" name="fan"><part name="fan"/><part name="fan"/></object>)");
    Place(R"(<object name="fan" anim="spin"/>)");
    ProbeItem* fan = Probe("fan");
    KCItemPart* blade = fan->FindPart("fan", 1);
    const auto position = [&] { return blade->GetAnimation()->GetTimer()->GetPosition(); };
    fan->SetVisible(true);
    fan->FindPart("fan")->PauseAnimation();
    const auto pause = [&] { blade->PauseAnimation(); };
    const auto hide = [&] { blade->Show(false); };
    const struct {
        const char* what;
        std::function<void()> still;
        std::function<void()> wake;
    } cases[] = {
        {"its part resumed", pause, [&] { blade->ResumeAnimation(); }},
        {"its parts resumed", pause, [&] { fan->SetPartsPaused(false); }},
        {"played by another item's reference", pause,
         [&] { FindPartByRef(World(), "fan:fan$2")->PlayAnimation("spin", false); }},
        {"its part shown", hide, [&] { blade->Show(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.still();
        Run(fan, 2, 0.01f);
        ASSERT_FALSE(fan->IsAsleep());
        const double held = position();
        Run(fan, 1, 0.01f);
        EXPECT_EQ(position(), held);
        c.wake();
        const double woken = position();
        Run(fan, 1, 0.01f);
        EXPECT_GT(position(), woken);
    }
}

// Parts whose animations only coast are not visited step by step: their item counts the steps and gives them to
// the parts when it is woken, its parts are read, or the count runs out. Played beside an item that visits its
// parts every step (a part with an effect never coasts), the frames, positions, states and ends come out the
// same, read at every step or only now and then, and also when a hold or a play keeping the phase comes in the
// middle of the steps counted.
TEST_F(ItemBehaviourTest, PartsCoastingUnvisitedStandAsPartsVisitedEveryStep) {
    // Each record also turned right, at another rate, to be played on keeping its phase.
    const auto turnable = [](const std::string& part, const char* anim, const char* mode, int fps, int frames) {
        return Record(part + anim, mode, fps, frames) + Record(part + "r" + anim, mode, fps + 5, frames);
    };
    WriteAnm("fan", turnable("fan", "spin", "loop", 10, 8) + turnable("fan", "once", "forward", 11, 20) +
                        turnable("fan", "slow", "loop", 3, 4));
    WriteAnm("blade", turnable("blade", "spin", "loop", 7, 5) + turnable("blade", "once", "forward", 11, 20) +
                          turnable("blade", "slow", "loop", 12, 30));
    CreateScene(R"(<object class="probe" name="lazy"><part name="fan"/><part name="blade"/></object>)"
                R"(<object class="probe" name="ref"><part name="fan"/><part name="blade"/>)"
                R"(<part name="pin" effect="fancy_show"/></object>)");
    struct Case {
        const char* anim;
        float dt;
        int steps;
        int readEvery;  // the lazy item's parts are read every this many steps
        int holdAt;     // the step at which both hold at frame 2 (-1: never)
        int turnAt;     // the step at which both play on in another orientation, keeping the phase (-1: never)
    };
    const Case cases[] = {{"spin", 0.01f, 400, 1, -1, -1},  {"spin", 0.01f, 400, 37, -1, 150},
                          {"once", 0.01f, 300, 23, -1, -1}, {"slow", 0.01f, 900, 101, 500, 260},
                          {"spin", 0.016f, 300, 9, 120, -1}, {"slow", 0.0f, 20, 5, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anim << " " << c.dt << " read every " << c.readEvery);
        ProbeItem* lazy = Probe("lazy");
        ProbeItem* ref = Probe("ref");
        World().Clock().SetStep(c.dt);
        for (ProbeItem* item : {lazy, ref}) {
            item->SetPlaced(true);
            item->SetVisible(true);
            item->SetOrientation("", true);
            item->SetAnimation(c.anim, true);
            item->ends.clear();
            item->step = 0;
        }
        const auto state = [](ProbeItem* item) {
            std::vector<double> seen;
            for (const char* name : {"fan", "blade"}) {
                const KCAnimController* anim = item->FindPart(name)->GetAnimation();
                seen.insert(seen.end(), {static_cast<double>(anim->GetFrameIndex()),
                                         static_cast<double>(anim->GetState()), anim->GetTimer()->GetPosition()});
            }
            return seen;
        };
        for (int i = 0; i < c.steps; ++i) {
            for (ProbeItem* item : {lazy, ref}) {
                if (i == c.holdAt)
                    item->SetPartsFrame(2);
                if (i == c.turnAt)
                    item->SetOrientation("r", true);
                ++item->step;
            }
            lazy->Update();
            ref->Update();
            if ((i + 1) % c.readEvery == 0 || i == c.turnAt + 1 || i == c.holdAt + 1) {
                ASSERT_EQ(state(lazy), state(ref)) << "step " << i;
            }
        }
        EXPECT_EQ(state(lazy), state(ref));
        EXPECT_EQ(lazy->ends, ref->ends);
    }
}

TEST_F(ItemBehaviourTest, CountdownFiresOnceWhenItsTimeIsUsedUp) {
    struct Case {
        float seconds;
        float dt;
        std::vector<std::pair<int, int>> fired;
    };
    const Case cases[] = {
        {0.5f, 0.125f, {{4, 3}}},
        {0.5f, 0.01f, {{50, 3}}},
        {0.3f, 0.5f, {{1, 3}}},
        {0.0f, 0.1f, {}},
        {-1.0f, 0.1f, {}},
    };
    CreateScene(R"(<object class="probe" name="cook"/>)");
    ProbeItem* cook = Probe("cook");
    cook->SetPlaced(true);
    cook->SetVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s in steps of " << c.dt);
        cook->timers.clear();
        cook->step = 0;
        cook->SetTimer(c.seconds, 3);
        Run(cook, 80, c.dt);
        EXPECT_EQ(cook->timers, c.fired);
        if (c.seconds > 0.0f) {
            EXPECT_FALSE(cook->IsTimerRunning());
        }
    }
}

class IdleTest : public ItemBehaviourTest {
protected:
    IdleTest() {
        // Three frames at 10 per second: a one-shot of 0.3 s.
        WriteAnm("body", Record("bodyidle", "forward", 10, 3));
        CreateScene(R"(<object class="probe" name="cook"><part name="body"/></object>)");
        cook = Probe("cook");
        cook->SetPlaced(true);
        cook->Show(true);
    }
    ProbeItem* cook = nullptr;
    enginetest::ScriptedRandom zero{{0}};
    enginetest::ScopedCosmeticRandomSource scoped{&zero};
    enginetest::NoPlayDraws noPlay;
};

TEST_F(IdleTest, AnEndSeenByThePartsReplaysInTheSameUpdate) {
    cook->SetAnimation("idle", false);
    EXPECT_FALSE(cook->IsRestartArmed()) << "no row yet";
    cook->SetAnimState("idle", 0, 0.0f, 0.0f);
    while (cook->ends.empty() && cook->step < 10) Run(cook, 1, 0.1f);
    ASSERT_EQ(cook->ends.size(), 1u);
    EXPECT_EQ(cook->replays, (std::vector<std::pair<int, std::string>>{{cook->ends[0].first, "idle"}}));
    EXPECT_FALSE(cook->IsRestartArmed());
}

TEST_F(IdleTest, ARestartArmedBySetAnimationWaitsForTimeToPass) {
    cook->SetAnimState("idle", 1, 0.0f, 0.0f);
    cook->SetAnimation("idle", false);
    EXPECT_EQ(cook->GetCurrentAnim(), "idle");
    EXPECT_TRUE(cook->IsRestartArmed());
    Run(cook, 5, 0.0f);
    EXPECT_TRUE(cook->replays.empty()) << "a frame time of 0 never replays";
    Run(cook, 1, 0.1f);
    EXPECT_EQ(cook->replays, (std::vector<std::pair<int, std::string>>{{6, "idle"}}));

    // Updating a row keeps one row; removing it leaves a restart armed that never plays.
    cook->SetAnimState("idle", 2, 1.0f, 1.0f);
    ASSERT_EQ(cook->GetIdleRows().size(), 1u);
    EXPECT_EQ(cook->GetIdleRows()[0].stopFrame, 2);
    cook->RemoveAnimState("idle");
    EXPECT_TRUE(cook->GetIdleRows().empty());
    EXPECT_TRUE(cook->IsRestartArmed());
    Run(cook, 10, 0.1f);
    EXPECT_EQ(cook->replays.size(), 1u);
}

TEST_F(IdleTest, UnknownAnimationsChangeNothing) {
    cook->SetAnimation("idle", false);
    cook->SetAnimation("dance", false);
    EXPECT_EQ(cook->GetCurrentAnim(), "idle");
    float longest = 0.0f;
    EXPECT_FALSE(cook->RefreshAnimation("dance", &longest));
    EXPECT_FLOAT_EQ(longest, 0.3f) << "the previous animation goes on";
    EXPECT_EQ(cook->GetCurrentAnim(), "idle");
    EXPECT_FALSE(cook->RefreshAnimation("", &longest)) << "nothing plays";
}

TEST_F(ItemBehaviourTest, InvisiblePlacedItemsRunTheirEffectOnlyAndHeldBackItemsNothing) {
    WriteAnm("steam", Record("steamloop", "loop", 10, 4));
    CreateScene(R"(<object class="probe" name="kettle" effect="fancy_show"><part name="steam"/></object>
                   <object class="probe" name="later" effect="fancy_show"><part name="steam"/></object>)");
    Place(R"(<object name="kettle" anim="loop"/><object name="later" anim="loop" stop="1"/>)");
    ProbeItem* kettle = Probe("kettle");
    ProbeItem* later = Probe("later");
    ASSERT_TRUE(kettle->IsPlaced());
    ASSERT_FALSE(later->IsPlaced());
    for (KCItem* item : {static_cast<KCItem*>(kettle), static_cast<KCItem*>(later)}) item->SendMessage("go");

    World().Clock().SetStep(0.1f);
    World().UpdateItems();
    World().UpdateItems();
    EXPECT_NEAR(kettle->GetEffect()->GetTimer(1)->GetPosition(), 0.2, 1e-6);
    KCTimer* steam = kettle->GetParts()[0]->GetAnimation()->GetTimer();
    EXPECT_EQ(steam->GetPosition(), 0.0) << "its parts stand still";
    EXPECT_EQ(later->GetEffect()->GetTimer(1)->GetPosition(), 0.0);

    kettle->SetVisible(true);
    World().UpdateItems();
    EXPECT_NEAR(steam->GetPosition(), 0.1, 1e-6);
}

TEST_F(ItemBehaviourTest, AnEffectThatHandlesOnShowShowsTheItemItself) {
    CreateScene(R"(<object class="probe" name="fancy" effect="fancy_show"><part name="a"/></object>
                   <object class="probe" name="plain"><part name="a"/></object>)");
    ProbeItem* fancy = Probe("fancy");
    ProbeItem* plain = Probe("plain");
    plain->GetParts()[0]->SetVisible(false);
    fancy->Show(true);
    plain->Show(true);
    EXPECT_FALSE(fancy->IsVisible());
    EXPECT_TRUE(fancy->GetEffect()->GetTimer(0)->IsRunning());
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_TRUE(plain->GetParts()[0]->IsVisible());
    // Without an "onhide" message the fancy item hides like any other.
    fancy->SetVisible(true);
    fancy->SetHover({}, true);
    fancy->Show(false);
    EXPECT_FALSE(fancy->IsVisible());
    EXPECT_FALSE(fancy->IsHovered()) << "hiding clears the hover";
}

TEST_F(ItemBehaviourTest, PlaceItemsLetTheirOwnerInteract) {
    CreateScene(R"(<object class="item" name="table1"/><object class="probe" name="worker"/>
                   <object class="probe" name="boss"/>)");
    KCItem* table = FindItem("table1");
    ProbeItem* worker = Probe("worker");
    KCItem* heroine = World().Heroine();
    EXPECT_FALSE(table->Interact(heroine, true)) << "no owner without a finder";

    worker->owner = true;
    World().SetPlaceOwnerFinder([worker](KCItem* place) { return place->NameStartsWith("table") ? worker : nullptr; });
    EXPECT_TRUE(table->Interact(heroine, false));
    EXPECT_EQ(worker->asked, (std::vector<std::pair<KCItem*, bool>>{{heroine, false}}));
    worker->owner = false;
    EXPECT_FALSE(worker->Interact(heroine, true)) << "a worker owns no place";
}

TEST_F(ItemBehaviourTest, AnUpgradeChangesTheSkinAndReplays) {
    WriteAnm("body", Record("body1idle", "loop", 10, 2) + Record("body2idle", "loop", 10, 2));
    CreateScene(R"(<object class="probe" name="oven"><part name="body"/></object>)");
    Place(R"(<object name="oven" skin="1" anim="idle"/>)");
    ProbeItem* oven = Probe("oven");
    const KCAnimController* anim = oven->GetParts()[0]->GetAnimation();
    EXPECT_EQ(anim->GetCurrentRecord()->name, "body1idle");
    oven->ApplyUpgrade("2");
    EXPECT_EQ(oven->GetSkin(), "2");
    EXPECT_EQ(anim->GetCurrentRecord()->name, "body2idle");
    EXPECT_EQ(oven->GetCurrentAnim(), "idle");
}

}  // namespace
