#include "cafe/debriefing/kc_board_debriefing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_flags.h"
#include "framework/widgets/widget_manager.h"
#include "tests/cafe/debriefing/debriefing_test_support.h"

namespace {

using debrieftest::kAwardKeys;

std::string Active(int award) { return std::string("achiev_") + kAwardKeys[award] + "_active"; }
std::string Inactive(int award) { return std::string("achiev_") + kAwardKeys[award] + "_inactive"; }
std::string Ghost(int award) { return std::string("achiev_") + kAwardKeys[award] + "_active_ghost"; }

class DebriefingShowTest : public debrieftest::DebriefingTest {
protected:
    DebriefingShowTest()
    {
        LocTable& texts = *engine->GetLocTable();
        texts.Add("breif_l17", u"The second day of the corner café");
        texts.Add("ebreif_text_l02", u"Survive the corner café");
        texts.Add("2", u"two");
        texts.Add("mn00_debrief_fail_vip", u"A VIP walked out");
        texts.Add("mn00_debrief_fail_goal", u"The goal was missed");
        texts.Add("mn00_achiev_expert", u"Expert");
        texts.Add("mn00_achiev_expert_active", u"The expert goal was reached");
        texts.Add("mn00_achiev_expert_inactive", u"Reach the expert goal");
        board->SetGoals(100, 200);
        board->SetVisible(true);
    }

