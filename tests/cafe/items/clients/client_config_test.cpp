/*
 * Checks how LoadClientConfigs fills a CafeState from a cfg document. The attributes on the
 * clients element become the shared client tuning, and each named client element becomes a skin
 * config. Keys that an element leaves out are expected to carry over from the element read before
 * it. Each test parses text into a document held by the fixture and reads the result through the
 * state of a KCBoard_Game3 that the fixture owns. The second test also expects each reading to
 * start afresh and out-of-range numbers to come out finite and playable.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_client.h"
#include "cafe/world/cafe_state.h"
#include "tests/engine/textures/engine_content.h"

namespace {

class ClientConfigTest : public testing::Test {
protected:
    // Replaces any earlier document with the newly parsed one, then loads the configs from its cfg
    // node into the board's state.
    void Read(const std::string& text)
    {
        document = enginetest::ParseXml(text);
        LoadClientConfigs(state, XmlSelectNode(document->Node(), "cfg"));
    }
    // Looks the skin up with at, so an unknown name fails the test by throwing instead of
    // inserting an empty entry.
    const ClientSkinConfig& Skin(const std::string& name) { return state.clientSkins.at(name); }

    KCBoard_Game3 board;
    // Declared after board so that board is already constructed when this reference into it is
    // bound.
    CafeState& state = board.GetState();
    std::unique_ptr<XmlDocument> document;
};

TEST_F(ClientConfigTest, AKeyLeftOutKeepsThePreviousElementsValue)
{
    // 140 characters, more than the 127 that the stored name is expected to keep.
    const std::string longName(140, 'n');
    Read(R"(<cfg><clients patience_g_level="70" patience_y_level="40" patience_r_level="10" scandal_effect="5"
               client_scandal_bubble_present="1.5">
      <client name="a" idle_stop_frame="3" idle_restart_time_min="1" idle_restart_time_max="2"
        client_patience_speed="4" client_decision_timeout="1.2" client_eating_time="3" client_money01_g="30"
        client_money01_y="20" client_money01_r="10" client_losses_money="15" client_scandal_level="5"
        client_scandal_timeout="6" client_bonus_time_effect="7"/>
      <client name="b" client_money01_g="45"/>
      <client client_money01_g="99"/>
      <client name="a" client_money01_g="1"/>
      <client name=")" + longName + R"(" client_losses_money="40"/>
    </clients></cfg>)");
    // These five values come from the attributes of the clients element itself, not from any
    // client element.
    const ClientTuning& tuning = state.clientTuning;
    EXPECT_EQ(tuning.greenLevel, 70.0f);
    EXPECT_EQ(tuning.yellowLevel, 40.0f);
    EXPECT_EQ(tuning.redLevel, 10.0f);
    EXPECT_EQ(tuning.scandalEffect, 5.0f);
    EXPECT_EQ(tuning.scandalBubbleTime, 1.5f);

    const ClientSkinConfig& a = Skin("a");
    EXPECT_EQ(a.idleStopFrame, 3);
    EXPECT_EQ(a.idleRestartMin, 1.0f);
    EXPECT_EQ(a.idleRestartMax, 2.0f);
    EXPECT_EQ(a.patienceSpeed, 4.0f);
    EXPECT_FLOAT_EQ(a.decisionTime, 1.2f);
    EXPECT_EQ(a.eatingTime, 3.0f);
    EXPECT_EQ(a.moneyGreen, 30) << "a repeated name keeps the first entry";
    EXPECT_EQ(a.moneyYellow, 20);
    EXPECT_EQ(a.moneyRed, 10);
    EXPECT_EQ(a.lossMoney, 15);
    EXPECT_EQ(a.scandalLevel, 5.0f);
    EXPECT_EQ(a.scandalPause, 6.0f);
    EXPECT_EQ(a.servedBonus, 7.0f);
    EXPECT_FALSE(a.overridden);

    // b sets only moneyGreen, so its yellow 20, loss 15 and speed 4 are expected to come from a,
    // the element read before it.
    const ClientSkinConfig& b = Skin("b");
    EXPECT_EQ(b.moneyGreen, 45);
    EXPECT_EQ(b.moneyYellow, 20);
    EXPECT_EQ(b.lossMoney, 15);
    EXPECT_EQ(b.patienceSpeed, 4.0f);

    // The cut name's element follows the repeated a. Its moneyGreen of 1 is carried over from that
    // repeated element, even though skin a itself kept 30.
    const ClientSkinConfig& cut = Skin(longName.substr(0, 127));
    EXPECT_EQ(cut.lossMoney, 40);
    EXPECT_EQ(cut.moneyGreen, 1) << "the nameless element was skipped; the repeated a was read";
    // Three skins in all: a, b and the cut name. Neither the nameless element nor the repeated a
    // adds one.
    EXPECT_EQ(state.clientSkins.size(), 3u);
    // FindClientSkin is expected to return a pointer into the same storage that Skin reads, and
    // nullptr for a name it lacks.
    EXPECT_EQ(FindClientSkin(state, "b"), &Skin("b"));
    EXPECT_EQ(FindClientSkin(state, "x"), nullptr);
}

TEST_F(ClientConfigTest, MissingOrAbsurdValuesReadAsSomethingPlayable)
{
    Read("<cfg><clients><client name=\"a\"/></clients></cfg>");
    // The document has no clients element, and reading it must clear the skins and reset the
    // tuning left by the previous read.
    Read("<cfg/>");
    EXPECT_TRUE(state.clientSkins.empty()) << "each reading starts afresh";
    EXPECT_EQ(state.clientTuning.greenLevel, 0.0f);
    // An empty node must also leave the state empty rather than fail.
    LoadClientConfigs(state, XmlNode());
    EXPECT_TRUE(state.clientSkins.empty());

    // Finite in a float, far beyond any tuning (a value past the float range reads as none at all).
    const std::string huge = "1" + std::string(30, '0');
    // Combines a huge negative green level, huge speed and eating time, a negative decision time,
    // a negative idle frame and the lowest 32-bit int as a loss.
    Read(R"(<cfg><clients patience_g_level="-)" + huge + R"("><client name="a" client_patience_speed=")" + huge +
         R"(" client_decision_timeout="-4" client_eating_time=")" + huge + R"(" idle_stop_frame="-2"
         client_losses_money="-2147483648"/></clients></cfg>)");
    const ClientSkinConfig& a = Skin("a");
    EXPECT_TRUE(std::isfinite(a.patienceSpeed));
    // The huge speed is kept large rather than replaced by a default.
    EXPECT_GT(a.patienceSpeed, 1000.0f);
    // A negative time is expected to floor at zero, as the negative idle frame does.
    EXPECT_EQ(a.decisionTime, 0.0f);
    EXPECT_TRUE(std::isfinite(a.eatingTime));
    EXPECT_EQ(a.idleStopFrame, 0);
    EXPECT_TRUE(std::isfinite(state.clientTuning.greenLevel));
}

}  // namespace
