/*
 * Drives the board's upgrade picker through a fixture that registers pictures and localized
 * descriptions for four visual upgrades, configures them and binds level 1. Helpers find the trays
 * and dialog parts by name and click them through OnButton with the widget's address as the id.
 * One test follows opening, choosing, closing and reopening against the shell's bought list, the
 * pause count and the trace; the other runs career, survival, leaving and offer-less cases and
 * checks which close event is traced.
 */
#include "cafe/screen/kc_board_upgrade.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/loc_table.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "tests/cafe/upgrades/upgrade_test_support.h"

namespace upgradetest {
namespace {

using Strings = std::vector<std::string>;

// Four visual upgrades, each with its picture and description; the picker is the board's own.
class PickerTest : public UpgradeBoardTest {
protected:
    // Each offer's key is its object and name joined by an underscore, as in floor and tiles
    // giving floor_tiles.
    PickerTest()
    {
        TextureRegistry& registry = *engine->GetTextureRegistry();
        hudtest::Picture(dir, registry, "offer_blank", 0xFF808080u);
        for (const char* offer : {"floor_tiles", "bar_oak", "decor_plants", "client_table_cloth"}) {
            hudtest::Picture(dir, registry, std::string("mn09_char_small_") + offer, 0xFF2060A0u);
            // The description is "about " plus the key's first five characters: floor_tiles gives
            // "about floor", decor_plants "about decor".
            engine->GetLocTable()->Add(std::string("mn09_desc_") + offer,
                                       std::u16string(u"about ") + std::u16string(offer, offer + 5));
        }
        Configure(R"(<upgrade>
            <visual name="tiles" object="floor" min_level="1" max_level="3"/>
            <visual name="oak" object="bar" min_level="1" max_level="3"/>
            <visual name="plants" object="decor" min_level="1" max_level="3"/>
            <visual name="cloth" object="client_table" min_level="1" max_level="3"/>
          </upgrade>)");
        Bind(1);
        // Null if the widget named upgrade is not a KCBoard_Upgrade, which the first test asserts
        // against.
        picker = dynamic_cast<KCBoard_Upgrade*>(screen.FindChild("upgrade"));
    }

    // Trays are numbered from one in their names: Tray(0) is upgrade_tray1.
    KCCandyWidget* Tray(int i) { return Part("upgrade_tray" + std::to_string(i + 1)); }
    KCCandyWidget* Part(const std::string& name)
    {
        // A part is looked for under the picker first, then inside upgrade_dialog, so both trays
        // beside the panel and the one inside it are reached.
        KCCandyWidget* part = picker->FindChild(name);
        if (!part)
            part = picker->FindChild("upgrade_dialog")->FindChild(name);
        return part;
    }
    KCCandyWidget* TrayButton(int i) { return Tray(i)->FindChild("button"); }
    bool Selected(int i) { return Tray(i)->FindChild("select")->visible; }
    // The picker tells buttons apart by the id passed here, which is the widget's address.
    void Click(KCCandyWidget* button) { picker->OnButton(reinterpret_cast<intptr_t>(button)); }
    void Close() { Click(Part("upgrade_dialog")->FindChild("upgrade")); }
    std::u16string Description()
    {
        return Part("upgrade_dialog")->FindChild("upgrade_description")->AsText()->GetText();
    }
    // The picture a tray's button shows is the offer's.
    bool ShowsPicture(int i, const std::string& id)
    {
        // Matches only a texture of exactly one frame whose desc equals the registry's entry for
        // the id.
        const KCTexture* texture = TrayButton(i)->GetTexture(KCButton::kLayerNormal, 0);
        return texture && texture->mFrames.size() == 1 &&
               texture->mFrames[0].GetDesc() == engine->GetTextureRegistry()->Find(id).GetDesc();
    }

    KCBoard_Upgrade* picker = nullptr;
};

// The first offer is bought as the picker opens; choosing another un-buys the previous one; the last choice
// stays bought when it closes.
TEST_F(PickerTest, OnlyTheLastChoiceStaysBought)
{
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->GetTrayCount(), 6u) << "five trays beside the panel, one inside it";
    picker->ShowKind(2);
    ASSERT_TRUE(picker->IsOpen());
    EXPECT_TRUE(picker->visible);
    EXPECT_TRUE(Part("upgrade_dialog")->visible);
    ASSERT_EQ(picker->GetOffers().size(), 4u);
    // Four offers fill the first four trays; only the first is selected because it is bought on
    // opening.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Tray(i)->visible, i < 4);
        EXPECT_EQ(TrayButton(i)->visible, i < 4);
        EXPECT_EQ(Selected(i), i == 0);
    }
    EXPECT_TRUE(ShowsPicture(0, "mn09_char_small_floor_tiles"));
    EXPECT_TRUE(ShowsPicture(3, "mn09_char_small_client_table_cloth"));
    EXPECT_EQ(shell.Bought(), std::vector<int>{14});
    EXPECT_EQ(Description(), u"about floor");
    EXPECT_EQ(board.GetPauseCount(), 1);

