// The help book: its pages turned by the page buttons, and where closing it leads.

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/kc_text.h"
#include "shell/app/navigator.h"
#include "tests/shell/screens/menu_screens_test_support.h"

namespace menutest {
namespace {

// Build must run before Button or Press, because both reach the board through help_, which stays
// null until then.
class HelpTest : public MenuScreensTest {
protected:
    void Build(int pages)
    {
        // Each call attaches fresh menus with the given page count and replaces help_, so the loop
        // below starts every case from a new board.
        AttachMenus(Ui(GameUi(pages)));
        help_ = app_->GetHelp();
        ASSERT_NE(help_, nullptr);
    }
    // The dynamic_cast yields null for a child that is not a KCButton, and callers dereference the
    // result directly, so prev_btn and next_btn must be buttons.
    KCButton* Button(const char* name) { return dynamic_cast<KCButton*>(help_->FindChild(name)); }
    // Simulates a click by passing the named child's id to the board's button handler.
    void Press(const char* name) { help_->OnButton(Id(help_->FindChild(name))); }

    KCBoard_Help* help_ = nullptr;
};

TEST_F(HelpTest, PageButtonsLeadOnlyToPagesThatExist)
{
    const struct {
        int pages;
        // Per step (open, then next, next, prev): the page, and whether prev and next are disabled.
        std::vector<std::tuple<int, bool, bool>> steps;
    } cases[] = {
        {0, {{0, true, true}, {0, true, true}, {0, true, true}, {0, true, true}}},
        {1, {{0, true, true}, {0, true, true}, {0, true, true}, {0, true, true}}},
        {3, {{0, true, false}, {1, false, false}, {2, false, true}, {1, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        Build(c.pages);
        EXPECT_EQ(help_->GetPageCount(), c.pages);
        help_->Show();
        // Indexed in step with steps: the nullptr at step 0 means the first check is of the page
        // right after Show.
        const char* presses[] = {nullptr, "next_btn", "next_btn", "prev_btn"};
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            if (presses[step])
                Press(presses[step]);
            // The turn must finish before the checks, since the page buttons are expected visible
            // again only after it.
            FinishTurn();
            const auto& [page, prevDisabled, nextDisabled] = c.steps[step];
            EXPECT_EQ(help_->GetCurrentPage(), page) << "step " << step;
            EXPECT_EQ(Button("prev_btn")->disabled, prevDisabled) << "step " << step;
            EXPECT_EQ(Button("next_btn")->disabled, nextDisabled) << "step " << step;
            // With 3 pages the steps show pages 0, 1, 2, 1, with prev disabled only on page 0 and
            // next only on page 2; with 0 pages the condition fails and no page child is looked
            // up.
            if (page < c.pages) {
                // Page children are numbered from 1, so page index 0 is the child "page_1".
                EXPECT_TRUE(help_->FindChild("page_" + std::to_string(page + 1))->visible);
                EXPECT_TRUE(Button("next_btn")->visible) << "the page buttons come back after the turn";
            }
        }
    }
}

TEST_F(HelpTest, ThePageOfTheCopyrightGetsItsLine)
{
    Build(7);
    auto* line = Part<KCText>(help_, {"page_7", "right_page", "copyright"});
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->GetText().empty());
}

TEST_F(HelpTest, ClosingTurnsBackToTheMenuPageOrDuringALevelToThePauseMenu)
{
    Build(2);
    KCBoard_MainMenu* menu = app_->GetMainMenu();
    help_->Show();
    FinishTurn();
    ASSERT_TRUE(help_->visible);
    Press("close");
    // The menu page turns in once the pictures of its turn are decoded.
    app_->GetNavigator().ShowComingScreens(true);
    FinishTurn();
    EXPECT_FALSE(help_->visible);
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(menu->FindChild("main_menu_dlg")->visible);

    // A playing board with its pause menu open puts the help inside a level, so closing should now
    // lead to the pause menu.
    AttachPlayingBoard(Ui(GameUi(2)));
    app_->GetCafeScreen()->ShowPauseMenu();
    app_->GetNavigator().ShowComingScreens(true);
    KCDialog* pause = app_->GetCafeScreen()->GetPauseMenu();
    // Hiding the menu lets the check below show that closing went to the pause menu and did not
    // reopen the menu.
    menu->SetVisible(false);
    help_->Show();
    FinishTurn();
    ASSERT_TRUE(help_->visible);
    Press("close");
    FinishTurn();
    EXPECT_FALSE(help_->visible);
    EXPECT_FALSE(menu->visible);
    EXPECT_TRUE(pause->visible);
    EXPECT_TRUE(pause->FindChild("escape_dlg")->visible);
    // The keys go back to the pause menu: Esc resumes the level.
    EXPECT_EQ(Manager().focusWidget, pause);
}

}  // namespace
}  // namespace menutest
