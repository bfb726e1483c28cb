#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/dev_settings.h"
#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "platform/files/paths.h"
#include "platform/window/virtual_keys.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kF1 = plat::vk::VK_F1;

// Logs the system fonts asked of it, each one an empty font.
class LoggingFonts : public Plix::FontFactory {
public:
    struct NoInk : Plix::Font {
        std::unique_ptr<Plix::Font> Clone() const override { return std::make_unique<NoInk>(); }
    };
    std::unique_ptr<Plix::Font> MakeSysFont(const std::string& face, int size, int, bool bold, bool, bool) override
    {
        made.push_back(face + " " + std::to_string(size) + (bold ? " bold" : ""));
        return std::make_unique<NoInk>();
    }
    std::vector<std::string> made;
};

// Runs a test inside a program folder that holds a usersettings.xml switching everything on.
class DebugSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = plat::currentDir();
        folder_.write("usersettings.xml",
                      "<usersettings Cheat=\"1\" DrawOutlines=\"1\" NoMainMenu=\"1\" IgnorePaks=\"1\" "
                      "SimpleCursor=\"1\" NoTutorial=\"1\" NoComix=\"1\" SoundLog=\"true\" DbgScene=\"17\" "
                      "DbgUpgradeType=\"Func\"/>");
        ASSERT_TRUE(plat::setCurrentDir(folder_.path()));
        settings_.UnlockAllLevels = [this] { ++actions_; };
        settings_.AddMiniGamePiece = [this] { ++actions_; };
        settings_.ResetLevelTasks = [this] { ++actions_; };
        settings_.ReloadEffectConsts = [this] { ++actions_; };
    }
    void TearDown() override { plat::setCurrentDir(saved_); }

    void PressAllKeys()
    {
        for (uint32_t key : {kF1, kF1 + 1, kF1 + 2, kF1 + 3, kF1 + 6, plat::vk::VK_SPACE, plat::vk::VK_DOWN})
            settings_.OnKeyUp(key);
    }

    testing_support::TempDir folder_;
    std::string saved_;
    DebugSettings settings_;
    int actions_ = 0;
};

// What the program runs with: every switch at its default whatever lies beside it, and no key does anything.
TEST_F(DebugSettingsTest, OnlyTheDefaultsAreReachable)
{
    EXPECT_FALSE(DebugSettings::IsDebugEnabled());
    settings_.LoadUserSettings();
    LoggingFonts fonts;
    settings_.CreateFonts(fonts);
    PressAllKeys();

    EXPECT_FALSE(settings_.Master);
    EXPECT_FALSE(settings_.Cheat);
    EXPECT_FALSE(settings_.DrawOutlines);
    EXPECT_FALSE(settings_.NoMainMenu);
    EXPECT_FALSE(settings_.IgnorePaks);
    EXPECT_FALSE(settings_.SimpleCursor);
    EXPECT_FALSE(settings_.NoTutorial);
    EXPECT_FALSE(settings_.NoComix);
    EXPECT_EQ(settings_.DbgScene, 1);
    EXPECT_EQ(settings_.DbgUpgradeType, "None");
    EXPECT_FALSE(settings_.MenuShown);
    EXPECT_EQ(settings_.MenuSelection, 0);
    EXPECT_EQ(actions_, 0);
    EXPECT_EQ(settings_.DebugFonts[0], nullptr);
    EXPECT_TRUE(fonts.made.empty());
    ASSERT_EQ(settings_.MenuEntries.size(), 9u);
    EXPECT_STREQ(settings_.MenuEntries[0].label, "Draw Outlines");
    EXPECT_STREQ(settings_.MenuEntries[8].label, "Join Log");
}

// The gates are the only thing in the way: with the master on (never in the program) they let everything through.
TEST_F(DebugSettingsTest, TheMasterSwitchOpensEveryGate)
{
    settings_.Master = true;
    EXPECT_TRUE(DebugSettings::IsDebugEnabled());
    settings_.LoadUserSettings();
    EXPECT_TRUE(settings_.Cheat);
    EXPECT_TRUE(settings_.DrawOutlines);
    EXPECT_TRUE(settings_.IgnorePaks);
    EXPECT_FALSE(settings_.SoundLog);  // "true" is not a decimal value
    EXPECT_FALSE(settings_.HardMode);  // absent: unchanged
    EXPECT_EQ(settings_.DbgScene, 17);
    EXPECT_EQ(settings_.DbgUpgradeType, "Func");
    LoggingFonts fonts;
    settings_.CreateFonts(fonts);
    EXPECT_EQ(fonts.made, (std::vector<std::string>{"Courier New 12 bold", "Arial 10", "Arial 14 bold"}));
    EXPECT_NE(settings_.DebugFonts[2], nullptr);

    folder_.write("usersettings.xml", "<usersettings DbgUpgradeType=\"Other\"/>");
    settings_.LoadUserSettings();
    EXPECT_EQ(settings_.DbgUpgradeType, "Func");

    PressAllKeys();  // F1 opens the menu, Space toggles "Draw Outlines", Down moves on
    EXPECT_EQ(actions_, 4);
    EXPECT_TRUE(settings_.MenuShown);
    EXPECT_FALSE(settings_.DrawOutlines);
    EXPECT_EQ(settings_.MenuSelection, 1);
    settings_.OnKeyUp(plat::vk::VK_UP);
    settings_.OnKeyUp(plat::vk::VK_UP);
    EXPECT_EQ(settings_.MenuSelection, 8);  // wraps around

    for (int i = 0; i < 900; ++i)
        settings_.AddGraphValue(0, static_cast<float>(i));
    EXPECT_EQ(settings_.Graphs[0].size(), DebugSettings::kMaxGraphValues);
    EXPECT_EQ(settings_.Graphs[0].front(), 100.0f);
    settings_.Master = false;
}

}  // namespace