    // A second Show while open must not pause the board again.
    picker->Show();
    EXPECT_EQ(board.GetPauseCount(), 1) << "showing it again while open changes nothing";

    // Each click buys the new offer and un-buys the previous one, as the trace below shows.
    Click(TrayButton(1));
    Click(TrayButton(2));
    EXPECT_EQ(picker->GetChoiceIndex(), 2);
    EXPECT_EQ(shell.Bought(), std::vector<int>{17}) << "only the decor upgrade";
    EXPECT_EQ(Description(), u"about decor");
    EXPECT_FALSE(Selected(0));
    EXPECT_FALSE(Selected(1));
    EXPECT_TRUE(Selected(2));
    // Tray 5 holds no offer, so the choice stays at 2.
    Click(TrayButton(5));
    EXPECT_EQ(picker->GetChoiceIndex(), 2) << "a tray without an offer";

    Close();
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_FALSE(picker->visible);
    EXPECT_FALSE(Part("upgrade_dialog")->visible);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Tray(i)->visible);
        EXPECT_FALSE(TrayButton(i)->visible);
    }
    EXPECT_EQ(shell.Bought(), std::vector<int>{17}) << "closing keeps the choice";
    // What finishing the level adds to the trace is the board's.
    Strings events = TakeTrace();
    // Finishing the level appends events of the board's own, so only the first ten are compared.
    events.resize(std::min<std::size_t>(events.size(), 10));
    EXPECT_EQ(events, (Strings{"offer floor tiles", "offer bar oak", "offer decor plants", "offer client_table cloth",
                               "buy floor tiles", "unbuy floor tiles", "buy bar oak", "unbuy bar oak",
                               "buy decor plants", "close upgrades finish"}));

    // The decor upgrade, now bought, drops out: cloth moves from index 3 to 2 and the fourth tray
    // stays hidden.
    picker->ShowKind(2);
    EXPECT_EQ(picker->GetOffers().size(), 3u) << "the bought one is offered no more";
    EXPECT_EQ(picker->GetOffers()[2]->name, "cloth");
    EXPECT_FALSE(Tray(3)->visible);
}

// Closing finishes a career level unless the player is leaving it; in survival play goes on. Without an offer
// nothing is bought and the picker can only be closed.
TEST_F(PickerTest, ClosingFinishesOnlyACareerLevelThePlayerStaysIn)
{
    const struct Case {
        bool survival;
        bool leaving;
        int kind;
        std::size_t offers;
        const char* close;
    } cases[] = {
        {false, false, 2, 4, "close upgrades finish"},
        {false, true, 2, 4, "close upgrades"},
        {true, false, 2, 4, "close upgrades"},
        {false, false, 0, 0, "close upgrades finish"},  // the level's kind: none here
        {true, false, 0, 0, "close upgrades"},         // nothing queued
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "survival " << c.survival << " leaving " << c.leaving << " kind "
                                        << c.kind);
        board.Enter(c.survival ? 1 : 3, c.survival);
        board.Rules().SetLeaving(c.leaving);
        shell.flags = {};
        // Cases share one board, so the pause count is compared against its value before this
        // case.
        const int paused = board.GetPauseCount();
        // Kind 0 goes through the screen, which uses the level's kind; with none, no offer is
        // shown.
        if (c.kind)
            picker->ShowKind(c.kind);
        else
            screen.ShowUpgradePicker();
        EXPECT_EQ(board.GetPauseCount(), paused + 1);
        EXPECT_EQ(picker->GetOffers().size(), c.offers);
        EXPECT_EQ(picker->GetChoice() != nullptr, c.offers > 0);
        // Clears what opening traced, so the first event after Close is the close itself.
        TakeTrace();
        Close();
        const Strings events = TakeTrace();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), c.close);
        // A finished level goes on to what the board shows next, which may pause it again.
        if (std::string(c.close) == "close upgrades") {
            EXPECT_EQ(board.GetPauseCount(), paused);
        }
    }
    // Reset so the shared board is not left leaving after the test.
    board.Rules().SetLeaving(false);
}

}  // namespace
}  // namespace upgradetest
