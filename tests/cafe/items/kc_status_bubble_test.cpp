/*
 * Checks KCStatus_Bubble, the bubble that stands over a fake client and mirrors the client's text
 * and icon onto two animated parts. It lights up while the heroine's hands hold the product the
 * text names. The fixture writes animation records for every icon and picture, registers the
 * client under the name the bubble's own name ends with, then places and activates the bubble.
 * Each test changes the client's fields or the heroine's hands and runs one update with Step. It
 * then checks visibility, current animations, highlight, sleep and the messages TakeMessages
 * drains, compared in order.
 */
#include <string>

#include <gtest/gtest.h>

#include "cafe/items/kc_status_bubble.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

using cafetest::Messages;
using cafetest::TakeMessages;
using itemtest::Record;

// A client's bubble over a client of the fake kind, with a record for every picture the tests show.
class BubbleTest : public cafetest::CafeItemTest {
protected:
    BubbleTest()
    {
        // Each record's name is the part's file name followed by the animation CurrentAnim
        // reports, so status_bubble plus client is read back by Icon() as client.
        std::string icons;
        for (const char* icon : {"client", "client_active", "aggro", "aggro_active"})
            icons += Record(std::string("status_bubble") + icon, "loop", 10, 1);
        WriteAnm("status_bubble", icons);
        std::string pictures;
        for (const char* picture : {"ready", "think", "0100", "0200", "scandal"})
            pictures += Record(std::string("status_production") + picture, "loop", 10, 1);
        WriteAnm("status_production", pictures);

        // Registered before the scene is built; the first test expects the bubble to report this
        // client as its source straight after construction.
        state.clientsByName["client01"] = &client;
        client.SetPosition({300, 200});
        // offs_y gives the bubble its own offset of {0, -80}, while its position follows the
        // client's {300, 200}.
        CreateScene(R"(<object class="status_bubble" name="status_bubble_client01" effect="probe" offs_y="-80">
                         <part name="status_bubble"/><part name="status_production"/></object>)");
        PlaceAndActivate(R"(<object name="status_bubble_client01"/>)");
        bubble = Item<KCStatus_Bubble>("status_bubble_client01");
        // Highlighting compares the client's text with this heroine's hands.
        World().SetHeroine(&heroine);
    }

    std::string Icon() const { return CurrentAnim(bubble, "status_bubble"); }
    std::string Picture() const { return CurrentAnim(bubble, "status_production"); }
    // Shown with the client's current text, no message left over.
    void ShowWith(const std::string& text)
    {
        // One Step shows the bubble here only because it starts hidden; a new text on a bubble
        // already shown costs a hidden frame first, as the second test checks.
        client.text = text;
        Step();
        ASSERT_TRUE(bubble->IsVisible());
        ASSERT_EQ(Picture(), text);
        // Drains what showing sent, so later comparisons see only new messages.
        TakeMessages(bubble);
    }

    cafetest::FakeClient client{cafeWorld, "client01"};
    cafetest::FakeHeroine heroine{cafeWorld};
    KCStatus_Bubble* bubble = nullptr;
};

TEST_F(BubbleTest, StandsOverItsClientAndAppearsWhenTheClientIsActive)
{
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetSource(), &client);
    EXPECT_EQ(bubble->GetPosition(), (Plix::Point{300, 200}));
    EXPECT_EQ(bubble->GetOffset(), (Plix::Point{0, -80})) << "its own offset stays";
    EXPECT_FALSE(bubble->IsVisible()) << "activation hides it until the first update";

    client.text = "think";
    Step();
    EXPECT_TRUE(bubble->IsVisible());
    EXPECT_TRUE(bubble->IsShown());
    EXPECT_EQ(Icon(), "client");
    EXPECT_EQ(Picture(), "think");

    // A client that leaves takes its bubble along; it comes back with the next visit.
    client.active = false;
    // Leaving sends shake_stop and then hide_product_highlight, even though the bubble never shook
    // or lit.
    Step();
    EXPECT_FALSE(bubble->IsVisible());
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_stop", "hide_product_highlight"}));
    Steps(3);
    EXPECT_FALSE(bubble->IsVisible());
    client.active = true;
    client.text = "ready";
    // A returning client's text shows in one step, without the hidden frame a text change costs on
    // a shown bubble.
    Step();
    EXPECT_TRUE(bubble->IsVisible());
    EXPECT_EQ(Picture(), "ready");
}

TEST_F(BubbleTest, ANewTextHidesItForOneFrameThenShowsTheNewPicture)
{
    ShowWith("think");
    client.text = "0100";
    // A new text first hides the bubble and leaves the old picture; the next step draws 0100 and
    // records it as the last text.
    Step();
    EXPECT_FALSE(bubble->IsVisible());
    EXPECT_EQ(Picture(), "think") << "nothing is drawn on a hidden bubble";
    Step();
    EXPECT_TRUE(bubble->IsVisible());
    EXPECT_EQ(Picture(), "0100");
    EXPECT_EQ(bubble->GetLastText(), "0100");
    Step();
    EXPECT_TRUE(bubble->IsVisible()) << "the same text keeps it";
}

