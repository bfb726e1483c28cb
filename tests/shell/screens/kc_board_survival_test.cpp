// The survival picker: the cafés a profile has reached, the remembered choice, and the start of a survival game.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/threads.h"
#include "shell/app/navigator.h"
#include "shell/screens/kc_board_survival.h"
#include "tests/shell/screens/book_screens_fixture.h"

namespace booktest {
namespace {

// withPhotos: each café's photo shows a picture of its own ("cafe_photo_N").
std::string SurvivalMenuXml(bool withPhotos = false)
{
    // Builds the picker's description: each of the three cafés gets a tab, a label and a small
    // photo on the left page and a photo, heading and description on the right; the play and
    // cancel buttons close the right page.
    std::string left, right;
    for (int cafe = 1; cafe <= 3; ++cafe) {
        const std::string n = "cafe" + std::to_string(cafe);
        // The tab and the label share one place, so the test can tell which of the two shows; the
        // small photos stand at y = 200 × café − 150, that is 50, 250 and 450.
        left += Element(n + "_button", "kcbutton", 400, 100 * cafe, 40, 80) +
                Element(n + "_text", "kctext", 400, 100 * cafe, 40, 80) +
                Element(n + "_small_photo", "kcbutton", 40, 200 * cafe - 150, 300, 180);
        // Without photos the café photo element is left empty, with no picture inside it.
        const std::string photo = withPhotos ? Picture("cafe_photo_" + std::to_string(cafe)) : "";
        right += Element(n + "_photo", "kctext", 40, 40, 380, 300, photo) + Element(n + "_head", "kctext", 40, 360, 380, 40) +
                 Element(n + "_desc", "kctext", 40, 410, 380, 200);
    }
    right += Element("cancel_button", "kcbutton", 40, 650, 100, 40) +
             Element("play_button", "kcbutton", 300, 650, 100, 40);
    // The turning sheet, cover and overlay sit beside the book inside survival_menu, not inside
    // survival_dlg.
    const std::string book = Element("survival_dlg", "kcdialog", 37, 20, 950, 727,
                                     Element("left_page", "kcdialog", 0, 0, 475, 727, left) +
                                         Element("right_page", "kcdialog", 475, 0, 475, 727, right)) +
                             Element("f_pages", "kctext", 0, 0, 10, 10) + Element("f_cover", "kctext", 0, 0, 10, 10) +
                             Element("ice", "kctext", 0, 0, 10, 10);
    return "<root>" + Element("survival_menu", "kcdialog", 0, 0, 1024, 768, book) + "</root>";
}

class SurvivalPickerTest : public BookScreensTest {
protected:
    void SetUp() override
    {
        BookScreensTest::SetUp();
        // Most tests use the picker without café pictures; the decode test builds its own.
        picker_ = MakePicker(SurvivalMenuXml());
    }
    KCBoard_Survival* MakePicker(const std::string& uiXml)
    {
        auto picker = std::make_unique<KCBoard_Survival>(app_->GetScreenLinks(), ParseUi(uiXml));
        // The picker handed to the Survival slot, cast back so tests can reach its own methods.
        return static_cast<KCBoard_Survival*>(app_->AttachScreen(ScreenSlot::Survival, std::move(picker)));
    }
    bool Shows(const std::string& page, const std::string& part)
    {
        return Visible(picker_, "survival_dlg/" + page + "/" + part);
    }

