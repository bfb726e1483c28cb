/*
 * Tests the list widget and its scroll bar on an engine built over fakes. The fixture writes three
 * solid pictures, registers them as textures, installs a block font and loads a list from XML with
 * no parent. The tests cover how the bar steps and clamps its position and places its slider, how
 * the list sizes the bar's range by its rows, how clicks and SetSelection scroll, and, checked
 * pixel by pixel, how the list draws. A list that lacks a row height or a scroll bar must still
 * survive every call.
 */
#include "engine/ui/kc_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_scroll_bar.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/engine/ui/block_font.h"
#include "tests/support/temp_dir.h"

namespace {

// Each character a solid 6 x 10 block in an 8-pixel cell; ascent 8.
constexpr uitest::BlockFont::Shape kBlockShape{.cell = 8, .ascent = 8, .height = 10, .blockHeight = 10,
                                               .insetRight = 2};

// A 100 x 100 list of 30-pixel rows with a 20-pixel scroll bar: up and down buttons 20 high, a 10-high slider.
constexpr const char* kListXml = R"(<root><element name="names" type="kclist" x="10" y="20" width="100"
    height="100" visible="1" line_spacing="30" left="4" sel_color="0xFF00FF00">
  <element name="scroll" type="kcscroll" width="20" visible="1">
    <element name="up" type="kcbutton" width="20" height="20" visible="1"/>
    <element name="down" type="kcbutton" width="20" height="20" visible="1"/>
    <element name="slider" type="kcbutton" width="20" height="10" visible="1"/>
  </element>
  <textattr id="normal" color="FFFF0000" dcolor="FF808080" font="block"/>
  <textattr id="shadow" color="FF000000"/>
  <texture id="normal" texture="white"/>
  <texture id="disabled" texture="grey"/>
  <texture id="check" texture="check" width="8" height="8"/>
</element></root>)";

// Each test gets a fresh temporary content folder and engine, so the registrations and fonts of
// one test never reach another.
class ListTest : public testing::Test {
protected:
    ListTest()
    {
        // The pictures are written before MakeEngine, which is given the content path. check.png
        // is 12 x 12 while kListXml draws it 8 x 8, so the drawing test allows for rounding in the
        // blue channel.
        enginetest::WritePicture(content, "white.png", 100, 100, 0xFFFFFFFF);
        enginetest::WritePicture(content, "grey.png", 100, 100, 0xFF404040);
        enginetest::WritePicture(content, "check.png", 12, 12, 0xFF0000FF);
        engine = fakes.MakeEngine(content.path());
        for (const char* id : {"white", "grey", "check"}) {
            engine->GetTextureRegistry()->Register(id, std::string(id) + ".png");
        }
        // "block" is the font name that the normal textattr in kListXml refers to.
        engine->GetFonts()->SetFont("block", std::make_unique<uitest::BlockFont>(kBlockShape));
    }

    // The list of the element, loaded with no parent.
    std::unique_ptr<KCList> Load(const std::string& xml)
    {
        auto document = enginetest::ParseXml(xml);
        auto list = std::make_unique<KCList>(nullptr);
        list->LoadXml(XmlSelectNode(document->Node(), "root/element"));
        return list;
    }

