/*
 * Builds the text of a ui.xml holding a "hud" dialog and registers flat test pictures, so a test
 * can build the HUD from parsed XML over a texture registry without real art. HudUiXml lays out
 * the panels, splashes and one kctutorial dialog for each TutorialDialogNames entry, in that
 * list's order, and fills the "achievments" row with five TaskIcon pairs. RegisterHudPictures
 * writes each picture into a TempDir and registers it under the id the dialog or HUD asks for. The
 * HUD test registers these pictures before it builds the HUD, which counts its clock and stage
 * frames while it is built.
 */
#pragma once

// A small "hud" dialog of our own for the café's tests: every part the HUD looks for, drawn in flat colours, and
// the tutorial dialogs the tutorial tables name. The pictures are single-colour squares registered under the ids
// the HUD asks for.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/textures/texture_registry.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/temp_dir.h"

namespace hudtest {

// The tutorial dialogs of the fixture: those of the first level's table and one per bonus tutorial.
inline std::vector<std::string> TutorialDialogNames()
{
    // Order matters: the XML emits the dialogs in this order, and tests compare the HUD's list
    // with it entry by entry. The first run leaves out tutorial21 and gives 23 names. Then come
    // tutorial20a, its eight numbered variants and six named ones, 38 names in all.
    std::vector<std::string> names;
    for (int i = 1; i <= 24; ++i)
        if (i != 21)
            names.push_back("tutorial" + std::to_string(i));
    names.push_back("tutorial20a");
    for (int i = 1; i <= 8; ++i)
        names.push_back("tutorial20a" + std::to_string(i));
    for (const char* name : {"tutorial21a", "tutorial21b", "tutorial_bonus_coin", "tutorial_bonus_happy",
                             "tutorial_bonus_speed", "tutorial_bonus_ice"})
        names.push_back(name);
    return names;
}

// One task icon or its ghost, with its count and progress cells.
inline std::string TaskIcon(const std::string& name)
{
    // The icon is 60 by 90, the size of one cell of the task sheet; achiev_pr covers all of it,
    // and achiev_nm takes its bottom 30 pixels from y 60.
    return R"(<element name=")" + name + R"(" type="kcdialog" width="60" height="90">
        <element name="achiev_pr" type="kcdialog" width="60" height="90" visible="1"/>
        <element name="achiev_nm" type="kcdialog" y="60" width="60" height="30" visible="1"/>
      </element>)";
}

