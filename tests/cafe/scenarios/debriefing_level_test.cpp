// Career days played to their end and on into the debriefing: the awards it reveals are those the day's trace
// earns (nobody lost, no breakdown, the expert goal, the level's tasks done, all four), one after another at their
// times, and its buttons lead on through the shell: the next day, the same day again, or the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/tasks/level_tasks.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/kc_engine.h"
#include "engine/ui/kc_text.h"
#include "framework/widgets/widget_manager.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

constexpr int kDayMaxSteps = 20000;
constexpr int kRevealMaxSteps = 1000;

// Plays the day with the greedy bot; a bonus tutorial's dialog, which holds the café until its button, is read
// and closed as soon as it shows.
bool ServeTheDay(CafeHarness& harness)
{
    GreedyCafeBot bot;
    KBoard_Hud* hud = harness.Screen().GetHud();
    for (int i = 0; i < kDayMaxSteps && !harness.LevelEnded(); ++i) {
        bool tutorialShown = false;
        for (KCDialog* dialog : hud->GetTutorialDialogs()) {
            if (dialog->visible) {
                harness.Press(dialog->GetName());
                tutorialShown = true;
            }
        }
        if (!tutorialShown) {
            if (const std::optional<CafeClick> click = bot.Decide(harness.See()))
                harness.Apply(*click);
        }
        harness.Step();
    }
    return harness.LevelEnded();
}

// The awards as the trace of the day earns them: nobody left unhappy, no workplace broke, the money at the end
// reached the expert goal, every task the level asks for was completed, and all of these.
std::vector<std::string> AwardsOfTheTrace(CafeHarness& harness)
{
    const LevelTasks& tasks = harness.Board().GetState().tasks;
    const std::vector<std::string> ends = harness.Events("level end result ");
    const std::size_t money = ends.empty() ? std::string::npos : ends.back().find(" money ");
    const int finalMoney = money == std::string::npos ? -1 : std::atoi(ends.back().c_str() + money + 7);
    bool match = true;
    for (int type = 0; type < LevelTasks::kTypes; ++type) {
        if (tasks.required[type] > 0)
            match = match && !harness.Events(std::string("task complete ") + LevelTasks::TypeName(type)).empty();
    }
    const bool earned[LevelTasks::kAwards - 1] = {harness.Events("lose ").empty(), harness.Events("broke ").empty(),
                                                  finalMoney >= harness.Board().Rules().GetLevelParams().expertGoal, match};
    std::vector<std::string> awards;
    bool all = true;
    for (int award = 0; award < LevelTasks::kAwards - 1; ++award) {
        if (earned[award])
            awards.push_back(LevelTasks::AwardName(award));
        all = all && earned[award];
    }
    if (all)
        awards.push_back(LevelTasks::AwardName(static_cast<int>(Award::Mega)));
    return awards;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

struct AwardDay {
    const char* name;
    int level;
    std::function<void(const CafeFixture&)> edit;
    bool serve;
    bool fail;  // the fail debriefing follows
    std::vector<std::string> awards;
};

TEST(DebriefingLevelTest, TheDebriefingRevealsTheAwardsTheDayEarnedAtTheirTimes)
{
    const AwardDay days[] = {
        {"served quickly: the rush's coins make the run the level asks for and pass the expert goal", 6, {}, true,
         false, {"flash", "clean", "expert", "match", "mega"}},
        {"the level asks for two runs of coins: one is not enough", 6,
         [](const CafeFixture& fixture) {
             ASSERT_TRUE(fixture.Edit("cfg/l006.xml", "<achparams coin=\"1\"", "<achparams coin=\"2\""));
         },
         true, false, {"flash", "clean", "expert"}},
        {"nobody serves: the client leaves unhappy and the goal is missed", 6, {}, false, true, {"clean"}},
        {"the cook breaks down on the way and the goal is missed; the level asks for no task", 4, {}, true, true,
         {"flash", "match"}},
    };
    for (const AwardDay& day : days) {
        SCOPED_TRACE(day.name);
        CafeFixture fixture;
        if (day.edit)
            day.edit(fixture);
        CafeHarness harness(fixture.Path(), 3);
        ASSERT_TRUE(harness.Load(day.level)) << harness.GetError();
        ASSERT_TRUE(day.serve ? ServeTheDay(harness) : harness.RunToEnd(kDayMaxSteps)) << harness.TraceText();
        EXPECT_EQ(AwardsOfTheTrace(harness), day.awards) << harness.TraceText();

        KCBoard_Debriefing* debriefing = harness.Screen().GetDebriefing(day.fail);
        ASSERT_TRUE(debriefing->visible);
        EXPECT_FALSE(harness.Screen().GetDebriefing(!day.fail)->visible);
        // Its texts tell the money against the goal and the expert goal: the variables they name hold the day's.
        const std::vector<std::string> ended = harness.Events("level end result ");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ("money " + harness.TextVar("money"), ended[0].substr(ended[0].find("money ")));
        EXPECT_EQ(harness.TextVar("normal"), "30");
        EXPECT_EQ(harness.TextVar("expert"), "50");
        ASSERT_TRUE(harness.RunUntil([&] { return debriefing->IsRevealDone(); }, kRevealMaxSteps));
        harness.RunUntil([] { return false; }, 100);

        // The dialog judged what the trace shows, and showed each earned award's icon.
        const std::vector<std::string> shown = harness.Events("debriefing ");
        ASSERT_EQ(shown.size(), 1u);
        std::vector<std::string> judged = Words(shown[0]);
        ASSERT_GE(judged.size(), 3u);
        EXPECT_EQ(judged[1], day.fail ? "fail" : "success");
        judged.erase(judged.begin(), judged.begin() + 3);
        EXPECT_EQ(judged, day.awards);
        for (int award = 0; award < LevelTasks::kAwards; ++award) {
            const bool earned = std::ranges::find(day.awards, LevelTasks::AwardName(award)) != day.awards.end();
            const KCBoard_Debriefing::AwardIcons& icons = debriefing->GetAwardIcons(award);
            ASSERT_NE(icons.active, nullptr);
            EXPECT_EQ(icons.active->visible, earned) << LevelTasks::AwardName(award);
            EXPECT_TRUE(icons.inactive->visible);
        }

        // Revealed in award order, the first 2 s after the dialog showed, then one a second: the update that shows
        // it is the first of those 200 updates.
        int shownAt = -1;
        std::vector<std::string> revealed;
        std::vector<int> after;
        for (const std::string& line : harness.Trace()) {
            const std::string event = line.substr(16);
            const int step = std::atoi(line.c_str());
            if (event.rfind("debriefing ", 0) == 0)
                shownAt = step;
            if (event.rfind("reveal ", 0) == 0) {
                revealed.push_back(event.substr(7));
                after.push_back(step - shownAt);
            }
        }
        EXPECT_EQ(revealed, day.awards);
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], 199 + 100 * static_cast<int>(i)) << revealed[i];
        EXPECT_EQ(harness.Events("sound debriefing_awards").size(), day.awards.size());
    }
}

