/*
 * Checks how item-bonus popups format money and where they appear. FormatMoney is tested directly
 * on a table of currencies and amounts, and on its length limit. The fixture builds a pool with a
 * glow part and two cash popups, plus three clients, then sends payments through ShowMoney and
 * reads back the popup parts and the trace of shown texts. The localised "currency" text is added
 * to the engine's table and reaches the pool through EngineBoardServices, so removing those
 * services changes the currency that is shown.
 */
#include <string>

#include <gtest/gtest.h>

#include "board/world/engine_board_services.h"
#include "cafe/items/kc_item_bonus.h"
#include "engine/text/loc_table.h"
#include "tests/cafe/items/cafe_item_test_support.h"
#include "tests/engine/app/engine_on_fakes.h"

namespace {

using cafetest::Messages;
using cafetest::TakeMessages;

TEST(ItemBonusFormat, TheCurrencyDollarLeadsEveryOtherFollows)
{
    struct Case {
        std::u16string currency;
        int amount;
        std::u16string text;
    };
    // Only the exact string "$" goes before the signed amount. Any other string, even "US$" or an
    // empty one, goes after it with a space, and a zero amount gives an empty text. The minimum
    // int is written as -2147483647 - 1 because 2147483648 does not fit in an int, and its sign
    // must survive formatting.
    const Case cases[] = {
        {u"$", 25, u"$+25"},          {u"$", -10, u"$-10"},          {u"EUR", 25, u"+25 EUR"},
        {u"EUR", -10, u"-10 EUR"},    {u"$", 0, u""},                {u"EUR", 0, u""},
        {u"US$", 5, u"+5 US$"},       {u"\u20AC", 3, u"+3 \u20AC"},  {u"$", -2147483647 - 1, u"$-2147483648"},
        {u"", 7, u"+7 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount);
        EXPECT_EQ(KCItemBonus::FormatMoney(c.currency, c.amount), c.text);
    }
    // A long currency is cut at the popup's limit, never inside a surrogate pair.
    std::u16string longCurrency(260, u'x');
    EXPECT_EQ(KCItemBonus::FormatMoney(longCurrency, 5).size(), KCItemBonus::kMaxText);
    // The prefix "+5 x" takes four code units, so each emoji's two halves start on an even index.
    // The expected size one below kMaxText shows that a cut at kMaxText would split a pair, so the
    // cut ends after the last whole pair.
    std::u16string pairs = u"x";
    for (int i = 0; i < 200; ++i)
        pairs += u"\U0001F600";
    const std::u16string cut = KCItemBonus::FormatMoney(pairs, 5);
    EXPECT_EQ(cut.size(), KCItemBonus::kMaxText - 1);
    // 0xDC00 to 0xDFFF is the range of the second (low) half of a surrogate pair.
    EXPECT_TRUE(cut.back() >= 0xDC00 && cut.back() <= 0xDFFF) << "ends on a whole pair";
}

// A pool of two popups (and a part of another name) with two clients to pay; the localised currency is "$".
class ItemBonusTest : public cafetest::CafeItemTest {
protected:
    // client01's popup should land at its position plus the item and part offsets: 100 + 5 + 10 =
    // 115 and 200 - 60 = 140. client03 has no cash part, so it gives no anchor.
    ItemBonusTest()
    {
        engine->GetLocTable()->Add("currency", u"$");
        fixture.board.SetServices(&services);
        CreateScene(R"(
            <object class="item_bonus" name="bonus">
              <part name="glow"/><part name="cash" effect="probe"/><part name="cash" effect="probe"/></object>
            <object class="item" name="client01" pos_x="100" pos_y="200" offs_x="5">
              <part name="cash" offs_x="10" offs_y="-60" scale_point_x="3" scale_point_y="4"/></object>
            <object class="item" name="client02" pos_x="400" pos_y="200"><part name="cash" offs_y="-50"/></object>
            <object class="item" name="client03" pos_x="400" pos_y="200"><part name="body"/></object>)");
        PlaceAndActivate(R"(<object name="bonus"/><object name="client01"/><object name="client02"/>
                            <object name="client03"/>)");
        pool = GetBonusPool(World());
    }
    // Clears the board's pointer while services, a member destroyed after this body runs, still
    // exists.
    ~ItemBonusTest() override { fixture.board.SetServices(nullptr); }

    // Counts only parts named cash, so the glow part is skipped and Popup(0) is the first cash
    // part.
    KCItemPart* Popup(int n) const { return pool->FindPart("cash", n); }

    enginetest::EngineOnFakes fakes;
    // Members are built in declaration order, and each of these is made from the one declared
    // before it.
    std::unique_ptr<KCEngine> engine = fakes.MakeEngine(dir.path());
    EngineBoardServices services{*engine};
    KCItemBonus* pool = nullptr;
};

TEST_F(ItemBonusTest, ActivationHidesEveryPopup)
{
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->IsVisible());
    for (const auto& part : pool->GetParts()) {
        EXPECT_FALSE(part->IsShown());
        // Every part, glow included, is hidden yet already holds a text.
        EXPECT_TRUE(part->HasText());
    }
}

TEST_F(ItemBonusTest, EachPaymentTakesAFreePopupAtItsClientUntilNoneIsLeft)
{
    pool->ShowMoney(FindItem("client01"), 25);
    pool->ShowMoney(FindItem("client02"), -10);
    // Both popups are taken by now, so this third payment shows nothing and leaves no trace.
    pool->ShowMoney(FindItem("client01"), 40);
    EXPECT_EQ(trace, (std::vector<std::string>{"popup client01 $+25", "popup client02 $-10"}));

    EXPECT_TRUE(Popup(0)->IsShown());
    EXPECT_EQ(Popup(0)->GetOffset(), (Plix::Point{115, 140}));
    EXPECT_EQ(Popup(0)->GetScalePoint(), (Plix::Point{3, 4}));
    // A positive amount sends on_cash to the popup's effect, and a negative one sends on_penalty.
    EXPECT_EQ(TakeMessages(Popup(0)->GetEffect()), (Messages{"on_cash"}));
    EXPECT_TRUE(Popup(1)->IsShown());
    EXPECT_EQ(Popup(1)->GetOffset(), (Plix::Point{400, 150}));
    EXPECT_EQ(TakeMessages(Popup(1)->GetEffect()), (Messages{"on_penalty"}));
    EXPECT_FALSE(pool->FindPart("glow")->IsShown());

    // Only the popup's effect frees it again.
    Popup(0)->SetVisible(false);
    // Popup 0 is free while popup 1 is still shown, so this payment takes popup 0 and moves it to
    // client02.
    pool->ShowMoney(FindItem("client02"), 30);
    EXPECT_TRUE(Popup(0)->IsShown());
    EXPECT_EQ(Popup(0)->GetOffset(), (Plix::Point{400, 150}));
    EXPECT_EQ(trace.back(), "popup client02 $+30");
}

TEST_F(ItemBonusTest, NothingShowsForZeroOrWithoutAnAnchor)
{
    pool->ShowMoney(FindItem("client01"), 0);
    // client03 has only a body part and the null item has no parts at all, so neither offers a
    // cash anchor.
    pool->ShowMoney(FindItem("client03"), 25);
    pool->ShowMoney(nullptr, 25);
    EXPECT_FALSE(Popup(0)->IsShown());
    EXPECT_FALSE(Popup(1)->IsShown());
    EXPECT_TRUE(trace.empty());
}

TEST_F(ItemBonusTest, WithoutLocalisationTheCurrencyShowsAsAMissingText)
{
    // The café without the engine's texts (as tools run it): its silent services name the missing text.
    fixture.board.SetServices(nullptr);
    engine.reset();
    pool->ShowMoney(FindItem("client01"), 25);
    // The missing text's name, "$currency", is not exactly "$", so it is placed after the amount.
    EXPECT_EQ(trace, (std::vector<std::string>{"popup client01 +25 $currency"}));
}

}  // namespace
