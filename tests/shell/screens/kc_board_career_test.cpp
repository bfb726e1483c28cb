// The career map: the newest day of a profile's progress, the page of a café, playing a day, and what a finished
// level leaves in the profile and the career high scores.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/effects/effect_constants.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/screens/kc_board_career.h"
#include "tests/shell/screens/book_screens_fixture.h"

namespace booktest {
namespace {

// A small career book of flat parts: day buttons in rows of six, the marks and labels over them, the right page's
// buttons, texts and award icons, the copy of the page, the café tabs and the page buttons. tabPictures: the tabs
// and their raised labels show pictures of their own ("tab_n", "tab_d").
std::string CareerMenuXml(bool tabPictures = false)
{
    std::string left = Element("back_button", "kcbutton", 10, 10, 40, 20) +
                       Element("photo_cafe", "kctext", 60, 10, 200, 100, Picture("cafe_1")) +
                       Element("day_mark", "kctext", 0, 0, 50, 40);
    std::string copyLeft = Element("photo_cafe", "kctext", 60, 10, 200, 100, Picture("cafe_1")) +
                           Element("day_mark", "kctext", 0, 0, 50, 40);
    // One set of day parts for every day up to career::kMaxDays, so the last café's full count of
    // days fits on the page.
    for (int day = 1; day <= career::kMaxDays; ++day) {
        // Days sit in rows of six, 70 apart across and 60 down: day 7 gives (7-1)%6 = 0 and
        // (7-1)/6 = 1, so x = 20, y = 210; day 6 ends the first row at x = 370, y = 150.
        const int x = 20 + 70 * ((day - 1) % 6), y = 150 + 60 * ((day - 1) / 6);
        const std::string n = Two(day);
        // The goal and expert marks share the button's square, and the day text sits 30 below it;
        // only the goal mark carries the effect="mark" attribute.
        const std::string marks = Element("goal_" + n, "kctext", x, y, 20, 20, "", " effect=\"mark\"") +
                                  Element("expert_" + n, "kctext", x, y, 20, 20) +
                                  Element("day_text_" + n, "kctext", x, y + 30, 30, 20);
        // Only the real page gets the pressable button and the hard-mode hat; the copy takes the
        // marks alone, so it can show a page without being played on.
        left += Element("day_button_" + n, "kcbutton", x, y, 30, 30) + marks +
                Element("santa_hat_" + n, "kctext", x, y, 20, 20);
        copyLeft += marks;
    }
    // All five award icons start at the same spot, 300,600; the screen lays out the earned ones in
    // a row itself, as the awards test shows.
    std::string awards;
    // The order here (flash, clean, expert, match, mega) is the order of the five entries of a
    // profile's awards array in the tests below.
    for (const char* award : {"flash", "clean", "expert", "match", "mega"})
        awards += Element(std::string("achiev_") + award + "_active", "kctext", 300, 600, 60, 60);
    // Both play buttons share one place; the hard-mode box decides which of the two is visible.
    const std::string right = Element("restart_button", "kcbutton", 10, 650, 80, 30) +
                              Element("play_button", "kcbutton", 100, 650, 80, 30) +
                              Element("play_button_hard", "kcbutton", 100, 650, 80, 30) +
                              Element("photo_briefing", "kctext", 40, 40, 300, 200, Picture("briefing_00")) +
                              Element("brief_debrief", "kctext", 40, 260, 300, 100) +
                              Element("score_points", "kctext", 40, 380, 100, 30) +
                              Element("hard_mode_checkbox", "kccheckbox", 200, 600, 20, 20) +
                              Element("santa", "kctext", 400, 40, 40, 40) + awards;
    // The copy's right page has only the briefing photo and the awards, with no buttons, box or
    // score.
    const std::string copyRight =
        Element("photo_briefing", "kctext", 40, 40, 300, 200, Picture("briefing_00")) + awards;
    // career_dlg and career_dlg_fake have the same geometry, so the copy can stand exactly over
    // the real book during a page turn.
    std::string book = Element("career_dlg", "kcdialog", 37, 20, 950, 727,
                               Element("left_page", "kcdialog", 0, 0, 475, 727, left) +
                                   Element("right_page", "kcdialog", 475, 0, 475, 727, right)) +
                       Element("career_dlg_fake", "kcdialog", 37, 20, 950, 727,
                               Element("left_page", "kcdialog", 0, 0, 475, 727, copyLeft) +
                                   Element("right_page", "kcdialog", 475, 0, 475, 727, copyRight)) +
                       Element("pages", "kctext", 0, 0, 1024, 768);
    // Each café's tab and its raised label share a place, stacked 100 apart; with tabPictures they
    // take "tab_n" and "tab_d", which the decoding test registers and watches.
    for (int cafe = 1; cafe <= 3; ++cafe) {
        book += Element("cafe" + std::to_string(cafe) + "_button", "kcbutton", 990, 100 * cafe, 30, 80,
                        tabPictures ? Picture("tab_n") : "") +
                Element("cafe" + std::to_string(cafe) + "_text_big", "kctext", 990, 100 * cafe, 30, 80,
                        tabPictures ? Picture("tab_d") : "");
    }
    // reset_button and current_day sit outside the two pages, beside the small f_pages, f_cover
    // and ice texts.
    book += Element("reset_button", "kcbutton", 50, 720, 80, 30) + Element("current_day", "kcbutton", 150, 720, 80, 30) +
            Element("f_pages", "kctext", 0, 0, 10, 10) + Element("f_cover", "kctext", 0, 0, 10, 10) +
            Element("ice", "kctext", 0, 0, 10, 10);
    // Everything hangs under career_menu, inside a single root.
    return "<root>" + Element("career_menu", "kcdialog", 0, 0, 1024, 768, book) + "</root>";
}

// Each test starts from a career screen built on the default book, attached into the Career slot
// of the shared application.
class CareerMapTest : public BookScreensTest {
protected:
    void SetUp() override
    {
        BookScreensTest::SetUp();
        // The default book has no tab pictures; only the decoding test builds one with them.
        career_ = MakeCareer(CareerMenuXml());
    }

