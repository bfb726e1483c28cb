/*
 * Exercises Plix::Dialog: where its buttons go for each mode, the height it asks for, what it
 * draws, which label colours its buttons take, and how it behaves once added to a WidgetManager.
 * The last group covers z-order, reporting to a listener, dragging and WaitForResult.
 * RecordingDialogListener turns each button press and release into a line of text and can run a
 * hook from inside a release. LoopHost plays the application's main loop from a script of steps
 * and records every kill request. The DialogInManager fixture connects a 1024 by 768 manager to
 * these two objects, and its Show and Click helpers open a dialog and press its buttons.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/dialog.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/dialog_listener.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FakeHost;
using widget_test::FixedFont;
using widget_test::Log;
using widget_test::R;
using widget_test::RecordingImage;
using widget_test::RecordingWidget;

using Plix::Dialog;

// Each callback appends "Press" or "Release" with the dialog id and button id, so a click on a
// dialog built by MakeDialog logs, for example, "Press 7 1001".
class RecordingDialogListener : public Plix::DialogListener {
public:
    void OnDialogButtonPress(int dialogId, int buttonId) override {
        log.push_back("Press " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void OnDialogButtonRelease(int dialogId, int buttonId) override {
        log.push_back("Release " + std::to_string(dialogId) + " " + std::to_string(buttonId));
        // onRelease is empty unless a test sets it, and a test sets it to act from inside the
        // release, as the WaitForResult case that removes the dialog from its own listener does.
        if (onRelease) {
            onRelease();
        }
    }
    Log log;
    std::function<void()> onRelease;
};

// Runs a script of steps as the application's main loop; the loop stops when the script runs out.
class LoopHost : public FakeHost {
public:
    // The bool pointer is ignored. Each call runs the next scripted step and returns true, and
    // once every step has run it returns false, so an empty script makes the very first call fail.
    // The "the loop stops" case of WaitForResult relies on this.
    bool StepApp(bool*) override {
        if (steps >= script.size()) {
            return false;
        }
        // steps is incremented before the step runs, so it counts steps started, and the
        // WaitForResult test compares that count with the number it expects.
        script[steps++]();
        return true;
    }
    // Only records the id and reports success. The WaitForResult cases check the recorded ids to
    // see whether the wait asked for the dialog to be killed.
    bool KillDialogById(int id) override {
        kills.push_back(id);
        return true;
    }
    std::vector<std::function<void()>> script;
    size_t steps = 0;
    std::vector<int> kills;
};

// Every dialog built here has id 7 and, by default, the texts H, abc and F. The layout tests and
// the listener logs rely on both.
std::unique_ptr<Dialog> MakeDialog(int mode, const std::u16string& header = u"H", const std::u16string& lines = u"abc",
                                   const std::u16string& footer = u"F") {
    auto dialog = std::make_unique<Dialog>(nullptr, nullptr, 7, true, header, lines, footer, mode);
    FixedFont font;
    dialog->SetHeaderFont(&font);
    dialog->SetLinesFont(&font);
    return dialog;
}

// Formats a widget's rectangle through R as "x,y,w,h", or "none" for a null pointer, so a mode
// without a button compares as plain text.
std::string Place(const Plix::Widget* w) { return w ? R(w->GetRect()) : "none"; }

TEST(DialogLayout, ButtonsFollowTheModeAndTheInsets) {
    struct Case {
        int mode;
        int sideMargin;
        const char* yes;
        const char* no;
    };
    // 512 wide at (256, 153), 200 high: buttons at y = 153 + 200 - 24 - 24 = 305.
    const Case cases[] = {
        {Dialog::ModeYesNo, 0, "280,305,228,24", "516,305,228,24"},  // (512 - 48 - 8) / 2 = 228
        {Dialog::ModeOkCancel, 10, "290,305,218,24", "516,305,218,24"},
        {Dialog::ModeFooterButton, 10, "280,305,464,24", "none"},  // one button: no side margin
        {0, 0, "none", "none"},
        {4, 0, "none", "none"},
    };
    // Each case gets a fresh dialog. The side margin is set before Resize so the layout done there
    // uses it. For OK/Cancel with a margin of 10, the yes button starts at 280 + 10 = 290 and is
    // 228 - 10 = 218 wide, while the no button keeps its x of 516 and shrinks to 218, so the
    // margin comes off each button's outer side.
    for (const Case& c : cases) {
        auto dialog = MakeDialog(c.mode);
        dialog->buttonSideMargin = c.sideMargin;
        dialog->Resize(256, 153, 512, 200);
        EXPECT_EQ(Place(dialog->yesButton.get()), c.yes) << c.mode;
        EXPECT_EQ(Place(dialog->noButton.get()), c.no) << c.mode;
    }
    // The two-button modes have fixed labels, while the footer-button mode puts the footer text
    // "F" on its single button.
    auto dialog = MakeDialog(Dialog::ModeYesNo);
    EXPECT_EQ(dialog->yesButton->label, u"YES");
    EXPECT_EQ(dialog->noButton->label, u"NO");
    dialog = MakeDialog(Dialog::ModeOkCancel);
    EXPECT_EQ(dialog->yesButton->label, u"OK");
    EXPECT_EQ(dialog->noButton->label, u"CANCEL");
    dialog = MakeDialog(Dialog::ModeFooterButton);
    EXPECT_EQ(dialog->yesButton->label, u"F");
}

// Fonts 10 high, ascent 8, no padding, line spacing 10. Insets 24 + 24; header 10; gap 10 + one line 10;
// footer 8 + 10; buttons 8 + 24 + 8.
TEST(DialogLayout, PreferredHeightCountsWhatIsShown) {
    struct Case {
        int mode;
        std::u16string header, lines, footer;
        int height;
    };
    const Case cases[] = {
        {0, u"H", u"abc", u"F", 48 + 10 + 20 + 18},
        {Dialog::ModeFooterButton, u"H", u"abc", u"F", 48 + 10 + 20 + 40},  // the footer is the button's
        {Dialog::ModeYesNo, u"H", u"abc", u"F", 48 + 10 + 20 + 18 + 40},
        {0, u"", u"", u"", 48},
        {Dialog::ModeYesNo, u"", u"", u"", 48 + 32},  // nothing above the buttons: no gap
        {0, u"", u"abc", u"", 48 + 10},
    };
    // On failure the message names the mode and the length of the line text, because several cases
    // share a mode.
    for (const Case& c : cases) {
        auto dialog = MakeDialog(c.mode, c.header, c.lines, c.footer);
        EXPECT_EQ(dialog->GetPreferredHeight(512), c.height) << c.mode << " lines " << c.lines.size();
    }
    // Two lines when the text wraps within 512 - 48 - 4 = 460 pixels (47 characters of 10 pixels).
    auto wrapped = MakeDialog(0, u"", std::u16string(30, u'a') + u" " + std::u16string(30, u'b'), u"");
    // The 61 characters come to 610 pixels, more than the 460 available, so the text breaks at the
    // space into two lines of 30 characters. That adds 20 pixels, and with no header there is no
    // gap.
    EXPECT_EQ(wrapped->GetPreferredHeight(512), 48 + 20);
}

TEST(DialogLook, PlainBoxAndTexts) {
    for (int mode : {0, Dialog::ModeFooterButton}) {
        Log text;
        FixedFont font(&text);
        Dialog dialog(nullptr, nullptr, 7, false, u"Head", u"Some lines", u"Foot", mode);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        dialog.Resize(0, 0, 300, 200);
        RecordingImage image(300, 200);
        Plix::Graphics g(&image);
        dialog.Draw(g);
        // The box is outlined 12 pixels inside the widget and filled opaque inside the outline.
        // Two strips at alpha 128 run along its right and bottom edges.
        EXPECT_EQ(image.calls, (Log{"DrawRect 12,12,275,175", "FillRect 13,13,274,174 a255 m0",
                                    "FillRect 288,24,12,164 a128 m0", "FillRect 24,188,276,12 a128 m0"}));
        // Header baseline 24 + 8; lines 10 below the header's last row, centred in 300 - 48 - 4 from x = 26;
        // footer one line spacing and 8 below the lines.
        Log expected = {"text 'Head' at 130,32 rgb 255,255,255", "text 'Some lines' at 100,52 rgb 255,255,0"};
        // The footer is drawn as text only outside the footer-button mode, where the button
        // carries it. 'Head' and 'Foot' are 40 pixels wide, so they are centred at (300 - 40) / 2
        // = 130.
        if (mode != Dialog::ModeFooterButton) {
            expected.push_back("text 'Foot' at 130,72 rgb 255,255,255");
        }
        EXPECT_EQ(text, expected) << mode;
    }
}

// The dialog built first has no button image and the second has one. The checks on the second
// therefore show that building the first changed nothing shared. The plain buttons are 24 high,
// and the image buttons take the image's 30.
TEST(DialogLook, ButtonLabelColoursAreEachDialogsOwn) {
    RecordingImage buttonImage(30, 30, "button");
    Dialog plain(nullptr, nullptr, 1, false, u"", u"", u"", Dialog::ModeYesNo);
    Dialog withImage(nullptr, &buttonImage, 2, false, u"", u"", u"", Dialog::ModeYesNo);
    for (int k : {0, 1}) {
        EXPECT_EQ(plain.yesButton->GetColor(k), Color::Black) << "plain grey buttons get black labels";
        EXPECT_EQ(plain.noButton->GetColor(k), Color::Black);
        EXPECT_EQ(withImage.yesButton->GetColor(k), Color::White) << "an earlier dialog must not bleed into this";
        EXPECT_EQ(withImage.noButton->GetColor(k), Color::White);
    }
    EXPECT_EQ(plain.buttonHeight, 24);
    EXPECT_EQ(withImage.buttonHeight, 30);

    // Dialog colours 3 and 4 become the buttons' label colours 0 and 1. Setting dialog colour 5
    // leaves the buttons' colour 5 at its default of 212, 212, 212.
    withImage.SetColor(3, Color(255, 0, 0));
    withImage.SetColor(4, Color(0, 255, 0));
    withImage.SetColor(5, Color(0, 0, 255));
    for (Plix::DialogButton* b : {withImage.yesButton.get(), withImage.noButton.get()}) {
        EXPECT_EQ(b->GetColor(0), Color(255, 0, 0));
        EXPECT_EQ(b->GetColor(1), Color(0, 255, 0));
        EXPECT_EQ(b->GetColor(5), Color(212, 212, 212)) << "only the label colours are passed on";
    }
}

class DialogInManager : public ::testing::Test {
public:  // the steps of a wait reach the fixture through a reference
    // The remap is the identity, so the coordinates the tests send are screen coordinates. host is
    // declared before manager, so it is built first and destroyed last.
    DialogInManager() : manager(&host) {
        manager.width = 1024;
        manager.height = 768;
        manager.SetMouseRemap(Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768));
    }
    // Empties the manager before the members are destroyed, so no dialog left in it outlives the
    // fixture's own objects.
    ~DialogInManager() override { manager.RemoveAllChildren(false, true); }

    // The dialog reports to the fixture's listener. The caller owns the returned dialog, and
    // deleting it while it is still in the manager also takes it and its buttons out, as the
    // z-order test shows.
    std::unique_ptr<Dialog> Show(int mode, int dx, int dy, int w, int h) {
        auto dialog = MakeDialog(mode);
        dialog->dialogListener = &listener;
        dialog->Resize(dx, dy, w, h);
        manager.AddChild(dialog.get());
        return dialog;
    }
    // Moves to the centre first so the hover is set before the press. Centre is x + width / 2 and
    // y + height / 2.
    void Click(const Plix::Widget& w) {
        const int cx = w.x + w.width / 2;
        const int cy = w.y + w.height / 2;
        manager.HandleMouseMove(cx, cy);
        manager.HandleMouseDown(cx, cy, Plix::WidgetManager::ClickLeft);
        manager.HandleMouseUp(cx, cy, Plix::WidgetManager::ClickLeft);
    }

    LoopHost host;
    Plix::WidgetManager manager;
    RecordingDialogListener listener;
};

TEST_F(DialogInManager, ButtonsStayDirectlyInFrontOfTheDialog) {
    auto dialog = Show(Dialog::ModeYesNo, 100, 100, 300, 200);
    Log log;
    RecordingWidget other(log, "other", 0, 0, 50, 50);
    manager.AddChild(&other);
    using Order = std::vector<const Plix::Widget*>;
    // Adding the dialog adds its two buttons directly after it, so a widget added later comes
    // after all three.
    EXPECT_EQ(Order(manager.children.begin(), manager.children.end()),
              (Order{dialog.get(), dialog->yesButton.get(), dialog->noButton.get(), &other}));
    // Each button in turn is placed directly in front of the dialog, so the second ends up first.
    const Order front = {&other, dialog.get(), dialog->noButton.get(), dialog->yesButton.get()};
    const Order back = {dialog.get(), dialog->noButton.get(), dialog->yesButton.get(), &other};
    manager.BringChildToFront(dialog.get());
    EXPECT_EQ(Order(manager.children.begin(), manager.children.end()), front);
    manager.SendChildToBack(dialog.get());
    EXPECT_EQ(Order(manager.children.begin(), manager.children.end()), back);

    // Removing the dialog takes the buttons out; deleting one still in the tree does as well.
    manager.RemoveChild(dialog.get());
    // The order is checked after each step, so a button left behind would show up here.
    EXPECT_EQ(Order(manager.children.begin(), manager.children.end()), Order{&other});
    manager.AddChild(dialog.get());
    dialog.reset();
    EXPECT_EQ(Order(manager.children.begin(), manager.children.end()), Order{&other});
    manager.RemoveChild(&other);
}

TEST_F(DialogInManager, ButtonsReportToTheDialogListener) {
    // The no button's id is 1001, the yes button's is 1000, and a click records its id in result.
    auto dialog = Show(Dialog::ModeYesNo, 100, 100, 300, 200);
    Click(*dialog->noButton);
    EXPECT_EQ(listener.log, (Log{"Press 7 1001", "Release 7 1001"}));
    EXPECT_EQ(dialog->result, 1001);

    listener.log.clear();
    dialog->result = Dialog::NoResult;
    // An id that belongs to neither button reaches no listener and leaves result unchanged.
    dialog->OnButtonPress(999);
    dialog->OnButtonRelease(999);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(dialog->result, Dialog::NoResult);
}

TEST_F(DialogInManager, DraggingStopsAtTheScreenEdgesAndTakesTheButtonsAlong) {
    auto dialog = Show(Dialog::ModeOkCancel, 100, 100, 300, 200);
    host.log.clear();
    // The press at 150,150 lands on the dialog's body, away from its buttons, and that starts the
    // drag and sets cursor 2.
    manager.HandleMouseMove(150, 150);
    manager.HandleMouseDown(150, 150, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(host.log, (Log{"cursor 2"}));
    EXPECT_TRUE(dialog->dragging);

    struct Step {
        int px, py;
        const char* at;
    };
    const Step steps[] = {
        {-1000, 150, "-8,100"},          // at most 8 past the left edge
        {2000, 150, "732,100"},          // 1024 - 300 + 8
        {2000, 5000, "732,576"},         // 768 - 200 + 8
        {2000, -5000, "732,-8"},
    };
    // The expected positions clamp the dialog to 8 pixels past each screen edge, for example 1024
    // - 300 + 8 = 732. The yes button must follow at x + 24 and y + 200 - 48, the inset plus the
    // button height, after every step.
    for (const Step& s : steps) {
        manager.HandleMouseMove(s.px, s.py);
        EXPECT_EQ(std::to_string(dialog->x) + "," + std::to_string(dialog->y), s.at) << s.px << "," << s.py;
        EXPECT_EQ(dialog->yesButton->x, dialog->x + 24);
        EXPECT_EQ(dialog->yesButton->y, dialog->y + 200 - 48);
    }
    // The grab point was cut to stay 8 inside the dialog: a small move now moves the dialog at once.
    EXPECT_EQ(dialog->dragAnchorY, 8);
    manager.HandleMouseUp(2000, -5000, Plix::WidgetManager::ClickLeft);
    EXPECT_FALSE(dialog->dragging);
    EXPECT_EQ(host.log.back(), "cursor 0");

    // The second press of a double click does not start a drag.
    dialog->Move(100, 100);
    // The dialog is moved back by hand and the host log is cleared, so any cursor change caused by
    // the double-click press would show.
    host.log.clear();
    manager.HandleMouseDown(150, 150, Plix::WidgetManager::ClickLeftDouble);
    manager.HandleMouseMove(300, 300);
    EXPECT_EQ(dialog->x, 100);
    EXPECT_TRUE(host.log.empty());
    manager.HandleMouseUp(300, 300, Plix::WidgetManager::ClickLeftDouble);
}

TEST_F(DialogInManager, WaitForResult) {
    struct Case {
        const char* name;
        bool autoKill;
        // What each step of the loop does to the dialog (the dialog is deleted by the last step of the
        // "deleted" case, so the steps get a pointer that stays valid until then).
        std::vector<std::function<void(DialogInManager&, std::unique_ptr<Dialog>&)>> steps;
        int result;
        size_t stepsRun;
        std::vector<int> kills;
    };
    // In the first case the second step clicks "no", giving 1001 after two steps and a kill
    // request for 7 because autoKill is on. A dialog removed by another party gives NoResult and
    // is still killed. In the last case the dialog is deleted during its own release, so the
    // expected result is 1000 and nothing is killed.
    const Case cases[] = {
        {"a button released in the second step",
         true,
         {[](DialogInManager&, std::unique_ptr<Dialog>&) {},
          [](DialogInManager& t, std::unique_ptr<Dialog>& d) { t.Click(*d->noButton); }},
         1001, 2, {7}},
        {"removed by someone else", true,
         {[](DialogInManager& t, std::unique_ptr<Dialog>& d) { t.manager.RemoveChild(d.get()); }},
         Dialog::NoResult, 1, {7}},
        {"the loop stops", false, {}, Dialog::NoResult, 1, {}},
        {"killed by its listener, deleted at the end of the step", true,
         {[](DialogInManager& t, std::unique_ptr<Dialog>& d) {
             // The hook captures t and d by reference. It runs inside the click's release and
             // removes the dialog from the manager, and then the step deletes it.
             t.listener.onRelease = [&t, &d] { t.manager.RemoveChild(d.get()); };
             t.Click(*d->yesButton);
             d.reset();
         }},
         1000, 1, {}},
    };
    for (const Case& c : cases) {
        auto dialog = Show(Dialog::ModeYesNo, 100, 100, 300, 200);
        host.script.clear();
        host.steps = 0;
        host.kills.clear();
        listener.onRelease = nullptr;
        for (const auto& step : c.steps) {
            // step refers into the cases array, which outlives the loop, and dialog is passed by
            // reference, so a step that resets it empties this very unique_ptr.
            host.script.push_back([this, &step, &dialog] { step(*this, dialog); });
        }
        // The wait is called through raw, not through dialog, because a step may reset dialog
        // while the wait runs.
        Dialog* raw = dialog.get();
        EXPECT_EQ(raw->WaitForResult(c.autoKill), c.result) << c.name;
        // std::min is needed because "the loop stops" case expects 1 step run but has an empty
        // script, so the count it checks is 0.
        EXPECT_EQ(host.steps, std::min(c.stepsRun, c.steps.size())) << c.name;
        EXPECT_EQ(host.kills, c.kills) << c.name;
        // A dialog that no step deleted is taken out of the manager before the next case shows a
        // new one.
        if (dialog) {
            manager.RemoveChild(dialog.get());
        }
    }
}

}  // namespace
