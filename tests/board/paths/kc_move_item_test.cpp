#include "board/paths/kc_move_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/items/kc_item_part.h"
#include "board/items/kc_pick_item.h"
#include "board/paths/kc_character_info.h"
#include "board/world/board_world.h"
#include "engine/xml/xml_access.h"
#include "tests/board/items/item_test_support.h"
#include "tests/board/level/board_test_support.h"
#include "tests/engine/textures/engine_content.h"

namespace {

using boardtest::ContentFolder;
using boardtest::TestBoard;

TEST(MoveItemTest, OrientationFollowsTheSixteenthSectors)
{
    const struct {
        Plix::Point direction;
        const char* orientation;
    } cases[] = {{{10, -10}, "tr"}, {{10, -1}, "r"},  {{10, -2}, "tr"}, {{1, -6}, "t"},  {{1, -5}, "tr"},
                 {{-10, 10}, "bl"}, {{0, -3}, "t"},   {{0, 3}, "b"},    {{4, 0}, "r"},   {{-4, 0}, "l"},
                 {{-10, -1}, "l"},  {{-10, -10}, "tl"}, {{-1, -20}, "t"}, {{1, 20}, "b"}, {{10, 10}, "br"},
                 {{0, 0}, "keep"}};
    for (const auto& c : cases)
        EXPECT_EQ(KCMoveItem::OrientationFor(c.direction, "keep"), c.orientation)
            << c.direction.x << "," << c.direction.y;
}

// A station that says yes or no to the walker, and counts the visits carried out.
class WalkStation : public KCPickItem {
public:
    using KCPickItem::KCPickItem;
    bool Interact(KCItem*, bool test) override
    {
        if (!test)
            ++visits;
        return accepts;
    }
    bool accepts = true;
    int visits = 0;
};

// The walker's own side of a visit: asked, and carried out, like a station's.
class Walker : public KCMoveItem {
public:
    using KCMoveItem::KCMoveItem;
    bool Interact(KCItem*, bool test) override
    {
        ++(test ? asked : visits);
        return accepts;
    }
    void OnTimer(int code) override { timers.push_back(code); }
    std::vector<int> timers;
    bool accepts = true;
    int asked = 0;
    int visits = 0;
};

// The walker starts at the door; the stove's stand point is joined to the graph by the level, the far shelf's
// is not joined at all.
constexpr const char* kWalkScene = R"(<root><objects>
    <object class="test_walker" name="boss" start_point="door"><part name="body"/></object>
    <object class="test_station" name="stove" rgn="0 0 9 0 9 9"><point owner="boss" direction="r"/></object>
    <object class="test_station" name="oven" pos_x="100" rgn="0 0 9 0 9 9"><point owner="boss" offs_x="100"/></object>
    <object class="test_station" name="shelf" pos_x="900" rgn="0 0 9 0 9 9"><point owner="boss"/></object>
  </objects>
  <graphs><graph name="boss"><points><point name="door" x="0" y="0"/><point name="hall" x="100" y="0"/></points>
    <edges><edge p1="door" p2="hall"/></edges></graph></graphs></root>)";

constexpr const char* kWalkLevel = R"(<level doc="scene.xml">
  <objects><object name="boss"/><object name="stove"/><object name="oven"/><object name="shelf"/></objects>
  <graphs><graph name="boss"><edges><edge p1="door" p2="stove"/><edge p1="hall" p2="oven"/></edges></graph></graphs>
</level>)";

class WalkingTest : public ::testing::Test {
protected:
    WalkingTest()
    {
        board_.World().ItemClasses().Register<Walker>("test_walker");
        board_.World().ItemClasses().Register<WalkStation>("test_station");
        content_.Write("scene.xml", kWalkScene);
        content_.Write("cfg/l001.xml", kWalkLevel);
        content_.Write("anm/body.anm", anmtest::AnmBytes(itemtest::Record("bodybidle", "loop", 10, 2)));
        auto config = enginetest::ParseXml(R"(<root><perses><pers name="boss" move_speed="100"/></perses></root>)");
        board_.World().Characters().Load(XmlSelectNode(config->Node(), "root"));
        EXPECT_TRUE(board_.LoadLevelNow(1, false, false));
        boss_ = static_cast<Walker*>(board_.World().FindItem("boss"));
        boss_->LoadCharacter();
    }
    ~WalkingTest() override
    {
        board_.Shutdown();
    }