TEST_F(BubbleTest, AScandalShakesItWithoutForgettingTheProduct)
{
    ShowWith("0100");
    client.text = "scandal";
    client.icon = "aggro";
    // A scandal swaps icon and picture but keeps 0100 as the last text, so it neither hides the
    // bubble nor forgets what the client wanted.
    Step();
    EXPECT_TRUE(bubble->IsVisible()) << "a scandal is no new text";
    EXPECT_TRUE(bubble->IsShaking());
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_start"}));
    EXPECT_EQ(Icon(), "aggro");
    EXPECT_EQ(Picture(), "scandal");
    EXPECT_EQ(bubble->GetLastText(), "0100");
    // shake_start is sent on the step the scandal begins, not on every step it lasts.
    Steps(3);
    EXPECT_TRUE(TakeMessages(bubble).empty()) << "it starts shaking once";

    client.text = "0100";
    client.icon = "client";
    // Back to the remembered text, only shake_stop is sent; there is no hidden frame because 0100
    // matches the last text.
    Step();
    EXPECT_TRUE(bubble->IsVisible()) << "the end of the scandal only stops the shaking";
    EXPECT_FALSE(bubble->IsShaking());
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_stop"}));
    EXPECT_EQ(Icon(), "client");
    EXPECT_EQ(Picture(), "0100");
}

TEST_F(BubbleTest, ItLightsUpWhileTheHeroineCarriesTheWantedProduct)
{
    ShowWith("0100");
    struct Case {
        const char* primary;
        const char* secondary;
        bool lit;
        Messages sent;
    };
    // Messages mark changes only: unlit to lit sends product_highlight, lit to unlit sends
    // hide_product_highlight, and staying lit (third row) sends nothing. Either hand can match,
    // but only on the whole string, so 0102 does not light for 0100.
    const Case cases[] = {
        {"0200", "", false, {}},
        {"0100", "", true, {"product_highlight"}},
        {"", "0100", true, {}},
        {"0102", "0200", false, {"hide_product_highlight"}},
        {"0300", "0100", true, {"product_highlight"}},
        {"", "", false, {"hide_product_highlight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hands " << c.primary << " / " << c.secondary);
        heroine.SetHands(c.primary, c.secondary);
        Step();
        EXPECT_EQ(bubble->IsHighlighted(), c.lit);
        EXPECT_EQ(TakeMessages(bubble), c.sent);
        // The icon follows the light: client_active while lit, client otherwise.
        EXPECT_EQ(Icon(), c.lit ? "client_active" : "client");
        EXPECT_TRUE(bubble->IsVisible());
    }

    // A scandal puts the light out; its end lets the hands decide again.
    heroine.SetHands("0100", "");
    Step();
    TakeMessages(bubble);
    client.text = "scandal";
    client.icon = "aggro";
    Step();
    EXPECT_FALSE(bubble->IsHighlighted());
    // The scandal sends shake_start before hide_product_highlight; its end sends shake_stop before
    // product_highlight, because the primary hand still holds 0100.
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_start", "hide_product_highlight"}));
    EXPECT_EQ(Icon(), "aggro");
    client.text = "0100";
    client.icon = "client";
    Step();
    EXPECT_TRUE(bubble->IsHighlighted());
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_stop", "product_highlight"}));
}

TEST_F(BubbleTest, ANewTextHidesTheOldHighlightAndComesBackUnlit)
{
    heroine.SetHands("0100", "0100");
    ShowWith("0100");
    Step();
    ASSERT_TRUE(bubble->IsHighlighted());
    TakeMessages(bubble);

    // One 0100 served, the other still in hand: the client now wants 0200.
    client.text = "0200";
    // The text change hides and unlights the bubble in one step, though both hands still hold
    // 0100.
    Step();
    EXPECT_FALSE(bubble->IsVisible());
    EXPECT_FALSE(bubble->IsHighlighted()) << "the old product must not light the hidden bubble";
    EXPECT_EQ(TakeMessages(bubble), (Messages{"shake_stop", "hide_product_highlight"}));
    Step();
    EXPECT_TRUE(bubble->IsVisible());
    EXPECT_EQ(Icon(), "client");
    // Shown again for 0200 while the hands hold 0100, it stays unlit and sends nothing.
    Step();
    EXPECT_FALSE(bubble->IsHighlighted());
    EXPECT_TRUE(TakeMessages(bubble).empty());
}

TEST_F(BubbleTest, AnEmptyTextMatchesNoEmptyHand)
{
    client.text = "";
    Step();
    ASSERT_TRUE(bubble->IsVisible());
    // The secondary hand is as empty as the text, yet it must light nothing.
    heroine.SetHands("0100", "");
    Steps(2);
    EXPECT_FALSE(bubble->IsHighlighted());
}

TEST_F(BubbleTest, ASourceWithoutTextHidesIt)
{
    ShowWith("0100");
    // A source with no text hides the bubble, and it stays hidden over later steps.
    client.hasText = false;
    Step();
    EXPECT_FALSE(bubble->IsVisible());
    Steps(2);
    EXPECT_FALSE(bubble->IsVisible());
}

// Shown as it reads, it leaves the walk until its source's text or the heroine's hands change (they wake it).
TEST_F(BubbleTest, ShownItSleepsUntilItsSourceOrTheHeroinesHandsChange)
{
    ShowWith("0100");
    // A whole step with nothing changed takes the bubble out of the update walk.
    Step();
    EXPECT_TRUE(bubble->IsAsleep());
    heroine.SetHands("0200", "");
    // SetHands wakes it at once, before any Step.
    EXPECT_FALSE(bubble->IsAsleep()) << "a change of her hands wakes it";
    Step();
    EXPECT_FALSE(bubble->IsHighlighted());
    // 0200 matches nothing; it stays unlit and is asleep again after one step.
    EXPECT_TRUE(bubble->IsAsleep());
    heroine.SetHands("0200", "0100");
    Step();
    EXPECT_TRUE(bubble->IsHighlighted());
    TakeMessages(bubble);
    Step();
    EXPECT_TRUE(bubble->IsAsleep());
    client.text = "think";
    // A change of the client's text is seen without a Step too; the next step hides the bubble for
    // the new text.
    EXPECT_FALSE(bubble->IsAsleep()) << "a change of its source wakes it";
    Step();
    EXPECT_FALSE(bubble->IsVisible());
}

}  // namespace