    // For counts up to 10 the rows are named row0 to row9, one digit each.
    static void AddRows(KCList& list, int count)
    {
        for (int i = 0; i < count; ++i) {
            list.AddItem(u"row" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        }
    }

    // Members are destroyed in reverse order, so the engine goes first and the content folder it
    // reads from outlives it.
    testing_support::TempDir content;
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
};

TEST_F(ListTest, ScrollBarStepsAndHoldsItsPositionWithinItsRange)
{
    KCScrollBar bar(nullptr);  // no buttons: nothing to place, SetMax and SetDisabled still work
    bar.SetMax(7);
    const struct {
        int position;
        intptr_t press;
        int expected;
    } cases[] = {
        {0, KCScrollBar::kUpId, 0},      {7, KCScrollBar::kDownId, 7}, {3, KCScrollBar::kDownId, 4},
        {3, KCScrollBar::kUpId, 2},      {3, KCScrollBar::kSliderId, 3}, {3, 99, 3},
        {12, KCScrollBar::kSliderId, 7}, {-4, KCScrollBar::kSliderId, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", press " << c.press);
        bar.SetPosition(c.position);
        bar.OnButtonPress(c.press);
        // The position is read only after Update, since a press takes effect there.
        bar.Update();
        EXPECT_EQ(bar.GetPosition(), c.expected);
    }
    // Setting a maximum of -2 must leave the position at 0 rather than going negative.
    bar.SetMax(-2);
    bar.SetPosition(1);
    bar.Update();
    EXPECT_EQ(bar.GetPosition(), 0) << "a negative maximum never gives a negative position";
}

TEST_F(ListTest, ScrollBarLoadsItsButtonsAndPlacesTheSliderInProportion)
{
    auto document = enginetest::ParseXml(R"(<root><element width="20" height="100" visible="1" distx1="0"
        disty1="20" distx2="0" disty2="80">
      <element name="slider" width="20" height="10" visible="1"/></element></root>)");
    KCScrollBar bar(nullptr);
    bar.LoadXml(XmlSelectNode(document->Node(), "root/element"));
    ASSERT_NE(bar.GetSliderButton(), nullptr);
    EXPECT_EQ(bar.GetSliderButton()->GetId(), KCScrollBar::kSliderId);
    EXPECT_EQ(bar.GetSliderButton()->GetListener(), &bar);
    // Only a slider is given in this XML, so the bar has no up button.
    EXPECT_EQ(bar.GetUpButton(), nullptr);
    bar.SetMax(7);
    // The slider's y runs from disty1 (20) at position 0 to disty2 (80) at the maximum. For
    // position 3 of 7: 20 + 3 * 60 / 7 = 45.7, which truncates to 45.
    for (auto [position, y] : {std::pair{7, 80}, std::pair{3, 45}, std::pair{0, 20}}) {
        bar.SetPosition(position);
        bar.Update();
        EXPECT_EQ(bar.GetSliderButton()->mBaseRect.x, 0);
        EXPECT_EQ(bar.GetSliderButton()->mBaseRect.y, y) << "position " << position;
    }
}

TEST_F(ListTest, LaysItsScrollBarAlongTheRightEdgeAndSizesItsRangeByTheRows)
{
    auto list = Load(kListXml);
    EXPECT_EQ(list->GetRowHeight(), 30);
    // 100 / 30 gives three full rows plus part of a fourth.
    EXPECT_EQ(list->GetVisibleRows(), 4) << "the fourth partly";
    // The text width is the list width less the bar's 20 and the left inset of 4.
    EXPECT_EQ(list->GetTextWidth(), 100 - 20 - 4);
    KCScrollBar* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list->FindChild("scroll"), bar);
    // The bar sits at x = 100 - 20 = 80 and takes the list's full height.
    EXPECT_EQ(bar->mBaseRect, Rect(80, 0, 20, 100));
    ASSERT_NE(bar->GetUpButton(), nullptr);
    ASSERT_NE(bar->GetDownButton(), nullptr);
    EXPECT_EQ(bar->GetUpButton()->mBaseRect, Rect(0, 0, 20, 20));
    EXPECT_EQ(bar->GetDownButton()->mBaseRect, Rect(0, 80, 20, 20));
    EXPECT_EQ(bar->GetUpButton()->GetId(), KCScrollBar::kUpId);
    EXPECT_EQ(bar->GetDownButton()->GetId(), KCScrollBar::kDownId);

    const struct {
        int rows, max;
        bool disabled;
    } cases[] = {{10, 7, false}, {3, 0, true}, {4, 1, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows");
        list->Clear();
        AddRows(*list, c.rows);
        EXPECT_EQ(bar->GetMax(), c.max);
        EXPECT_EQ(bar->GetPosition(), 0);
        EXPECT_EQ(bar->GetUpButton()->disabled, c.disabled);
        EXPECT_EQ(bar->GetDownButton()->disabled, c.disabled);
        EXPECT_EQ(bar->GetSliderButton()->visible, !c.disabled);
    }

    // The slider runs between the buttons: (0, 20) to (0, 100 - 20 - 10).
    list->Clear();
    AddRows(*list, 10);
    bar->SetPosition(7);
    bar->Update();
    EXPECT_EQ(bar->GetSliderButton()->mBaseRect.y, 70);
}

TEST_F(ListTest, ClicksSelectRowsAndScrollAPartlyVisibleOneIntoView)
{
    auto list = Load(kListXml);
    AddRows(*list, 10);
    KCScrollBar* bar = list->GetScrollBar();

    // Clicks are in the list's own coordinates: y 35 / 30 gives row 1.
    list->OnMouseButtonDown(10, 35, 0, 1);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(bar->GetPosition(), 0);

    // y 95 is row 3, which spans 90 to 120 and is cut off at 100. Scrolling by one row shows all
    // of it at 60 to 90.
    list->OnMouseButtonDown(10, 95, 0, 1);  // the fourth row, cut off at 100
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(list->GetFirstVisibleRow(), 1);
    EXPECT_EQ(bar->GetPosition(), 1);
    list->Update();
    EXPECT_EQ(list->GetFirstVisibleRow(), 1);
    // After the scroll, y 5 falls on the top row, which is now row 1.
    list->OnMouseButtonDown(10, 5, 0, 1);  // the top row is now row 1
    EXPECT_EQ(list->GetSelection(), 1);

    // The scroll bar's down button moves the list on its next update.
    bar->GetDownButton()->OnMouseButtonDown(5, 5, 0, 1);
    bar->Update();
    list->Update();
    EXPECT_EQ(list->GetFirstVisibleRow(), 2);

    // Below the last of three rows: the selection stays.
    list->Clear();
    AddRows(*list, 3);
    list->Update();
    list->SetSelection(2);
    // y 95 would be row 3, but only rows 0 to 2 exist.
    list->OnMouseButtonDown(10, 95, 0, 1);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(ListTest, SetSelectionScrollsTheRowFullyIntoView)
{
    auto list = Load(kListXml);
    AddRows(*list, 10);
    KCScrollBar* bar = list->GetScrollBar();
    // A row below the view becomes the last of the three full rows (row 8 from position 5 gives 8
    // - 2 = 6). A row above the view becomes the top row (5 gives 5). A row already in view leaves
    // the position as it is.
    const struct {
        int row, position, selection;
    } steps[] = {
        {9, 7, 9}, {5, 5, 5}, {8, 6, 8}, {0, 0, 0}, {2, 0, 2}, {3, 1, 3},
        {-1, 0, -1},   // no row: back to the top, nothing selected
        {12, 7, -1},   // past the end: held to the range
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "row " << s.row);
        list->SetSelection(s.row);
        EXPECT_EQ(bar->GetPosition(), s.position);
        EXPECT_EQ(list->GetSelection(), s.selection);
    }
}

TEST_F(ListTest, WithoutRowHeightOrScrollBarItNeitherLaysOutNorBreaks)
{
    // The three lists are: a scroll bar with no line_spacing, a negative line_spacing, and a row
    // height with no scroll bar.
    for (const char* xml : {R"(<root><element width="100" height="100" visible="1"><element name="scroll"
                                 width="20"/></element></root>)",
                            R"(<root><element width="100" height="100" line_spacing="-1"/></root>)",
                            R"(<root><element width="100" height="100" line_spacing="30" visible="1"/></root>)"}) {
        SCOPED_TRACE(xml);
        auto list = Load(xml);
        EXPECT_EQ(list->GetSelection(), -1) << "an empty list has no selection";
        AddRows(*list, 10);
        list->OnMouseButtonDown(10, 95, 0, 1);
        list->SetSelection(9);
        EXPECT_EQ(list->GetSelection(), 9);
        EXPECT_EQ(list->GetFirstVisibleRow(), 0) << "only a scroll bar scrolls";
        list->Update();
        // The draw is run only to show it completes without failing.
        Plix::MemoryImage screen;
        screen.Create(128, 128);
        Plix::Graphics g(&screen);
        list->Draw(g);
        if (!list->GetScrollBar()) {
            // With no bar and no left inset, the text takes the whole width.
            EXPECT_EQ(list->GetTextWidth(), 100);
        }
    }
}

