// The blocking questions on their dialogs: filled by id, answered by clicks while the application steps, and
// never nested.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/loc_table.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/window_messages.h"
#include "shell/dialogs/kc_bg_dialog.h"
#include "shell/dialogs/kc_board_question.h"
#include "shell/dialogs/modal_dialogs.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest {
namespace {

// Click points for the dialog buttons on the 1024 × 768 screen: two-button dialogs put yes at x
// 362 and no at x 582, one-button dialogs put their button at x 472, and all of them sit at y 434.
constexpr int kYesX = 362, kNoX = 582, kSingleX = 472, kButtonY = 434;

// A screen that had the focus before the question.
class FocusedScreen : public KCDialog {
public:
    using KCDialog::KCDialog;
};

// Builds an initialized application with window focus, two icon pictures, localized texts and
// attached question dialogs, plus a full-screen screen holding the focus, so the tests can check
// that a question hands the focus back.
class QuestionDialogsTest : public ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        app_->Init();
        // The window has the input, as when a player clicks.
        Manager().HandleAppFocusGained();
        // The 6 × 5 picture is later checked as the icon's full source size.
        enginetest::WritePicture(dir_, "none.png", 4, 4, 0xFF000000);
        enginetest::WritePicture(dir_, "hard.png", 6, 5, 0xFFFF0000);
        TextureRegistry& textures = *app_->GetTextureRegistry();
        textures.Register("db01_icon_none", "none.png");
        textures.Register("db01_icon_hard_mode", "hard.png");
        LocTable& texts = *app_->GetLocTable();
        // Adds "db01_<key>_<id>" with the text "<key> <id>", for example db01_text1_delprof →
        // "text1 delprof"; the ids "restlvl" and "upgrade" get no texts.
        for (const char* key : {"text1", "text2", "btnyes", "btnno"}) {
            for (const char* id : {"delprof", "hard_mode", "quit"}) {
                const std::string text = std::string(key) + " " + id;
                // Each ASCII char is widened to one UTF-16 unit.
                texts.Add(std::string("db01_") + key + "_" + id, std::u16string(text.begin(), text.end()));
            }
        }
        // The dialog markup is wrapped in a root node before the dialogs are built from it.
        AttachModalDialogs(*app_, CreateModalDialogs(app_.get(), ParseUi(std::string("<root>") + kQuestionDialogsUi + "</root>")));
        screen_ = new FocusedScreen(nullptr, app_.get());
        screen_->Resize(0, 0, 1024, 768);
        screen_->SetVisible(true);
        Manager().AddChild(screen_);
        // The focus starts on this screen, so the tests can check it returns there after a
        // question.
        Manager().SetFocus(screen_);
    }

    Plix::WidgetManager& Manager() { return *app_->GetWidgetManager(); }
    const ModalDialogs& Dialogs() { return GetModalDialogs(); }

    FocusedScreen* screen_ = nullptr;
};

// AskConfirm blocks while stepping the application, so the AtNextStep callback runs while the
// question is open; clicking No answers 0, and afterwards the flag, the dialog and the backdrop
// are cleared and the focus is back.
TEST_F(QuestionDialogsTest, NoAnswersZeroAndLeavesEverythingAsItWas)
{
    bool openMeanwhile = false;
    bool backdropShown = false;
    // The state is captured inside the question's loop, because by the time AskConfirm returns it
    // has already been reset.
    AtNextStep([&] {
        openMeanwhile = app_->mQuestionOpen;
        backdropShown = Dialogs().backdrop->visible;
        Click(kNoX, kButtonY);
    });
    EXPECT_EQ(AskConfirm("delprof"), 0);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(backdropShown);
    EXPECT_FALSE(app_->mQuestionOpen);
    EXPECT_FALSE(Dialogs().confirm->visible);
    EXPECT_FALSE(Dialogs().backdrop->visible);
    EXPECT_EQ(Manager().focusWidget, screen_);

    // The texts came from the question's keys.
    const auto* text1 = dynamic_cast<KCText*>(Dialogs().confirm->FindChild("text1"));
    const auto* no = dynamic_cast<KCButton*>(Dialogs().confirm->FindChild("btn_no"));
    ASSERT_NE(text1, nullptr);
    ASSERT_NE(no, nullptr);
    // Both texts are looked up by the question's id: db01_text1_delprof and db01_btnno_delprof.
    EXPECT_EQ(text1->GetText(), u"text1 delprof");
    EXPECT_EQ(no->GetLabel(), u"btnno delprof");
}