    KCBoard_Survival* picker_ = nullptr;
};

// Opened from the main menu, the picker comes once its pictures are decoded off the main thread: the selected
// café's photo among them, which only its show brings in, and no other café's.
TEST_F(SurvivalPickerTest, FromTheMenuTheSelectedCafesPhotoIsDecodedAhead)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    // The three café pictures are written before the picker is made, so the photos it names can be
    // found.
    for (const char* id : {"cafe_photo_1", "cafe_photo_2", "cafe_photo_3"})
        Picture(id, 4, 3, 0xFF808080);
    picker_ = MakePicker(SurvivalMenuXml(true));
    // Progress 16 opens café 2 as well, so its photo staying unheld shows that only the selected
    // café's photo is brought in.
    Profile().progress = 16;
    picker_->SetVisible(false);
    // Baseline count; any main-thread decode during the show would raise it.
    const int decodes = app_->MainThreadDecodes();
    app_->GetNavigator().ShowBookScreen(ScreenSlot::Survival);
    app_->GetNavigator().ShowComingScreens(true);
    EXPECT_TRUE(picker_->visible);
    EXPECT_TRUE(Shows("right_page", "cafe1_photo"));
    EXPECT_EQ(app_->MainThreadDecodes(), decodes) << "the picker's pictures decoded on the main thread";
    // At least one hold, since the show itself may hold the photo again.
    EXPECT_GE(Registered("cafe_photo_1")->GetLockCount(), 1);
    EXPECT_EQ(Registered("cafe_photo_2")->GetLockCount(), 0);
}

TEST_F(SurvivalPickerTest, OffersTheCafesTheCareerHasReached)
{
    struct Case {
        int progress;
        bool cafe2, cafe3;
    };
    // Bounds of the career: 15 opens only café 1, 16 opens café 2, 36 opens café 3; a negative
    // value opens only café 1 and 1000 opens all three.
    for (const Case c : {Case{15, false, false}, Case{16, true, false}, Case{36, true, true},
                         Case{-4, false, false}, Case{1000, true, true}}) {
        SCOPED_TRACE(c.progress);
        Profile().progress = c.progress;
        picker_->Show();
        EXPECT_EQ(picker_->GetSelectedCafe(), 1);
        const bool open[] = {true, c.cafe2, c.cafe3};
        for (int cafe = 1; cafe <= 3; ++cafe) {
            const std::string n = "cafe" + std::to_string(cafe);
            EXPECT_EQ(Enabled(picker_, "survival_dlg/left_page/" + n + "_button"), open[cafe - 1]) << n;
            EXPECT_EQ(Shows("left_page", n + "_small_photo"), open[cafe - 1]) << n;
            EXPECT_EQ(Enabled(picker_, "survival_dlg/left_page/" + n + "_small_photo"), open[cafe - 1]) << n;
            // Café 1 is the selected one: its label instead of its tab, its picture, heading and description.
            EXPECT_EQ(Shows("left_page", n + "_button"), cafe != 1) << n;
            EXPECT_EQ(Shows("left_page", n + "_text"), cafe == 1) << n;
            for (const char* part : {"_photo", "_head", "_desc"})
                EXPECT_EQ(Shows("right_page", n + part), cafe == 1) << n << part;
        }
    }
    // One briefing sound for each of the five shows.
    EXPECT_EQ(PlayedSounds("briefing_show"), 5);
}

TEST_F(SurvivalPickerTest, TheChoiceIsKeptWhileTheProfileHasReachedIt)
{
    Profile().progress = 40;
    picker_->Show();
    // A click on a small photo selects its café just as its tab does.
    Press(picker_, "survival_dlg/left_page/cafe3_small_photo");
    EXPECT_EQ(picker_->GetSelectedCafe(), 3);
    EXPECT_TRUE(Shows("right_page", "cafe3_photo"));
    EXPECT_FALSE(Shows("right_page", "cafe1_photo"));
    EXPECT_FALSE(Shows("left_page", "cafe3_button"));
    EXPECT_TRUE(Shows("left_page", "cafe3_text"));

    // Progress 40 still reaches café 3, so the remembered choice survives the new show.
    picker_->Show();
    EXPECT_EQ(picker_->GetSelectedCafe(), 3) << "kept between visits";
    Press(picker_, "survival_dlg/left_page/cafe2_button");
    EXPECT_EQ(picker_->GetSelectedCafe(), 2);
    // Café 3 is chosen again so that the fallback below cannot come from a leftover choice of café
    // 2.
    Press(picker_, "survival_dlg/left_page/cafe3_button");

    // Another profile that has not reached café 3 finds café 1.
    ASSERT_TRUE(app_->GetPrefs().CreateProfile(u"Bo"));
    picker_->Show();
    EXPECT_EQ(picker_->GetSelectedCafe(), 1);
    EXPECT_TRUE(Shows("right_page", "cafe1_photo"));
    EXPECT_FALSE(Shows("right_page", "cafe3_photo"));
}

TEST_F(SurvivalPickerTest, PlayStartsTheSelectedCafeInSurvival)
{
    // Progress 20 reaches café 2, so its small photo can be pressed.
    Profile().progress = 20;
    picker_->Show();
    Press(picker_, "survival_dlg/left_page/cafe2_small_photo");
    Press(picker_, "survival_dlg/right_page/play_button");
    EXPECT_EQ(board_->LoadArgs().level, 2);
    EXPECT_TRUE(board_->LoadArgs().survival);
    EXPECT_FALSE(board_->LoadArgs().hard);
    EXPECT_FALSE(picker_->visible);
}

// A café whose survival level is not in the content is not offered, whatever the career has reached.
TEST_F(SurvivalPickerTest, OffersOnlyCafesWhoseLevelIsThere)
{
    RemoveLevel(2, true);
    // Progress 40 would open café 2 if its level were there.
    Profile().progress = 40;
    picker_->Show();
    EXPECT_FALSE(Enabled(picker_, "survival_dlg/left_page/cafe2_button"));
    EXPECT_FALSE(Shows("left_page", "cafe2_small_photo"));
    // Café 3 staying open shows that only the missing level is dropped.
    EXPECT_TRUE(Enabled(picker_, "survival_dlg/left_page/cafe3_button"));
}

// A survival level that does not load brings the player back to the picker with a one-button message.
TEST_F(SurvivalPickerTest, ACafeThatDoesNotLoadBringsThePlayerBackWithAMessage)
{
    // Two broken level files: one empty and one cut off in the middle of its XML.
    for (const char* level : {"", "<level doc=\"cfg/scene.xml\"><objects"}) {
        SCOPED_TRACE(level);
        Write("cfg/e001.xml", level);
        // Records every question the game asks while the load runs.
        shelltest::ScriptedQuestions questions;
        picker_->Show();
        Press(picker_, "survival_dlg/right_page/play_button");
        // The picker goes at once, before the load has ended, and comes back only after the
        // failure.
        EXPECT_FALSE(picker_->visible);
        RunUntilTheLevelLoadEnds();
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0].id, "noday");
        EXPECT_TRUE(picker_->visible);
        EXPECT_FALSE(board_->visible);
    }
}