    // Builds a career screen from the given UI XML and attaches it into the Career slot; tests
    // that need another book call this again.
    KCBoard_Career* MakeCareer(const std::string& uiXml)
    {
        auto career = std::make_unique<KCBoard_Career>(app_->GetScreenLinks(), ParseUi(uiXml));
        // AttachScreen returns a base pointer, which is cast back to the career type the line
        // above constructed.
        return static_cast<KCBoard_Career*>(app_->AttachScreen(ScreenSlot::Career, std::move(career)));
    }
    // The map comes in as the main menu shows it, and its page turn ends.
    void Enter()
    {
        // Forgetting the day first makes Show pick the newest day from the profile's progress;
        // without it, a day chosen earlier would be kept, as the profile test shows.
        career_->ForgetDay();
        career_->Show();
        career_->ShowCafePage(false);
        // Highlighting swaps the shown café's tab for its raised label, which
        // OpensOnTheNewestDayOfTheProgress checks.
        career_->HighlightCafeTab();
    }
    // Counts the day buttons that are both visible and enabled; the tests expect this to equal the
    // selected newest day.
    int OpenDays()
    {
        int open = 0;
        for (int day = 1; day <= career::kMaxDays; ++day) {
            const std::string button = "career_dlg/left_page/day_button_" + Two(day);
            // The bool adds as 0 or 1.
            open += Visible(career_, button) && Enabled(career_, button);
        }
        return open;
    }
    // Takes a part name relative to the real left page.
    bool Shows(const std::string& leftPart) { return Visible(career_, "career_dlg/left_page/" + leftPart); }

