/*
 * Tests the button widget and its dialog-button subclass. It covers listener callbacks through a
 * real WidgetManager, the drawn look in each state, default-font creation through the host's font
 * factory, the over-highlight fade, and the null-listener check. Recording fakes turn each
 * listener callback, image call and text draw into log lines, so every test compares an ordered
 * log with the expected one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/draw/font_factory.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/button_widget.h"
#include "framework/widgets/dialog_button.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FakeHost;
using widget_test::FixedFont;
using widget_test::Log;
using widget_test::R;
using widget_test::RecordingImage;

// Logs every callback; OnButtonPress is left to the default forwarding of OnButtonPressCount.
class RecordingListener : public Plix::ButtonListener {
public:
    // Logging before calling the base puts each PressCount entry ahead of the Press it leads to.
    void OnButtonPressCount(intptr_t id, int count) override {
        Add("PressCount " + std::to_string(id) + " " + std::to_string(count));
        Plix::ButtonListener::OnButtonPressCount(id, count);
    }
    void OnButtonPress(intptr_t id) override { Add("Press " + std::to_string(id)); }
    void OnButtonRelease(intptr_t id) override { Add("Release " + std::to_string(id)); }
    void OnButtonHeld(intptr_t id) override { Add("Held " + std::to_string(id)); }
    void OnButtonEnter(intptr_t id) override { Add("Enter " + std::to_string(id)); }
    void OnButtonLeave(intptr_t id) override { Add("Leave " + std::to_string(id)); }
    void OnButtonHover(intptr_t id, int x, int y) override {
        Add("Hover " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    Log log;

private:
    void Add(std::string entry) { log.push_back(std::move(entry)); }
};

// Fills are logged with their colour, which the shared recording image leaves out.
class ColorImage : public RecordingImage {
public:
    using RecordingImage::RecordingImage;
    // The fill entry includes the colour's red, green and blue; the last parameter is ignored.
    void FillRect(const Rect& r, const Color& c, int) override {
        calls.push_back("FillRect " + R(r) + " rgb " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                        std::to_string(c.blue));
    }
};

class ButtonInManager : public ::testing::Test {
protected:
    // Every listener entry carries the button's id, 7. The button sits at 10,10 with size 100 x
    // 20.
    ButtonInManager() : manager(&host), button(7, &listener) {
        manager.SetMouseRemap(Rect(0, 0, 300, 300), Rect(0, 0, 300, 300));
        button.Resize(10, 10, 100, 20);
        manager.AddChild(&button);
    }
    // Detaches the button from the manager before the fixture's members are destroyed.
    ~ButtonInManager() override { manager.RemoveAllChildren(false, true); }

    FakeHost host;
    Plix::WidgetManager manager;
    RecordingListener listener;
    Plix::ButtonWidget button;
};

TEST_F(ButtonInManager, ClickCycles) {
    struct Case {
        const char* name;
        void (*act)(Plix::WidgetManager&);
        Log expected;
    };
    // Each case drives the manager and lists the listener entries in order. Hover positions are
    // relative to the button, so (20, 15) becomes 10,5.
    const Case cases[] = {
        {"press, hold for two updates, release",
         [](Plix::WidgetManager& m) {
             // Each UpdateFrame while the pressed button is under the pointer gives one Held.
             m.HandleMouseMove(20, 15);
             m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeft);
             m.UpdateFrame();
             m.UpdateFrame();
             m.HandleMouseUp(20, 15, Plix::WidgetManager::ClickLeft);
         },
         {"Enter 7", "Hover 7 10,5", "PressCount 7 1", "Press 7", "Held 7", "Held 7", "Release 7"}},
        {"press, move off, release: no click, no held while off",
         [](Plix::WidgetManager& m) {
             m.HandleMouseMove(20, 15);
             m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeft);
             // After the pointer leaves, updates give no Held, and the release gives neither
             // Release nor a click.
             m.HandleMouseMove(200, 15);
             m.UpdateFrame();
             m.HandleMouseUp(200, 15, Plix::WidgetManager::ClickLeft);
         },
         {"Enter 7", "Hover 7 10,5", "PressCount 7 1", "Press 7", "Leave 7"}},
        {"release while the application is inactive",
         [](Plix::WidgetManager& m) {
             m.HandleMouseMove(20, 15);
             m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeft);
             // With the application inactive, the release is not reported.
             m.appHasFocus = false;
             m.HandleMouseUp(20, 15, Plix::WidgetManager::ClickLeft);
         },
         {"Enter 7", "Hover 7 10,5", "PressCount 7 1", "Press 7"}},
        {"double click",
         [](Plix::WidgetManager& m) {
             // No move comes first, yet Enter and Hover still appear because the press itself puts
             // the pointer over the button.
             m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeft);
             m.HandleMouseUp(20, 15, Plix::WidgetManager::ClickLeft);
             // The double-click code gives a press count of 2.
             m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeftDouble);
         },
         {"Enter 7", "Hover 7 10,5", "PressCount 7 1", "Press 7", "Release 7", "PressCount 7 2", "Press 7"}},
        {"right press",
         [](Plix::WidgetManager& m) { m.HandleMouseDown(20, 15, Plix::WidgetManager::ClickRight); },
         {"Enter 7", "Hover 7 10,5", "PressCount 7 1", "Press 7"}},
    };
    for (const Case& c : cases) {
        listener.log.clear();
        // appHasFocus is set back each time because one case clears it.
        manager.appHasFocus = true;
        c.act(manager);
        EXPECT_EQ(listener.log, c.expected) << c.name;
        // Whatever happened, the button must not stay pressed-looking once the pointer is off or up.
        manager.HandleMouseUp(250, 250, Plix::WidgetManager::ClickLeft);
        manager.HandleMouseUp(250, 250, Plix::WidgetManager::ClickRight);
        manager.HandleMouseMove(250, 250);
        EXPECT_FALSE(button.IsPressedInside()) << c.name;
    }
}

TEST_F(ButtonInManager, LeavingWhilePressedRestoresTheRestLook) {
    manager.HandleMouseDown(20, 15, Plix::WidgetManager::ClickLeft);
    EXPECT_TRUE(button.IsPressedInside());
    button.dirty = false;
    manager.dirty = false;
    manager.HandleMouseMove(200, 15);
    EXPECT_FALSE(button.IsPressedInside());
    EXPECT_TRUE(button.dirty) << "the pressed look must be redrawn as the rest look";
}

TEST_F(ButtonInManager, HoverRedrawsOnlyWhenTheLookChanges) {
    manager.HandleMouseMove(20, 15);
    // Entering and leaving once brings the button to a rest state before the measured enter.
    manager.HandleMouseMove(200, 15);
    button.dirty = false;
    manager.HandleMouseMove(20, 15);
    EXPECT_FALSE(button.dirty) << "same label colour, no over image: nothing changes";

    // With colour 1 set, the look differs between over and not over, so each move marks the button
    // dirty.
    button.SetColor(1, Color(255, 0, 0));
    for (int point : {200, 20}) {  // leave, then enter again
        button.dirty = false;
        manager.HandleMouseMove(point, 15);
        EXPECT_TRUE(button.dirty) << point;
    }
}

// A 100 x 20 button with a two-letter label (20 pixels wide, ascent 8, height 10): centred at (40, 13).
TEST(ButtonLook, PlainLookAtRestAndPressed) {
    // The rest look has a grey fill, white top and left edges, black bottom and right edges, and a
    // dark grey inner shadow along the bottom and right.
    const Log rest = {
        "FillRect 0,0,100,20 rgb 212,212,212", "FillRect 0,0,99,1 rgb 255,255,255",
        "FillRect 0,0,1,19 rgb 255,255,255",   "FillRect 0,19,100,1 rgb 0,0,0",
        "FillRect 99,0,1,20 rgb 0,0,0",        "FillRect 1,18,98,1 rgb 132,132,132",
        "FillRect 98,1,1,18 rgb 132,132,132",  "text 'OK' at 40,13 rgb 0,0,0",
    };
    // The pressed look swaps white and black, moves the inner shadow to the top and left, and
    // draws the label one pixel right and down.
    const Log pressed = {
        "FillRect 0,0,100,20 rgb 212,212,212", "FillRect 0,0,99,1 rgb 0,0,0",
        "FillRect 0,0,1,19 rgb 0,0,0",         "FillRect 0,19,100,1 rgb 255,255,255",
        "FillRect 99,0,1,20 rgb 255,255,255",  "FillRect 1,1,97,1 rgb 132,132,132",
        "FillRect 1,1,1,17 rgb 132,132,132",   "text 'OK' at 41,14 rgb 0,0,0",
    };
    struct Case {
        bool inverted;
        bool pressedInside;
        const Log& expected;
    };
    // inverted swaps the two looks, so an inverted button shows the pressed look at rest and the
    // rest look when pressed.
    const Case cases[] = {{false, false, rest}, {false, true, pressed}, {true, false, pressed}, {true, true, rest}};
    for (const Case& c : cases) {
        RecordingListener listener;
        Plix::ButtonWidget button(1, &listener);
        Log log;
        FixedFont font(&log);
        button.SetFont(&font);
        button.label = u"OK";
        button.Resize(0, 0, 100, 20);
        button.inverted = c.inverted;
        // Setting the fields directly gives the pressed state without any mouse events.
        button.isDown = c.pressedInside;
        button.isOver = c.pressedInside;
        ColorImage image(100, 20);
        Plix::Graphics g(&image);
        button.Draw(g);
        // Text is logged by the font: append it after the fills.
        Log all = image.calls;
        all.insert(all.end(), log.begin(), log.end());
        EXPECT_EQ(all, c.expected) << "inverted " << c.inverted << " pressed " << c.pressedInside;
    }
}

// A font factory that counts what it makes, each font logging its text.
class CountingFonts : public Plix::FontFactory {
public:
    // Records face, size and character set for each request, and returns a FixedFont that logs
    // into text.
    std::unique_ptr<Plix::Font> MakeSysFont(const std::string& face, int size, int charSet, bool, bool,
                                            bool) override {
        made.push_back(face + " " + std::to_string(size) + " " + std::to_string(charSet));
        return std::make_unique<FixedFont>(&text);
    }
    Log made;
    Log text;
};

class FontHost : public FakeHost {
public:
    // Returns whatever factory the test sets, which is null at first.
    Plix::FontFactory* GetFontFactory() override { return factory; }
    Plix::FontFactory* factory = nullptr;
};

TEST(ButtonLook, DefaultFontIsMadeOnceAndDroppedForAnotherFont) {
    CountingFonts fonts;
    FontHost host;
    Plix::WidgetManager manager(&host);
    RecordingListener listener;
    Plix::ButtonWidget button(1, &listener);
    Plix::DialogButton dialogButton(nullptr, 2, &listener);
    RecordingImage component(30, 30, "component");
    Plix::DialogButton imageButton(&component, 3, &listener);
    for (Plix::ButtonWidget* b : {&button, static_cast<Plix::ButtonWidget*>(&dialogButton),
                                  static_cast<Plix::ButtonWidget*>(&imageButton)}) {
        b->Resize(0, 0, 100, 24);
        manager.AddChild(b);
    }

    RecordingImage image(100, 24);
    Plix::Graphics g(&image);
    // Drawn before any factory exists.
    button.Draw(g);
    EXPECT_TRUE(fonts.made.empty()) << "no factory: no font and no label, but no failure either";
    EXPECT_EQ(button.font, nullptr);

    host.factory = &fonts;
    button.Draw(g);
    EXPECT_TRUE(fonts.made.empty()) << "no label: no font is needed";
    button.label = u"Go";
    dialogButton.label = u"Go";
    imageButton.label = u"Go";
    // Each button is drawn twice, but its font is made only on the first draw: three fonts serve
    // six text draws.
    for (int k = 0; k < 2; ++k) {
        button.Draw(g);
        dialogButton.Draw(g);
        imageButton.Draw(g);
    }
    // The image-less dialog button looks, and picks its font, like a push button.
    EXPECT_EQ(fonts.made, (Log{"Arial Unicode MS 10 0", "Arial Unicode MS 10 0", "Arial Unicode MS 12 1"}));
    EXPECT_EQ(fonts.text.size(), 6u);

    // A font set from outside replaces the default, which is freed; the outside font stays the caller's
    // (the sanitizer tree sees a wrong delete of either).
    FixedFont outside;
    button.SetFont(&outside);
    button.Draw(g);
    EXPECT_EQ(button.font, &outside);
    // Setting a font does not make another one.
    EXPECT_EQ(fonts.made.size(), 3u);
    // The stack-owned buttons are detached before they go out of scope.
    manager.RemoveAllChildren(false, false);
}

// The component image is 30 x 30: a box of nine 10 x 10 parts. Label "OK" (20 wide, ascent 8) on a 100 x 24
// button: x = (100 - 20) / 2 = 40, y = (24 - 8 / 6 - 0 - 1 + 8) / 2 = 15.
TEST(ButtonLook, DialogButtonShiftsBoxAndLabelWhenPressed) {
    RecordingListener listener;
    RecordingImage component(30, 30, "component");
    Plix::DialogButton button(&component, 1000, &listener);
    // A dialog button uses the hand cursor from construction.
    EXPECT_TRUE(button.handCursor);
    Log text;
    FixedFont font(&text);
    button.SetFont(&font);
    button.label = u"OK";
    button.Resize(0, 0, 100, 24);
    RecordingImage image(100, 24);
    Plix::Graphics g(&image);

    button.Draw(g);
    button.isDown = button.isOver = true;
    button.Draw(g);
    // The first image call draws the component's top-left 10 x 10 part at the button's corner.
    EXPECT_EQ(image.calls.at(0), "DrawImage component at 0,0 src 0,0,10,10");
    // Both draws make the same number of calls, so the pressed draw begins at the midpoint of the
    // log.
    const auto pressedStart = image.calls.size() / 2;
    // When pressed, the whole box is shifted by one pixel in each direction.
    EXPECT_EQ(image.calls.at(pressedStart), "DrawImage component at 1,1 src 0,0,10,10");
    EXPECT_EQ(text, (Log{"text 'OK' at 40,15 rgb 255,255,255", "text 'OK' at 41,16 rgb 255,255,255"}));
    EXPECT_EQ(g.mTransX, 0) << "the shift is undone after drawing";
}

TEST(ButtonBehaviour, OverHighlightFadesOutAfterLeaving) {
    RecordingListener listener;
    Plix::ButtonWidget button(1, &listener);
    button.fadeOutStep = 0.4;
    // Leaving sets overAlpha to 1, and each Update lowers it by fadeOutStep.
    button.OnMouseLeave();
    EXPECT_EQ(button.overAlpha, 1.0) << "the fade starts from full";
    button.Update();
    EXPECT_DOUBLE_EQ(button.overAlpha, 0.6);
    // Successive Updates give 0.6, then 0.2, then 0 instead of -0.2, and it stays at 0.
    button.Update();
    button.Update();
    button.Update();
    EXPECT_EQ(button.overAlpha, 0.0) << "never below zero";
}

TEST(ButtonBehaviour, NullListenerIsAFaultCaughtInDebugAndSkippedOtherwise) {
    // In debug builds, the block must stop the process with a message containing "listener". In
    // other builds, it must run to the end without a listener.
    EXPECT_DEBUG_DEATH(
        {
            Plix::ButtonWidget button(1, nullptr);
            button.Resize(0, 0, 10, 10);
            button.isOver = true;
            button.OnMouseEnter();
            button.OnMouseMove(1, 1);
            button.OnMouseButtonDown(1, 1, 0, 1);
            button.isDown = true;
            button.Update();
            button.OnMouseButtonUp(1, 1, 0, 1);
            button.OnMouseLeave();
        },
        "listener");
}

}  // namespace
