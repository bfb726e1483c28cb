// The high scores: both tables of the save file on their pages, the player's rows set apart.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/textures/kc_image_desc.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/screens/kc_board_hi_scores.h"
#include "tests/shell/screens/book_screens_fixture.h"

namespace booktest {
namespace {

// The rows of one table: "line<t><r>" and "score<t><r>", r = 0..13 unpadded.
std::string HiScoreRows(char table)
{
    std::string rows;
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        const std::string suffix = std::string(1, table) + std::to_string(row);
        rows += Element("line" + suffix, "kctext", 40, 40 + 45 * row, 300, 40) +
                Element("score" + suffix, "kctext", 350, 40 + 45 * row, 100, 40);
    }
    return rows;
}

std::string HiScoresXml()
{
    const std::string book = Element("close", "kcbutton", 900, 700, 80, 40) +
                             Element("hiscores_dlg", "kcdialog", 37, 20, 950, 727,
                                     Element("left_page", "kcdialog", 0, 0, 475, 727, HiScoreRows('0')) +
                                         Element("right_page", "kcdialog", 475, 0, 475, 727,
                                                 HiScoreRows('1') + Element("own_score", "kctext", 40, 630, 400, 30))) +
                             Element("f_pages", "kctext", 0, 0, 10, 10) + Element("ice", "kctext", 0, 0, 10, 10);
    return "<root>" + Element("hiscores", "kcdialog", 0, 0, 1024, 768, book) + "</root>";
}

class HiScoresTest : public BookScreensTest {
protected:
    void SetUp() override
    {
        BookScreensTest::SetUp();
        scores_ = MakeScores(HiScoresXml());
    }
    KCBoard_HiScores* MakeScores(const std::string& uiXml)
    {
        auto scores = std::make_unique<KCBoard_HiScores>(app_->GetScreenLinks(), ParseUi(uiXml));
        return static_cast<KCBoard_HiScores*>(app_->AttachScreen(ScreenSlot::HiScores, std::move(scores)));
    }
    static void Row(HiScoreTable& table, int row, const std::u16string& name, int score)
    {
        table[row].name.Set(name);
        table[row].score = score;
    }
    std::u16string Cell(const std::string& name)
    {
        const char table = name.find("line1") == 0 || name.find("score1") == 0 ? '1' : '0';
        return Text(scores_, std::string("hiscores_dlg/") + (table == '1' ? "right_page/" : "left_page/") + name);
    }
    bool Lit(const std::string& name)
    {
        const bool survival = name.find("line1") == 0;
        return Enabled(scores_, std::string("hiscores_dlg/") + (survival ? "right_page/" : "left_page/") + name);
    }

    KCBoard_HiScores* scores_ = nullptr;
};

TEST_F(HiScoresTest, BothTablesOfTheSaveFileWithThePlayersRowsSetApart)
{
    PrefsFile& prefs = app_->GetPrefs();
    HiScoreTable& survival = prefs.GetHiScoreTable(true);
    HiScoreTable& career = prefs.GetHiScoreTable(false);
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        Row(survival, row, u"S" + std::u16string(1, char16_t(u'a' + row)), 9000 - 100 * row);
        Row(career, row, u"C" + std::u16string(1, char16_t(u'a' + row)), 5000 - 10 * row);
    }
    Row(survival, 9, u"Ann", 8100);
    Row(survival, 12, u"Ann", 7800);
    Row(career, 10, u"ann", 4900);
    Row(career, 13, u"", 0);
    ASSERT_TRUE(prefs.Save());
    // What the screen shows is what the file holds.
    prefs.Load();
    ASSERT_TRUE(prefs.IsProfileLoaded());

    scores_->Show();
    EXPECT_EQ(Cell("line10"), u"Sa");
    EXPECT_EQ(Cell("score10"), u"9000");
    EXPECT_EQ(Cell("line19"), u"Ann");
    EXPECT_EQ(Cell("line110"), u"Sk");
    EXPECT_EQ(Cell("score110"), u"8000");
    EXPECT_EQ(Cell("line112"), u"Ann");
    EXPECT_EQ(Cell("score112"), u"7800");
    EXPECT_EQ(Cell("line00"), u"Ca");
    EXPECT_EQ(Cell("score00"), u"5000");
    EXPECT_EQ(Cell("line012"), u"Cm");
    EXPECT_EQ(Cell("score012"), u"4880");
    // An unused row shows neither name nor score.
    EXPECT_EQ(Cell("line013"), u"");
    EXPECT_EQ(Cell("score013"), u"");

    // Both rows of the player stand out; another name, even one differing only in case, does not.
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        EXPECT_EQ(Lit("line1" + std::to_string(row)), row == 9 || row == 12) << row;
        EXPECT_FALSE(Lit("line0" + std::to_string(row))) << row;
    }
    EXPECT_EQ(PlayedSounds("window_open"), 1);
    EXPECT_EQ(app_->GetWidgetManager()->focusWidget, scores_);
}

