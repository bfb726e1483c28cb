/*
 * Tests the comic cutscene player through the ComixTest fixture: a cutscene is parsed from XML
 * into objects, groups and episodes, then driven by fixture steps, clicks and button releases, and
 * drawn into a graphics log. The checks cover episode timing with finish delays, click skipping,
 * the skip button's label, when time is frozen, loading past faulty entries, loading by name, text
 * objects rendered into images under a memory budget, and draw order with clearing. Ten steps
 * advance the clock by 0.1 s, so each step is 0.01 s throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "cafe/comix/kc_comix.h"
#include "cafe/comix/kc_comix_object_pic.h"
#include "cafe/comix/kc_comix_object_text.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_button.h"
#include "graphics/software/memory_image.h"
#include "tests/cafe/comix/comix_test_support.h"

namespace kc_comix_test {

namespace {

using comixtest::ComixTest;

// Episode 0: an actor ending at 1.0 and a finish delay of 0.5; episode 1: a move from 100 to 200 over a second.
constexpr const char* kTwoEpisodes = R"(<comix name="two"><objects>
    <object type="pic" name="a"/><object type="pic" name="b"/>
  </objects><episodes>
    <episode finish_delay="0.5"><actor action="change_alpha" object="a" val1="0" val2="1" t1="0" t2="1"/></episode>
    <episode finish_delay="0"><actor action="change_pos_x" object="b" val1="100" val2="200" t1="0" t2="1"/></episode>
  </episodes></comix>)";

// Episode 0 lasts 1.0 s because its actor ends at t2=1; with the 0.5 s finish delay, episode 1
// should begin at 1.5 s.
TEST_F(ComixTest, TheNextEpisodeStartsAfterDurationAndFinishDelay)
{
    Parse(kTwoEpisodes);
    comix_->SetVisible(true);
    ASSERT_EQ(comix_->GetEpisodeCount(), 2);
    EXPECT_FLOAT_EQ(comix_->GetEpisode(0).duration, 1.0f);
    EXPECT_FLOAT_EQ(Pic("a").Current().alpha, 0.0f);  // episode 0 began at local time 0
    // Steps one at a time so the switch is caught within a step; the 5 s cap ends the loop if the
    // player never leaves episode 0.
    while (comix_->GetCurrentEpisode() == 0 && comix_->GetTime() < 5.0f)
        Step(1);
    const float started = comix_->GetTime();
    EXPECT_GT(started, 1.5f);
    // The switch may land at most one 0.01 s step after 1.5 s.
    EXPECT_LE(started - 0.01f, 1.5f);
    EXPECT_FLOAT_EQ(comix_->GetEpisode(1).start, started);
    EXPECT_FLOAT_EQ(Pic("a").Current().alpha, 1.0f);
    EXPECT_FLOAT_EQ(Pic("b").Current().pos.x, 100.0f);  // seen at local time 0
    // Fifty steps are 0.5 s into episode 1, so x is 100 + (200 − 100) × 0.5 = 150.
    Step(50);
    EXPECT_NEAR(Pic("b").Current().pos.x, 150.0f, 0.01f);

    // After the last episode everything holds until a button ends the cutscene.
    Step(500);
    EXPECT_EQ(comix_->GetCurrentEpisode(), 2);
    EXPECT_FLOAT_EQ(Pic("b").Current().pos.x, 200.0f);
    EXPECT_TRUE(comix_->visible);
    // Releasing the button hides the player and also unloads it, emptying both objects and
    // episodes.
    comix_->OnButtonRelease(0);
    EXPECT_FALSE(comix_->visible);
    EXPECT_FALSE(comix_->IsLoaded());
    EXPECT_TRUE(comix_->GetObjects().empty());
    EXPECT_EQ(comix_->GetEpisodeCount(), 0);
}

TEST_F(ComixTest, AClickSkipsTheCurrentEpisode)
{
    Parse(kTwoEpisodes);
    comix_->SetVisible(true);
    // After 20 steps (0.2 s) of the 0-to-1 fade over 1 s, alpha is 0.2.
    Step(20);
    EXPECT_NEAR(Pic("a").Current().alpha, 0.2f, 1e-4f);
    // The click finishes episode 0 at once, leaving its actor at its end value, and starts episode
    // 1 at the current time.
    comix_->OnMouseButtonDown(500, 300, 0, 1);
    EXPECT_FLOAT_EQ(Pic("a").Current().alpha, 1.0f);
    EXPECT_EQ(comix_->GetCurrentEpisode(), 1);
    EXPECT_FLOAT_EQ(comix_->GetEpisode(1).start, comix_->GetTime());
    EXPECT_FLOAT_EQ(Pic("b").Current().pos.x, 100.0f);
    comix_->OnMouseButtonDown(500, 300, 1, 1);
    comix_->OnMouseButtonDown(500, 300, 0, 1);  // nothing left to skip
    EXPECT_EQ(comix_->GetCurrentEpisode(), 2);
    EXPECT_FLOAT_EQ(Pic("b").Current().pos.x, 200.0f);
}

// The button skips the rest of the story while episodes remain (a click on the picture turns one page); once
// they are all told, it goes on. The next cutscene starts with it skipping again.
TEST_F(ComixTest, TheButtonSkipsTheStoryUntilItIsTold)
{
    engine_->GetLocTable()->Add("comix_skip", u"Skip story");
    engine_->GetLocTable()->Add("comix_done", u"Go on");
    // Only the skip button is declared; its label switches between the two loc keys added above.
    const auto ui = enginetest::ParseXml(R"(<root><element type="kcdialog" name="comix_ui">
        <element type="kcbutton" name="skip" x="0" y="0" width="130" height="40" label="comix_skip"/>
      </element></root>)");
    comix_->LoadByName(enginetest::Root(*ui), "comix_ui");
    const auto* button = dynamic_cast<KCButton*>(comix_->FindChild("skip"));
    ASSERT_NE(button, nullptr);
    Write("cfg/comix.xml", std::string("<comixes>") + kTwoEpisodes + "</comixes>");
    ASSERT_TRUE(comix_->Load("two"));
    comix_->SetVisible(true);
    EXPECT_EQ(button->GetLabel(), u"Skip story");
    // A click on the picture turns one page, and an episode still remains, so the label stays
    // "Skip story".
    comix_->OnMouseButtonDown(500, 300, 0, 1);
    EXPECT_EQ(button->GetLabel(), u"Skip story");
    // Two seconds outlast the last episode's one-second run.
    Step(200);  // the last episode runs out
    EXPECT_EQ(comix_->GetCurrentEpisode(), 2);
    EXPECT_EQ(button->GetLabel(), u"Go on");
    // Loading a cutscene again resets the button to skipping.
    ASSERT_TRUE(comix_->Load("two"));
    EXPECT_EQ(button->GetLabel(), u"Skip story");
}

TEST_F(ComixTest, TimeStandsWhileHiddenInactiveOrAsking)
{
    Parse(kTwoEpisodes);
    // The player is not visible yet, so these steps leave the clock at zero.
    Step(10);
    EXPECT_FLOAT_EQ(comix_->GetTime(), 0.0f);
    comix_->SetVisible(true);
    engine_->mActive = false;
    Step(10);
    EXPECT_FLOAT_EQ(comix_->GetTime(), 0.0f);
    engine_->mActive = true;
    engine_->mQuestionOpen = true;
    Step(10);
    EXPECT_FLOAT_EQ(comix_->GetTime(), 0.0f);
    engine_->mQuestionOpen = false;
    // Only with the player visible, the engine active and no question open do ten steps add 0.1 s.
    Step(10);
    EXPECT_NEAR(comix_->GetTime(), 0.1f, 1e-5f);
}

TEST_F(ComixTest, ObjectsGroupsAndEpisodesWithFaultsLoadTheRest)
{
    comixtest::LogCapture log;
    // Each faulty entry is dropped with a warning, and the valid ones still load.
    Parse(R"(<comix name="f" zclearBack="1" default_top_offset="3" default_line_space="2"><objects>
        <object name="notype"/>
        <object type="video" name="v"/>
        <object type="pic" name="a" pos="1;2"/>
        <object type="sound" name="a"/>
        <object type="pic" name="b"/>
      </objects><objectGroups>
        <group name="g"><object name="a"/><object name="ghost"/><object name="b"/></group>
        <group name="g"><object name="a"/></group>
      </objectGroups><episodes>
        <episode/>
        <episode finish_delay="0.25"><actor action="set_pos" group="g" val="9;9" t="4"/></episode>
      </episodes></comix>)");
    // Only the two pics remain: the untyped object, the video and the second 'a' (a sound) are all
    // dropped.
    ASSERT_EQ(comix_->GetObjects().size(), 2u);
    // The first 'a' wins, keeping its pos of 1;2.
    EXPECT_FLOAT_EQ(Pic("a").Current().pos.x, 1.0f);
    ASSERT_NE(comix_->FindGroup("g"), nullptr);
    // The missing 'ghost' is left out, and the second group named 'g' does not replace the first.
    EXPECT_EQ(*comix_->FindGroup("g"), (std::vector<KCComixObject*>{comix_->FindObject("a"), comix_->FindObject("b")}));
    ASSERT_EQ(comix_->GetEpisodeCount(), 2);
    // An episode with no actors has zero duration; the set_pos at t=4 makes the other last 4 s.
    EXPECT_FLOAT_EQ(comix_->GetEpisode(0).duration, 0.0f);
    EXPECT_FLOAT_EQ(comix_->GetEpisode(1).duration, 4.0f);
    EXPECT_FLOAT_EQ(comix_->GetEpisode(1).finishDelay, 0.25f);
    EXPECT_TRUE(comix_->IsClearBackground());
    EXPECT_EQ(comix_->GetDefaultTopOffset(), 3);
    EXPECT_EQ(comix_->GetDefaultLineSpace(), 2);
    // The log lines must match exactly as written, including their spelling.
    for (const char* line : {"WARNING: Object type not defined.", "WARNING: Unknown object type 'video'.",
                             "WARNING: more then one object with name 'a'",
                             "WARNING: Object with name 'ghost' not found. (group 'g')",
                             "WARNING: More then one object groups with name 'g'"})
        EXPECT_TRUE(log.Has(line)) << line;
}

TEST_F(ComixTest, LoadReadsTheNamedCutsceneAndEmptiesThePlayerFirst)
{
    Write("cfg/comix.xml", R"(<comixes>
      <comix name="one"><objects><object type="pic" name="a"/><object type="pic" name="b"/></objects>
        <episodes><episode><actor action="set_pos_x" object="a" val="1" t="0"/></episode></episodes></comix>
      <comix name="two"><objects><object type="pic" name="a"/></objects></comix>
    </comixes>)");
    comixtest::LogCapture log;
    // Loading the same name twice must not warn about a duplicate 'a', so each load empties the
    // player first.
    EXPECT_TRUE(comix_->Load("one"));
    EXPECT_TRUE(comix_->Load("one"));
    EXPECT_EQ(comix_->GetObjects().size(), 2u);
    EXPECT_EQ(comix_->GetEpisodeCount(), 1);
    // Loading "two" replaces "one", so its single object remains and no episodes do.
    EXPECT_TRUE(comix_->Load("two"));
    EXPECT_EQ(comix_->GetObjects().size(), 1u);
    EXPECT_EQ(comix_->GetEpisodeCount(), 0);
    EXPECT_FALSE(log.Has("WARNING: more then one object with name 'a'"));
    // Names go into the query as values: quotes in them select nothing.
    for (const char* name : {"three", "", "one' or '1'='1"}) {
        // A failed load leaves nothing loaded, not even the cutscene loaded before it.
        EXPECT_FALSE(comix_->Load(name)) << name;
        EXPECT_FALSE(comix_->IsLoaded());
        EXPECT_TRUE(comix_->GetObjects().empty());
    }
}

TEST_F(ComixTest, TextIsRenderedIntoAnImageOfItsRectangle)
{
    engine_->GetLocTable()->Add("cx_hello", u"Hello");
    comixtest::LogCapture log;
    // t1's rectangle from 10;20 to 210;120 yields a 200×100 image placed at offset 10;20.
    Parse(R"(<comix name="t"><objects>
        <object type="text" name="t1" string_id="cx_hello" rect_p1="10;20" rect_p2="210;120"/>
        <object type="text" name="t2" string_id="cx_none" rect_p1="50;50" rect_p2="10;10" color="300;-5;7"/>
        <object type="text" name="t3" rect_p1="0;0" rect_p2="100000;100000"/>
      </objects></comix>)");
    KCComixObjectPic& t1 = Pic("t1");
    ASSERT_NE(t1.Picture().GetImage(), nullptr);
    EXPECT_EQ(t1.Picture().GetWidth(), 200);
    EXPECT_EQ(t1.Picture().GetHeight(), 100);
    // The rectangle's first corner becomes the offset, while pos stays at 0.
    EXPECT_FLOAT_EQ(t1.Current().offset.x, 10.0f);
    EXPECT_FLOAT_EQ(t1.Current().offset.y, 20.0f);
    EXPECT_FLOAT_EQ(t1.Current().pos.x, 0.0f);
    EXPECT_EQ(t1.Current().color.red, 0);  // texts are black unless coloured
    EXPECT_EQ(dynamic_cast<KCComixObjectText&>(t1).GetText(), u"Hello");
    // The centre x is half the 200-pixel width.
    EXPECT_FLOAT_EQ(t1.Current().centerpos.x, 100.0f);

    KCComixObjectPic& t2 = Pic("t2");
    // An unknown string id is shown as the key with a '$' before it.
    EXPECT_EQ(dynamic_cast<KCComixObjectText&>(t2).GetText(), u"$cx_none");
    // A second corner above and left of the first gives negative sides, held to 1.
    EXPECT_EQ(t2.Picture().GetWidth(), 1);
    EXPECT_EQ(t2.Picture().GetHeight(), 1);
    EXPECT_EQ(t2.Current().color.red, 300);  // held when drawn
    EXPECT_EQ(Pic("t3").Picture().GetWidth(), KCComixObjectText::kMaxSide);
    EXPECT_TRUE(log.Has("WARNING: text object 't3' has a rectangle of 100000 pixels a side; held to 1..2048"));

    comixtest::MatrixLog screen;
    Plix::Graphics g(&screen);
    comix_->SetVisible(true);
    comix_->Draw(g);
    // Three text draws, in file order; t1 is the first.
    ASSERT_EQ(screen.draws.size(), 3u);
    const auto& text = screen.draws[0];
    EXPECT_EQ(text.source, t1.Picture().GetImage());
    EXPECT_EQ(text.sourceRect, Rect(0, 0, 200, 100));
    // Mapping the image origin through the draw matrix lands it on the rectangle's offset.
    const PlixVector2 corner = comixtest::Map(text.matrix, 0, 0);
    EXPECT_FLOAT_EQ(corner.x, 10.0f);
    EXPECT_FLOAT_EQ(corner.y, 20.0f);
    EXPECT_EQ(screen.draws[1].tint, Color(255, 0, 7, 255));
}

TEST_F(ComixTest, TheTextsOfOneCutsceneHaveAMemoryBudget)
{
    std::string objects;
    // Every rectangle is at the 2048-pixel maximum side.
    for (int i = 0; i < 6; ++i)
        objects += "<object type=\"text\" name=\"t" + std::to_string(i) + "\" rect_p2=\"2048;2048\"/>";
    Parse("<comix name=\"big\"><objects>" + objects + "</objects></comix>");
    int rendered = 0;
    for (const auto& object : comix_->GetObjects())
        rendered += object->AsPic()->Picture().GetImage() ? 1 : 0;
    // The budget admits four of the six full-size texts; the other two get no image.
    EXPECT_EQ(rendered, 4);
}

TEST_F(ComixTest, DrawingClearsToBlackThenDrawsTheObjectsInFileOrder)
{
    Write("p/red.png", "");
    enginetest::WritePicture(dir_, "p/red.png", 40, 20, 0xFFFF0000u);
    // The file is named with a backslash and different case, yet it resolves to p/red.png.
    Parse(R"(<comix name="d" zclearBack="1"><objects>
        <object type="pic" name="a" file="P\Red.PNG" pos="5;6" alpha="1.5"/>
        <object type="pic" name="hidden" file="p/red.png" visible="0"/>
        <object type="pic" name="gone" file="p/red.png" scale="0"/>
        <object type="pic" name="faded" file="p/red.png" alpha="-2"/>
        <object type="pic" name="b" file="p/red.png" alpha="0.5" color="10;20;30" clipRectPos="1;2" clipRectSize="30;40"/>
      </objects></comix>)");
    comixtest::MatrixLog screen;
    Plix::Graphics g(&screen);
    // This colour must not leak into the clear, which is always opaque black.
    g.SetColor(Color(1, 2, 3, 4));
    comix_->SetVisible(true);
    comix_->Draw(g);
    ASSERT_EQ(screen.fills.size(), 1u);
    // With zclearBack set, one fill covers the 1024×768 screen before any object is drawn.
    EXPECT_EQ(screen.fills[0].first, Rect(0, 0, 1024, 768));
    EXPECT_EQ(screen.fills[0].second, Color(0, 0, 0, 255));
    // 'hidden' (visible=0), 'gone' (scale 0) and 'faded' (negative alpha) are skipped, so only 'a'
    // and 'b' are drawn.
    ASSERT_EQ(screen.draws.size(), 2u);
    // An alpha of 1.5 is held to full 255.
    EXPECT_EQ(screen.draws[0].tint, Color(255, 255, 255, 255));
    EXPECT_EQ(screen.draws[0].sourceRect, Rect(0, 0, 40, 20));
    EXPECT_FLOAT_EQ(comixtest::Map(screen.draws[0].matrix, 0, 0).x, 5.0f);
    // An alpha below nothing is none: that picture is not drawn at all.
    EXPECT_EQ(screen.draws[1].tint, Color(10, 20, 30, 127));
    EXPECT_EQ(screen.draws[1].clip, Rect(1, 2, 30, 40));
    EXPECT_EQ(screen.draws[1].mask, nullptr);
    // After drawing, the clip rect is back to the full screen and image colorizing is off, so a
    // clipped, tinted object leaves no state behind.
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 1024, 768));
    EXPECT_FALSE(g.GetColorizeImages());
}

}  // namespace

}  // namespace kc_comix_test