// The text of a ui.xml whose root holds the "hud" dialog.
inline std::string HudUiXml()
{
    // Five icon and ghost pairs go into the achievments row, each achiev_N followed by
    // achiev_N_ghost. The HUD's task records count from 0, so record 2 is achiev_3.
    std::string tasks;
    for (int n = 1; n <= 5; ++n)
        tasks += TaskIcon("achiev_" + std::to_string(n)) + TaskIcon("achiev_" + std::to_string(n) + "_ghost");
    // Every tutorial dialog gets the same box at (300, 200), an ok button and clickhide.
    std::string tutorials;
    for (const std::string& name : TutorialDialogNames())
        tutorials += R"(<element name=")" + name +
                     R"(" type="kctutorial" x="300" y="200" width="400" height="200" clickhide="1">
        <element name="ok" type="kcbutton" x="160" y="150" width="80" height="30" visible="1"/>
      </element>)";
    // The raw string is cut twice to splice in the task icons and the tutorials; the tutorials
    // come last inside hud, after tutor_reset_widget. Two parts are named clock, one under
    // left_part and one under left_survival_part, so a lookup needs the parent in its path. Only
    // the left_part clock starts with a picture, hud_watch00.
    return R"(<root>
  <element name="hud" type="kcdialog" width="1024" height="768" mousevisible="0">
    <element name="right_part" type="kcdialog" x="764" width="260" height="96">
      <element name="goal_bkg" type="kcdialog" width="260" height="96"/>
      <element name="goal_text" type="kcdialog" x="10" y="10" width="120" height="24"/>
      <element name="goal_value" type="kcdialog" x="140" y="10" width="110" height="24"/>
      <element name="money_goal_value" type="kcdialog" x="140" y="50" width="110" height="24"/>
      <element name="money_goal_value_ghost" type="kcdialog" x="140" y="50" width="110" height="24"/>
      <element name="expert_bkg" type="kcdialog" width="260" height="96"/>
      <element name="expert_text" type="kcdialog" x="10" y="10" width="120" height="24"/>
      <element name="expert_value" type="kcdialog" x="140" y="10" width="110" height="24"/>
      <element name="money_expert_value" type="kcdialog" x="140" y="50" width="110" height="24"/>
      <element name="money_expert_value_ghost" type="kcdialog" x="140" y="50" width="110" height="24"/>
    </element>
    <element name="menu_btn" type="kcbutton" x="964" y="708" width="56" height="56" visible="1"/>
    <element name="left_part" type="kcdialog" width="120" height="120">
      <element name="clock" type="kcdialog" x="20" y="20" width="80" height="80" visible="1">
        <texture id="normal" texture="hud_watch00"/>
      </element>
      <element name="alarm" type="kcdialog" x="70" y="10" width="40" height="40"/>
      <element name="closed" type="kcdialog" x="10" y="90" width="100" height="24"/>
    </element>
    <element name="left_survival_part" type="kcdialog" width="160" height="120">
      <element name="clock" type="kcdialog" x="20" y="20" width="80" height="80" visible="1"/>
      <element name="upgrade_back" type="kcdialog" x="100" y="20" width="56" height="56"/>
      <element name="upgrade_btn" type="kcbutton" x="104" y="24" width="48" height="48"/>
    </element>
    <element name="survival_life" type="kcdialog" x="160" width="120" height="40">
      <element name="life_0" type="kcdialog" width="120" height="40"/>
      <element name="life_1" type="kcdialog" width="120" height="40"/>
      <element name="life_2" type="kcdialog" width="120" height="40"/>
      <element name="life_3" type="kcdialog" width="120" height="40"/>
    </element>
    <element name="achievments" type="kcdialog" y="600" width="1024" height="90">
)" + tasks + R"(
    </element>
    <element name="globalclean" type="kcdialog" x="412" y="284" width="200" height="200">
      <element name="globalcleaning" type="kcdialog" width="40" height="40" visible="1"/>
    </element>
    <element name="freeze" type="kcdialog" width="1024" height="768">
      <element name="step_1" type="kcdialog" width="200" height="150"/>
      <element name="step_2" type="kcdialog" width="200" height="150"/>
      <element name="step_3" type="kcdialog" width="200" height="150"/>
    </element>
    <element name="smile01" type="kcdialog" x="300" y="300" width="40" height="40">
      <texture id="normal" texture="smile" fps="10" count="2"/>
    </element>
    <element name="smile02" type="kcdialog" x="400" y="300" width="40" height="40">
      <texture id="normal" texture="smile" fps="10" count="2"/>
    </element>
    <element name="smile03" type="kcdialog" x="500" y="300" width="40" height="40">
      <texture id="normal" texture="smile" fps="10" count="2"/>
    </element>
    <element name="goal_splash" type="kcdialog" x="312" y="234" width="400" height="300">
      <element name="banner" type="kcdialog" width="400" height="100"/>
    </element>
    <element name="expert_splash" type="kcdialog" x="312" y="234" width="400" height="300">
      <element name="banner" type="kcdialog" width="400" height="100"/>
    </element>
    <element name="success_splash" type="kcdialog" x="312" y="234" width="400" height="300">
      <element name="banner" type="kcdialog" width="400" height="100"/>
    </element>
    <element name="fail_splash" type="kcdialog" x="312" y="234" width="400" height="300">
      <element name="banner" type="kcdialog" width="400" height="100"/>
      <element name="cause" type="kcdialog" y="120" width="400" height="40"/>
    </element>
    <element name="surv_end_splash" type="kcdialog" x="312" y="234" width="400" height="300">
      <element name="banner" type="kcdialog" width="400" height="100"/>
    </element>
    <element name="skip_tutorial_dlg" type="kcdialog" x="880" y="120" width="140" height="40">
      <element name="skip" type="kcbutton" width="140" height="40" visible="1"/>
    </element>
    <element name="tutor_reset_widget" type="kcdialog" width="1024" height="768"/>
)" + tutorials + R"(
  </element>
</root>)";
}

// Registers a flat picture of the colour under the id (written into dir as id.png).
inline void Picture(const testing_support::TempDir& dir, TextureRegistry& registry, const std::string& id,
                    uint32_t argb, int width = 4, int height = 4)
{
    // The registry gets only the relative name id.png, not dir's path.
    enginetest::WritePicture(dir, id + ".png", width, height, argb);
    registry.Register(id, id + ".png");
}

// The fixture's pictures: clockFrames clock faces "hud_watch00"…, stageFrames survival stages "hud_upgrade_00"…,
// the smile's two frames and the task sheet "achievment" of sheetColumns x 9 cells.
inline void RegisterHudPictures(const testing_support::TempDir& dir, TextureRegistry& registry,
                                int clockFrames = 10, int stageFrames = 5, int sheetColumns = 5)
{
    // 32 bytes hold the longest id: hud_upgrade_, two digits and the terminator, with room for
    // more digits.
    char id[32];
    for (int i = 0; i < clockFrames; ++i) {
        std::snprintf(id, sizeof id, "hud_watch%02d", i);
        // Adding the index to the colour gives every clock face its own colour.
        Picture(dir, registry, id, 0xFF202080u + static_cast<uint32_t>(i));
    }
    for (int i = 0; i < stageFrames; ++i) {
        std::snprintf(id, sizeof id, "hud_upgrade_%02d", i);
        // Each stage frame likewise gets its own colour.
        Picture(dir, registry, id, 0xFF208020u + static_cast<uint32_t>(i));
    }
    Picture(dir, registry, "smile00", 0xFFF0D020u);
    Picture(dir, registry, "smile01", 0xFFF0C010u);
    // The sheet is sheetColumns cells of 60 across and 9 cells of 90 down, 300 by 810 with the
    // default five columns, so dividing a source rectangle's corner by 60 and 90 gives its cell.
    Picture(dir, registry, "achievment", 0xFF804020u, sheetColumns * 60, 9 * 90);
}

}  // namespace hudtest
