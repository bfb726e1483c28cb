/*
 * Exercises BoardWorld through the ItemTest helpers. Item classes registered by keyword turn scene
 * objects into items, placements decide which items activate and update, parts feed the part
 * property table and the depth sorter, and an action gate also serves as the clock's lock query.
 * CountingItem records how often the world activates and updates it. Each scene test builds
 * objects with CreateScene, may place them with Place, and then inspects the items that World()
 * holds.
 */
#include "board/world/board_world.h"

#include <gtest/gtest.h>

#include "board/depth/kc_z_order.h"
#include "board/world/deadline.h"
#include "engine/effects/kc_effect.h"
#include "tests/board/items/item_test_support.h"

namespace {

using itemtest::ItemTest;

// Forwards to KCItem, then counts only activations that switch on, plus every update.
class CountingItem : public KCItem {
public:
    using KCItem::KCItem;
    void Activate(bool on) override {
        KCItem::Activate(on);
        activations += on ? 1 : 0;
    }
    void Update() override {
        KCItem::Update();
        ++updates;
    }
    int activations = 0;
    int updates = 0;
};

class FactoryTest : public ItemTest {};

TEST_F(FactoryTest, ClassKeywordsAreExactAndRegistrationIsOneLine) {
    EXPECT_TRUE(World().ItemClasses().Register<CountingItem>("counting"));
    EXPECT_FALSE(World().ItemClasses().Register<KCItem>("counting")) << "a taken keyword keeps its class";
    // Keywords match case-sensitively and as whole words, so 'Item' and 'items' create nothing,
    // and neither does an object without a class. Only b and d become items.
    CreateScene(R"(<object class="Item" name="a"/><object class="item" name="b"/><object name="c"/>
                   <object class="counting" name="d"/><object class="items" name="e"/>)");

    ASSERT_EQ(World().Items().size(), 2u);
    EXPECT_EQ(FindItem("a"), nullptr);
    EXPECT_EQ(FindItem("c"), nullptr);
    EXPECT_EQ(FindItem("e"), nullptr);
    KCItem* plain = FindItem("b");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(KCItem));
    EXPECT_NE(dynamic_cast<CountingItem*>(FindItem("d")), nullptr);
}

TEST_F(FactoryTest, RepeatedNamesKeepTheFirstByNameAndTheLastAsHeroine) {
    // Both objects named boss become items. Lookup by name returns the first, the heroine is the
    // later one, and the object named bonus becomes the bonus item.
    CreateScene(R"(<object class="item" name="boss" pos_x="1"/><object class="item" name="boss" pos_x="2"/>
                   <object class="item" name="bonus" pos_x="3"/>)");
    ASSERT_EQ(World().Items().size(), 3u);
    EXPECT_EQ(FindItem("boss"), World().Items()[0].get());
    EXPECT_EQ(World().Heroine(), World().Items()[1].get());
    EXPECT_EQ(World().BonusItem(), World().Items()[2].get());
    // Destroying the items also clears the heroine and the name lookup.
    World().DestroyItems();
    EXPECT_TRUE(World().Items().empty());
    EXPECT_EQ(World().Heroine(), nullptr);
    EXPECT_EQ(FindItem("boss"), nullptr);
}

TEST_F(FactoryTest, SceneElementsAreRead) {
    CreateScene(R"(<object class="item" name="stove" orient="mtr" pos_x="100" pos_y="-20" offs_x="3" offs_y="4"
                           effect="fancy_show">
                     <part name="body" offs_x="5" offs_y="6"/>
                     <part name="lid" effect="fancy_show" scale_point_x="7" scale_point_y="-4" orient="mbr"/></object>
                   <object class="item" name="plain" effect="no_such_effect"/>)");
    KCItem* stove = FindItem("stove");
    ASSERT_NE(stove, nullptr);
    EXPECT_EQ(stove->GetOrientation(), "mtr");
    EXPECT_EQ(stove->GetPosition(), (Plix::Point{100, -20}));
    // A part position adds the item position, the item offset and the part offset: 100 + 3 + 5 =
    // 108 and -20 + 4 + 6 = -10.
    EXPECT_EQ(stove->GetPartPos({5, 6}), (Plix::Point{108, -10}));
    ASSERT_NE(stove->GetEffect(), nullptr);
    EXPECT_EQ(stove->GetEffect()->GetBinding(kBindPartTable), &stove->GetPartTable());
    ASSERT_EQ(stove->GetParts().size(), 2u);
    EXPECT_EQ(stove->FindPart("lid"), stove->GetParts()[1].get());
    EXPECT_EQ(stove->GetParts()[0]->GetDrawPos(), (Plix::Point{108, -10}));
    // An unknown effect name leaves the item with no effect.
    EXPECT_EQ(FindItem("plain")->GetEffect(), nullptr);

    // A part's effect sees the part's own table and where its emitters go.
    KCItemPart* lid = stove->FindPart("lid");
    const KCEffect* effect = lid->GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetBinding(kBindPartTable), &lid->GetOwnTable());
    // The lid alone is in its own table, hence a count of 1.
    EXPECT_EQ(lid->GetOwnTable().count, 1);
    EXPECT_EQ(effect->GetBindingInt(kBindPartX), 7 + 512);
    EXPECT_EQ(effect->GetBindingInt(kBindPartY), -4 + 384);
    // The lid's 'mbr' comes out as orientation 'br' with the mirror flag set, while the item keeps
    // 'mtr' whole.
    EXPECT_EQ(*static_cast<std::string*>(effect->GetBinding(kBindPartOrient)), "br");
    EXPECT_TRUE(*static_cast<bool*>(effect->GetBinding(kBindPartMirror)));
}

