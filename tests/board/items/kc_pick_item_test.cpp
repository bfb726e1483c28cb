/*
 * Checks how pickable items share clicks, hover and checkmarks, and how they are found by name.
 * The fixture registers KCPickItem under "pickable" and a hover-counting item under
 * "counter_of_hovers" so that scenes can name both classes. Each test builds a scene, places and
 * activates its items through PlaceAndShow, and only then asks about hit tests, hover or parts.
 * The owner of a place comes from a finder installed on the world, which the hover test sets just
 * before hovering.
 */
#include "board/items/kc_pick_item.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/board/items/item_test_support.h"

namespace {

using itemtest::ItemTest;

// Counts what it is told about the hover.
class HoverCounter : public KCItem {
public:
    using KCItem::KCItem;
    // Calls the base first and counts afterwards, so told counts every call that reaches this
    // item, whether it comes as the place owner or as a pair item.
    void SetHover(Plix::Point point, bool hovered) override
    {
        KCItem::SetHover(point, hovered);
        ++told;
    }
    int told = 0;
};

class PickItemTest : public ItemTest {
protected:
    PickItemTest()
    {
        World().ItemClasses().Register<KCPickItem>("pickable");
        World().ItemClasses().Register<HoverCounter>("counter_of_hovers");
    }
    ~PickItemTest() override
    {
    }

    // Looks the item up in the world's registry by name; the last test shows that the lookup gives
    // nullptr once the registered item is unloaded.
    KCPickItem* Pick(const char* name) { return World().FindPickItem(name); }

