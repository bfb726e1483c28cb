/*
 * Tests the base widget's behaviour using recording fakes that log each callback as a text line.
 * Stand-alone tests cover click codes, the global change counters, the colour table, digit
 * counting, the digit strip and text drawing. The fixture tests attach one widget to a
 * WidgetManager over a FakeHost. They check how resizing, disabling and the tab key update hover,
 * press and focus through the manager, and the cursor through the host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "framework/widgets/hit_input.h"
#include "framework/widgets/widget.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FakeHost;
using widget_test::FixedFont;
using widget_test::Log;
using widget_test::RecordingImage;
using widget_test::RecordingWidget;

TEST(WidgetBase, ClickCodesMapToButtonAndCount) {
    struct Case {
        int code;
        const char* down;
    };
    // Positive codes map to button 0, negative codes to button 1, and 3 to button 2. A magnitude
    // of 2 gives a click count of 2.
    const Case cases[] = {
        {1, "w:ButtonDown 3,4 b0 n1"},  {2, "w:ButtonDown 3,4 b0 n2"}, {-1, "w:ButtonDown 3,4 b1 n1"},
        {-2, "w:ButtonDown 3,4 b1 n2"}, {3, "w:ButtonDown 3,4 b2 n1"},
    };
    for (const Case& c : cases) {
        Log log;
        RecordingWidget w(log, "w");
        // The mouse up logs Release before the ButtonUp entry.
        w.OnMouseDown(3, 4, c.code);
        w.OnMouseUp(3, 4, c.code);
        std::string up = c.down;
        // The expected up entry is the down entry with "Down" replaced by "Up".
        up.replace(up.find("Down"), 4, "Up");
        EXPECT_EQ(log, (Log{c.down, "w:Release 3,4", up})) << c.code;
    }
}

// Whether a widget shows is counted apart from its other hit inputs: a look that saw a set of widgets hidden
// keeps that while widgets only move.
TEST(WidgetBase, VisibilityChangesAreCountedApartFromMoves) {
    Log log;
    RecordingWidget w(log, "w");
    // Both counters are global, so only their growth across each step is checked, not their
    // values.
    const auto counts = [] {
        return std::make_pair(Plix::HitChanges::Count(), Plix::VisibilityChanges::Count());
    };
    auto before = counts();
    w.x = w.x + 5;
    w.disabled = !w.disabled;
    EXPECT_GT(counts().first, before.first);
    EXPECT_EQ(counts().second, before.second);
    before = counts();
    w.visible = !w.visible;
    EXPECT_GT(counts().first, before.first);
    EXPECT_GT(counts().second, before.second);
    before = counts();
    // Writing back the current value must not count as a change in either counter.
    w.visible = static_cast<bool>(w.visible);
    EXPECT_EQ(counts(), before) << "the same value written again";
}

TEST(WidgetBase, ColourTableGrowsWithOpaqueBlackAndIgnoresBadIndices) {
    Log log;
    RecordingWidget w(log, "w");
    // Setting index 5 grows the table to six entries and fills the new ones with opaque black.
    w.SetColor(5, Color(1, 2, 3));
    ASSERT_EQ(w.colors.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.GetColor(i), Color::Black);
    }
    EXPECT_EQ(w.GetColor(5), Color(1, 2, 3));
    // Out-of-range reads return black, or the fallback given to GetColorOr. SetColor with a
    // negative index changes nothing.
    EXPECT_EQ(w.GetColor(99), Color::Black);
    EXPECT_EQ(w.GetColor(-1), Color::Black);
    EXPECT_EQ(w.GetColorOr(99, Color::White), Color::White);
    w.SetColor(-1, Color::White);
    EXPECT_EQ(w.colors.size(), 6u);

    const int rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // SetColorTable reads four ints per colour and replaces the whole table. SetColorTableRgb
    // reads three and sets alpha to 255.
    w.SetColorTable(rgba, 2);
    EXPECT_EQ(w.colors, (std::vector<Color>{Color(1, 2, 3, 4), Color(5, 6, 7, 8)}));
    const int rgb[] = {9, 8, 7};
    w.SetColorTableRgb(rgb, 1);
    EXPECT_EQ(w.colors, (std::vector<Color>{Color(9, 8, 7, 255)}));
}

TEST(WidgetBase, CountDigitsCoversEveryNonNegativeInt) {
    Log log;
    RecordingWidget w(log, "w");
    // A negative number counts as one digit.
    const std::pair<int, int> cases[] = {{0, 1},          {9, 1},           {10, 2},         {999, 3},
                                         {1000, 4},       {1000000000, 10}, {2147483647, 10}, {-5, 1}};
    for (const auto& [number, digits] : cases) {
        EXPECT_EQ(w.CountDigits(number), digits) << number;
    }
}

TEST(WidgetBase, NumberStripShowsEachDigitThroughItsCell) {
    Log log;
    RecordingWidget w(log, "w");
    RecordingImage screen(300, 100);
    RecordingImage strip(100, 12, "strip");
    Plix::Graphics g(&screen);
    // The strip is 100 wide with 10-pixel digit cells, so digit d is taken from x = 10 * d. For
    // 407 the digits 4, 0 and 7 come from 40, 0 and 70. They are drawn most significant first at x
    // = 50, 62 and 74: the 10-pixel cell plus the spacing of 2.
    w.DrawNumberStrip(g, 407, 50, 5, strip, 2);
    EXPECT_EQ(screen.calls, (Log{
                                "DrawImage strip at 50,5 src 40,0,10,12",
                                "DrawImage strip at 62,5 src 0,0,10,12",
                                "DrawImage strip at 74,5 src 70,0,10,12",
                            }));
    screen.calls.clear();
    // A negative number draws nothing.
    w.DrawNumberStrip(g, -3, 50, 5, strip, 2);
    EXPECT_TRUE(screen.calls.empty());
}

TEST(WidgetBase, CentredTextIsPlacedOnTheBaseline) {
    Log log;
    FixedFont font(&log);
    RecordingImage screen(300, 100);
    Plix::Graphics g(&screen);
    RecordingWidget w(log, "w", 0, 0, 100, 40);
    // Without a font nothing is drawn and an empty rectangle is returned.
    EXPECT_EQ(w.DrawCenteredText(g, 20, u"abc"), Rect(0, 0, 0, 0)) << "no font: nothing";
    g.SetFont(&font);
    // "abc" is 30 wide and 10 high with ascent 8. In the 100-wide widget x = (100 - 30) / 2 = 35,
    // and the top is the baseline 20 minus the ascent, giving 12.
    EXPECT_EQ(w.DrawCenteredText(g, 20, u"abc"), Rect(35, 12, 30, 10));
    // The shadow is drawn first at offset (-2, 3), then the text. The returned rectangle spans
    // both, x from 33 to 65 and y from 12 to 25.
    EXPECT_EQ(w.DrawCenteredTextShadowed(g, 20, u"abc", Color(9, 9, 9), Color(1, 1, 1), Plix::Point{-2, 3}),
              Rect(33, 12, 32, 13));
    EXPECT_EQ(log, (Log{"text 'abc' at 35,20 rgb 0,0,0", "text 'abc' at 33,23 rgb 1,1,1",
                        "text 'abc' at 35,20 rgb 9,9,9"}));
    // Coloured text is switched on for the call and the context's own setting restored.
    log.clear();
    g.mWriteColoredString = false;
    // The return is 20, the width of the two letters that follow the colour code.
    EXPECT_EQ(w.DrawColoredText(g, u"^FF0000^ab", 0, 0, 0, -1, true, 0, -1), 20);
    EXPECT_FALSE(g.mWriteColoredString);
}

class WidgetBaseAttached : public ::testing::Test {
protected:
    // The remap takes the 200 x 200 window to itself, so test coordinates need no conversion.
    WidgetBaseAttached() : manager(&host) {
        manager.SetMouseRemap(Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
        w = std::make_unique<RecordingWidget>(log, "w", 10, 10, 50, 50);
        manager.AddChild(w.get());
    }
    // The widget is freed in the destructor body, before the manager and host members are
    // destroyed.
    ~WidgetBaseAttached() override { w.reset(); }

    Log log;
    FakeHost host;
    Plix::WidgetManager manager;
    std::unique_ptr<RecordingWidget> w;
};

TEST_F(WidgetBaseAttached, ResizeToTheSameRectangleDoesNothing) {
    // Placing the pointer over the widget first lets the later Move take it out from under the
    // pointer.
    manager.HandleMouseMove(20, 20);
    w->dirty = false;
    manager.dirty = false;
    log.clear();
    // The same rectangle produces neither a dirty flag nor any event.
    w->Resize(10, 10, 50, 50);
    EXPECT_FALSE(w->dirty);
    EXPECT_TRUE(log.empty());

    w->Move(100, 100);  // moves away from under the pointer: rechecked at once
    EXPECT_TRUE(w->dirty);
    EXPECT_EQ(log, (Log{"w:Leave"}));
    EXPECT_EQ(manager.overWidget, nullptr);
}

TEST_F(WidgetBaseAttached, DisablingDropsHoverPressAndFocusAndEnablingReenters) {
    w->wantsFocus = true;
    w->handCursor = true;
    // Code 1 is a left press, which gives the widget hover, press and focus.
    manager.HandleMouseDown(20, 20, 1);
    ASSERT_TRUE(w->isDown && w->isOver && w->hasFocus);
    log.clear();
    host.log.clear();
    w->SetDisabled(true);
    // Disabling ends hover, press and focus in that order and clears the manager's pressed
    // buttons. The host receives "cursor 0".
    EXPECT_EQ(log, (Log{"w:Leave", "w:Release 10,10", "w:ButtonUp 10,10 b0 n1", "w:FocusLost"}));
    EXPECT_EQ(host.log, (Log{"cursor 0"}));
    EXPECT_FALSE(w->isDown || w->isOver || w->hasFocus);
    EXPECT_EQ(manager.downButtons, 0u);

    log.clear();
    manager.HandleMouseMove(21, 21);
    EXPECT_TRUE(log.empty()) << "a disabled widget gets no events";
    w->SetDisabled(false);
    // Enabling while under the pointer enters at once and sends a move in widget coordinates: 21 -
    // 10 = 11.
    EXPECT_EQ(log, (Log{"w:Enter", "w:Move 11,11"}));
    EXPECT_EQ(host.log.back(), "cursor 1");
}

TEST_F(WidgetBaseAttached, TabMovesTheFocusAlongTheChain) {
    RecordingWidget prev(log, "prev");
    RecordingWidget next(log, "next");
    manager.AddChild(&prev);
    manager.AddChild(&next);
    manager.SetFocus(w.get());
    // Key code 9 moves the focus to tabNext; while tabNext is unset the focus stays put.
    manager.HandleKeyDown(9);  // no tabNext: nothing
    EXPECT_EQ(manager.focusWidget, w.get());
    w->tabNext = &next;
    w->tabPrev = &prev;
    manager.HandleKeyDown(9);
    EXPECT_EQ(manager.focusWidget, &next);
    manager.SetFocus(w.get());
    // With code 16 pressed first, code 9 moves the focus to tabPrev instead.
    manager.HandleKeyDown(16);
    manager.HandleKeyDown(9);
    EXPECT_EQ(manager.focusWidget, &prev);
    // prev and next live on the stack, so they are removed before they go out of scope.
    manager.RemoveChild(&prev);
    manager.RemoveChild(&next);
}

}  // namespace
