#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/rules/rush_bonus.h"
#include "cafe/tutorial/tutorial_controller.h"
#include "cafe/world/cafe_state.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"

namespace {

class RushBonusTest : public ::testing::Test {
protected:
    RushBonusTest()
    {
        state.trace = [this](const std::string& event) { trace.push_back(event); };
        rush.rushTimeout = 5.0f;
        rush.startCount = 3;
    }
    // Updates of 10 ms until the rush ends; how many, or -1 past the limit.
    int UpdatesUntilReset(int limit = 10000)
    {
        const std::size_t traced = trace.size();
        for (int n = 1; n <= limit; ++n) {
            rush.Update(0.01f);
            if (trace.size() > traced && trace.back() == "tutorial key 9")
                return n;
        }
        return -1;
    }

    KCBoard_Game3 board;
    CafeState& state = board.GetState();
    RushBonus rush{board.GetCafeWorld()};
    std::vector<std::string> trace;
};

// bonus_config is read from the configuration root; what is missing or out of range reads as 0.
TEST_F(RushBonusTest, LoadsItsConfigurationHeldToRange)
{
    const struct {
        std::string cfg;
        float timeout;
        int startCount;
    } cases[] = {
        {R"(<root><bonus_config rush_timeout="2.5" start_count="4"/></root>)", 2.5f, 4},
        {R"(<root><bonus_config start_count="2"/></root>)", 0.0f, 2},
        {R"(<root><bonus_config rush_timeout="-1" start_count="-3"/></root>)", 0.0f, 0},
        {R"(<root><bonus_config rush_timeout="1)" + std::string(40, '0') + R"(" start_count="x"/></root>)", 0.0f, 0},
        {R"(<root/>)", 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        XmlDocument document;
        ASSERT_TRUE(XmlLoadBytes(c.cfg, document));
        RushBonus loaded{board.GetCafeWorld()};
        loaded.rushTimeout = 9.0f;
        loaded.startCount = 9;
        loaded.Load(XmlSelectNode(document.Node(), "root"));
        EXPECT_EQ(loaded.rushTimeout, c.timeout);
        EXPECT_EQ(loaded.startCount, c.startCount);
    }
    rush.Load(XmlNode());
    EXPECT_EQ(rush.rushTimeout, 0.0f);
}

// From the start count on, every delivery of a rush asks for a piece; each delivery starts the timer again, and a
// rush timeout without one ends the rush: the count starts over and the tutorial hears key 9.
TEST_F(RushBonusTest, DeliveriesCountUntilTheRushTimesOut)
{
    rush.timer = 4.0f;
    for (int i = 0; i < 4; ++i)
        rush.OnDelivery();
    EXPECT_EQ(rush.count, 4);
    EXPECT_EQ(rush.timer, 0.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"rush 1", "rush 2", "rush 3 piece", "rush 4 piece"}));

    for (int i = 0; i < 450; ++i)
        rush.Update(0.01f);
    rush.OnDelivery();
    EXPECT_EQ(rush.count, 5) << "4.5 s between deliveries keeps the rush";
    const int updates = UpdatesUntilReset();
    // 5 s of 10 ms updates; the timer adds up in single precision, so one more may be needed.
    EXPECT_GE(updates, 500);
    EXPECT_LE(updates, 501);
    EXPECT_EQ(rush.count, 0);
    EXPECT_EQ(rush.timer, 0.0f);

    trace.clear();
    rush.OnDelivery();
    EXPECT_EQ(trace, (std::vector<std::string>{"rush 1"}));
}

// The end of a rush moves a tutorial step that waits for it; a level start's reset does too.
TEST_F(RushBonusTest, TheEndOfARushReachesTheTutorial)
{
    const TutorialTable table{{TutorialStep(TutorialKey::PickPassed)
                                   .AddAlternative(TutorialStep(TutorialKey::RushEnded).NextStep(2)),
                               TutorialStep(TutorialKey::ClientPaid), TutorialStep(TutorialKey::ClientPaid)}};
    state.tutorial.Run(&table);
    rush.count = 7;
    rush.Reset();
    EXPECT_EQ(rush.count, 0);
    EXPECT_EQ(state.tutorial.GetStepIndex(), 2);

    rush.rushTimeout = 0.0f;
    rush.Update(0.0f);
    EXPECT_EQ(trace.back(), "tutorial key 9") << "a timeout of 0 ends the rush every update";
}

}  // namespace
