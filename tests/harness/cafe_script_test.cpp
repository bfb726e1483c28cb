// The text form of a café script: clicks by step, answers, and the lines it refuses.

#include <gtest/gtest.h>

#include <string>

#include "harness/cafe_script.h"

namespace {

TEST(CafeScriptTest, ReadsClicksByStepInStepOrderAndAnswers)
{
    CafeScript script;
    std::string error;
    // The text mixes a comment line, a blank line, a CRLF ending and padded words: Parse must skip
    // the first two and take the others as ordinary lines, and on failure the error text is shown.
    ASSERT_TRUE(script.Parse("# serve one client\n"
                             "\n"
                             "120 pick table01\r\n"
                             "0 pick client_place01\n"
                             "0 click 500 350\n"
                             "  300   cancel  \n"
                             "400 press tutorial9\n"
                             "400 piece 4\n"
                             "answer upgrade 1\n",
                             &error))
        << error;
    // Seven lines name an action or an answer, but the answer line goes into answers, so only the
    // six click lines become actions.
    ASSERT_EQ(script.actions.size(), 6u);
    // Sorted by step; lines of one step keep their order.
    EXPECT_EQ(script.actions[0].step, 0);
    EXPECT_EQ(script.actions[0].click.Describe(), "pick client_place01");
    EXPECT_EQ(script.actions[1].click.Describe(), "click 500 350");
    // "120 pick table01" is written first yet lands at index 2, after both step-0 lines, which
    // keep their written order.
    EXPECT_EQ(script.actions[2].step, 120);
    EXPECT_EQ(script.actions[2].click.Describe(), "pick table01");
    // The padded line "  300   cancel  " still reads as step 300 with a Cancel click, so spaces
    // around and between words are ignored.
    EXPECT_EQ(script.actions[3].step, 300);
    EXPECT_EQ(script.actions[3].click.kind, CafeClick::Kind::Cancel);
    EXPECT_EQ(script.actions[4].click.Describe(), "press tutorial9");
    EXPECT_EQ(script.actions[5].click.Describe(), "piece 4");
    EXPECT_EQ(script.answers.at("upgrade"), 1);
}

TEST(CafeScriptTest, RefusesALineItDoesNotUnderstandNamingIt)
{
    // Each case pairs a refused line with a part of the message it must produce; several wrong
    // forms share one usage text, such as "12 click 10" and "12 jump" both getting the pick usage.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"pick table01", "step number"},
        {"-1 pick table01", "step number"},
        {"99999999999 pick table01", "step number"},
        {"12", "pick, click, cancel, press or piece"},
        {"12 pick", "STEP pick NAME"},
        {"12 pick a b", "STEP pick NAME"},
        {"12 click 10", "STEP pick NAME"},
        {"12 click 10 y", "whole numbers"},
        {"12 cancel now", "STEP pick NAME"},
        {"12 jump", "STEP pick NAME"},
        {"12 press", "STEP press NAME"},
        {"12 piece 0", "STEP piece N"},
        {"12 piece x", "STEP piece N"},
        {"answer upgrade", "answer ID VALUE"},
        {"answer upgrade yes", "answer ID VALUE"},
    };
    for (const auto& c : cases) {
        CafeScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("0 pick boss\n") + c.line + "\n", &error)) << c.line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

TEST(CafeScriptTest, AFileThatCannotBeReadIsAnError)
{
    CafeScript script;
    std::string error;
    // A file that cannot be read fails Load, and the error names the path so the user can see
    // which file was meant.
    EXPECT_FALSE(script.Load("/nonexistent/script.txt", &error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace
