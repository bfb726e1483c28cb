/*
 * Checks the trash bin and a tray, each with a one-frame idle and a short forward activation.
 * Interact with true only asks whether the item would take the visit and leaves its state at 0.
 * With false, the item plays its activation, moves to state 1 and writes to the fixture's trace.
 * Visits from any other heroine object or from null are refused.
 */
#include <string>

#include <gtest/gtest.h>

#include "cafe/items/kc_trash.h"
#include "cafe/items/kc_tray.h"
#include "tests/cafe/items/cafe_item_test_support.h"

namespace {

using itemtest::Record;

// The trash bin and a tray, each with a short activation.
class BinAndTrayTest : public cafetest::CafeItemTest {
protected:
    BinAndTrayTest()
    {
        World().SetHeroine(&heroine);
        WriteAnm("bin", Record("binidle", "loop", 10, 1) + Record("binactivation", "forward", 10, 2));
        WriteAnm("plate", Record("plateidle", "loop", 10, 1) + Record("plateactivation", "forward", 10, 2));
        // The tray's thing attribute becomes its product.
        CreateScene(R"(<object class="trash_bin" name="trash_bin"><part name="bin"/></object>
                       <object class="tray" name="tray01" thing="0500"><part name="plate"/></object>)");
        PlaceAndActivate(R"(<object name="trash_bin"/><object name="tray01"/>)");
        bin = Item<KCTrash>("trash_bin");
        tray = Item<KCTray>("tray01");
    }

    cafetest::FakeHeroine heroine{cafeWorld};
    KCTrash* bin = nullptr;
    KCTray* tray = nullptr;
};

TEST_F(BinAndTrayTest, TheBinTakesAVisitOnlyWhenAHandHoldsSomething)
{
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->GetState(), 0);
    EXPECT_EQ(bin->GetCurrentAnim(), "idle");
    struct Case {
        const char* primary;
        const char* secondary;
        bool takes;
    };
    // The bin takes a visit when either hand holds something.
    const Case cases[] = {{"", "", false}, {"0100", "", true}, {"", "0300", true}, {"0103", "0200", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hands " << c.primary << " / " << c.secondary);
        heroine.SetHands(c.primary, c.secondary);
        EXPECT_EQ(bin->Interact(&heroine, true), c.takes);
        EXPECT_EQ(bin->GetState(), 0) << "the test changes nothing";
    }
    // Another FakeHeroine, which is not the level's heroine, and a null visitor both get false
    // even with something in hand.
    cafetest::FakeHeroine stranger{cafeWorld, "cook"};
    stranger.SetHands("0100", "");
    EXPECT_FALSE(bin->Interact(&stranger, true));
    EXPECT_FALSE(bin->Interact(nullptr, true));

    heroine.SetHands("", "");
    EXPECT_FALSE(bin->Interact(&heroine, false));
    EXPECT_EQ(bin->GetState(), 0);
    heroine.SetHands("0100", "");
    EXPECT_TRUE(bin->Interact(&heroine, false));
    EXPECT_EQ(bin->GetState(), 1);
    EXPECT_EQ(bin->GetCurrentAnim(), "activation");
    EXPECT_EQ(trace, (std::vector<std::string>{"use trash_bin"}));
    // Three steps of 0.1 s run the activation to its end, which brings the bin back to state 0 and
    // idle.
    Steps(3, 0.1f);
    EXPECT_EQ(bin->GetState(), 0) << "the activation's end returns it to idle";
    EXPECT_EQ(bin->GetCurrentAnim(), "idle");
}

TEST_F(BinAndTrayTest, TheTrayAnswersTheHeroineWhateverSheCarries)
{
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->product, "0500");
    // Empty-handed or not, the heroine gets an answer from the tray.
    for (const char* primary : {"", "0100"}) {
        heroine.SetHands(primary, "");
        EXPECT_TRUE(tray->Interact(&heroine, true));
        EXPECT_EQ(tray->GetState(), 0);
    }
    cafetest::FakeHeroine another{cafeWorld};  // named "boss", but not the level's heroine
    EXPECT_FALSE(tray->Interact(&another, true));
    EXPECT_FALSE(tray->Interact(nullptr, false));

    // A real visit moves the tray to state 1 and writes both trace lines.
    EXPECT_TRUE(tray->Interact(&heroine, false));
    EXPECT_EQ(tray->GetState(), 1);
    EXPECT_EQ(heroine.GetPrimary(), "0100") << "nothing changes hands";
    // The tray tells the tutorial that it was used.
    EXPECT_EQ(trace, (std::vector<std::string>{"use tray01", "tutorial key 5"}));
    // As with the bin, the end of the activation brings the tray back to idle.
    Steps(3, 0.1f);
    EXPECT_EQ(tray->GetState(), 0);
    EXPECT_EQ(tray->GetCurrentAnim(), "idle");
}

}  // namespace
