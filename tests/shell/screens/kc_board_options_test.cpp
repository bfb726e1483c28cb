// The options: sound changes are heard at once, cancel takes them back, apply keeps them in the save file.

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/sound_volumes.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_slider.h"
#include "tests/shell/screens/menu_screens_test_support.h"

namespace menutest {
namespace {

// Tests the options screen against the save file's header and the audio volumes. Each test shows
// the dialog, moves its sliders and boxes, runs Step so that the screen's update previews them,
// then presses apply or cancel by button id. It then checks the dialog's visibility, the header
// fields, the volumes heard and the bytes written. SetUp attaches the menus from the full game
// tree and keeps the options screen for the helpers.
class OptionsTest : public MenuScreensTest {
protected:
    void SetUp() override
    {
        MenuScreensTest::SetUp();
        // The options screen is fetched only after AttachMenus has built it; the fatal assert
        // keeps every test body from running when it is missing.
        AttachMenus(Ui(GameUi()));
        options_ = app_->GetOptions();
        ASSERT_NE(options_, nullptr);
    }

    // dynamic_cast yields null when the named child has another type, so a mistyped tree shows up
    // as a null control.
    KCCheckBox* Box(const char* name) { return dynamic_cast<KCCheckBox*>(options_->FindChild(name)); }
    KCSlider* Slider(const char* name) { return dynamic_cast<KCSlider*>(options_->FindChild(name)); }
    // Sends the child's id straight to the button handler, with no mouse event in between.
    void Press(const char* name) { options_->OnButton(Id(options_->FindChild(name))); }
    // One update with the dialog open, as the widget tree runs it.
    void Step() { options_->Update(); }

    KCBoard_Options* options_ = nullptr;
};

TEST_F(OptionsTest, SlidersAndMuteAreHeardAtOnceAndCancelTakesThemBack)
{
    PrefsHeader& header = Prefs().GetHeader();
    header.musicVolume = 30;
    header.soundVolume = 60;
    options_->Show();
    ASSERT_TRUE(options_->visible);
    EXPECT_EQ(Slider("musvol_slider")->GetValue(), 30);
    EXPECT_EQ(Slider("sndvol_slider")->GetValue(), 60);
    EXPECT_EQ(Manager().focusWidget, options_);

    // Setting the slider alone is not enough: only the Step after it carries 80 into the music
    // volume and the header.
    Slider("musvol_slider")->SetValue(80);
    Step();
    EXPECT_EQ(GetMusicVolume(), 80);
    EXPECT_EQ(header.musicVolume, 80);

    // Muted, both channels fall silent; a slider moved meanwhile waits for the unmute.
    Box("mute_checkbox")->SetChecked(true);
    Step();
    EXPECT_EQ(GetMusicVolume(), 0);
    EXPECT_EQ(GetEffectsVolume(), 0);
    Slider("sndvol_slider")->SetValue(20);
    Step();
    EXPECT_EQ(GetEffectsVolume(), 0);
    Box("mute_checkbox")->SetChecked(false);
    Step();
    EXPECT_EQ(GetMusicVolume(), 80);
    EXPECT_EQ(GetEffectsVolume(), 20);

    // Muting again just before cancel checks that cancel also undoes the mute, returning to the 30
    // and 60 from before Show rather than the previewed 80 and 20.
    Box("mute_checkbox")->SetChecked(true);
    Step();
    Press("cancel");
    EXPECT_FALSE(options_->visible);
    EXPECT_FALSE(Box("mute_checkbox")->IsChecked());
    EXPECT_EQ(Slider("musvol_slider")->GetValue(), 30);
    EXPECT_EQ(Slider("sndvol_slider")->GetValue(), 60);
    EXPECT_EQ(header.musicVolume, 30);
    EXPECT_EQ(header.soundVolume, 60);
    EXPECT_EQ(header.mute, 0);
    EXPECT_EQ(GetMusicVolume(), 30);
    EXPECT_EQ(GetEffectsVolume(), 60);
}

TEST_F(OptionsTest, ApplyKeepsTheChoicesInTheSaveFile)
{
    // With mWindowed false the dialog opens with fullscreen checked; apply with the box cleared
    // turns mWindowed back to true.
    app_->mWindowed = false;
    options_->Show();
    ASSERT_TRUE(Box("fullscreen_checkbox")->IsChecked());
    Box("fullscreen_checkbox")->SetChecked(false);
    Box("mute_checkbox")->SetChecked(true);
    Slider("sndvol_slider")->SetValue(45);
    Slider("musvol_slider")->SetValue(15);
    Step();
    Press("apply");
    EXPECT_FALSE(options_->visible);
    EXPECT_TRUE(app_->mWindowed);

    const std::string file = testing_support::readWholeFile(Prefs().Path());
    // The file must hold a whole header before the single bytes below are read from it.
    ASSERT_GE(file.size(), PrefsHeader::kSize);
    EXPECT_EQ(file[20], 15);  // music
    EXPECT_EQ(file[24], 45);  // sound
    EXPECT_EQ(file[28], 1);   // windowed
    EXPECT_EQ(file[29], 1);   // muted

    // Opened again, the dialog shows what was kept, and cancel returns to it.
    options_->Show();
    EXPECT_FALSE(Box("fullscreen_checkbox")->IsChecked());
    EXPECT_TRUE(Box("mute_checkbox")->IsChecked());
    Slider("musvol_slider")->SetValue(90);
    Step();
    Press("cancel");
    // Cancel restores the applied 15, not the previewed 90.
    EXPECT_EQ(Prefs().GetHeader().musicVolume, 15);
}

TEST_F(OptionsTest, NothingIsPreviewedBeforeTheDialogOpensOrWithoutItsControls)
{
    PrefsHeader& header = Prefs().GetHeader();
    header.musicVolume = 30;
    header.soundVolume = 60;
    // Hidden, the controls hold nothing of the player's: their zeros must not reach the header.
    Step();
    EXPECT_EQ(header.musicVolume, 30);
    EXPECT_EQ(header.soundVolume, 60);

    // One tree has an options dialog with no children, the other has the expected names on
    // controls of the wrong types.
    const char* trees[] = {
        R"(<root><element name="options" type="kcdialog"/></root>)",
        R"(<root><element name="options" type="kcdialog">
             <element name="mute_checkbox" type="kcbutton"/><element name="sndvol_slider" type="kctext"/>
             <element name="apply" type="kcslider"/><element name="cancel" type="kccheckbox"/>
           </element></root>)",
    };
    for (const char* tree : trees) {
        SCOPED_TRACE(tree);
        auto* bare = static_cast<KCBoard_Options*>(
            app_->AttachScreen(ScreenSlot::Options, std::make_unique<KCBoard_Options>(app_->GetScreenLinks(), Ui(tree))));
        bare->Show();
        bare->Update();
        // Neither id 0 nor the ids of the mistyped apply and cancel may change the header's
        // volumes.
        for (intptr_t id : {intptr_t{0}, Id(bare->FindChild("apply")), Id(bare->FindChild("cancel"))})
            bare->OnButton(id);
        bare->PreviewVolumes();
        EXPECT_EQ(header.musicVolume, 30);
        EXPECT_EQ(header.soundVolume, 60);
    }
}

}  // namespace
}  // namespace menutest