    KCBoard_Career* career_ = nullptr;
};

TEST_F(CareerMapTest, OpensOnTheNewestDayOfTheProgress)
{
    struct Case {
        int progress;
        int cafe, day, days;
        bool cafe2, cafe3;
    };
    // The cafés hold 15, 20 and 24 days, 59 levels in all: progress 16 is café 2 day 1, 36 = 15 +
    // 20 + 1 is café 3 day 1, and 60 caps at café 3 day 24.
    const Case cases[] = {
        {1, 1, 1, 15, false, false},  {15, 1, 15, 15, false, false}, {16, 2, 1, 20, true, false},
        {36, 3, 1, 24, true, true},   {60, 3, 24, 24, true, true},
        // Whatever the record holds in memory, the page stays on days that exist.
        {0, 1, 1, 15, false, false},  {-5, 1, 1, 15, false, false}, {1000, 3, 24, 24, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        Profile().progress = c.progress;
        Enter();
        EXPECT_EQ(career_->GetCafeShown(), c.cafe);
        EXPECT_EQ(career_->GetDay(), c.day);
        EXPECT_EQ(career_->GetDays(), c.days);
        // Days 1 up to the newest are open; later days of the same café are not.
        EXPECT_EQ(OpenDays(), c.day) << "the days up to the newest are open";
        // The café's last day is on the page even when it is not open yet.
        EXPECT_EQ(Shows("day_button_" + Two(c.days)), true);
        if (c.days < career::kMaxDays) {
            // The day after the café's count is hidden; this is skipped when the café fills all
            // kMaxDays.
            EXPECT_FALSE(Shows("day_button_" + Two(c.days + 1)));
        }
        // A later café's tab unlocks once progress reaches its first level, e.g. café 2 at
        // progress 16.
        EXPECT_EQ(Enabled(career_, "cafe2_button"), c.cafe2);
        EXPECT_EQ(Enabled(career_, "cafe3_button"), c.cafe3);
        // The "cafe" text variable holds the café's number as a single digit.
        EXPECT_EQ(TextVar("cafe"), std::u16string(1, char16_t(u'0' + c.cafe)));
        // The café photo is the picture registered as cafe_<number>.
        EXPECT_EQ(Shown(career_, "career_dlg/left_page/photo_cafe"), Registered("cafe_" + std::to_string(c.cafe)));
        // The shown café's tab gives way to its highlighted label.
        EXPECT_FALSE(Visible(career_, "cafe" + std::to_string(c.cafe) + "_button"));
        EXPECT_TRUE(Visible(career_, "cafe" + std::to_string(c.cafe) + "_text_big"));
    }
    // The briefing sound must have played at least once over all the cases.
    EXPECT_GE(PlayedSounds("briefing_show"), 1);
}

// Opened from the main menu, the map comes once its pictures are decoded off the main thread: the café's photo
// and the newest day's briefing picture, which its show sets, and the tabs, which show as its turn ends and are
// held while the map is shown.
TEST_F(CareerMapTest, FromTheMenuItsPicturesAndTabsAreDecodedAhead)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    // Small solid pictures are registered for the tab and label textures, so they have something
    // to decode.
    for (const char* id : {"tab_n", "tab_d"})
        Picture(id, 4, 3, 0xFF808080);
    career_ = MakeCareer(CareerMenuXml(true));
    // Progress 16 opens café 2 on day 1.
    Profile().progress = 16;
    Navigator& navigator = app_->GetNavigator();
    PageTurner& turner = app_->GetPageTurner();
    // The second round checks that a fresh entry again decodes off the main thread after the first
    // round's pictures were let go.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Hiding first releases whatever the map held in the previous round.
        career_->SetVisible(false);
        for (const char* id : {"tab_n", "tab_d", "cafe_2", "briefing_qq"})
            ASSERT_EQ(Registered(id)->GetLockCount(), 0) << id << " held while the map is away";
        // The decode count is taken before the show, so any main-thread decode during the turn
        // shows up as a difference.
        const int decodes = app_->MainThreadDecodes();
        navigator.ShowBookScreen(ScreenSlot::Career);
        navigator.ShowComingScreens(true);
        ASSERT_TRUE(career_->visible);
        // Steps the turn at most 100 times, so a turn that never ends fails the checks instead of
        // hanging.
        for (int step = 0; step < 100 && turner.IsTurning(); ++step) {
            turner.Update();
            navigator.Updated();
        }
        // With café 2 shown, café 1 shows its tab and café 2 shows its raised label.
        EXPECT_TRUE(Visible(career_, "cafe1_button"));
        EXPECT_TRUE(Visible(career_, "cafe2_text_big"));
        EXPECT_EQ(Shown(career_, "career_dlg/left_page/photo_cafe"), Registered("cafe_2"));
        // The newest day's briefing picture is briefing_qq, here for café 2's day 1.
        EXPECT_EQ(Shown(career_, "career_dlg/right_page/photo_briefing"), Registered("briefing_qq"));
        EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the map's pictures decoded on the main thread";
    }
    // Once the map is hidden, neither tab picture may still be locked.
    career_->SetVisible(false);
    for (const char* id : {"tab_n", "tab_d"})
        EXPECT_EQ(Registered(id)->GetLockCount(), 0) << id << " held after the map has gone";
}

TEST_F(CareerMapTest, AnotherProfileOpensOnItsOwnNewestDayAndNoneOfTheOthersDays)
{
    Profile().progress = 10;
    Enter();
    // A day other than the newest is picked, so it can be seen whether reopening keeps it.
    Press(career_, "career_dlg/left_page/day_button_03");
    // Reopening without ForgetDay, as opposed to Enter.
    const auto reopen = [this] {
        career_->Hide();
        career_->Show();
    };
    reopen();
    EXPECT_EQ(career_->GetDay(), 3) << "the same profile keeps its day";

    // Creating a profile makes it the current one, starting at progress 1.
    ASSERT_TRUE(app_->GetPrefs().CreateProfile(u"Bo"));
    reopen();
    EXPECT_EQ(career_->GetDay(), 1);
    EXPECT_EQ(OpenDays(), 1) << "none of Ann's days is open to Bo";

    // Going back to the first profile opens on its newest day, 10, not the day 3 picked before the
    // switch.
    ASSERT_TRUE(app_->GetPrefs().LoadProfile(0));
    reopen();
    EXPECT_EQ(career_->GetDay(), 10);
    EXPECT_EQ(OpenDays(), 10);
}

// A café whose levels are not all in the content is not offered: its tab stays locked, and a progress that has
// reached it waits on the last day of the café before.
TEST_F(CareerMapTest, OffersOnlyCafesWhoseLevelsAreThere)
{
    struct Case {
        int missing, progress;
        int cafe, day;
        bool cafe2, cafe3;
    };
    // Level 20 lies in café 2 (levels 16–35). Missing it holds progress 16 on café 1's day 15,
    // while progress 40 still reaches café 3 day 5. Missing level 59 locks café 3 and holds
    // progress 40 on café 2's last day, day 20.
    for (const Case c : {Case{20, 16, 1, 15, false, false}, Case{20, 40, 3, 5, false, true},
                         Case{59, 40, 2, 20, true, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.missing << " missing, progress " << c.progress);
        RemoveLevel(c.missing, false);
        Profile().progress = c.progress;
        Enter();
        EXPECT_EQ(career_->GetCafeShown(), c.cafe);
        EXPECT_EQ(career_->GetDay(), c.day);
        EXPECT_EQ(OpenDays(), c.day);
        EXPECT_EQ(Enabled(career_, "cafe2_button"), c.cafe2);
        EXPECT_EQ(Enabled(career_, "cafe3_button"), c.cafe3);
        // A stub level file is written back so the next case starts with every level present
        // again.
        Write(KCBoard_Game::LevelFilePath(c.missing, false), "<level/>");
    }
}

// A day whose level does not load (its file missing, damaged or cut short, its scene missing or not a scene)
// brings the player back to the map, on its newest day, with a one-button message; nothing else is left shown.
TEST_F(CareerMapTest, ADayThatDoesNotLoadBringsThePlayerBackWithAMessage)
{
    struct Case {
        const char* what;
        const char* level;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"damaged", "<level doc=\"cfg/scene.xml\"><objects><object name=\"cou"},
        {"not XML", "\x89PNG\r\n\x1a\n"},
        {"no scene", "<level doc=\"cfg/none.xml\"/>"},
        {"itself as its scene", "<level doc=\"cfg/l005.xml\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces level 5's file with broken content, or removes the level.
        if (c.level)
            Write("cfg/l005.xml", c.level);
        else
            RemoveLevel(5, false);
        // A new recorder for each case, so exactly one question is expected per case.
        shelltest::ScriptedQuestions questions;
        // Progress 7 makes day 7 the newest, distinct from the day 5 that is played.
        Profile().progress = 7;
        Enter();
        Press(career_, "career_dlg/left_page/day_button_05");
        Press(career_, "career_dlg/right_page/play_button");
        // The map goes away as soon as play is pressed, before the level's load has ended.
        EXPECT_FALSE(career_->visible);
        RunUntilTheLevelLoadEnds();
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0].kind, QuestionKind::Message);
        EXPECT_EQ(questions.asked[0].id, "noday");
        EXPECT_TRUE(career_->visible);
        // Coming back, the map is on the newest day, not on the day that failed.
        EXPECT_EQ(career_->GetDay(), 7) << "back on the newest day";
        EXPECT_FALSE(board_->visible);
        EXPECT_FALSE(board_->IsPlaying());
    }
}

