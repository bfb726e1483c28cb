#include "cafe/screen/cafe_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cafe/comix/kc_comix.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/world/cafe_view.h"
#include "framework/widgets/widget_manager.h"
#include "tests/cafe/board/cafe_board_test_support.h"

namespace cafetest {
namespace {

// The screen hangs on its board, owns the dialogs and is the café world's view; it goes with the board, taking its
// pause menu out of the application's tree.
TEST_F(CafeBoardTest, TheScreenOwnsTheDialogsAndIsTheWorldsView)
{
    CafeScreen& screen = *screen_;
    EXPECT_EQ(CafeScreen::Of(*board_), &screen);
    EXPECT_EQ(&board_->GetCafeWorld().View(), static_cast<CafeView*>(&screen));
    EXPECT_EQ(screen.FindChild("hud"), screen.GetHud());
    EXPECT_EQ(screen.GetHud()->FindChild("minigame"), screen.GetMiniGame());
    EXPECT_EQ(screen.FindChild("upgrade"), screen.GetUpgradePicker());
    EXPECT_EQ(screen.FindChild("briefingdlg"), screen.GetBriefing());
    EXPECT_EQ(screen.FindChild("debriefing_dialog"), screen.GetDebriefing(false));
    EXPECT_EQ(screen.FindChild("debriefing_dialog_fail"), screen.GetDebriefing(true));
    EXPECT_EQ(screen.FindChild("comix"), screen.GetComix());
    EXPECT_EQ(screen.GetTutorialMiniGame(), screen.GetMiniGame());
    // A click the dialogs do not take goes through the screen to the board.
    EXPECT_FALSE(screen.mouseVisible);

    // The screen may be made off the main thread: its pause menu joins the tree only when attached there.
    const auto& top = engine_->GetWidgetManager()->children;
    const Plix::Widget* pauseMenu = screen.GetPauseMenu();
    EXPECT_EQ(std::find(top.begin(), top.end(), pauseMenu), top.end());
    screen.AttachPauseMenu();
    screen.AttachPauseMenu();
    EXPECT_EQ(std::count(top.begin(), top.end(), pauseMenu), 1);

    // The board takes its screen and its level's items with it while the café's world they reach is still there
    // (the sanitizer tree sees anything that outlives it).
    WriteLevel("l001.xml", "", "");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    ASSERT_FALSE(board_->World().Items().empty());
    board_.reset();
    EXPECT_EQ(std::find(top.begin(), top.end(), pauseMenu), top.end());
    board_ = std::make_unique<TestCafeBoard>(&shell_);  // the fixture's tear-down wants one
}

// The screens that wait hidden (the debriefings, the upgrade picker, the cutscene player) are left out of the update's
// walk; each shown is updated by the next walk again.
TEST_F(CafeBoardTest, HiddenScreensRestOutOfTheWalkUntilShown)
{
    CafeScreen& screen = *screen_;
    Plix::WidgetManager manager(nullptr);
    manager.AddChild(board_.get());
    board_->SetVisible(true);
    screen.SetVisible(true);
    KCCandyWidget* const waiting[] = {screen.GetDebriefing(false), screen.GetDebriefing(true),
                                      screen.GetUpgradePicker(), screen.GetComix()};
    for (int i = 0; i < 3; ++i)
        manager.UpdateFrame();
    for (KCCandyWidget* dialog : waiting) {
        SCOPED_TRACE(dialog->GetName());
        ASSERT_FALSE(dialog->visible);
        const uint32_t resting = dialog->updateCount;
        for (int i = 0; i < 5; ++i)
            manager.UpdateFrame();
        EXPECT_EQ(dialog->updateCount, resting);
        dialog->SetVisible(true);
        manager.UpdateFrame();
        EXPECT_EQ(dialog->updateCount, resting + 1);
        dialog->SetVisible(false);
        manager.UpdateFrame();
    }
    manager.RemoveChild(board_.get());
}

}  // namespace
}  // namespace cafetest
