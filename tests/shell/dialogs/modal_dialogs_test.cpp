// A script can answer the blocking questions in place of the player.

#include <gtest/gtest.h>

#include "shell/dialogs/kc_board_question.h"
#include "shell/dialogs/modal_dialogs.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest {
namespace {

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