TEST_F(CareerMapTest, AnEarlierCafeShowsEveryDayWithItsMarksWhileTheCopyKeepsTheOldPage)
{
    ProfileRecord& profile = Profile();
    profile.progress = 17;
    // The profile arrays are indexed by level number: level 3 has a score and reached expert,
    // level 4 has a score and was won in hard mode.
    profile.bestScores[3] = 100;
    profile.expertReached[3] = 1;
    profile.bestScores[4] = 50;
    profile.wonHard[4] = 1;
    Enter();
    // Progress 17 is café 2 day 2.
    ASSERT_EQ(career_->GetCafeShown(), 2);
    ASSERT_EQ(career_->GetDay(), 2);

    // Switching to an earlier café opens all its days and selects its last one.
    Press(career_, "cafe1_button");
    EXPECT_EQ(career_->GetCafeShown(), 1);
    EXPECT_EQ(career_->GetDay(), 15);
    EXPECT_EQ(OpenDays(), 15);
    // Day 3 shows the expert mark instead of the goal mark.
    EXPECT_TRUE(Shows("expert_03"));
    EXPECT_FALSE(Shows("goal_03"));
    EXPECT_TRUE(Shows("goal_04"));
    // Only the day won in hard mode wears the hat.
    EXPECT_TRUE(Shows("santa_hat_04"));
    // Day 5 has no score, so no goal mark.
    EXPECT_FALSE(Shows("goal_05"));
    EXPECT_FALSE(Shows("santa_hat_03"));

    // The copy shows café 2's page as it was: its 20 days, day 2 selected, no hard-mode marks.
    EXPECT_TRUE(Visible(career_, "career_dlg_fake"));
    // The copy's selected-day text stays at café 2's day 2.
    EXPECT_EQ(TextVar("selectedday"), u"2");
    EXPECT_EQ(TextVar("brief_debrief_fake"), u"The newest day");
    EXPECT_TRUE(Visible(career_, "career_dlg_fake/left_page/day_text_20"));
    EXPECT_FALSE(Visible(career_, "career_dlg_fake/left_page/day_text_21"));
    // Day 3 of café 2 is past its newest day, so the copy shows its text disabled.
    EXPECT_FALSE(Enabled(career_, "career_dlg_fake/left_page/day_text_03"));
    EXPECT_EQ(Shown(career_, "career_dlg_fake/left_page/photo_cafe"), Registered("cafe_2"));

    // "Current day" turns back to the newest day's café.
    career_->ShowCafePage(false);
    Press(career_, "current_day");
    EXPECT_EQ(career_->GetCafeShown(), 2);
    EXPECT_EQ(career_->GetDay(), 2);
    // The copy now shows café 1's page, on its day 15.
    EXPECT_EQ(TextVar("selectedday"), u"15") << "the copy showed café 1's page";
    EXPECT_EQ(OpenDays(), 2);
}