TEST_F(FactoryTest, OnlyFifteenPartsEnterThePartTable) {
    std::string parts;
    for (int i = 0; i < 17; ++i) parts += "<part name=\"p" + std::to_string(i) + "\"/>";
    CreateScene("<object class=\"item\" name=\"big\">" + parts + "</object>");
    KCItem* big = FindItem("big");
    ASSERT_EQ(big->GetParts().size(), 17u);
    const PartPropertyTable& table = big->GetPartTable();
    // Seventeen parts exist, but the table holds only kMaxEntries of them.
    ASSERT_EQ(table.count, PartPropertyTable::kMaxEntries);
    *table.entries[14].alpha = 0.25f;
    // Entries point into the parts, so the write above is read back from part 14 itself. The
    // placed pointer likewise reaches the item's own flag.
    EXPECT_EQ(big->GetParts()[14]->GetAlpha(), 0.25f);
    *table.placed = true;
    EXPECT_TRUE(big->IsPlaced());
    big->Unload();
    EXPECT_EQ(big->GetPartTable().count, 0);
}

TEST_F(FactoryTest, PlacementsPlaceHideAndHoldBack) {
    World().ItemClasses().Register<CountingItem>("counting");
    CreateScene(R"(<object class="counting" name="a"/><object class="counting" name="b"/>
                   <object class="counting" name="c"/><object class="counting" name="d"/>)");
    // a is placed from inside a group and takes skin 2. stop='true' holds b back, while stop='0'
    // does not. The quoted name matches no item, and d has no placement at all.
    Place(R"(<group><object name="a" skin="2"/></group><object name="b" stop="true"/><object name="c" stop="0"/>
             <object name="'or'1'='1"/>)");
    auto* a = static_cast<CountingItem*>(FindItem("a"));
    auto* b = static_cast<CountingItem*>(FindItem("b"));
    auto* c = static_cast<CountingItem*>(FindItem("c"));
    auto* d = static_cast<CountingItem*>(FindItem("d"));
    EXPECT_TRUE(a->IsPlaced());
    EXPECT_EQ(a->GetSkin(), "2");
    EXPECT_FALSE(b->IsPlaced());
    EXPECT_TRUE(c->IsPlaced());
    EXPECT_FALSE(d->IsPlaced()) << "no placement of its own";

    // Activation and update reach only placed items, and each placed item becomes visible: a and c
    // once each, b and d never.
    World().ActivateItems();
    World().UpdateItems();
    for (auto* item : {a, c}) {
        EXPECT_TRUE(item->IsVisible());
        EXPECT_EQ(item->activations, 1);
        EXPECT_EQ(item->updates, 1);
    }
    for (auto* item : {b, d}) {
        EXPECT_FALSE(item->IsVisible());
        EXPECT_EQ(item->activations, 0);
        EXPECT_EQ(item->updates, 0);
    }
}

TEST_F(FactoryTest, PartsGoToTheSorterExceptHeldItems) {
    // held_items is left out of the sorter. sign has zover set and its order0_x is not taken, so
    // its first order point reads as the origin.
    CreateScene(R"(<object class="item" name="desk">
                     <part name="top" order0_x="10" order0_y="100" order1_x="50" order1_y="100" order2_x="90"
                           order2_y="100"/>
                     <part name="held_items" order0_x="10" order0_y="90" order1_x="50" order1_y="90"
                           order2_x="90" order2_y="90"/>
                     <part name="sign" zover="1" order0_x="7"/></object>)");
    World().RegisterItemsZOrder();
    KCItem* desk = FindItem("desk");
    const std::vector<KCDepthPart*> expected = {desk->FindPart("top"), desk->FindPart("sign")};
    EXPECT_EQ(World().ZOrder().GetDrawList(true), expected);
    EXPECT_EQ(desk->FindPart("sign")->GetOrderPoint(0), (Plix::Point{}));
}

}  // namespace

