/*
 * Exercises WidgetManager: how it routes mouse events and captures the mouse, hit testing and the
 * caching of the widget under the pointer, modal layers and focus, keys and characters, mouse
 * remapping, the cursor, and DrawScreen. The WidgetManagerInput fixture builds a manager over a
 * FakeHost with an identity 300 by 300 remap. Its Add helper creates RecordingWidgets that all
 * write into one shared log and attaches each to the manager or to a given parent. Hit formats the
 * result of GetWidgetAt together with the local point. The batching test builds its own manager
 * twice per case so the two runs can be compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/widgets/widget_manager.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FakeHost;
using widget_test::Log;
using widget_test::RecordingImage;
using widget_test::RecordingWidget;

// The members are destroyed in reverse order: owned, then manager, then host, then log. The log
// therefore outlives every widget that writes into it.
class WidgetManagerInput : public ::testing::Test {
protected:
    WidgetManagerInput() : manager(&host) { manager.SetMouseRemap(Rect(0, 0, 300, 300), Rect(0, 0, 300, 300)); }
    // Children are removed from the manager before owned frees them, so the manager never holds a
    // freed widget.
    ~WidgetManagerInput() override {
        manager.RemoveAllChildren(false, true);
        owned.clear();
    }
    // The widget is attached to the manager when parent is null. The returned pointer stays valid
    // until owned is cleared.
    RecordingWidget* Add(const std::string& name, int x, int y, int w, int h,
                         Plix::WidgetContainer* parent = nullptr) {
        owned.push_back(std::make_unique<RecordingWidget>(log, name, x, y, w, h));
        (parent ? parent : &manager)->AddChild(owned.back().get());
        return owned.back().get();
    }
    // lx and ly start at -1 so that an untouched value would show. The result is "name lx,ly" in
    // the hit widget's own coordinates, or "none".
    std::string Hit(int px, int py) {
        int lx = -1, ly = -1;
        auto* w = static_cast<RecordingWidget*>(manager.GetWidgetAt(px, py, &lx, &ly));
        return w ? w->Name() + " " + std::to_string(lx) + "," + std::to_string(ly) : "none";
    }

    Log log;
    FakeHost host;
    Plix::WidgetManager manager;
    std::vector<std::unique_ptr<RecordingWidget>> owned;
};

// The press captures the mouse for the button. While the mouse is held, every move reaches the
// button as a Drag in its local coordinates, for example 40 - 10 = 30, along with Leave and Enter
// as the pointer crosses its edge, and the other widget hears nothing. Only after the release does
// the hover pass to the other widget.
TEST_F(WidgetManagerInput, PressDragOffAndReleaseElsewhere) {
    auto* button = Add("button", 10, 10, 20, 20);
    auto* other = Add("other", 100, 10, 20, 20);
    manager.HandleMouseMove(15, 15);
    manager.HandleMouseDown(15, 15, 1);
    manager.HandleMouseMove(40, 15);   // off
    manager.HandleMouseMove(105, 15);  // over the other widget: it hears nothing
    manager.HandleMouseMove(20, 20);   // back on
    manager.HandleMouseMove(105, 15);
    manager.HandleMouseUp(105, 15, 1);
    EXPECT_EQ(log, (Log{
                       "button:Enter", "button:Move 5,5", "button:ButtonDown 5,5 b0 n1",
                       "button:Drag 30,5", "button:Leave",
                       "button:Drag 95,5",
                       "button:Drag 10,10", "button:Enter",
                       "button:Drag 95,5", "button:Leave",
                       "button:Release 95,5", "button:ButtonUp 95,5 b0 n1",
                       "other:Enter", "other:Move 5,5",
                   }));
    EXPECT_FALSE(button->isDown);
    EXPECT_EQ(manager.downWidget, nullptr);
    EXPECT_EQ(manager.overWidget, other);
}

// Button numbers 1, -1 and 3 arrive as b0, b1 and b2. The capturing widget "first" sits at 110,110
// on screen, so 155 becomes 45 and 5 becomes -105 in its coordinates.
TEST_F(WidgetManagerInput, SecondButtonIsCapturedInTheCapturingWidgetsCoordinates) {
    auto* panel = Add("panel", 100, 100, 100, 100);
    auto* first = Add("first", 10, 10, 20, 20, panel);
    Add("second", 50, 50, 20, 20, panel);
    manager.HandleMouseDown(115, 115, 1);
    manager.HandleMouseMove(155, 155);
    log.clear();
    manager.HandleMouseDown(155, 155, -1);  // over "second", but "first" holds the mouse
    manager.HandleMouseDown(5, 5, 3);       // over nothing at all
    // Each press still moves the hover; the presses themselves go to the capturing widget.
    EXPECT_EQ(log, (Log{"second:Enter", "second:Move 5,5", "first:ButtonDown 45,45 b1 n1", "second:Leave",
                        "first:ButtonDown -105,-105 b2 n1"}));
    // The three held buttons set bits 1, 2 and 4, giving 7. The capture lasts until the last of
    // them is released.
    EXPECT_EQ(manager.downButtons, 7u);
    manager.HandleMouseUp(5, 5, 1);
    manager.HandleMouseUp(5, 5, 3);
    EXPECT_EQ(manager.downWidget, first) << "one button still held keeps the capture";
    manager.HandleMouseUp(5, 5, -1);
    EXPECT_EQ(manager.downWidget, nullptr);
    EXPECT_EQ(manager.downButtons, 0u);
}

TEST_F(WidgetManagerInput, HitTestFindsChildrenFirstAndRespectsFlags) {
    auto* back = Add("back", 0, 0, 100, 100);
    auto* parent = Add("parent", 0, 0, 50, 50);
    Add("outside", 60, 0, 10, 10, parent);  // outside its parent's rectangle
    auto* refusing = Add("refusing", 200, 0, 50, 50);
    auto* disabled = Add("disabled", 0, 200, 50, 50);
    Add("under", 0, 200, 50, 50);
    manager.SendChildToBack(owned.back().get());
    auto* inset = Add("inset", 200, 200, 50, 50);
    Add("behindInset", 200, 200, 50, 50);
    manager.SendChildToBack(owned.back().get());
    refusing->accepts = false;
    disabled->SetDisabled(true);
    inset->insets = {10, 10, 10, 10};
    (void)back;

    // The child is found before its parent, and "outside" is hit at 60 to 70 even though its
    // parent is only 50 wide.
    EXPECT_EQ(Hit(10, 10), "parent 10,10");
    EXPECT_EQ(Hit(65, 5), "outside 5,5");
    EXPECT_EQ(Hit(99, 99), "back 99,99");
    EXPECT_EQ(Hit(100, 100), "none");  // right and bottom edges exclusive
    EXPECT_EQ(Hit(210, 10), "none");    // refusal: continues behind, where nothing is
    EXPECT_EQ(Hit(10, 210), "none");    // a disabled widget swallows the point
    // "inset" has an inner rectangle from 210 to 240, so 205 falls through to the widget behind.
    // Its local point is still measured from its outer corner, giving 15,15 and not 5,5.
    EXPECT_EQ(Hit(205, 205), "behindInset 5,5");
    EXPECT_EQ(Hit(215, 215), "inset 15,15");

    // Clearing mouseVisible skips only the parent itself, so the point reaches "back", while its
    // child is still hit.
    parent->mouseVisible = false;
    EXPECT_EQ(Hit(10, 10), "back 10,10");
    EXPECT_EQ(Hit(65, 5), "outside 5,5") << "children of a mouse-invisible parent are still hit";
    // Without the mouse flag, or invisible, the whole subtree is passed over for what lies behind.
    parent->flagsMod.remove = Plix::WidgetFlagMouse;
    EXPECT_EQ(Hit(65, 5), "back 65,5");
    parent->flagsMod = {};
    parent->visible = false;
    EXPECT_EQ(Hit(65, 5), "back 65,5");
}

// Widgets placed and sized anywhere in the int range: the hit test works out edges and local points without
// overflowing (the sanitizer tree runs this too), and a widget whose far edge lies past the int range still
// takes the points inside it.
TEST_F(WidgetManagerInput, HitTestOverFarPositionsAndSizesNeverOverflows) {
    // "huge" ends at 5 + INT32_MAX, past the int range, yet it still takes INT32_MAX. "far" spans
    // INT32_MIN to -1, so 4,4 hits nothing.
    constexpr int kMax = INT32_MAX;
    constexpr int kMin = INT32_MIN;
    auto* huge = Add("huge", 5, 5, kMax, kMax);
    Add("inner", kMin, kMin, kMax, kMax, huge);  // ends just left of and above the parent
    Add("far", kMin, kMin, kMax, kMax);
    EXPECT_EQ(Hit(10, 20), "huge 5,15");
    EXPECT_EQ(Hit(4, 4), "none");
    EXPECT_EQ(Hit(kMax, kMax), "huge " + std::to_string(kMax - 5) + "," + std::to_string(kMax - 5));
    EXPECT_EQ(Hit(kMin, kMin), "far 0,0");
    // The events are sent at the corners of the range and at the origin. Nothing is checked on
    // them; the point is that the move, press, drag and release paths run there.
    for (const auto& [x, y] : {std::pair{kMax, kMin}, std::pair{kMin, kMax}, std::pair{0, 0}}) {
        manager.HandleMouseMove(x, y);
        manager.HandleMouseDown(x, y, 1);
        manager.HandleMouseDrag(x, y);
        manager.HandleMouseDown(x, y, 2);
        manager.HandleMouseUp(x, y, 1);
        manager.HandleMouseUp(x, y, 2);
    }
}

// Widgets moved inside a batch of moves: after each move the widget under the pointer, and what the widgets hear
// of it, are what a walk of the whole tree after each move gives; and the moves mark what unbatched ones mark.
TEST_F(WidgetManagerInput, MovesInABatchFindWhatAWalkAfterEachMoveFinds) {
    struct Step {
        const char* widget;
        int x, y;
    };
    using Named = std::function<RecordingWidget*(const std::string&)>;
    // Each case places the pointer, then moves widgets one step at a time, and may use setup to
    // change flags or push a modal layer before the first move.
    struct Case {
        const char* what;
        int pointerX, pointerY;
        std::vector<Step> moves;
        std::function<void(const Named&, Plix::WidgetManager&)> setup = nullptr;
    };
    // The tree is the one play builds: "row" spans y 100 to 140 and holds a, b, the hidden piece
    // and framed. "tail" lies outside "panel". "cover" and "glass" sit above the others, and glass
    // has alpha.
    const Case cases[] = {
        {"a piece slides under the pointer and on past it",
         45, 110,
         {{"a", 10, 0}, {"b", 60, 0}, {"a", 40, 0}, {"hidden", 40, 0}, {"b", 90, 0}, {"a", 100, 0}, {"a", 41, 0}}},
        {"a parent's move carries a child lying outside it under the pointer and away",
         105, 105,
         {{"a", 200, 0}, {"panel", 205, 205}, {"b", 0, 0}, {"panel", 250, 250}, {"panel", 205, 205}}},
        {"only the inner rectangle counts",
         152, 112,
         {{"framed", 140, 0}, {"framed", 148, 8}, {"framed", 160, 0}, {"a", 150, 0}}},
        {"moves far from the pointer",
         280, 20,
         {{"a", 100, 0}, {"b", 130, 0}, {"panel", 0, 200}, {"framed", 0, 0}}},
        {"a widget at the top moves twice far from the pointer, the first time onto the row",
         280, 20,
         {{"panel", 100, 110}, {"panel", 250, 250}}},
        {"the row moves between its pieces' moves, away from the pointer, then under it",
         45, 210,
         {{"a", 10, 0}, {"row", 0, 150}, {"b", 35, 60}, {"a", 40, 55}, {"row", 0, 100}, {"b", 35, 110}}},
        {"pieces slide under the pointer a little at a time, one over the other, and on",
         45, 110,
         {{"a", 30, 0}, {"a", 35, 0}, {"a", 40, 0}, {"b", 35, 0}, {"a", 45, 0}, {"b", 60, 0}, {"a", 50, 0},
          {"a", 70, 0}, {"b", 44, 2}, {"b", 46, -12}, {"b", 46, -8}}},
        {"a piece that refuses the point, a disabled one and a mouse-invisible one slide under it",
         45, 110,
         {{"b", 90, 0}, {"a", 40, 0}, {"a", 42, 0}, {"b", 40, 0}, {"b", 41, 0}, {"a", 44, 0}, {"b", 90, 0},
          {"a", 43, 0}, {"a", 0, 0}, {"framed", 36, -3}, {"framed", 37, -3}},
         [](const Named& named, Plix::WidgetManager&) {
             named("a")->accepts = false;
             named("b")->disabled = true;
             named("framed")->mouseVisible = false;
         }},
        {"pieces behind a modal base among them and the base itself",
         45, 110,
         {{"b", 90, 0}, {"a", 40, 0}, {"a", 42, 0}, {"b", 40, 0}, {"b", 41, 0}, {"b", 90, 0}, {"a", 43, 0},
          {"framed", 36, -3}},
         [](const Named& named, Plix::WidgetManager& root) { root.PushModal(named("b")); }},
        {"a piece slides under the pointer in a row whose rectangle holds it not",
         45, 160,
         {{"a", 40, 50}, {"a", 42, 52}, {"b", 40, 55}, {"a", 44, 80}, {"b", 40, 45}}},
        {"pieces slide along their rows past the pointer's column, the pointer below them in the row",
         45, 125,
         {{"a", 30, 0}, {"a", 40, 0}, {"a", 50, 0}, {"b", 35, 0}, {"b", 60, 0}, {"hidden", 40, 0}}},
        {"a framed piece slides under the pointer lying in its frame's rows, then in its inner rows",
         112, 102,
         {{"framed", 105, 0}, {"framed", 110, 0}, {"framed", 90, 0}, {"framed", 91, -8}, {"framed", 95, -8},
          {"framed", 100, -8}, {"framed", 107, -8}, {"framed", 113, -8}, {"framed", 125, -8}, {"framed", 93, -8}}},
        {"pieces slide onto the pointer, near their bottom edge, from either side and jump over it",
         45, 118,
         {{"a", 26, 0}, {"a", 30, 0}, {"a", 46, 0}, {"a", 60, 0}, {"b", 25, 0}, {"b", 26, 0}, {"b", 70, 0},
          {"b", 20, 0}}},
    };
    // The lambda captures nothing, so every run builds a fresh host, manager and tree. The batched
    // and unbatched runs therefore start from the same state.
    const auto play = [](const Case& c, bool batched) {
        Log heard;
        FakeHost host;
        Plix::WidgetManager root(&host);
        root.SetMouseRemap(Rect(0, 0, 300, 300), Rect(0, 0, 300, 300));
        std::vector<std::unique_ptr<RecordingWidget>> widgets;
        // add returns the new widget so calls can be nested, as when "panel" is built as the
        // parent argument of "tail".
        const auto add = [&](const char* name, int x, int y, int w, int h, Plix::WidgetContainer* parent) {
            widgets.push_back(std::make_unique<RecordingWidget>(heard, name, x, y, w, h));
            parent->AddChild(widgets.back().get());
            return widgets.back().get();
        };
        add("back", 0, 0, 300, 300, &root);
        RecordingWidget* row = add("row", 0, 100, 300, 40, &root);
        add("a", 0, 0, 20, 20, row);
        add("b", 30, 0, 20, 20, row);
        add("hidden", 60, 0, 20, 20, row)->SetVisible(false);
        add("framed", 100, 0, 20, 20, row)->insets = {5, 5, 5, 5};
        // tail sits at -100,-100 inside panel at 200,200, which is 100,100 on screen and outside
        // panel's 20 by 20 rectangle. Moving panel carries it.
        add("tail", -100, -100, 10, 10, add("panel", 200, 200, 20, 20, &root));
        add("cover", 250, 90, 40, 20, &root);
        add("glass", 0, 130, 30, 30, &root)->hasAlpha = true;
        if (c.setup) {
            c.setup(
                [&](const std::string& name) {
                    for (const auto& widget : widgets) {
                        if (widget->Name() == name) {
                            return widget.get();
                        }
                    }
                    return static_cast<RecordingWidget*>(nullptr);
                },
                root);
        }
        // The first move sets the hover, and its events are cleared, so only what the steps cause
        // is compared.
        root.HandleMouseMove(c.pointerX, c.pointerY);
        heard.clear();
        // As after a draw: what each move marks for the next one is heard as well.
        root.dirty = false;
        for (const auto& widget : widgets) {
            widget->dirty = false;
        }
        // Lists the widgets marked dirty since the last reset. Marks are part of the log, so a
        // batch must mark exactly what the unbatched moves mark.
        const auto marked = [&] {
            std::string names = root.dirty ? "marked root" : "marked";
            for (const auto& widget : widgets) {
                names += widget->dirty ? " " + widget->Name() : "";
            }
            return names;
        };
        {
            // std::optional lets one code path serve both runs. The batch ends at the block's
            // close, so anything heard as it ends is still in the copied result.
            std::optional<Plix::WidgetManager::MoveBatch> batch;
            if (batched) {
                batch.emplace(&root);
            }
            for (const Step& step : c.moves) {
                for (const auto& widget : widgets) {
                    if (widget->Name() == step.widget) {
                        widget->Move(step.x, step.y);
                    }
                }
                // overWidget is logged before the test's own GetWidgetAt call, so the log shows
                // the manager's hover after each move.
                const auto* over = static_cast<const RecordingWidget*>(root.overWidget);
                heard.push_back("over " + (over ? over->Name() : std::string("none")));
                int lx = -1;
                int ly = -1;
                const auto* hit = static_cast<const RecordingWidget*>(
                    root.GetWidgetAt(c.pointerX, c.pointerY, &lx, &ly));
                heard.push_back("hit " + (hit ? hit->Name() : std::string("none")) + " " + std::to_string(lx) + "," +
                                std::to_string(ly));
                heard.push_back(marked());
            }
        }
        const Log result = heard;
        // The modal case pushes a level on b, which is popped so that RemoveAllChildren runs with
        // no level left.
        if (!root.modalStack.empty()) {
            root.PopModal(root.modalStack.back().widget);
        }
        root.RemoveAllChildren(false, true);
        return result;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c, true), play(c, false)) << c.what;
    }
}

// The widget under the pointer, once looked for, is kept while nothing that decides it changes; every such change,
// through a setter or written straight into the widget's fields, has the next recheck look again.
TEST_F(WidgetManagerInput, TheWidgetUnderThePointerIsKeptUntilWhatDecidesItChanges) {
    // The tree puts "inner" at 110 to 120 on screen, inside "panel", with the pointer at 115,115.
    struct Tree {
        RecordingWidget *back, *panel, *inner, *side;
    };
    const struct {
        const char* what;
        std::function<void(Tree&)> change;
    } cases[] = {
        {"nothing", [](Tree&) {}},
        {"moved away", [](Tree& t) { t.inner->Move(30, 30); }},
        {"resized", [](Tree& t) { t.inner->Resize(10, 10, 2, 2); }},
        {"its parent moved", [](Tree& t) { t.panel->x = 0; }},
        {"hidden by its field", [](Tree& t) { t.inner->visible = false; }},
        {"disabled by its field", [](Tree& t) { t.inner->disabled = true; }},
        {"mouse-invisible", [](Tree& t) { t.inner->mouseVisible = false; }},
        {"shrunk by its field", [](Tree& t) { t.inner->width = 1; }},
        {"inset by its field", [](Tree& t) { t.inner->insets.left = 6; }},
        {"its parent's flags without the mouse", [](Tree& t) { t.panel->flagsMod.remove = Plix::WidgetFlagMouse; }},
        {"a sibling brought in front", [](Tree& t) {
             t.side->Move(100, 100);
             t.side->parent->BringChildToFront(t.side);
         }},
        {"the panel sent to the back", [](Tree& t) { t.back->parent->BringChildToFront(t.back); }},
        {"a modal layer", [](Tree& t) { t.side->manager->PushModal(t.side); }},
        {"the application's focus lost, taking the mouse flag",
         [](Tree& t) {
             t.side->manager->lostFocusFlagsMod.remove = Plix::WidgetFlagMouse;
             t.side->manager->HandleAppFocusLost();
         }},
    };
    // Each case rebuilds the tree, sets the hover on "inner" and zeroes every asked counter before
    // applying its change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t{};
        t.back = Add("back", 0, 0, 300, 300);
        t.panel = Add("panel", 100, 100, 50, 50);
        t.inner = Add("inner", 10, 10, 10, 10, t.panel);
        t.side = Add("side", 250, 0, 40, 40);
        manager.HandleMouseMove(115, 115);
        ASSERT_EQ(manager.overWidget, t.inner);
        for (auto& w : owned) {
            w->asked = 0;
        }
        c.change(t);
        manager.RecheckMouseOver();
        int kx = 0, ky = 0;
        Plix::Widget* kept = manager.GetWidgetAt(115, 115, &kx, &ky);
        // With no change, none of the four widgets is asked anything during the recheck or the
        // query. A batch that moves "side" only within the far corner is not asked either.
        if (std::string(c.what) == "nothing") {
            EXPECT_EQ(t.back->asked + t.panel->asked + t.inner->asked + t.side->asked, 0)
                << "the look and the walk before it both hold";
            // A batch moving a widget far from the pointer starts from the kept look: no walk at all.
            t.inner->asked = 0;
            {
                Plix::WidgetManager::MoveBatch batch(&manager);
                t.side->Move(260, 0);
            }
            EXPECT_EQ(t.back->asked + t.panel->asked + t.inner->asked + t.side->asked, 0);
            EXPECT_EQ(manager.overWidget, t.inner);
        }
        // The same question once more after a change that makes it walk.
        Plix::HitChanges::Note();
        // HitChanges::Note makes the next query walk the tree again. The walked result and its
        // local point must match both the kept answer and the manager's hover.
        int found = 0, fy = 0;
        Plix::Widget* walked = manager.GetWidgetAt(115, 115, &found, &fy);
        EXPECT_EQ(manager.overWidget, walked);
        EXPECT_EQ(kept, walked);
        EXPECT_EQ(std::make_pair(kx, ky), std::make_pair(found, fy));
        // The cleanup runs for every case, including those that pushed no level. PopModal on a
        // widget with no top level does nothing, as the modal test shows.
        manager.PopModal(t.side);
        manager.HandleAppFocusGained();
        manager.lostFocusFlagsMod = {};
        manager.RemoveAllChildren(false, true);
        owned.clear();
    }
}

TEST_F(WidgetManagerInput, ModalLayersCutOffAndRestore) {
    auto* field = Add("field", 0, 0, 50, 50);
    auto* dialog = Add("dialog", 100, 0, 50, 50);
    auto* upper = Add("upper", 200, 0, 50, 50);
    field->wantsFocus = true;
    dialog->wantsFocus = true;
    manager.HandleMouseDown(10, 10, 1);
    log.clear();
    // Opening the level ends the press on "field": it hears Leave, Release and ButtonUp and loses
    // the focus, no button stays held, and only the dialog can be hit.
    manager.PushModal(dialog);
    EXPECT_EQ(log, (Log{"field:Leave", "field:Release 10,10", "field:ButtonUp 10,10 b0 n1", "field:FocusLost"}));
    EXPECT_EQ(manager.downButtons, 0u);
    EXPECT_EQ(Hit(10, 10), "none");
    EXPECT_EQ(Hit(110, 10), "dialog 10,10");

    // Only the top level is popped. Asking for any other widget leaves the stack at one level.
    manager.PopModal(field);  // not on top: nothing
    EXPECT_EQ(manager.modalStack.size(), 1u);
    manager.PopModal(dialog);
    EXPECT_EQ(manager.focusWidget, field) << "the focus goes back to the widget that had it";
    EXPECT_EQ(Hit(10, 10), "field 10,10");

    // Another widget taking the focus meanwhile keeps it.
    manager.PushModal(dialog);
    // A click on the dialog gives it the focus while its level is open, and that focus is kept
    // when the level goes.
    manager.HandleMouseDown(110, 10, 1);
    manager.HandleMouseUp(110, 10, 1);
    manager.PopModal(dialog);
    EXPECT_EQ(manager.focusWidget, dialog);

    // Two levels with the lower dialog removed meanwhile: popping the upper pops both.
    manager.SetFocus(field);
    // The lower level's dialog is removed while the upper level is open. Popping the upper level
    // clears both, and the focus saved when the first level opened returns.
    manager.PushModal(dialog);
    manager.PushModal(upper);
    manager.RemoveChild(dialog);
    manager.PopModal(upper);
    EXPECT_TRUE(manager.modalStack.empty());
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_EQ(manager.focusWidget, field);

    // A level removed from beneath another: the upper one restores what lay below both when it goes.
    manager.AddChild(dialog);
    // Removing the lower level keeps the upper one working. Once the upper one is removed, "field"
    // can be hit again.
    manager.PushModal(dialog);
    manager.PushModal(upper);
    manager.RemoveModal(field);  // has no level: nothing
    manager.RemoveModal(dialog);
    ASSERT_EQ(manager.modalStack.size(), 1u);
    EXPECT_EQ(Hit(210, 10), "upper 10,10");
    EXPECT_EQ(Hit(10, 10), "none");
    manager.RemoveModal(upper);
    EXPECT_TRUE(manager.modalStack.empty());
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_EQ(Hit(10, 10), "field 10,10");

    // A dialog that takes the focus as it opens, before its level is pushed, keeps it: nothing is behind itself.
    manager.SetFocus(dialog);
    // The dialog already holds the focus as its level opens, and it keeps it afterwards.
    manager.PushModal(dialog);
    EXPECT_EQ(manager.focusWidget, dialog);
    manager.PopModal(dialog);
}

TEST_F(WidgetManagerInput, KeysCharactersAndWheelGoToTheFocusWidget) {
    auto* field = Add("field", 0, 0, 50, 50);
    manager.HandleMouseWheel(2);
    manager.HandleKeyDown(65);
    manager.HandleChar(u'a');
    EXPECT_TRUE(log.empty()) << "no focus widget: dropped";
    // Key 65 was pressed before any widget had the focus, yet it still counts as held, so the
    // focus widget later hears its KeyUp.
    manager.SetFocus(field);
    manager.HandleMouseWheel(-1);
    manager.HandleKeyDown(300);  // forwarded, not recorded
    manager.HandleKeyDown(-4);
    manager.HandleChar(u'b');
    manager.HandleKeyDown(17);
    manager.HandleKeyDown(9);
    manager.HandleChar(9);    // Ctrl+TAB without a target: dropped
    manager.HandleKeyUp(9);   // and its key-up is not forwarded
    manager.HandleKeyDown(16);
    log.clear();
    // Losing the application's focus sends KeyUp for each key still held, from the highest code
    // down to 16, 17 and 65, then FocusLost. Key 9 has already been released, and codes 300 and -4
    // get no KeyUp.
    manager.HandleAppFocusLost();
    EXPECT_EQ(log, (Log{"field:KeyUp 16", "field:KeyUp 17", "field:KeyUp 65", "field:FocusLost"}));
    manager.HandleAppFocusLost();
    manager.HandleAppFocusGained();
    EXPECT_EQ(log.back(), "field:FocusGained");
    for (uint8_t held : manager.keyDown) {
        EXPECT_EQ(held, 0);
    }

    // With Ctrl (17) held, the tab character goes to ctrlTabTarget and not to the focus widget.
    // Removing the target clears ctrlTabTarget.
    RecordingWidget target(log, "target");
    manager.AddChild(&target);
    manager.ctrlTabTarget = &target;
    manager.HandleKeyDown(17);
    log.clear();
    manager.HandleChar(9);
    EXPECT_EQ(log, (Log{"target:Char 9"}));
    manager.RemoveChild(&target);
    EXPECT_EQ(manager.ctrlTabTarget, nullptr);
}

TEST_F(WidgetManagerInput, RemapScalesAndLeavesPointsAloneWithoutASource) {
    // A point on the 800 by 600 source scales to the 1024 by 768 target: 400 * 1024 / 800 = 512
    // and 300 * 768 / 600 = 384.
    manager.SetMouseRemap(Rect(0, 0, 1024, 768), Rect(0, 0, 800, 600));
    int px = 400, py = 300;
    manager.RemapMouse(px, py);
    EXPECT_EQ(px, 512);
    EXPECT_EQ(py, 384);
    // With an empty source, the width and height become 100 plus twice the offsets: 10 + 100 + 10
    // = 120 and 20 + 100 + 20 = 140. Points are left as they are.
    manager.SetMouseRemap(Rect(10, 20, 100, 100), Rect());
    EXPECT_EQ(manager.width, 120);
    EXPECT_EQ(manager.height, 140);
    px = 7, py = 9;
    manager.RemapMouse(px, py);
    EXPECT_EQ(px, 7);
    EXPECT_EQ(py, 9);
}

// Hovering "link" sets cursor 1 and leaving it sets cursor 0. The mouse leaving the window resets
// the cursor too and clears mouseInWindow.
TEST_F(WidgetManagerInput, HandCursorFollowsHover) {
    auto* link = Add("link", 0, 0, 10, 10);
    link->handCursor = true;
    manager.HandleMouseMove(5, 5);
    manager.HandleMouseMove(50, 50);
    manager.HandleMouseMove(5, 5);
    manager.HandleMouseExit(5, 5);
    EXPECT_EQ(host.log, (Log{"cursor 1", "cursor 0", "cursor 1", "cursor 0"}));
    EXPECT_FALSE(manager.mouseInWindow);
}

// The remap's offset of 10,20 makes everything draw shifted by -10,-20. DrawScreen returns true
// only in the runs where a widget was drawn.
TEST_F(WidgetManagerInput, DrawScreenDrawsOnlyDirtyVisibleTopLevelWidgets) {
    RecordingImage screen(300, 300);
    manager.drawImage = &screen;
    manager.SetMouseRemap(Rect(10, 20, 280, 260), Rect(0, 0, 280, 260));
    auto* a = Add("a", 0, 0, 50, 50);
    auto* b = Add("b", 100, 0, 50, 50);
    auto* hidden = Add("hidden", 200, 0, 50, 50);
    hidden->SetVisible(false);
    a->dirty = b->dirty = hidden->dirty = false;
    host.log.clear();
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_EQ(host.log, (Log{"lock", "unlock"})) << "no overlay when nothing is dirty";
    // Even a hidden widget's dirty mark makes the overlay draw, although the widget itself is not
    // drawn.
    hidden->dirty = true;
    host.log.clear();
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_EQ(host.log, (Log{"lock", "overlay at -10,-20", "unlock"})) << "a dirty mark, even hidden, redraws the overlay";

    // b at 100,0 draws at 90,-20. Its clip keeps the 30 rows that fall on screen, 50 - 20, and b's
    // mark is cleared while the hidden widget keeps its own.
    b->MarkDirty();
    log.clear();
    host.log.clear();
    host.accelerated = true;
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(log, (Log{"b:Draw at 90,-20 clip 90,0,50,30 linear"}));
    EXPECT_EQ(host.log, (Log{"lock", "overlay at -10,-20", "unlock"}));
    EXPECT_FALSE(b->dirty);
    EXPECT_TRUE(hidden->dirty) << "an invisible widget keeps its mark";

    // Deferred overlays queued while drawing are drawn at the end of the frame.
    b->onDraw = [&](Plix::Graphics&) { manager.deferredOverlays.push_back({a, 0}); };
    // The overlay queued from inside b's draw is drawn at the end of the frame and the queue is
    // emptied. When the lock fails, no unlock is logged, and currentGraphics is null afterwards.
    b->MarkDirty();
    host.lockSucceeds = false;
    host.log.clear();
    log.clear();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(host.log, (Log{"lock", "overlay at -10,-20"})) << "a failed lock is not unlocked";
    EXPECT_EQ(manager.currentGraphics, nullptr);
    EXPECT_EQ(log.back(), "a:DrawOverlay at -10,-20");
    EXPECT_TRUE(manager.deferredOverlays.empty());
}

}  // namespace
