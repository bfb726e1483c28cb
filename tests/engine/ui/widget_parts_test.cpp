/*
 * Tests the widget-part helpers on bare KCCandyWidget trees: ChildAs and BindPart return a named
 * child only when it is of the requested kind, the show, hide and enable steps set a part's flags
 * directly, and BringPartToFront moves a named child to the back of its parent's children list.
 * Every one of these steps also accepts a null part.
 */
#include "engine/ui/widget_parts.h"

#include <gtest/gtest.h>

#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"

namespace {

TEST(WidgetPartsTest, ChildAsFindsAChildOfTheKindAskedForAndNothingElse)
{
    KCCandyWidget page(nullptr);
    auto* text = new KCText(&page);
    page.AddChild("title", text);
    auto* button = new KCButton(&page, 7, nullptr);
    page.AddChild("play", button);

    EXPECT_EQ(ChildAs(&page, "title"), text) << "any kind by default";
    EXPECT_EQ(ChildAs<KCText>(&page, "title"), text);
    EXPECT_EQ(ChildAs<KCButton>(&page, "play"), button);
    EXPECT_EQ(ChildAs<KCButton>(&page, "title"), nullptr) << "a text is no button";
    EXPECT_EQ(ChildAs<KCText>(&page, "missing"), nullptr);
    EXPECT_EQ(ChildAs<KCText>(nullptr, "title"), nullptr) << "a missing parent has no parts";
    EXPECT_EQ(BindPart<KCText>(&page, "play"), nullptr) << "binding finds as ChildAs does, and says so";
    EXPECT_EQ(BindPart<KCButton>(&page, "play"), button);
}

TEST(WidgetPartsTest, StepsOnAPartChangeItAndStepsOnAMissingPartDoNothing)
{
    KCCandyWidget part(nullptr);
    SetPartVisible(&part, true);
    EXPECT_TRUE(part.visible);
    HidePart(&part);
    EXPECT_FALSE(part.visible) << "without an effect, at once";
    ShowPart(&part);
    EXPECT_TRUE(part.visible);
    EnablePart(&part, false);
    EXPECT_TRUE(part.disabled);
    EnablePart(&part, true);
    EXPECT_FALSE(part.disabled);

    // These calls have nothing to assert; the test only requires that a null part is ignored
    // without crashing.
    SetPartVisible(nullptr, true);
    ShowPart(nullptr);
    HidePart(nullptr);
    EnablePart(nullptr, false);
    BringPartToFront(nullptr, "any");
}

TEST(WidgetPartsTest, APartComesInFrontOfItsSiblingsByName)
{
    KCCandyWidget book(nullptr);
    auto* sheet = new KCCandyWidget(&book);
    book.AddChild("sheet", sheet);
    auto* page = new KCCandyWidget(&book);
    book.AddChild("page", page);
    // AddChild appends, so the last child added is last; the front is the end of the list, which
    // is what the checks read.
    ASSERT_EQ(book.children.back(), page);
    BringPartToFront(&book, "sheet");
    EXPECT_EQ(book.children.back(), sheet);
    BringPartToFront(&book, "missing");
    EXPECT_EQ(book.children.back(), sheet);
}

}  // namespace