TEST_F(ListTest, DrawsSelectionCheckMarkAndTextOfTheVisibleRows)
{
    auto list = Load(kListXml);
    AddRows(*list, 10);
    // The checked item and the selection are set apart. Here both are row 1, so the check mark is
    // drawn over the selection fill.
    list->SetCheckedItem(1);
    list->SetSelection(1);
    list->Update();

    Plix::MemoryImage screen;
    screen.Create(128, 128);
    Plix::Graphics g(&screen);
    list->Draw(g);
    // Pixels are read from the 128-pixel-wide image with the alpha byte masked off.
    auto at = [&](int x, int y) { return screen.GetBits()[y * 128 + x] & 0xFFFFFF; };
    // The list stands at (10, 20); rows are 30 high, text 10 high in their middle (row y + 10 .. + 19).
    EXPECT_EQ(at(10 + 4 + 1, 20 + 12), 0xFF0000u) << "row 0 text";
    // Character 0 covers x 4 to 9 of its 8-pixel cell's span, so x 11 lies in the gap before the
    // next character.
    EXPECT_EQ(at(10 + 4 + 7, 20 + 12), 0xFFFFFFu) << "between characters: the white background";
    EXPECT_EQ(at(10 + 40, 20 + 32), 0x00FF00u) << "row 1 selected";
    EXPECT_EQ(at(10 + 1, 20 + 30 + 12) & 0xFFFF00, 0u) << "row 1 check mark (8 x 8 at y + 11)";
    EXPECT_GE(at(10 + 1, 20 + 30 + 12), 0xF0u);
    EXPECT_EQ(at(10 + 1, 20 + 30 + 9), 0x00FF00u) << "above the check mark";
    EXPECT_EQ(at(10 + 4 + 9, 20 + 30 + 15), 0xFF0000u) << "row 1 text over the selection";
    // x 78 is just short of the bar at 80.
    EXPECT_EQ(at(10 + 78, 20 + 32), 0x00FF00u) << "the fill reaches the scroll bar";
    EXPECT_EQ(at(10 + 4 + 1, 20 + 60 + 12), 0xFF0000u) << "row 2 text";

    // Scrolled by two rows and disabled: row 2 at the top in the disabled colour over the grey background.
    list->GetScrollBar()->SetPosition(2);
    list->SetDisabled(true);
    list->Update();
    screen.Clear();
    list->Draw(g);
    EXPECT_EQ(at(10 + 4 + 1, 20 + 12), 0x808080u);
    // When disabled, the grey texture replaces the white background.
    EXPECT_EQ(at(10 + 40, 20 + 2), 0x404040u);
    EXPECT_EQ(at(10 + 40, 20 + 32), 0x404040u) << "row 1, selected, is scrolled away";
}

}  // namespace