// After a survival game the high scores come with the menus once the pictures their page turn shows are decoded
// off the main thread: the book's page and its turning sheet, both hidden as the screen is asked for.
TEST_F(HiScoresTest, AfterSurvivalTheBooksTurnIsDecodedOffTheMainThread)
{
    Picture("book_left", 4, 4, 0xFFE0D0B0u);
    Picture("pages_f", 4, 4, 0xFF808080u);
    const std::string hidden = R"(x="0" y="20" width="950" height="727" visible="0">)";
    const std::string book =
        R"(<element name="hiscores_dlg" type="kcdialog" )" + hidden +
        Element("left_page", "kcdialog", 0, 0, 475, 727, booktest::Picture("book_left")) +
        Element("right_page", "kcdialog", 475, 0, 475, 727) + "</element>" +
        R"(<element name="f_pages" type="kctext" )" + hidden + booktest::Picture("pages_f") + "</element>";
    scores_ = MakeScores("<root>" + Element("hiscores", "kcdialog", 0, 0, 1024, 768, book) + "</root>");
    plat::markMainThread();  // so that a decode here counts as the main thread's
    const int decodes = app_->MainThreadDecodes();

    GameCafeShell& shell = app_->GetCafeShell();
    shell.ShowMenuBackdrop();
    shell.ShowHiScores(640, 2);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!app_->GetNavigator().ShowComingScreens(false) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(scores_->visible);
    bool sheetShown = false;
    for (int step = 0; step < 100 && app_->GetPageTurner().IsTurning(); ++step) {
        sheetShown = sheetShown || Visible(scores_, "f_pages");
        app_->GetPageTurner().Update();
        app_->GetNavigator().Updated();
    }
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(Visible(scores_, "hiscores_dlg"));
    EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the book's pictures decoded on the main thread";
    EXPECT_EQ(Registered("book_left")->GetLockCount(), 1);
}

// Shown after a survival game, the high scores stand on the way back to the menu after the level's memory went
// back: their hide has what was freed since given back (half a second on); opened from the menu, not.
TEST_F(HiScoresTest, HiddenAfterSurvivalTheyHaveTheFreedMemoryGivenBack)
{
    scores_->Show();
    scores_->Hide();
    EXPECT_FALSE(app_->IsLevelMemoryReturnDue()) << "opened from the menu";

    scores_->TellSurvivalScore(640, 2);
    scores_->Show();
    EXPECT_FALSE(app_->IsLevelMemoryReturnDue()) << "while they show";
    scores_->Hide();
    EXPECT_TRUE(app_->IsLevelMemoryReturnDue());

    // Once: opened again from the menu, their hide asks for nothing.
    fakes_.platform.clock.advance(500);
    app_->StepApp();
    ASSERT_FALSE(app_->IsLevelMemoryReturnDue());
    scores_->Show();
    scores_->Hide();
    EXPECT_FALSE(app_->IsLevelMemoryReturnDue());
}

// After a survival game whose score did not enter the table, the score shows under it, that once; a score that
// entered stands out in its row and shows nothing more.
TEST_F(HiScoresTest, ASurvivalScoreThatDidNotPlaceShowsUnderTheTable)
{
    KCCandyWidget* own = Part(scores_, "hiscores_dlg/right_page/own_score");
    ASSERT_NE(own, nullptr);
    const struct {
        int score;
        int row;
        bool shown;
    } cases[] = {{640, PrefsFile::kNotPlaced, true}, {640, 20, true}, {9100, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        scores_->TellSurvivalScore(c.score, c.row);
        scores_->Show();
        EXPECT_EQ(own->visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(app_->GetTextVars()->Get("own_score"), u"640");
        }
        // Opened again from the menu, the table alone.
        scores_->Show();
        EXPECT_FALSE(own->visible);
    }
}

TEST_F(HiScoresTest, ARowThatEmptiesLosesTheScoreItShowed)
{
    PrefsFile& prefs = app_->GetPrefs();
    Row(prefs.GetHiScoreTable(false), 0, u"Ann", 120);
    scores_->Show();
    EXPECT_EQ(Cell("score00"), u"120");
    EXPECT_TRUE(Lit("line00"));

    Row(prefs.GetHiScoreTable(false), 0, u"", 0);
    scores_->Show();
    EXPECT_EQ(Cell("line00"), u"");
    EXPECT_EQ(Cell("score00"), u"");

    // With no profile loaded, nobody's row stands out (not even one named as the placeholder record).
    ASSERT_TRUE(prefs.DeleteProfile(0));
    ASSERT_FALSE(prefs.IsProfileLoaded());
    Row(prefs.GetHiScoreTable(false), 0, prefs.GetProfile().name.Get(), 50);
    scores_->Show();
    EXPECT_FALSE(Lit("line00"));
}

TEST_F(HiScoresTest, PagesWithoutTheirRowsFillWhatIsThere)
{
    const std::string oneRow =
        "<root>" +
        Element("hiscores", "kcdialog", 0, 0, 1024, 768,
                Element("hiscores_dlg", "kcdialog", 0, 0, 950, 727,
                        Element("right_page", "kcdialog", 0, 0, 475, 727,
                                Element("line10", "kcbutton", 0, 0, 10, 10) +
                                    Element("score10", "kctext", 0, 0, 10, 10)))) +
        "</root>";
    Row(app_->GetPrefs().GetHiScoreTable(true), 0, u"Ann", 77);
    for (const std::string& ui : {std::string("<root/>"), oneRow}) {
        KCBoard_HiScores* scores = MakeScores(ui);
        scores->Show();
        scores->OnButton(99);
    }
    EXPECT_EQ(Text(app_->GetHiScores(), "hiscores_dlg/right_page/score10"), u"77");
}

}  // namespace
}  // namespace booktest