    WalkStation* At(const char* name) { return static_cast<WalkStation*>(board_.World().FindPickItem(name)); }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            board_.Update();
    }

    ContentFolder content_;
    TestBoard board_;
    Walker* boss_ = nullptr;
};

TEST_F(WalkingTest, WalksToATaskAndVisitsItThenVisitsAgainWithoutWalking)
{
    EXPECT_EQ(boss_->GetCurrentPoint(), "door");
    EXPECT_EQ(boss_->GetOrientation(), "b");
    boss_->AddTask(At("oven"));
    boss_->AddTask(At("oven"));
    Step(1);
    EXPECT_TRUE(boss_->IsMoving());
    // door -> hall -> oven (200 px) at 100 px/s in 10 ms steps.
    Step(150);
    EXPECT_TRUE(boss_->IsMoving());
    EXPECT_EQ(boss_->GetOrientation(), "r");
    EXPECT_EQ(boss_->GetPosition().y, 0);
    Step(51);
    EXPECT_FALSE(boss_->IsMoving());
    EXPECT_EQ(boss_->GetPosition(), (Plix::Point{200, 0}));
    EXPECT_EQ(boss_->GetParts()[0]->GetOrderPoint(0), (Plix::Point{180, 0}));
    Step(2);
    EXPECT_EQ(At("oven")->visits, 2);
    EXPECT_EQ(boss_->timers, (std::vector<int>{KCMoveItem::kArrivalTimerCode, KCMoveItem::kArrivalTimerCode}));
    EXPECT_TRUE(boss_->GetTasks().empty());
    EXPECT_FALSE(boss_->GetParts().empty());

    // Back and forth: each walk turns her its own way, also into a direction she faced before.
    for (const auto& [point, orientation] : {std::pair{"door", "l"}, std::pair{"oven", "r"}, std::pair{"door", "l"}}) {
        ASSERT_TRUE(boss_->WalkTo(point, 100.0f)) << point;
        Step(1);
        EXPECT_EQ(boss_->GetOrientation(), orientation) << point;
        Step(201);
        EXPECT_FALSE(boss_->IsMoving()) << point;
    }
}

TEST_F(WalkingTest, ARightClickKeepsTheFirstTaskOnly)
{
    for (const char* name : {"oven", "stove", "stove"}) {
        At(name)->AddPickCount();
        boss_->AddTask(At(name));
    }
    Step(1);
    boss_->ClearTaskQueue();
    ASSERT_EQ(boss_->GetTasks().size(), 1u);
    EXPECT_EQ(boss_->GetTasks().front(), At("oven"));
    EXPECT_EQ(At("stove")->GetPickCount(), 0);
    EXPECT_FALSE(At("stove")->IsCheckmarkShown(0));
}

// Both sides are asked whatever the other answers (a side's test may have effects of its own); the visit is carried
// out only when both accept.
TEST_F(WalkingTest, ARefusalOrAnUnreachableTaskDropsTheQueue)
{
    struct Case {
        bool stationAccepts;
        bool walkerAccepts;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "station " << c.stationAccepts << ", walker " << c.walkerAccepts);
        At("stove")->accepts = c.stationAccepts;
        At("stove")->visits = 0;
        boss_->accepts = c.walkerAccepts;
        boss_->asked = 0;
        boss_->visits = 0;
        boss_->PlaceAt("door");
        for (const char* name : {"stove", "oven", "oven"}) {
            At(name)->AddPickCount();
            boss_->AddTask(At(name));
        }
        Step(200);
        EXPECT_EQ(boss_->asked, 1);
        EXPECT_EQ(boss_->visits, 0);
        EXPECT_EQ(At("stove")->visits, 0);
        EXPECT_TRUE(boss_->GetTasks().empty());
        EXPECT_EQ(At("stove")->GetPickCount(), 0);
        EXPECT_EQ(At("oven")->GetPickCount(), 0);
        EXPECT_EQ(At("oven")->visits, 0);
    }
    boss_->accepts = true;

    boss_->AddTask(At("shelf"));
    boss_->AddTask(At("oven"));
    Step(1);
    EXPECT_TRUE(boss_->GetTasks().empty());
    EXPECT_FALSE(boss_->IsMoving());
}