TEST_F(CareerMapTest, TheSelectedDaysBriefingPictureAndScore)
{
    Profile().progress = 8;
    // Level 5 gets a best score, so its score text differs from the untouched days.
    Profile().bestScores[5] = 250;
    Enter();
    struct Case {
        int day;
        std::u16string text;
        const char* picture;
        std::u16string score;
    };
    // The newest day takes the fixed "The newest day" text and briefing_qq. Day 5 has its own
    // text, picture and score. Day 6 shows its text key unresolved and falls back to briefing_00.
    const Case cases[] = {
        {8, u"The newest day", "briefing_qq", u"0"},
        {5, u"Day five", "briefing_05", u"250"},
        {6, u"$breif_l6", "briefing_00", u"0"},  // no picture of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        Press(career_, "career_dlg/left_page/day_button_" + Two(c.day));
        EXPECT_EQ(career_->GetDay(), c.day);
        // A single digit is built here, which works because every day in these cases is below 10.
        EXPECT_EQ(TextVar("day"), std::u16string(1, char16_t(u'0' + c.day)));
        EXPECT_EQ(TextVar("brief_debrief"), c.text);
        EXPECT_EQ(TextVar("level_score"), c.score);
        EXPECT_EQ(Shown(career_, "career_dlg/right_page/photo_briefing"), Registered(c.picture));
    }
}