    // The awards the café earns: each given one is earned, the others not.
    void Earn(std::initializer_list<Award> awards)
    {
        LevelTasks& tasks = board->GetState().tasks;
        tasks.Clear();
        tasks.remaining[4] = 1;
        tasks.noClientLost = tasks.noBreakdown = false;
        int money = 150;
        for (const Award award : awards) {
            switch (award) {
            case Award::Flash: tasks.noClientLost = true; break;
            case Award::Clean: tasks.noBreakdown = true; break;
            case Award::Expert: money = 250; break;
            case Award::Match: tasks.remaining[4] = 0; break;
            case Award::Mega: break;
            }
        }
        board->Played(board->GetLevel(), money, board->IsHardMode(), board->IsSurvival(),
                      board->GetFinishCutscene());
    }
    bool Visible(const std::string& name, bool fail = false) { return Part(name, fail)->visible; }
    std::u16string Text(const std::string& name, bool fail = false) { return Part(name, fail)->AsText()->GetText(); }
};

// Shown after level 17 won (café 2, day 2): the awards judged, every icon at rest, the texts set, the board
// paused under a modal dialog in front; hidden, the board plays on.
TEST_F(DebriefingShowTest, ShowingJudgesTheAwardsAndSetsTheScene)
{
    board->Played(17, 0);
    Earn({Award::Flash, Award::Expert, Award::Match});
    KCBoard_Debriefing& dialog = Dialog();
    dialog.Show();

    EXPECT_TRUE(dialog.visible);
    EXPECT_EQ(dialog.GetEarnedAwards(), (std::vector<int>{0, 2, 3}));
    for (int award = 0; award < KCBoard_Debriefing::kAwards; ++award) {
        EXPECT_FALSE(Visible(Active(award))) << award;
        EXPECT_FALSE(Visible(Ghost(award))) << award;
        EXPECT_TRUE(Visible(Inactive(award))) << award;
    }
    EXPECT_FALSE(Visible("santa"));
    EXPECT_TRUE(Visible("start"));
    EXPECT_FALSE(Visible("start_hard"));
    EXPECT_FALSE(Part("menu")->disabled);
    EXPECT_EQ(TextVar("level_briefing"), u"The second day of the corner café");
    for (const char* name : {"cafe", "currentcafe", "day", "currentday"})
        EXPECT_EQ(TextVar(name), u"two") << name;
    EXPECT_EQ(board->GetPauseCount(), 1);
    EXPECT_EQ(PlayedSounds("good_debriefing_show"), 1);
    EXPECT_EQ(PlayedSounds("bad_debriefing_show"), 0);
    EXPECT_TRUE(dialog.IsModalRegistered());
    EXPECT_EQ(screen->children.back(), &dialog);
    EXPECT_EQ(trace, (std::vector<std::string>{"debriefing success awards flash expert match"}));

    // Shown again while on screen: judged again, the board still paused once.
    Earn({});
    dialog.Show();
    EXPECT_TRUE(dialog.GetEarnedAwards().empty());
    EXPECT_EQ(board->GetPauseCount(), 1);

    dialog.Hide();
    EXPECT_FALSE(dialog.visible);
    EXPECT_FALSE(dialog.IsModalRegistered());
    EXPECT_EQ(board->GetPauseCount(), 0);
}

// The hard mode's button, the outro text (the fail dialog's only) and the menu button: a success whose level ends in
// a cut scene must go through it; a failure need not.
TEST_F(DebriefingShowTest, ButtonsAndTextsFollowTheLevel)
{
    const struct Case {
        bool fail;
        bool hard;
        bool vipLost;
        const char* cutscene;
        bool menuDisabled;
    } cases[] = {
        {false, false, false, "", false},
        {false, true, false, "outro.xml", true},
        {true, false, false, "outro.xml", false},
        {true, true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fail << c.hard << c.vipLost << c.cutscene);
        board->Played(17, 120, c.hard, false, c.cutscene);
        if (c.vipLost)
            board->Rules().SetVipLost();
        Dialog(c.fail).Show();
        EXPECT_EQ(Visible("start", c.fail), !c.hard);
        EXPECT_EQ(Visible("start_hard", c.fail), c.hard);
        EXPECT_EQ(Part("menu", c.fail)->disabled, c.menuDisabled);
        if (c.fail)
            EXPECT_EQ(Text("level_outro_text", true), c.vipLost ? u"A VIP walked out" : u"The goal was missed");
        else
            EXPECT_EQ(Text("level_outro_text"), u"");  // a won day is not told it missed its goal
        Dialog(c.fail).Hide();
    }
    EXPECT_EQ(PlayedSounds("good_debriefing_show"), 2);
    EXPECT_EQ(PlayedSounds("bad_debriefing_show"), 2);
    EXPECT_EQ(board->GetPauseCount(), 0);

    board->Played(2, 0, false, true);
    Dialog(true).Show();
    EXPECT_EQ(TextVar("level_briefing"), u"Survive the corner café");
    EXPECT_EQ(TextVar("cafe"), u"two");
}

// The career's last day, won, goes on to the finale rather than to a next day; any other day, and the last one
// shown again after a day before it, to the next day.
TEST_F(DebriefingShowTest, TheLastDayGoesOnToTheFinale)
{
    LocTable& texts = *engine->GetLocTable();
    texts.Add("mn11_next", u"Next day");
    texts.Add("mn11_next_hard", u"Next hard day");
    texts.Add("mn11_finale", u"To the finale");
    const auto label = [&](const char* name) { return dynamic_cast<KCButton*>(Part(name))->GetLabel(); };
    for (const auto& [level, start, startHard] :
         {std::tuple{58, u"Next day", u"Next hard day"}, std::tuple{59, u"To the finale", u"To the finale"},
          std::tuple{17, u"Next day", u"Next hard day"}}) {
        SCOPED_TRACE(level);
        board->Played(level, 120, false, false, level == 59 ? "ending" : "");
        Dialog().Show();
        EXPECT_EQ(label("start"), start);
        EXPECT_EQ(label("start_hard"), startHard);
        Dialog().Hide();
    }
}

// The earned awards come up 2.0 s after the dialog shows, then one a second, each with its sound; in hard mode
// the hard mode's mark follows a second after the last (2.0 s with none earned).
TEST_F(DebriefingShowTest, AwardsAreRevealedOneASecond)
{
    const struct Case {
        bool hard;
        std::initializer_list<Award> earned;
        std::vector<std::string> reveals;  // "award@milliseconds"
    } cases[] = {
        {false, {Award::Flash, Award::Expert, Award::Match}, {"flash@2000", "expert@3000", "match@4000"}},
        {true, {Award::Flash, Award::Expert, Award::Match}, {"flash@2000", "expert@3000", "match@4000", "santa@5000"}},
        {true, {}, {"santa@2000"}},
        {false,
         {Award::Flash, Award::Clean, Award::Expert, Award::Match},
         {"flash@2000", "clean@3000", "expert@4000", "match@5000", "mega@6000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hard << " " << c.reveals.size());
        board->Played(5, 0, c.hard);
        Earn(c.earned);
        const int soundsBefore = PlayedSounds("debriefing_awards");
        trace.clear();
        Dialog().Show();
        std::vector<std::string> reveals;
        for (int ms = StepMs(); ms <= 8000; ms += StepMs()) {
            Step();
            for (; trace.size() > 1; trace.erase(trace.begin() + 1)) {
                const std::string& line = trace[1];
                ASSERT_EQ(line.rfind("reveal ", 0), 0u) << line;
                reveals.push_back(line.substr(7) + "@" + std::to_string(ms));
            }
        }
        EXPECT_EQ(reveals, c.reveals);
        EXPECT_TRUE(Dialog().IsRevealDone());
        const int earned = static_cast<int>(Dialog().GetEarnedAwards().size());
        EXPECT_EQ(PlayedSounds("debriefing_awards") - soundsBefore, earned);
        for (int award = 0; award < KCBoard_Debriefing::kAwards; ++award) {
            const bool shown = std::find(Dialog().GetEarnedAwards().begin(), Dialog().GetEarnedAwards().end(),
                                         award) != Dialog().GetEarnedAwards().end();
            EXPECT_EQ(Visible(Active(award)), shown) << award;
            EXPECT_EQ(Visible(Ghost(award)), shown) << award;
        }
        EXPECT_EQ(Visible("santa"), c.hard);
        Dialog().Hide();
    }
}

// Hidden, the dialog is left out of the update's walk; shown, the walk reveals the awards at the times the
// dialog's own steps do, and hidden again it drops out once more.
TEST_F(DebriefingShowTest, HiddenItRestsOutOfTheWalkAndShownItRevealsAsItsSteps)
{
    Plix::WidgetManager manager(nullptr);
    manager.AddChild(board.get());
    KCBoard_Debriefing& dialog = Dialog();
    for (int i = 0; i < 3; ++i)
        manager.UpdateFrame();
    const uint32_t resting = dialog.updateCount;
    for (int i = 0; i < 50; ++i)
        manager.UpdateFrame();
    EXPECT_EQ(dialog.updateCount, resting);

    board->Played(5, 0, true);
    Earn({Award::Flash, Award::Expert});
    trace.clear();
    dialog.Show();
    std::vector<std::string> reveals;
    for (int ms = StepMs(); ms <= 6000; ms += StepMs()) {
        manager.UpdateFrame();
        for (; trace.size() > 1; trace.erase(trace.begin() + 1))
            reveals.push_back(trace[1].substr(7) + "@" + std::to_string(ms));
    }
    EXPECT_EQ(reveals, (std::vector<std::string>{"flash@2000", "expert@3000", "santa@4000"}));

    dialog.Hide();
    manager.UpdateFrame();
    const uint32_t hidden = dialog.updateCount;
    for (int i = 0; i < 5; ++i)
        manager.UpdateFrame();
    EXPECT_EQ(dialog.updateCount, hidden);
    manager.RemoveChild(board.get());
}

// The frame drawn after the show carries the level's stop beneath it, with the updates caught up in it: the
// dialog is left out of that frame's draw and comes in from the next, at each show.
TEST_F(DebriefingShowTest, ItsFirstFrameAfterEachShowIsLeftOut)
{
    struct DrawProbe : Plix::Widget {
        int draws = 0;
        void Draw(Plix::Graphics&) override { ++draws; }
    } probe;
    KCBoard_Debriefing& dialog = Dialog();
    dialog.AddChild(&probe);
    probe.SetVisible(true);
    Plix::Graphics g;
    const auto frame = [&] {
        Plix::TraversalFlags tf;
        tf.frontFlags = tf.behindFlags = Plix::WidgetFlagDraw;
        tf.pastModal = true;
        dialog.DrawTree(tf, g);
        return probe.draws;
    };
    board->Played(5, 0, true);
    for (int shows = 0; shows < 2; ++shows) {
        SCOPED_TRACE(shows);
        probe.draws = 0;
        dialog.Show();
        for (int i = 0; i < 3; ++i)
            Step();
        EXPECT_EQ(frame(), 0) << "the show's frame";
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(frame(), 2);
        dialog.Hide();
    }
    dialog.RemoveChild(&probe);
}

// Hovering an icon names its award and says whether it was earned; leaving blanks both texts. Each dialog
// writes into its own texts.
TEST_F(DebriefingShowTest, HoveringAnAwardDescribesIt)
{
    const struct {
        const char* icon;
        const char16_t* description;
    } cases[] = {{"achiev_expert_active", u"The expert goal was reached"},
                 {"achiev_expert_inactive", u"Reach the expert goal"}};
    for (const bool fail : {false, true}) {
        for (const auto& c : cases) {
            Part(c.icon, fail)->OnMouseEnter();
            EXPECT_EQ(Text("label_achiev", fail), u"Expert");
            EXPECT_EQ(Text("label_achiev_about", fail), c.description);
            EXPECT_EQ(Text("label_achiev_about", !fail), fail ? u" " : u"") << "the other dialog's text";
            Part(c.icon, fail)->OnMouseLeave();
            EXPECT_EQ(Text("label_achiev", fail), u" ");
            EXPECT_EQ(Text("label_achiev_about", fail), u" ");
        }
    }
    Part("achiev_match_inactive")->OnMouseEnter();
    EXPECT_EQ(Text("label_achiev"), u"$mn00_achiev_mach");
    EXPECT_EQ(Text("label_achiev_about"), u"$mn00_achiev_mach_inactive");
}

// Where each button leads from each level: the next level (or the same one again) in the board's hard mode, the
// main menu after the career's last level won, and through the finish cut scene after a success that has one.
TEST_F(DebriefingShowTest, ButtonsContinueTheCareerOrReturnToTheMenu)
{
    const struct Case {
        int level;
        bool hard;
        bool fail;
        const char* cutscene;
        const char* button;
        int started;  // 0: none
        std::vector<std::string> shellCalls;
    } cases[] = {
        {12, false, false, "", "start", 13, {"select 13"}},
        {12, true, false, "", "start_hard", 13, {"select 13"}},
        {12, false, false, "", "replay", 12, {"select 12"}},
        {15, false, true, "", "start", 16, {"select 16"}},
        {58, false, false, "", "start", 59, {"select 59"}},
        {59, false, false, "", "start", 0, {"clear day", "backdrop", "main menu"}},
        {59, true, false, "", "replay", 59, {"select 59"}},
        // The finish cut scene goes on with the career when it ends; one that cannot be loaded ends at once.
        {12, false, false, "outro.xml", "start", 13, {"select 13"}},
        {12, false, false, "outro.xml", "replay", 13, {"select 13"}},
        {12, false, true, "outro.xml", "start", 13, {"select 13"}},
        {20, false, false, "", "menu", 0, {"backdrop", "main menu"}},
        {20, false, true, "", "menu", 0, {"backdrop", "main menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.button << (c.fail ? " fail" : "") << c.cutscene);
        board->ForgetStart();
        board->SetVisible(true);
        board->Played(c.level, 300, c.hard, false, c.cutscene);
        shell.calls.clear();
        Dialog(c.fail).Show();
        Press(c.button, c.fail);

        EXPECT_FALSE(Dialog(c.fail).visible);
        EXPECT_EQ(board->GetPauseCount(), 0);
        EXPECT_EQ(shell.calls, c.shellCalls);
        EXPECT_EQ(board->LoadArgs().level, c.started);
        if (c.started) {
            EXPECT_EQ(board->LoadArgs().hard, c.hard);
            EXPECT_FALSE(board->LoadArgs().survival);
        }
        const bool toMenu = !c.shellCalls.empty() && c.shellCalls.back() == "main menu";
        if (toMenu) {
            EXPECT_FALSE(board->visible);
            EXPECT_FALSE(board->IsPlaying());
        }
        if (!c.started && !toMenu) {
            EXPECT_TRUE(board->IsPlaying()) << "the cut scene plays over the finished level";
        }
    }
}

// A dialog without an award's icon says so and reveals nothing; it still leads on.
class DebriefingWithoutAnIconTest : public debrieftest::DebriefingTest {
protected:
    DebriefingWithoutAnIconTest() : DebriefingTest(Build()) {}
    static std::string Build()
    {
        log = std::make_unique<debrieftest::CapturedLog>();
        return debrieftest::DebriefingUiXml("achiev_clean_inactive");
    }
    ~DebriefingWithoutAnIconTest() override { log.reset(); }

    static inline std::unique_ptr<debrieftest::CapturedLog> log;
};

TEST_F(DebriefingWithoutAnIconTest, WarnsAndRevealsNothing)
{
    // The debriefings' lines (the rest of the board, built from the same small dialog file, speaks too).
    std::istringstream lines(log->Take());
    std::string debriefingLines;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("debriefing") != std::string::npos)
            debriefingLines += line + "\n";
    }
    EXPECT_EQ(debriefingLines, "WARNING: Can not find element 'achiev_clean_inactive' in debriefing dialog\n"
                               "WARNING: Can not find element 'achiev_clean_inactive' in debriefing dialog\n");
    EXPECT_FALSE(Dialog().AreAwardsBound());
    EXPECT_FALSE(Dialog(true).AreAwardsBound());

    board->SetGoals(100, 200);
    board->Played(7, 300);
    Dialog().Show();
    EXPECT_EQ(Dialog().GetEarnedAwards().size(), 5u);
    for (int ms = 0; ms < 8000; ms += StepMs())
        Step();
    EXPECT_EQ(Dialog().GetRevealIndex(), 0);
    EXPECT_EQ(PlayedSounds("debriefing_awards"), 0);
    EXPECT_FALSE(Part("achiev_flash_active")->visible);

    Press("start");
    EXPECT_EQ(board->LoadArgs().level, 8);
}

}  // namespace
