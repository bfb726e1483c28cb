// The page turn every book screen comes in and goes by, on the menu screens of the game: the new page grows from
// one edge under the turning sheet, and the turn's end shows exactly its target.

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "tests/shell/screens/menu_screens_test_support.h"

namespace menutest {
namespace {

using PageTurnerTest = MainMenuScreensTest;

// Runs one turn forwards and then one backwards on the same page, checking the layout 0.1 s into
// each turn and again after 80 steps, when the 0.7 s turn is over; the backward case starts from
// the layout the forward turn left behind.
TEST_F(PageTurnerTest, TheNewPageGrowsFromOneEdgeWithTheSheetAcrossIt)
{
    // Expected layout 0.1 s in: forwards, both halves sit against the right edge, ending at 882 +
    // 68 = 950, the width of the finished 475 + 475 page; backwards, they start at the left edge,
    // 0 + 67 + 67 = 134; the sheet stands at its own x for each direction.
    const struct {
        bool backwards;
        int leftX, leftWidth, rightX, rightWidth, rightOffset, sheetX;
    } cases[] = {
        {false, 814, 68, 882, 68, -407, 809},
        {true, 0, 67, 67, 67, -408, -6},
    };
    // The two halves are children of the book page, while the turning sheet and the cover are
    // looked up on the menu itself.
    KCCandyWidget* page = MenuPage();
    KCCandyWidget* left = page->FindChild("left_page");
    KCCandyWidget* right = page->FindChild("right_page");
    KCCandyWidget* sheet = menu_->FindChild("f_pages");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backwards ? "backwards" : "forwards");
        // The turn starts with the page hidden, so it is not seen at full size before it grows.
        Turner().Turn(page, c.backwards, ScreenSlot::MainMenu);
        EXPECT_FALSE(page->visible) << "the page reappears as it grows";
        TurnSteps(10);  // 0.1 s
        EXPECT_TRUE(page->visible);
        EXPECT_EQ(left->x, c.leftX);
        EXPECT_EQ(left->width, c.leftWidth);
        EXPECT_EQ(right->x, c.rightX);
        EXPECT_EQ(right->width, c.rightWidth);
        EXPECT_EQ(right->mContentOffset[0], c.rightOffset);
        EXPECT_EQ(sheet->x, c.sheetX);
        EXPECT_EQ(sheet->y, 35);
        EXPECT_TRUE(sheet->visible);
        EXPECT_NEAR(sheet->GetAlpha(), 0.2857f, 0.001f);
        EXPECT_TRUE(menu_->FindChild("f_cover")->visible);

        // 10 + 70 = 80 steps, past the 0.7 s the turn lasts, so the halves are back at full width
        // with no content offset, and the sheet and cover are hidden again.
        TurnSteps(70);
        EXPECT_FALSE(Turner().IsTurning());
        EXPECT_EQ(left->x, 0);
        EXPECT_EQ(left->width, 475);
        EXPECT_EQ(right->x, 475);
        EXPECT_EQ(right->width, 475);
        EXPECT_EQ(right->mContentOffset[0], 0);
        EXPECT_FALSE(sheet->visible);
        EXPECT_FALSE(menu_->FindChild("f_cover")->visible);
    }
}

// Makes every book screen visible before each turn and checks that only the target stays visible
// afterwards; with no target, every book ends hidden.
TEST_F(PageTurnerTest, TheEndOfATurnShowsExactlyItsTargetScreen)
{
    const ScreenSlot books[] = {ScreenSlot::MainMenu, ScreenSlot::Help, ScreenSlot::Career, ScreenSlot::Survival,
                                ScreenSlot::HiScores};
    // The empty target comes first, so the loop also covers a turn that leaves no book screen
    // shown.
    std::vector<std::optional<ScreenSlot>> targets = {std::nullopt};
    targets.insert(targets.end(), std::begin(books), std::end(books));
    for (const std::optional<ScreenSlot> target : targets) {
        SCOPED_TRACE(target ? ScreenSlotName(*target) : "none");
        for (const ScreenSlot book : books)
            app_->GetScreen(book)->SetVisible(true);
        Turner().Turn(MenuPage(), true, target);
        // 71 steps are just past the 0.7 s turn.
        TurnSteps(71);
        ASSERT_FALSE(Turner().IsTurning());
        for (const ScreenSlot book : books)
            EXPECT_EQ(app_->GetScreen(book)->visible, book == target) << ScreenSlotName(book);
    }

    // Back on the menu page, the profile button shows unless the profile page's close button does.
    const struct {
        // Whether the profile page's close button is shown, and whether the profile button is then
        // expected to show.
        bool closeShown;
        bool openShown;
    } rules[] = {{false, true}, {true, false}};
    for (const auto& rule : rules) {
        // The open button is hidden first, so its state after the turn comes only from the rule
        // being tested.
        Top("profile_close")->SetVisible(rule.closeShown);
        Top("profile_open")->SetVisible(false);
        menu_->FindChild("select_profile")->SetVisible(true);
        // Going back hides the profile selector at once, before any turn step runs.
        menu_->TurnBackToMenuPage();
        EXPECT_FALSE(menu_->FindChild("select_profile")->visible);
        // The turn starts once the backward sheet is decoded.
        app_->GetNavigator().ShowComingScreens(true);
        TurnSteps(71);
        // The profile button shows exactly when the close button was hidden.
        EXPECT_EQ(Top("profile_open")->visible, rule.openShown);
    }
}

// The turn follows a loose page of its own rather than the book page, so the test can delete that
// page while the turn is running.
TEST_F(PageTurnerTest, APageThatLeavesItsBookMidTurnStopsTheTurn)
{
    auto* page = new KCDialog(menu_, app_.get());
    menu_->AddChild("loose", page);
    Turner().Turn(page, false, ScreenSlot::Career);
    TurnSteps(5);
    ASSERT_TRUE(Turner().IsTurning());
    // Deleting the page ends the turn at once, with no further step needed.
    delete page;
    EXPECT_FALSE(Turner().IsTurning());
    // Stepping well past the turn's length does not restart it.
    TurnSteps(80);
    EXPECT_FALSE(Turner().IsTurning());
}

// Each application update advances the turn by 0.01 s, so 69 updates leave it running and two more
// take it past 0.7 s.
TEST_F(PageTurnerTest, StepsWithTheApplicationsUpdates)
{
    Turner().Turn(MenuPage(), false, ScreenSlot::MainMenu);
    for (int i = 0; i < 69; ++i)
        app_->PerformUpdate();
    EXPECT_TRUE(Turner().IsTurning()) << "0.69 s of 0.7";
    app_->PerformUpdate();
    app_->PerformUpdate();
    EXPECT_FALSE(Turner().IsTurning());
    // A turn to the main menu leaves the menu screen shown.
    EXPECT_TRUE(menu_->visible);
}

}  // namespace
}  // namespace menutest