TEST_F(CareerMapTest, EarnedAwardsLineUpInARowAndTheMegaAwardKeepsItsPlace)
{
    Profile().progress = 8;
    // In the order flash, clean, expert, match, mega, level 5 earned clean, match and mega.
    Profile().awards[5] = {0, 1, 0, 1, 1};
    Enter();
    const std::string page = "career_dlg/right_page/";
    KCCandyWidget* mega = Part(career_, page + "achiev_mega_active");
    ASSERT_NE(mega, nullptr);
    // The mega award is moved before the day is picked, to see whether the layout moves it back.
    mega->Move(700, 500);
    Press(career_, "career_dlg/left_page/day_button_05");
    EXPECT_FALSE(Visible(career_, page + "achiev_flash_active"));
    EXPECT_FALSE(Visible(career_, page + "achiev_expert_active"));
    // The earned awards other than mega line up from x = 60, y = 353, 66 apart: clean at 60, match
    // at 126.
    EXPECT_EQ(Part(career_, page + "achiev_clean_active")->x, 60);
    EXPECT_EQ(Part(career_, page + "achiev_clean_active")->y, 353);
    EXPECT_EQ(Part(career_, page + "achiev_match_active")->x, 126);
    EXPECT_TRUE(mega->visible);
    EXPECT_EQ(mega->x, 700);

    // Positions from the effect file that are no integers are held to one, or take the default.
    const auto effects = ParseUi(R"(<root><constants><const name="CareerAchievX" val="100000000000000000000"/>)"
                                 R"(<const name="CareerAchievY" val=")" +
                                 std::string(60, '9') + R"("/></constants></root>)");
    ApplyEffectConstants(effects);
    // The day is picked again so the award layout runs with the new constants: the oversized x is
    // held at 100000, and y keeps its default of 353.
    Press(career_, "career_dlg/left_page/day_button_05");
    EXPECT_EQ(Part(career_, page + "achiev_clean_active")->y, 353);
    EXPECT_EQ(Part(career_, page + "achiev_clean_active")->x, 100000);
}

TEST_F(CareerMapTest, AFinishedLevelIsRecordedAndShownOnItsDayWithItsMarkTold)
{
    ProfileRecord& profile = Profile();
    profile.progress = 15;
    profile.bestScores[2] = 700;
    Enter();
    // Every open day's goal mark is set to half alpha, so a mark that is reset by the result
    // stands out.
    for (int day = 1; day <= 15; ++day)
        Part(career_, "career_dlg/left_page/goal_" + Two(day))->SetAlpha(0.5f);
    // The save file is taken before recording, to show that recording itself writes nothing.
    const std::string onDisk = SaveFileBytes();

    // As the café hands over a won level: the rules keep it in the profile, the map shows it.
    LevelOutcome outcome{15, 300, LevelResult::Goal, true, {true, false, false, true, false}};
    // The level is selected on the map first, as the café would have started it from there.
    career_->SelectLevel(15);
    app_->GetCafeShell().RecordLevelResult(outcome);
    // Winning the newest level moves progress from 15 to 16.
    EXPECT_EQ(profile.progress, 16);
    EXPECT_EQ(profile.bestScores[15], 300);
    EXPECT_EQ(profile.awards[15], (std::array<uint8_t, 5>{1, 0, 0, 1, 0}));
    EXPECT_EQ(profile.wonHard[15], 1);
    // The career high score sums the best scores: 700 for level 2 plus 300 for level 15 gives
    // 1000.
    EXPECT_EQ(app_->GetPrefs().GetHiScoreTable(false)[0].score, 1000);
    EXPECT_EQ(TextVar("debrief_money"), u"300");
    EXPECT_EQ(SaveFileBytes(), onDisk) << "the board saves after recording";

    // The page stays on café 1 with the day played, whose mark tells that it was just won.
    EXPECT_EQ(career_->GetCafeShown(), 1);
    EXPECT_EQ(career_->GetDay(), 15);
    // In café 1 the level offset is 0, so day 15 is level 15.
    EXPECT_EQ(career_->GetDay() + career_->GetLevelOffset(), 15);
    EXPECT_TRUE(Shows("goal_15"));
    // Only the mark of the day just won is reset to alpha 0; the others keep their 0.5.
    EXPECT_EQ(Part(career_, "career_dlg/left_page/goal_15")->GetAlpha(), 0.0f);
    EXPECT_EQ(Part(career_, "career_dlg/left_page/goal_02")->GetAlpha(), 0.5f);

    // A missed or lost level records nothing but shows its money, on its own day.
    for (const LevelResult result : {LevelResult::GoalMissed, LevelResult::VipLost, static_cast<LevelResult>(7)}) {
        SCOPED_TRACE(static_cast<int>(result));
        // The profile is copied to show that nothing in it changes.
        const ProfileRecord before = Profile();
        app_->GetCafeShell().RecordLevelResult({4, 90, result, true, {true, true, true, true, true}});
        EXPECT_EQ(Profile(), before);
        EXPECT_EQ(TextVar("debrief_money"), u"90");
        // The page moves to the played day, 4, even though nothing was recorded.
        EXPECT_EQ(career_->GetDay(), 4);
    }
}

