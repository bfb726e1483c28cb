// The pause menu and the briefing come from the factory the board is given, and take their places in the tree.

#include <algorithm>
#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

#include "cafe/board/cafe_dialog_factory.h"
#include "engine/ui/kc_dialog.h"
#include "framework/widgets/widget_manager.h"
#include "tests/cafe/board/cafe_board_test_support.h"

namespace cafetest {
namespace {

// A type of its own, so the test's dynamic_cast can tell a dialog the factory made from a plain
// KCDialog.
class PauseMenuDouble : public KCDialog {
public:
    using KCDialog::KCDialog;
};

class BriefingDouble : public KCDialog {
public:
    using KCDialog::KCDialog;
};

// Records which board each maker was handed; the fields are mutable because the makers are const.
class DoubleDialogs : public CafeDialogFactory {
public:
    mutable const KCBoard_Game3* pauseBoard = nullptr;
    mutable const KCBoard_Game3* briefingBoard = nullptr;

    std::unique_ptr<KCDialog> MakePauseMenu(KCBoard_Game3& board, KCEngine* engine, XmlNode) const override
    {
        pauseBoard = &board;
        // Made with no parent, so the menu stays off the tree until the board attaches it.
        return std::make_unique<PauseMenuDouble>(nullptr, engine);
    }
    std::unique_ptr<KCDialog> MakeBriefing(KCBoard_Game3& board, KCEngine* engine, XmlNode) const override
    {
        briefingBoard = &board;
        // Given the board as its parent, unlike the pause menu.
        return std::make_unique<BriefingDouble>(&board, engine);
    }
};

class CafeDialogFactoryTest : public CafeBoardTest {
protected:
    // Top level means one of the widget manager's direct children.
    bool IsTopLevel(const Plix::Widget* widget)
    {
        const auto& top = engine_->GetWidgetManager()->children;
        return std::find(top.begin(), top.end(), widget) != top.end();
    }
};

TEST_F(CafeDialogFactoryTest, BoardTakesPauseMenuAndBriefingFromItsFactory)
{
    // The fixture's board is shut down and dropped first, as in TearDown, so that a board with the
    // recording factory replaces it.
    board_->Shutdown();
    board_.reset();
    DoubleDialogs dialogs;
    board_ = std::make_unique<TestCafeBoard>(enginetest::Root(*ui_), &shell_, &dialogs);

    EXPECT_EQ(dialogs.pauseBoard, board_.get());
    EXPECT_EQ(dialogs.briefingBoard, board_.get());
    ASSERT_NE(dynamic_cast<PauseMenuDouble*>(board_->GetPauseMenu()), nullptr);
    ASSERT_NE(dynamic_cast<BriefingDouble*>(board_->GetBriefing()), nullptr);
    // Being built is not being placed: the menu reaches the top level only through
    // AttachPauseMenu.
    EXPECT_FALSE(IsTopLevel(board_->GetPauseMenu()));
    board_->AttachPauseMenu();
    EXPECT_TRUE(IsTopLevel(board_->GetPauseMenu()));
    EXPECT_EQ(board_->FindChild("briefingdlg"), board_->GetBriefing());

    // Esc opens the factory's pause menu as it did the plain one.
    board_->OnKeyUp(27);
    EXPECT_TRUE(board_->GetPauseMenu()->visible);
}

TEST_F(CafeDialogFactoryTest, WithoutFactoryTheDialogsArePlain)
{
    // An exact typeid match, so a subclass from some factory would fail here.
    EXPECT_EQ(typeid(*board_->GetPauseMenu()), typeid(KCDialog));
    EXPECT_EQ(typeid(*board_->GetBriefing()), typeid(KCDialog));
    board_->AttachPauseMenu();
    EXPECT_TRUE(IsTopLevel(board_->GetPauseMenu()));
    EXPECT_EQ(board_->FindChild("briefingdlg"), board_->GetBriefing());
}

}  // namespace
}  // namespace cafetest
