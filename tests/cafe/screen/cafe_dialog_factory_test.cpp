// The pause menu and the briefing come from the factory the screen is given, and take their places in the tree.

#include <algorithm>
#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

#include "cafe/screen/cafe_dialog_factory.h"
#include "engine/ui/kc_dialog.h"
#include "framework/widgets/widget_manager.h"
#include "tests/cafe/board/cafe_board_test_support.h"

namespace cafetest {
namespace {

// A type of its own, so a dynamic_cast on the screen's pause menu shows whether the screen kept
// what the factory returned.
class PauseMenuDouble : public KCDialog {
public:
    using KCDialog::KCDialog;
};

// Likewise for the briefing, told apart from the pause menu double by its type.
class BriefingDouble : public KCDialog {
public:
    using KCDialog::KCDialog;
};

// Records the screen each make call was given; the fields are mutable because both overrides are
// const.
class DoubleDialogs : public CafeDialogFactory {
public:
    mutable const CafeScreen* pauseScreen = nullptr;
    mutable const CafeScreen* briefingScreen = nullptr;

    std::unique_ptr<KCDialog> MakePauseMenu(CafeScreen& screen, KCEngine* engine, XmlNode) const override
    {
        pauseScreen = &screen;
        // The pause menu is built with nullptr where the briefing gets the screen; the test then
        // finds it outside the top-level widgets until AttachPauseMenu.
        return std::make_unique<PauseMenuDouble>(nullptr, engine);
    }
    std::unique_ptr<KCDialog> MakeBriefing(CafeScreen& screen, KCEngine* engine, XmlNode) const override
    {
        briefingScreen = &screen;
        return std::make_unique<BriefingDouble>(&screen, engine);
    }
};

class CafeDialogFactoryTest : public CafeBoardTest {
protected:
    // Checks only the widget manager's direct children, so a widget nested deeper counts as not
    // top level.
    bool IsTopLevel(const Plix::Widget* widget)
    {
        const auto& top = engine_->GetWidgetManager()->children;
        return std::find(top.begin(), top.end(), widget) != top.end();
    }
};

TEST_F(CafeDialogFactoryTest, TheScreenTakesPauseMenuAndBriefingFromItsFactory)
{
    // The fixture's board is shut down and dropped first, so the new screen is attached to a fresh
    // board with the factory.
    board_->Shutdown();
    board_.reset();
    DoubleDialogs dialogs;
    board_ = std::make_unique<TestCafeBoard>(&shell_, services_.get());
    screen_ = &CafeScreen::Attach(*board_, engine_.get(), enginetest::Root(*ui_), &dialogs);

    EXPECT_EQ(dialogs.pauseScreen, screen_);
    EXPECT_EQ(dialogs.briefingScreen, screen_);
    ASSERT_NE(dynamic_cast<PauseMenuDouble*>(screen_->GetPauseMenu()), nullptr);
    ASSERT_NE(dynamic_cast<BriefingDouble*>(screen_->GetBriefing()), nullptr);
    EXPECT_FALSE(IsTopLevel(screen_->GetPauseMenu()));
    // Attaching moves the factory's pause menu into the top-level list.
    screen_->AttachPauseMenu();
    EXPECT_TRUE(IsTopLevel(screen_->GetPauseMenu()));
    EXPECT_EQ(screen_->FindChild("briefingdlg"), screen_->GetBriefing());

    // Esc, which the board hears, opens the factory's pause menu as it did the plain one.
    board_->OnKeyUp(27);
    EXPECT_TRUE(screen_->GetPauseMenu()->visible);
}

// typeid of a dereferenced polymorphic pointer gives the dynamic type, so any subclass fails here:
// the fixture's screen, built without a factory, has plain dialogs.
TEST_F(CafeDialogFactoryTest, WithoutFactoryTheDialogsArePlain)
{
    EXPECT_EQ(typeid(*screen_->GetPauseMenu()), typeid(KCDialog));
    EXPECT_EQ(typeid(*screen_->GetBriefing()), typeid(KCDialog));
    screen_->AttachPauseMenu();
    EXPECT_TRUE(IsTopLevel(screen_->GetPauseMenu()));
    EXPECT_EQ(screen_->FindChild("briefingdlg"), screen_->GetBriefing());
}

}  // namespace
}  // namespace cafetest