namespace {

TEST_F(FactoryTest, HostileScenesLoadWithoutHarm) {
    const std::string longName(5000, 'n');
    // Overlong text, numbers beyond the int range, non-numeric values, path-like names and
    // nameless parts all have to load.
    CreateScene(R"(<object class="item" name=")" + longName + R"(" pos_x="99999999999" pos_y="-99999999999"
                           offs_x="x" orient=")" + longName + R"(">
                     <part name="../../../etc/passwd" parent_z="a:b$2147483648" order0_x="-2147483649"
                           scale_point_x="2147483647" mirror="nope" zover="maybe"/>
                     <part/><part name=")" + longName + R"("><exchange_skin/><exchange_skin from="1"/></part>
                   </object>
                   <object class="item"/><object class=""/><object/>
                   <object class="item" name="x"><part name="p" effect=")" + longName + R"("/></object>)");
    // Three items result: the long-named one, the nameless class='item' object and x. Objects with
    // an empty or missing class create none.
    ASSERT_EQ(World().Items().size(), 3u);
    KCItem* first = World().Items()[0].get();
    EXPECT_EQ(first->GetName().size(), 127u) << "text attributes are cut";
    ASSERT_EQ(first->GetParts().size(), 3u);
    // None of these values gives a part an animation or a z parent, so playing 'idle' fails for
    // each part.
    for (const auto& part : first->GetParts()) {
        EXPECT_EQ(part->GetAnimation(), nullptr);
        EXPECT_EQ(part->GetZParent(), nullptr);
        EXPECT_FALSE(part->PlayAnimation("idle", false));
    }
    EXPECT_EQ(FindItem("x")->FindPart("p")->GetEffect(), nullptr);
    // A record name beyond its length limit plays nothing.
    EXPECT_FALSE(first->GetParts()[2]->PlayAnimation(longName.c_str(), false));
    // An overlong animation name is not taken, so the current animation stays empty.
    first->SetAnimation(longName.c_str(), true);
    EXPECT_TRUE(first->GetCurrentAnim().empty());
}

}  // namespace

namespace {

// Runs one 1 s step of the world's clock and returns what a pausable 5 s deadline has left afterwards.
float RemainingAfterAStep(BoardWorld& world)
{
    // Each call makes a fresh pausable deadline, so a held clock leaves all 5 s and a running
    // clock leaves 4 s.
    Deadline deadline(world.Clock(), true);
    deadline.Start(5.0f);
    world.Clock().SetStep(1.0f);
    world.Clock().Advance();
    return deadline.Remaining();
}

// One gate answers the board's questions and, through the question of every action, the clock's lock; taking it
// away allows everything again.
TEST(BoardWorldGate, TheActionGateAnswersTheBoardAndHoldsTheClock)
{
    BoardWorld world;
    EXPECT_TRUE(world.IsActionAllowed(5)) << "no gate: everything allowed";
    bool everythingAllowed = false;
    // The gate answers kEveryAction with the captured flag, and any other action with whether it
    // is not 5.
    world.SetActionGate([&everythingAllowed](int action) {
        return action == BoardWorld::kEveryAction ? everythingAllowed : action != 5;
    });
    EXPECT_FALSE(world.IsActionAllowed(5));
    EXPECT_TRUE(world.IsActionAllowed(2));
    EXPECT_FLOAT_EQ(RemainingAfterAStep(world), 5.0f) << "every action locked: the deadline is held";
    everythingAllowed = true;
    EXPECT_FLOAT_EQ(RemainingAfterAStep(world), 4.0f);

    everythingAllowed = false;
    // An empty gate removes the gate. Every action is allowed again and the clock no longer reads
    // the flag, so the deadline runs down to 4 s even though everythingAllowed is false.
    world.SetActionGate({});
    EXPECT_TRUE(world.IsActionAllowed(5));
    EXPECT_TRUE(world.IsActionAllowed(BoardWorld::kEveryAction));
    EXPECT_FLOAT_EQ(RemainingAfterAStep(world), 4.0f);
}

}  // namespace