TEST_F(CareerMapTest, TheHardModeBoxTellsOncePerProfileAndPicksThePlayButton)
{
    // Questions asked are recorded so that the hard-mode message can be counted.
    shelltest::ScriptedQuestions questions;
    Profile().progress = 6;
    Enter();
    EXPECT_TRUE(Visible(career_, "career_dlg/right_page/play_button"));
    EXPECT_FALSE(Visible(career_, "career_dlg/right_page/play_button_hard"));

    const std::string box = "career_dlg/right_page/hard_mode_checkbox";
    // Ticking, unticking and ticking again toggles which play button is shown and the board's hard
    // mode each time.
    for (const bool ticked : {true, false, true}) {
        SCOPED_TRACE(ticked);
        Press(career_, box);
        EXPECT_EQ(Visible(career_, "career_dlg/right_page/play_button"), !ticked);
        EXPECT_EQ(Visible(career_, "career_dlg/right_page/play_button_hard"), ticked);
        EXPECT_EQ(board_->IsHardMode(), ticked);
        // Saved at once.
        const std::vector<ProfileRecord> onDisk = app_->GetPrefs().ListProfiles();
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_EQ(onDisk[0].hardModeTicked, ticked ? 1 : 0);
        // The message-shown flag is set at the first tick and stays set.
        EXPECT_EQ(onDisk[0].hardModeMessageShown, 1);
    }
    // Three presses bring the message only once.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].kind, QuestionKind::Message);
    EXPECT_EQ(questions.asked[0].id, "hard_mode");

    // Only the hard button is there to start the day, and it starts it in hard mode.
    Press(career_, "career_dlg/left_page/day_button_04");
    Press(career_, "career_dlg/right_page/play_button_hard");
    EXPECT_EQ(board_->LoadArgs().level, 4);
    // A career start is never a survival run.
    EXPECT_FALSE(board_->LoadArgs().survival);
    EXPECT_TRUE(board_->LoadArgs().hard);
    EXPECT_FALSE(career_->visible);
}

TEST_F(CareerMapTest, PlayingStartsALevelOfTheCareer)
{
    // Progress 60 opens café 3, whose day 1 is level 36.
    Profile().progress = 60;
    Enter();
    Press(career_, "career_dlg/left_page/day_button_03");
    Press(career_, "career_dlg/right_page/play_button");
    // Day 3 of café 3 is level 35 + 3 = 38.
    EXPECT_EQ(board_->LoadArgs().level, 38);
    EXPECT_FALSE(board_->LoadArgs().hard);

    struct Case {
        int level, played, cafe, day;
    };
    // StartLevel clamps to the levels that exist: 0 and -3 play level 1, and 60 plays 59 (café 3
    // day 24). Level 17 is café 2 day 2, and the page follows the level played.
    for (const Case c : {Case{0, 1, 1, 1}, Case{-3, 1, 1, 1}, Case{17, 17, 2, 2}, Case{60, 59, 3, 24}}) {
        SCOPED_TRACE(c.level);
        career_->StartLevel(c.level, false);
        EXPECT_EQ(board_->LoadArgs().level, c.played);
        EXPECT_EQ(career_->GetCafeShown(), c.cafe);
        EXPECT_EQ(career_->GetDay(), c.day);
    }
}