    // Places every item named and shows it.
    void PlaceAndShow(const std::string& objects)
    {
        // Placing alone is not enough for the tests below: the hit test needs items that are both
        // placed and visible, as the first test shows by clearing each in turn.
        Place(objects);
        World().ActivateItems();
    }
};

TEST_F(PickItemTest, ItemsLyingOnTopTakeTheClicksInTheirArea)
{
    // The counter's square spans 0 to 300 and holds the tray's square from 100 to 200. Its pick
    // list also names an empty pick and an unknown item, neither of which may stop the lookup.
    CreateScene(R"(<object class="pickable" name="counter" rgn="0 0 300 0 300 300 0 300"><picks pick="tray"/>
                     <picks pick=""/><picks pick="nothing"/></object>
                   <object class="pickable" name="tray" rgn="100 100 200 100 200 200 100 200"/>)");
    PlaceAndShow(R"(<object name="counter"/><object name="tray"/>)");
    // Both regions hold (150, 150), but the counter gives the click up because the tray on its
    // pick list is placed and visible there.
    EXPECT_FALSE(Pick("counter")->HitTest({150, 150}));
    EXPECT_TRUE(Pick("tray")->HitTest({150, 150}));
    EXPECT_TRUE(Pick("counter")->HitTest({50, 50}));
    // A hidden tray, like an unplaced one just below, no longer covers the counter, so the counter
    // takes the point back.
    Pick("tray")->SetVisible(false);
    EXPECT_TRUE(Pick("counter")->HitTest({150, 150}));
    Pick("tray")->SetVisible(true);
    Pick("tray")->SetPlaced(false);
    EXPECT_TRUE(Pick("counter")->HitTest({150, 150}));
}

TEST_F(PickItemTest, PickListsNamingEachOtherEnd)
{
    CreateScene(R"(<object class="pickable" name="a" rgn="0 0 100 0 100 100 0 100"><picks pick="b"/></object>
                   <object class="pickable" name="b" rgn="0 0 100 0 100 100 0 100"><picks pick="a"/></object>)");
    PlaceAndShow(R"(<object name="a"/><object name="b"/>)");
    // Two items that list each other in the same square both decline the click: the lookup ends
    // instead of handing the click back and forth.
    EXPECT_FALSE(Pick("a")->HitTest({50, 50}));
    EXPECT_FALSE(Pick("b")->HitTest({50, 50}));
    EXPECT_FALSE(Pick("a")->HitTest({500, 50}));
}

TEST_F(PickItemTest, HoverReachesThePlaceOwnerAndThePairItemsOnceEach)
{
    // The table's pair list names the chair, the worker and the table itself, while the worker is
    // also the place owner the finder returns, so doubles must be skipped.
    CreateScene(R"(<object class="pickable" name="table" rgn="0 0 9 0 9 9"><select_block pair_item="chair"/>
                     <select_block pair_item="worker"/><select_block pair_item="table"/></object>
                   <object class="pickable" name="chair"><select_block pair_item="table"/></object>
                   <object class="counter_of_hovers" name="worker"/>)");
    PlaceAndShow(R"(<object name="table"/><object name="chair"/><object name="worker"/>)");
    // Static so that the lambda below, which captures nothing, can still reach it.
    static KCItem* worker = nullptr;
    worker = FindItem("worker");
    World().SetPlaceOwnerFinder([](KCItem* place) { return place->GetName() == "table" ? worker : nullptr; });
    Pick("table")->SetHover({1, 1}, true);
    EXPECT_TRUE(Pick("table")->IsHovered());
    EXPECT_TRUE(Pick("chair")->IsHovered());
    EXPECT_EQ(static_cast<HoverCounter*>(worker)->told, 1);  // as the owner, not again as a pair item
    Pick("table")->SetHover({1, 1}, false);
    EXPECT_FALSE(Pick("chair")->IsHovered());
    EXPECT_FALSE(worker->IsHovered());
}

TEST_F(PickItemTest, CheckmarksCountTwoQueuedClicks)
{
    WriteAnm("checkmark", itemtest::Record("checkmarkidle", "loop", 10, 2));
    CreateScene(R"(<object class="pickable" name="stove"><part name="checkmark"/><part name="checkmark"/></object>
                   <object class="pickable" name="bare"/>)");
    PlaceAndShow(R"(<object name="stove"/><object name="bare"/>)");
    KCPickItem* stove = Pick("stove");
    KCItemPart* first = stove->FindPart("checkmark", 0);
    KCItemPart* second = stove->FindPart("checkmark", 1);
    EXPECT_FALSE(first->IsShown());  // hidden when the level starts
    // Each call shows the next hidden checkmark part, and hiding takes back the last one shown:
    // after two shows both parts are visible, and one hide leaves only the first.
    stove->ShowCheckmark();
    stove->ShowCheckmark();
    stove->ShowCheckmark();  // only a warning
    EXPECT_TRUE(first->IsShown());
    EXPECT_TRUE(second->IsShown());
    stove->HideCheckmark();
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    stove->HideCheckmark();
    stove->HideCheckmark();
    EXPECT_FALSE(first->IsShown());
    Pick("bare")->ShowCheckmark();  // no checkmark parts: a warning, no fault
    Pick("bare")->HideCheckmark();
}

TEST_F(PickItemTest, StandPointsAndTheRegistryByName)
{
    // Both objects are named "oven". The first carries the stand points, and "boss" has two of
    // them, of which the first (direction "t") is the one returned.
    CreateScene(R"(<object class="pickable" name="oven"><point owner="cat" direction="l"/>
                     <point owner="boss" direction="t" offs_x="-4" offs_y="7"/><point owner="boss" direction="b"/></object>
                   <object class="pickable" name="oven" rgn="1 1 5 1 5 5"/>)");
    KCPickItem* first = Pick("oven");
    ASSERT_NE(first, nullptr);
    Plix::Point offset;
    std::string direction;
    ASSERT_TRUE(first->GetStandPoint("boss", offset, direction));
    EXPECT_EQ(offset, (Plix::Point{-4, 7}));
    EXPECT_EQ(direction, "t");
    EXPECT_FALSE(first->GetStandPoint("dog", offset, direction));
    // The second oven leaving takes nothing from the first's entry.
    World().Items()[1]->Unload();
    EXPECT_EQ(Pick("oven"), first);
    first->Unload();
    EXPECT_EQ(Pick("oven"), nullptr);
}

}  // namespace