// A click outside the dialog is taken by the backdrop, so the loop keeps asking until the next
// step clicks Yes; clicks == 2 proves both steps ran inside one question.
TEST_F(QuestionDialogsTest, AClickOutsideLandsOnTheBackdropAndTheQuestionStaysOpen)
{
    int clicks = 0;
    AtNextStep([&] {
        Click(10, 10);  // over the screen below, outside the dialog
        ++clicks;
        // Scheduled from inside a step, this callback runs on the step after it.
        AtNextStep([&] {
            EXPECT_TRUE(Dialogs().confirm->visible) << "still asking";
            ++clicks;
            Click(kYesX, kButtonY);
        });
    });
    EXPECT_EQ(AskConfirm("quit"), 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(QuestionDialogsTest, OneButtonMessageFillsItsPartsFromItsFourKeys)
{
    AtNextStep([&] { Click(kSingleX, kButtonY); });
    EXPECT_EQ(ShowMessageBox("hard_mode"), 1);

    KCBoard_Confirm1& message = *Dialogs().message;
    EXPECT_EQ(dynamic_cast<KCText*>(message.FindChild("text1"))->GetText(), u"text1 hard_mode");
    EXPECT_EQ(dynamic_cast<KCText*>(message.FindChild("text2"))->GetText(), u"text2 hard_mode");
    EXPECT_EQ(dynamic_cast<KCButton*>(message.FindChild("btn_yes"))->GetLabel(), u"btnyes hard_mode");
    // The dialog's icon texture is set from the question's icon key, db01_icon_hard_mode.
    const KCTexture* icon = message.FindChild("icon")->GetTexture(0, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->mFrames.empty());
    EXPECT_EQ(icon->mFrames[0].GetDesc(), app_->GetTextureRegistry()->Find("db01_icon_hard_mode").GetDesc());
    // The whole picture shows, though nothing had loaded it before the question.
    EXPECT_EQ(icon->mSrcRect.width, 6);
    EXPECT_EQ(icon->mSrcRect.height, 5);

    // A question without texts or icon shows the missing-text marks and no picture.
    AtNextStep([&] { Click(kYesX, kButtonY); });
    // "restlvl" has neither texts nor an icon: its text shows as "$" followed by the missing key.
    EXPECT_EQ(AskConfirm("restlvl"), 1);
    EXPECT_EQ(dynamic_cast<KCText*>(Dialogs().confirm->FindChild("text2"))->GetText(), u"$db01_text2_restlvl");
    const KCTexture* noIcon = Dialogs().confirm->FindChild("icon")->GetTexture(0, 0);
    ASSERT_NE(noIcon, nullptr);
    // A missing picture leaves either no frames or an empty first frame.
    EXPECT_TRUE(noIcon->mFrames.empty() || noIcon->mFrames[0].IsEmpty());

    // The upgrade dialog has only its button.
    AtNextStep([&] { Click(kSingleX, kButtonY); });
    // "upgrade" has no texts, and it is answered 1 only through the single button at x 472.
    EXPECT_EQ(AskUpgradeConfirm("upgrade"), 1);
}

// The inner AskConfirm returns 0 at once without filling the dialog, so the dialog keeps the outer
// "delprof" texts; a Shutdown call made during the question does not set mShuttingDown; the outer
// question is then answered No.
TEST_F(QuestionDialogsTest, AQuestionInsideAnotherIsRefusedAndLeavesTheOuterOpen)
{
    int inner = -1;
    AtNextStep([&] {
        inner = AskConfirm("quit");
        // A close request pumped by the open question neither asks nor answers.
        app_->Shutdown();
        AtNextStep([&] { Click(kNoX, kButtonY); });
    });
    EXPECT_EQ(AskConfirm("delprof"), 0);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(app_->mShuttingDown);
    EXPECT_EQ(dynamic_cast<KCText*>(Dialogs().confirm->FindChild("text1"))->GetText(), u"text1 delprof");
}

// The session-end message reaches the application while it steps the question: the question ends
// with kNoAnswer, and the application marks itself as shutting down with no question open.
TEST_F(QuestionDialogsTest, TheSessionsEndDuringAQuestionGivesNoAnswer)
{
    // The session ends while the player is asked: no answer, which callers take as no.
    AtNextStep([&] { fakes_.platform.events.postMessage(app_->MainWindowId(), plat::msg::WM_ENDSESSION, 1, 0); });
    EXPECT_EQ(AskConfirm("delprof"), KCBoard_Question::kNoAnswer);
    EXPECT_TRUE(app_->mShuttingDown);
    EXPECT_FALSE(app_->mQuestionOpen);
}

// Removing the dialog from the tree mid-question ends that question with kNoAnswer; a dialog
// outside the tree is not shown at all.
TEST_F(QuestionDialogsTest, ADialogTakenOutOfTheTreeEndsItsQuestion)
{
    KCBoard_UpgradeConfirm* upgrade = Dialogs().upgrade;
    AtNextStep([&] { Manager().RemoveChild(upgrade); });
    EXPECT_EQ(AskUpgradeConfirm("upgrade"), KCBoard_Question::kNoAnswer);
    // Out of the tree it is not asked on at all.
    EXPECT_EQ(AskUpgradeConfirm("upgrade"), KCBoard_Question::kNoAnswer);
    // Once removed, the dialog belongs to the test; deleting it clears the modal dialogs' pointer
    // to it.
    delete upgrade;
    EXPECT_EQ(Dialogs().upgrade, nullptr);
}

// Has no fixture, so no dialogs are attached: while the script exists it answers by id, with 0 for
// ids it lacks, and logs every question in order along with its kind; once the script leaves
// scope, nothing answers.
TEST(ModalDialogsTest, ScriptAnswersEachKindOfQuestionByItsId)
{
    {
        ScriptedQuestions script;
        script.answers = {{"delprof", 1}, {"hard_mode", 1}, {"upgrade", 1}};
        EXPECT_EQ(AskConfirm("delprof"), 1);
        EXPECT_EQ(AskConfirm("quit"), 0);
        EXPECT_EQ(ShowMessageBox("hard_mode"), 1);
        EXPECT_EQ(AskUpgradeConfirm("upgrade"), 1);
        ASSERT_EQ(script.asked.size(), 4u);
        EXPECT_EQ(script.asked[1].id, "quit");
        EXPECT_EQ(script.asked[0].kind, QuestionKind::Confirm);
        EXPECT_EQ(script.asked[2].kind, QuestionKind::Message);
        EXPECT_EQ(script.asked[3].kind, QuestionKind::Upgrade);
    }
    // Without the script and without dialogs nothing answers.
    EXPECT_EQ(AskConfirm("quit"), KCBoard_Question::kNoAnswer);
}

}  // namespace
}  // namespace shelltest