TEST_F(CareerMapTest, ResetAsksThenStartsTheCareerOverWithoutSaving)
{
    shelltest::ScriptedQuestions questions;
    Profile().progress = 20;
    Profile().bestScores[7] = 40;
    Profile().hardModeTicked = 1;
    // Saved first, so the disk holds the ticked box and progress 20 before the reset.
    app_->GetPrefs().Save();
    Enter();
    ASSERT_TRUE(board_->IsHardMode());
    const std::string onDisk = SaveFileBytes();

    // With no answer set, the question counts as a no and nothing changes.
    Press(career_, "reset_button");
    EXPECT_EQ(Profile().progress, 20) << "no";
    questions.answers["delcareer"] = 1;
    Press(career_, "reset_button");
    // The first press asked too, so the yes is the second question.
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[1].id, "delcareer");
    EXPECT_EQ(Profile().progress, 1);
    EXPECT_EQ(Profile().bestScores[7], 0);
    EXPECT_EQ(career_->GetCafeShown(), 1);
    EXPECT_EQ(career_->GetDay(), 1);
    EXPECT_EQ(OpenDays(), 1);
    EXPECT_FALSE(Enabled(career_, "cafe2_button"));
    // The box and the board follow the profile's unticked box.
    EXPECT_FALSE(board_->IsHardMode());
    EXPECT_TRUE(Visible(career_, "career_dlg/right_page/play_button"));
    // The reset changes the profile in memory only; the file stays as it was.
    EXPECT_EQ(SaveFileBytes(), onDisk);
}

TEST_F(CareerMapTest, ADialogWithPartsMissingOrOfOtherKindsDoesNothingItCannot)
{
    // Four parts keep their names but become bars, so casts to their expected kinds fail.
    std::string wrongKinds = CareerMenuXml();
    for (const std::string name : {"play_button", "hard_mode_checkbox", "day_button_01", "reset_button"}) {
        // The pattern ends with the closing quote and type=", so play_button does not match
        // play_button_hard, and day_button_01 is found on the real page before the copy.
        const std::size_t at = wrongKinds.find("name=\"" + name + "\" type=\"");
        ASSERT_NE(at, std::string::npos);
        // Skips past the 6 characters of type=" to the start of the type's value.
        const std::size_t type = wrongKinds.find("type=\"", at) + 6;
        wrongKinds.replace(type, wrongKinds.find('"', type) - type, "kcbar");
    }
    // A book with a single day and no right page, tabs or buttons.
    const std::string noRightPage =
        "<root>" +
        Element("career_menu", "kcdialog", 0, 0, 1024, 768,
                Element("career_dlg", "kcdialog", 0, 0, 950, 727,
                        Element("left_page", "kcdialog", 0, 0, 475, 727,
                                Element("day_button_01", "kcbutton", 0, 0, 30, 30) +
                                    Element("day_mark", "kctext", 0, 0, 50, 40)))) +
        "</root>";
    const std::string emptyMenu = "<root>" + Element("career_menu", "kcdialog", 0, 0, 1024, 768) + "</root>";
    shelltest::ScriptedQuestions questions;
    // A yes is ready in case a reset question is asked.
    questions.answers["delcareer"] = 1;
    // Four books: no menu at all, an empty menu, a menu without a right page, and parts of the
    // wrong kinds.
    for (const std::string& ui : {std::string("<root/>"), emptyMenu, noRightPage, wrongKinds}) {
        SCOPED_TRACE(ui.substr(0, 200));
        // Each book replaces the screen in the Career slot before the same calls run against it.
        KCBoard_Career* career = MakeCareer(ui);
        Profile().progress = 17;
        career->ForgetDay();
        career->Show();
        career->ShowCafePage(true);
        career->HighlightCafeTab();
        // Café numbers 9 and -1 are outside 1 to 3.
        career->SwitchCafe(9);
        career->SwitchCafe(-1);
        career->HideCafeTab(true);
        // Only pressed when day_button_01 is still a button.
        if (auto* day = dynamic_cast<KCButton*>(Part(career, "career_dlg/left_page/day_button_01")))
            career->OnButton(day->GetId());
        // An id that belongs to no part.
        career->OnButton(12345);
        // Level 17 is the newest at progress 17, so winning it moves progress to 18 whatever the
        // book has.
        app_->GetCafeShell().RecordLevelResult({17, 100, LevelResult::Goal});
        EXPECT_EQ(Profile().progress, 18) << "the result is recorded all the same";
        // The level still starts when the book has nothing to show it.
        career->StartLevel(18, true);
        EXPECT_EQ(board_->LoadArgs().level, 18);
    }
}

}  // namespace
}  // namespace booktest
