// The application's screen slots: the game's factories fill each with its own class, and the widget tree owns
// what is attached.

#include <memory>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/game_cafe_shell.h"
#include "shell/app/game_screens.h"
#include "shell/screens/kc_board_briefing.h"
#include "shell/screens/kc_board_career.h"
#include "shell/screens/kc_board_escape_menu.h"
#include "shell/screens/kc_board_help.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "shell/screens/kc_board_load_screen.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_options.h"
#include "shell/screens/kc_board_splash.h"
#include "shell/screens/kc_board_survival.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest {
namespace {

// Tells when the widget tree deletes it.
class WatchedScreen : public KCDialog {
public:
    WatchedScreen(KCEngine* engine, bool* deleted) : KCDialog(nullptr, engine), mDeleted(deleted) {}
    ~WatchedScreen() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

TEST_F(ShellAppTest, GameScreensFillEverySlotWithItsOwnClass)
{
    RegisterGameScreens(*app_);
    const XmlNode ui = ParseUi("<root/>");
    for (int i = 0; i < kScreenSlotCount; ++i) {
        const auto slot = static_cast<ScreenSlot>(i);
        ASSERT_NE(app_->AttachScreen(slot, app_->MakeScreen(slot, ui)), nullptr) << "slot " << i;
    }

    const auto same = [this](const KCCandyWidget* typed, ScreenSlot slot) {
        return typed != nullptr && typed == app_->GetScreen(slot);
    };
    EXPECT_TRUE(same(app_->GetBoard(), ScreenSlot::Board));
    EXPECT_TRUE(same(app_->GetMenuBackdrop(), ScreenSlot::MenuBackdrop));
    EXPECT_TRUE(same(app_->GetMainMenu(), ScreenSlot::MainMenu));
    EXPECT_TRUE(same(app_->GetOptions(), ScreenSlot::Options));
    EXPECT_TRUE(same(app_->GetHelp(), ScreenSlot::Help));
    EXPECT_TRUE(same(app_->GetHiScores(), ScreenSlot::HiScores));
    EXPECT_TRUE(same(app_->GetCareer(), ScreenSlot::Career));
    EXPECT_TRUE(same(app_->GetSurvival(), ScreenSlot::Survival));
    EXPECT_TRUE(same(app_->GetSplash(), ScreenSlot::Splash));
    EXPECT_TRUE(same(app_->GetLoadScreen(), ScreenSlot::LoadScreen));

    // The board answers to the game: its shell, its pause menu and its briefing are the game's.
    KCBoard_Game3* board = app_->GetBoard();
    EXPECT_EQ(&board->Rules().GetShell(), &app_->GetCafeShell());
    ASSERT_NE(CafeScreen::Of(*board), nullptr);
    EXPECT_NE(dynamic_cast<KCBoard_EscapeMenu*>(CafeScreen::Of(*board)->GetPauseMenu()), nullptr);
    EXPECT_NE(dynamic_cast<KCBoard_Briefing*>(CafeScreen::Of(*board)->GetBriefing()), nullptr);
}

TEST_F(ShellAppTest, SlotsStandWithoutTheirScreens)
{
    const XmlNode ui = ParseUi("<root/>");
    // No factory: no screen, and the application runs on without it.
    EXPECT_EQ(app_->MakeScreen(ScreenSlot::Career, ui), nullptr);
    EXPECT_EQ(app_->GetCareer(), nullptr);

    // A stand-in of another class fills the slot, but is not taken for the slot's class.
    bool deleted = false;
    app_->SetScreenFactory(ScreenSlot::Career, [&deleted](KCEngine3& app, XmlNode) -> std::unique_ptr<KCCandyWidget> {
        return std::make_unique<WatchedScreen>(&app, &deleted);
    });
    KCCandyWidget* standIn = app_->AttachScreen(ScreenSlot::Career, app_->MakeScreen(ScreenSlot::Career, ui));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(app_->GetScreen(ScreenSlot::Career), standIn);
    EXPECT_EQ(app_->GetCareer(), nullptr);
    EXPECT_EQ(standIn->parent, app_->GetWidgetManager());

    // The widget tree owns what was attached.
    app_.reset();
    EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace shelltest