// Placed at a point mid-walk, the item stands there: the old path does not carry it on.
TEST_F(WalkingTest, PlacedMidWalkTheItemStandsWhereItWasPlaced)
{
    boss_->AddTask(At("oven"));
    Step(50);
    ASSERT_TRUE(boss_->IsMoving());
    boss_->ClearTasks();
    boss_->PlaceAt("hall");
    EXPECT_FALSE(boss_->IsMoving());
    Step(300);
    EXPECT_FALSE(boss_->IsMoving());
    EXPECT_EQ(boss_->GetCurrentPoint(), "hall");
    EXPECT_EQ(boss_->GetPosition(), (Plix::Point{100, 0}));
    EXPECT_EQ(At("oven")->visits, 0);
}

TEST_F(WalkingTest, WithoutACharacterOrAWalkerTheItemStandsStill)
{
    board_.World().Characters().Clear();
    boss_->LoadCharacter();
    boss_->AddTask(At("oven"));
    Step(5);
    EXPECT_FALSE(boss_->IsMoving());
    EXPECT_TRUE(boss_->GetTasks().empty());
    EXPECT_EQ(boss_->GetPosition(), (Plix::Point{0, 0}));
}

// The records are the world's: a level that changes its heroine's speed changes no other world's.
TEST_F(WalkingTest, EachWorldWalksByItsOwnCharacterRecords)
{
    BoardWorld other;
    auto config = enginetest::ParseXml(R"(<root><perses><pers name="boss" move_speed="250"/></perses></root>)");
    other.Characters().Load(XmlSelectNode(config->Node(), "root"));
    board_.World().Characters().Find("boss")->move_speed = 400;
    EXPECT_FLOAT_EQ(boss_->GetSpeed(), 400);
    EXPECT_FLOAT_EQ(other.Characters().Find("boss")->move_speed, 250);
}

TEST_F(WalkingTest, TheTrailLeavesAGhostPerIntervalAndFadesAfterItStops)
{
    // A ghost starts at alpha 70 and fades by 100 a second: it lives 0.7 s. One comes per 0.1 s of play (the
    // 10 ms steps add up to the interval in single precision on the eleventh step).
    boss_->SetAnimation("idle", true);
    boss_->SetTrail(true, 100, 0.1f);
    const KCItemPart& body = *boss_->GetParts()[0];
    Step(11);
    EXPECT_EQ(body.GetGhosts().size(), 1u);
    Step(100);
    const std::size_t alive = body.GetGhosts().size();
    EXPECT_GE(alive, 6u);
    EXPECT_LE(alive, 7u);
    boss_->SetTrail(false, 0, 0);
    Step(11);
    EXPECT_LT(body.GetGhosts().size(), alive);
    EXPECT_FALSE(body.GetGhosts().empty());
    Step(70);
    EXPECT_TRUE(body.GetGhosts().empty());

    // Switched on again after its last ghost went, the trail leaves and fades ghosts as before.
    boss_->SetTrail(true, 100, 0.1f);
    Step(11);
    EXPECT_EQ(body.GetGhosts().size(), 1u);
    boss_->SetTrail(false, 0, 0);
    Step(69);
    EXPECT_EQ(body.GetGhosts().size(), 1u);
    Step(2);
    EXPECT_TRUE(body.GetGhosts().empty());
}

TEST_F(WalkingTest, EachGhostStandsWhereItsPartWasWhenTaken)
{
    // A ghost every step of a walk: the newest where the part draws now, the older ones behind it.
    boss_->SetAnimation("idle", true);
    boss_->SetTrail(true, 100, 0.0f);
    boss_->AddTask(At("oven"));
    const KCItemPart& body = *boss_->GetParts()[0];
    for (int i = 0; i < 60; ++i) {
        Step(1);
        ASSERT_FALSE(body.GetGhosts().empty());
        EXPECT_EQ(body.GetGhosts().back().position, body.GetDrawPos()) << "after step " << i;
    }
    EXPECT_TRUE(boss_->IsMoving());
    EXPECT_LT(body.GetGhosts().front().position.x, body.GetGhosts().back().position.x);
}

}  // namespace
