/*
 * Runs whole levels through the café board to follow upgrades into the picker. Survival stages
 * queue upgrade kinds, and each opening of the picker takes the first one. A won career level
 * offers its own kind, keeps the choice in the profile and shows its skin when a later level
 * loads. ProfileShell keeps the profile's flags within bounds, SetUp loads one functional entry
 * and one visual entry whose item is the scene's counter and collects the trace, and Play loads a
 * level at once and hides the briefing.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/kc_item.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/kc_board_upgrade.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/upgrades/upgrade_slots.h"
#include "tests/cafe/board/cafe_board_test_support.h"

namespace upgrade_flow_test {
namespace {

// The board's shell with the profile's upgrade flags kept.
class ProfileShell : public cafetest::RecordingShell {
public:
    // Out-of-range indices read as not bought instead of indexing past the array.
    bool IsCareerUpgradeBought(int index) const override
    {
        return index >= 0 && index < UpgradeSlots::kCount && flags[index];
    }
    void SetCareerUpgradeBought(int index, bool bought) override
    {
        // A write outside the profile's flags fails the test and returns before the array is
        // touched.
        ASSERT_TRUE(index >= 0 && index < UpgradeSlots::kCount) << index;
        flags[index] = bought;
    }
    std::array<bool, UpgradeSlots::kCount> flags{};
};

// Levels loaded by the board itself: their upgrade kinds, the survival stages and the scene's skins.
class UpgradeFlowTest : public cafetest::CafeBoardTest {
protected:
    void SetUp() override
    {
        CafeBoardTest::SetUp();
        board_->SetShell(&profile_);
        LoadConfig(R"(<upgrade>
            <functional name="money" object="bonus" min_level="1" max_level="3"/>
            <visual name="oak" object="bar" min_level="1" max_level="3"><object name="counter"/></visual>
          </upgrade>)");
        State().trace = [this](const std::string& line) { trace_.push_back(line); };
    }
    void Play(int level, bool survival = false)
    {
        ASSERT_TRUE(board_->LoadLevelNow(level, survival, false));
        screen_->GetBriefing()->Hide();
    }
    // Null when the screen's picker is not a KCBoard_Upgrade; the survival test asserts against
    // that first.
    KCBoard_Upgrade* Picker() { return dynamic_cast<KCBoard_Upgrade*>(screen_->GetUpgradePicker()); }
    bool Traced(const std::string& line) const
    {
        return std::find(trace_.begin(), trace_.end(), line) != trace_.end();
    }

    ProfileShell profile_;
    std::vector<std::string> trace_;
};

// Survival queues a kind per reached stage; each opening of the picker offers the first queued kind. The flags
// last one survival game.
TEST_F(UpgradeFlowTest, SurvivalStagesQueueTheKindsThePickerOffers)
{
    // Stages 2 and 3 carry the func and vis kinds; the queue's stages have point thresholds of
    // 100, 200 and 300.
    WriteLevel("e001.xml", "", R"(<stages><stage num="2" upgrade="func"/><stage num="3" upgrade="vis"/></stages>
      <events_queue><stages><stage points="100"/><stage points="200"/><stage points="300"/></stages></events_queue>)");
    Play(1, true);
    ASSERT_NE(Picker(), nullptr);
    board_->AddMoney(100);
    board_->AddMoney(100);
    // Two additions of 100 queue kind 1 and then kind 2, in the order the stages list func and
    // vis.
    ASSERT_EQ(board_->Rules().GetQueuedUpgradeKinds(), (std::vector<int>{1, 2}));

    // Opening takes the first queued kind, 1, so the single offer is the functional bonus money
    // and kind 2 stays queued.
    screen_->ShowUpgradePicker();
    ASSERT_EQ(Picker()->GetOffers().size(), 1u);
    EXPECT_EQ(Picker()->GetOffers()[0]->object, "bonus");
    EXPECT_EQ(board_->Rules().GetQueuedUpgradeKinds(), std::vector<int>{2});
    Picker()->Hide();
    EXPECT_TRUE(board_->IsPlaying()) << "survival plays on";
    EXPECT_TRUE(board_->Rules().HasUpgrade("bonus", "money"));

    screen_->ShowUpgradePicker();
    ASSERT_EQ(Picker()->GetOffers().size(), 1u);
    // The second opening offers the visual bar oak, and the counter already wears gold before the
    // picker closes.
    EXPECT_EQ(board_->World().FindItem("counter")->GetSkin(), "gold");
    EXPECT_TRUE(board_->Rules().GetQueuedUpgradeKinds().empty());
    Picker()->Hide();
    // Comparing with an all-false array shows that survival wrote no profile flag.
    EXPECT_EQ(profile_.flags, (std::array<bool, UpgradeSlots::kCount>{})) << "the profile is left alone";

    // A new survival game resets survival's flags: money is not bought and the counter loses the
    // gold skin.
    Play(1, true);
    EXPECT_FALSE(board_->Rules().HasUpgrade("bonus", "money")) << "a new survival game starts without upgrades";
    EXPECT_EQ(board_->World().FindItem("counter")->GetSkin(), "");
}

// After the newest career level is won the picker offers the level's kind and closing it finishes the level; a
// later level loads with the bought skin in place.
TEST_F(UpgradeFlowTest, ACareerChoiceIsKeptInTheProfileAndShownInLaterLevels)
{
    // Level 3 carries the vis kind and a normal target of 30, which AddMoney(30) below meets.
    WriteLevel("l003.xml", R"(upgrade="vis")", R"(<params normal="30" expert="50"/>)");
    WriteLevel("l004.xml", "", R"(<params normal="30" expert="50"/>)");
    // Progress 3 makes level 3 the newest level, the case in which a win opens the picker.
    profile_.progress = 3;
    Play(3);
    board_->AddMoney(30);
    // Steps one frame at a time, at most 6000 times, until the picker opens after the win.
    for (int i = 0; i < 6000 && !Picker()->IsOpen(); ++i)
        Step(1);
    ASSERT_TRUE(Picker()->IsOpen());
    ASSERT_EQ(Picker()->GetOffers().size(), 1u);
    EXPECT_TRUE(board_->Rules().HasUpgrade("bar", "oak"));
    // Bar oak is already bought while the picker is open, but no level record exists yet.
    EXPECT_TRUE(profile_.records.empty());
    Picker()->Hide();
    EXPECT_EQ(profile_.records.size(), 1u) << "closing the picker finished the level";
    EXPECT_TRUE(Traced("close upgrades finish"));

    trace_.clear();
    // Level 4 has no upgrade kind, yet it loads with the counter in gold because the career flag
    // is in the profile.
    Play(4);
    EXPECT_EQ(board_->World().FindItem("counter")->GetSkin(), "gold");
    EXPECT_TRUE(Traced("skin counter gold"));
}

}  // namespace
}  // namespace upgrade_flow_test