TEST_F(SurvivalPickerTest, ADialogWithoutItsPagesDoesNothingItCannot)
{
    // A book that has only a left page, holding the tab of café 2.
    const std::string noRightPage =
        "<root>" +
        Element("survival_menu", "kcdialog", 0, 0, 1024, 768,
                Element("survival_dlg", "kcdialog", 0, 0, 950, 727,
                        Element("left_page", "kcdialog", 0, 0, 475, 727,
                                Element("cafe2_button", "kcbutton", 0, 0, 40, 80)))) +
        "</root>";
    std::string oneCafe = SurvivalMenuXml();
    // Spoils the first four letters of each name, so "cafe3_photo" becomes "gone3_photo" and
    // "play_button" becomes "gone_button", and those parts can no longer be found.
    for (const char* cut : {"cafe3_photo", "cafe3_desc", "cafe3_text\"", "play_button"})
        oneCafe.replace(oneCafe.find(cut), 4, "gone");
    for (const std::string& ui : {std::string("<root/>"), noRightPage, oneCafe}) {
        SCOPED_TRACE(ui.substr(0, 200));
        KCBoard_Survival* picker = MakePicker(ui);
        Profile().progress = 60;
        picker->Show();
        // The tab is pressed only where the description has one.
        if (auto* tab = dynamic_cast<KCButton*>(Part(picker, "survival_dlg/left_page/cafe3_button")))
            picker->OnButton(tab->GetId());
        // An id that belongs to no button.
        picker->OnButton(4242);
        // The test has no expectations here: it passes when showing, pressing and refreshing the
        // broken pickers all return.
        picker->RefreshCafes();
    }
}

}  // namespace
}  // namespace booktest