// The widget of the tree with the name, or null.
KCCandyWidget* Named(Plix::Widget* widget, const std::string& name)
{
    auto* candy = dynamic_cast<KCCandyWidget*>(widget);
    if (candy && candy->GetName() == name)
        return candy;
    for (Plix::Widget* child : widget->children)
        if (KCCandyWidget* found = Named(child, name))
            return found;
    return nullptr;
}

// The texts of the tree that hold their words, shown or not.
int ExpandedTexts(Plix::Widget* widget)
{
    auto* candy = dynamic_cast<KCCandyWidget*>(widget);
    int count = candy && candy->AsText() && !candy->AsText()->GetExpandedText().empty() ? 1 : 0;
    for (Plix::Widget* child : widget->children)
        count += ExpandedTexts(child);
    return count;
}

// The end's screens make their texts before they show: the result splashes once the day's last guest has come,
// the debriefing the day earned while the board waits after its splash.
TEST(DebriefingLevelTest, TheEndsScreensMakeTheirTextsWhileTheLastGuestsLeave)
{
    CafeFixture fixture;
    // The fixture's splash and debriefings show no words: a text in each.
    const char* text = R"(<element name="words" type="kctext" width="300" height="40" visible="1" label="words"/>)";
    const std::string splash = R"(<element name="success_splash" type="kcdialog" x="312" y="234" width="400" )"
                               R"(height="300" mousevisible="0">)";
    ASSERT_TRUE(fixture.Edit("cfg/ui.xml", splash, splash + text));
    for (const char* dialog : {"debriefing_dialog", "debriefing_dialog_fail"}) {
        const std::string open = std::string(R"(<element type="kcdialog" name=")") + dialog + R"(" width="1024" )"
                                 R"(height="768">)";
        ASSERT_TRUE(fixture.Edit("cfg/ui.xml", open, open + text)) << dialog;
    }
    CafeHarness harness(fixture.Path(), 3);
    ASSERT_TRUE(harness.Load(6)) << harness.GetError();
    KCBoard_Debriefing* fail = harness.Screen().GetDebriefing(true);
    KCBoard_Debriefing* success = harness.Screen().GetDebriefing(false);
    KCCandyWidget* successSplash = Named(harness.Screen().GetHud(), "success_splash");
    ASSERT_NE(successSplash, nullptr);
    EXPECT_EQ(ExpandedTexts(fail), 0);
    EXPECT_EQ(ExpandedTexts(successSplash), 0);

    ASSERT_TRUE(harness.RunUntil([&] { return !harness.Events("level over ").empty(); }, kDayMaxSteps));
    EXPECT_FALSE(successSplash->IsVisibleInTree()) << "nobody served: the day is lost";
    EXPECT_GT(ExpandedTexts(successSplash), 0) << "made ahead all the same";
    // The pictures go first, then the texts are set and made one a frame.
    for (int i = 0; i < 3; ++i)
        harness.Step();
    EXPECT_FALSE(fail->visible);
    EXPECT_GT(ExpandedTexts(fail), 0) << "the lost day's debriefing, made while the board waits";
    EXPECT_EQ(ExpandedTexts(success), 0);

    ASSERT_TRUE(harness.RunToEnd(kDayMaxSteps)) << harness.TraceText();
    EXPECT_TRUE(fail->visible);
}

// Updates caught up come several to a frame. The end's preparation takes its steps one a drawn frame, none in
// the result splash's first: that frame has the splash's show, drawn over most of the screen, to carry.
TEST(DebriefingLevelTest, TheEndsPreparationTakesOneStepADrawnFrame)
{
    CafeFixture fixture;
    const char* text = R"(<element name="words" type="kctext" width="300" height="40" visible="1" label="words"/>)";
    const std::string open = R"(<element type="kcdialog" name="debriefing_dialog_fail" width="1024" height="768">)";
    ASSERT_TRUE(fixture.Edit("cfg/ui.xml", open, open + text));
    CafeHarness harness(fixture.Path(), 3);
    ASSERT_TRUE(harness.Load(6)) << harness.GetError();
    KCBoard_Debriefing* fail = harness.Screen().GetDebriefing(true);
    Plix::WidgetManager& widgets = *harness.Engine().GetWidgetManager();
    // Frames of one update each until the splash shows; its frame is not drawn yet.
    for (int i = 0; i < kDayMaxSteps && harness.Events("level over ").empty(); ++i) {
        widgets.UpdateFrame();
        if (harness.Events("level over ").empty())
            harness.Screen().NoteFrameDrawn();
    }
    ASSERT_FALSE(harness.Events("level over ").empty());
    const auto frame = [&](int updates) {
        for (int i = 0; i < updates; ++i)
            widgets.UpdateFrame();
        harness.Screen().NoteFrameDrawn();
    };
    // The splash's frame, three more updates in it; then the frame of the first step (the pictures let go).
    frame(3);
    frame(3);
    EXPECT_EQ(ExpandedTexts(fail), 0) << "its texts come in the steps after";
    frame(1);
    frame(1);
    EXPECT_GT(ExpandedTexts(fail), 0);
    EXPECT_FALSE(fail->visible);
}

// The debriefing's buttons, pressed on screen, through the recording shell.
TEST(DebriefingLevelTest, ItsButtonsLeadOnToTheNextDayTheSameDayAgainOrTheMenu)
{
    const struct {
        const char* button;
        bool serve;
        int career;  // the level the career is sent to; 0: none
        int playing;  // the level that then plays; 0: none
        std::vector<std::string> screens;
    } presses[] = {
        {"start", true, 7, 7, {}},
        {"replay", false, 6, 6, {}},
        {"menu", true, 0, 0, {"menu", "main menu"}},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 3);
        ASSERT_TRUE(harness.Load(6)) << harness.GetError();
        ASSERT_TRUE(press.serve ? ServeTheDay(harness) : harness.RunToEnd(kDayMaxSteps)) << harness.TraceText();
        const std::vector<std::string> screensAtEnd = harness.Shell().screens;
        harness.RunUntil([] { return false; }, 50);

        // Under the modal debriefing the board takes no click.
        harness.Click(540, 320);
        EXPECT_TRUE(harness.Board().GetPickQueue().empty());
        ASSERT_TRUE(harness.Press(press.button)) << harness.TraceText();
        harness.RunUntil([] { return false; }, 10);

        EXPECT_FALSE(harness.Screen().GetDebriefing(false)->visible);
        EXPECT_FALSE(harness.Screen().GetDebriefing(true)->visible);
        if (press.career) {
            EXPECT_EQ(harness.Shell().careerLevels, std::vector<int>{press.career});
        } else {
            EXPECT_TRUE(harness.Shell().careerLevels.empty());
        }
        if (press.playing) {
            EXPECT_EQ(harness.Events("level " + std::to_string(press.playing) + " loaded").size(),
                      press.playing == 6 ? 2u : 1u);
            EXPECT_EQ(harness.Board().GetLevel(), press.playing);
            EXPECT_TRUE(harness.Board().IsPlaying());
            EXPECT_TRUE(harness.Board().visible);
            EXPECT_EQ(harness.Board().GetPauseCount(), 0);
            // The new day runs: its clock moves on.
            const float time = harness.LevelTime();
            harness.RunUntil([] { return false; }, 100);
            EXPECT_NEAR(harness.LevelTime() - time, 1.0f, 0.01f);
        } else {
            EXPECT_FALSE(harness.Board().IsPlaying());
            EXPECT_FALSE(harness.Board().visible);
        }
        const std::vector<std::string>& all = harness.Shell().screens;
        const std::vector<std::string> screens(all.begin() + static_cast<std::ptrdiff_t>(screensAtEnd.size()),
                                               all.end());
        EXPECT_EQ(screens, press.screens);
    }
}

}  // namespace
