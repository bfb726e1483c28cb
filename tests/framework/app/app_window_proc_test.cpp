/*
 * Drives the main window procedure directly, as the platform would deliver messages, and checks
 * what it does with each one. The fixture initialises a test application on the fake platform and
 * puts an InputProbe widget over the whole screen with keyboard focus. A message either is handled
 * at once or joins the application's queue, where it can merge with others; Drain then processes
 * that queue so that its effects reach the widgets, the settings, the pointer capture or the
 * application's flags. The cases cover queue merging, mouse click codes, capture, wheel scaling,
 * system keys, minimising, end of session, a lost window system and the pointer-leave timer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widgets/widget.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"

namespace {

using namespace plat::msg;
using apptest::FakePlatform;
using apptest::TestApp;

// A widget over the whole screen that records what reaches it.
class InputProbe : public Plix::Widget {
public:
    // The click code is signed by button and sized by click count: left is 1 or 2 for a double
    // click, right is -1 or -2, and middle is 3.
    void OnMouseDown(int, int, int code) override { log.push_back("down " + std::to_string(code)); }
    void OnMouseUp(int, int, int code) override { log.push_back("up " + std::to_string(code)); }
    void OnMouseWheel(int delta) override { log.push_back("wheel " + std::to_string(delta)); }
    void OnKeyDown(int key) override { log.push_back("key " + std::to_string(key)); }
    void OnChar(char16_t ch) override { log.push_back("char " + std::to_string(int(ch))); }
    std::vector<std::string> log;
};

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = platform.make();
        app->Init();
        main = app->MainWindowId();
        // The probe covers the whole 1024 x 768 screen, so every pointer position lands on it, and
        // its focus brings it the keys.
        probe.Resize(0, 0, 1024, 768);
        app->GetWidgetManager()->AddChild(&probe);
        app->GetWidgetManager()->SetFocus(&probe);
    }
    void TearDown() override {
        // The lost-window-system test removes the probe and resets the application itself, so
        // nothing is left to undo.
        if (!app) return;
        app->GetWidgetManager()->RemoveChild(&probe);
        app.reset();
    }

    intptr_t Send(uint32_t msg, uint32_t wParam = 0, int32_t lParam = 0) {
        return Plix::MainWindowProc(app.get(), plat::WinMsg{main, msg, wParam, lParam});
    }
    std::vector<uint32_t> Queued() const {
        std::vector<uint32_t> ids;
        for (const auto& q : app->QueuedMessages()) ids.push_back(q.msg);
        return ids;
    }
    void Drain() { app->ProcessQueuedMessages(false); }

    FakePlatform platform;
    std::unique_ptr<TestApp> app;
    plat::WindowId main = 0;
    InputProbe probe;
};

struct MergeCase {
    const char* name;
    std::vector<uint32_t> sent;
    std::vector<uint32_t> queued;
};

TEST_F(WindowProcTest, MergesMessagesIntoTheQueue) {
    // Each case sends its messages to an empty queue and lists what should be queued afterwards;
    // every case drains before the next begins.
    const MergeCase cases[] = {
        {"timer after timer", {WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {"move between timers", {WM_TIMER, WM_MOUSEMOVE, WM_TIMER}, {WM_TIMER, WM_MOUSEMOVE, WM_TIMER}},
        {"one colour or display change", {WM_SYSCOLORCHANGE, WM_KEYDOWN, WM_DISPLAYCHANGE}, {WM_SYSCOLORCHANGE, WM_KEYDOWN}},
        {"nothing after a close", {WM_CLOSE, WM_KEYDOWN, WM_LBUTTONDOWN}, {WM_CLOSE}},
        {"middle double click", {WM_MBUTTONDBLCLK, WM_MBUTTONDOWN}, {WM_MBUTTONDOWN}},
        {"handled at once", {WM_PAINT, WM_SETCURSOR, WM_ERASEBKGND}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Key downs carry 'A' as their key code; every other message has no parameters.
        for (uint32_t msg : c.sent) Send(msg, msg == WM_KEYDOWN ? 'A' : 0);
        EXPECT_EQ(Queued(), c.queued);
        app->mShuttingDown = true;  // the queued close must not end the fixture's app
        Drain();
        app->mShuttingDown = false;
    }
}

TEST_F(WindowProcTest, CloseBlocksTheQueueUntilHandled) {
    app->mShuttingDown = true;
    Send(WM_CLOSE);
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_CLOSE});
    Drain();
    EXPECT_TRUE(app->mCloseRequested);
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_KEYDOWN});
    app->mShuttingDown = false;
}

TEST_F(WindowProcTest, NothingIsQueuedWhileASystemPopupIsOpen) {
    app->mInSystemPopup = true;
    Send(WM_KEYDOWN, 'A');
    Send(WM_LBUTTONDOWN);
    EXPECT_TRUE(Queued().empty());
    app->mInSystemPopup = false;
}

TEST_F(WindowProcTest, MouseRecordsReachTheWidgetsWithClickCodes) {
    const int32_t at = plat::packPoint(500, 400);
    // The up that follows a double click still reports a single click, 1 or -1.
    const std::pair<uint32_t, std::string> cases[] = {
        {WM_LBUTTONDOWN, "down 1"}, {WM_LBUTTONUP, "up 1"},     {WM_LBUTTONDBLCLK, "down 2"}, {WM_LBUTTONUP, "up 1"},
        {WM_RBUTTONDOWN, "down -1"}, {WM_RBUTTONUP, "up -1"},   {WM_RBUTTONDBLCLK, "down -2"}, {WM_RBUTTONUP, "up -1"},
        {WM_MBUTTONDOWN, "down 3"}, {WM_MBUTTONUP, "up 3"},
    };
    for (const auto& [msg, expected] : cases) {
        probe.log.clear();
        Send(msg, 0, at);
        Drain();
        ASSERT_FALSE(probe.log.empty()) << msg;
        EXPECT_EQ(probe.log.back(), expected) << msg;
    }
}

TEST_F(WindowProcTest, CaptureIsReleasedOnlyWhenNoOtherButtonIsHeld) {
    plat::Pointer& pointer = platform.events.pointer();
    const int32_t at = plat::packPoint(10, 10);
    Send(WM_LBUTTONDOWN, 0, at);
    Send(WM_RBUTTONDOWN, 0, at);
    Drain();
    // Capture stays on the main window while either button is down, and the last button released
    // frees it, leaving no window captured.
    EXPECT_EQ(pointer.captured(), main);
    Send(WM_LBUTTONUP, 0, at);
    Drain();
    EXPECT_EQ(pointer.captured(), main);
    Send(WM_RBUTTONUP, 0, at);
    Drain();
    EXPECT_EQ(pointer.captured(), 0u);
}

TEST_F(WindowProcTest, WheelNotchesAreClampedToASignedByte) {
    // Deltas are in units of 120 per notch and truncate: 60 gives 0, 32767 gives 273 and clamps to
    // 127, and -32768 gives -273 and clamps to -128.
    const std::pair<int, std::string> cases[] = {
        {120, "wheel 1"}, {-240, "wheel -2"}, {60, "wheel 0"}, {32767, "wheel 127"}, {-32768, "wheel -128"}};
    for (const auto& [delta, expected] : cases) {
        probe.log.clear();
        // The wheel delta travels in the high word of wParam.
        Send(WM_MOUSEWHEEL, plat::packWords(0, uint32_t(delta)));
        Drain();
        ASSERT_EQ(probe.log.size(), 1u);
        EXPECT_EQ(probe.log[0], expected);
    }
}

TEST_F(WindowProcTest, AltEnterTogglesTheScreenModeUnlessWindowedIsImpossible) {
    // The fake desktop is the game's size: windowed mode is impossible and Alt+Enter does nothing.
    ASSERT_TRUE(app->mFullScreenForced);
    Send(WM_SYSKEYDOWN, 13);
    Drain();
    EXPECT_FALSE(app->mWindowed);
    EXPECT_EQ(probe.log, std::vector<std::string>{"key 13"});

    app->mFullScreenForced = false;
    probe.log.clear();
    // Key 18 (Alt) is marked as held in the widget manager's key table, and 13 is Enter.
    app->GetWidgetManager()->keyDown[18] = 1;
    Send(WM_SYSKEYDOWN, 13);
    Drain();
    EXPECT_TRUE(app->mWindowed);
    EXPECT_TRUE(probe.log.empty());
    // The toggle clears the Alt entry, and the Enter itself never reaches the widget.
    EXPECT_EQ(app->GetWidgetManager()->keyDown[18], 0);

    Send(WM_KEYDOWN, 13);  // a plain Enter is a key like any other
    Drain();
    EXPECT_EQ(probe.log, std::vector<std::string>{"key 13"});
}

TEST_F(WindowProcTest, SystemKeysOtherThanAltF4AreSwallowed) {
    // Zero means the procedure handled the key itself, without the default handling.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X'), 0);
    Send(WM_SYSKEYDOWN, 0x73);  // Alt+F4: the default handling asks the window to close
    Drain();
    bool closed = false;
    // The close that the default Alt+F4 handling asked for waits in the platform's own event
    // queue, which the pump walks here.
    platform.events.pump([&](const plat::WinMsg& m) { closed = closed || m.msg == WM_CLOSE; });
    EXPECT_TRUE(closed);
}

TEST_F(WindowProcTest, CtrlAltDNeedsTheDeveloperGate) {
    auto* wm = app->GetWidgetManager();
    // Ctrl (17) and Alt (18) held with D (0x44, which the probe logs as 68); without the gate no
    // debug keys come on and D is an ordinary key.
    wm->keyDown[17] = 1;
    wm->keyDown[18] = 1;
    Send(WM_KEYDOWN, 0x44);
    Drain();
    EXPECT_FALSE(app->mDebugKeysOn);
    EXPECT_EQ(probe.log, std::vector<std::string>{"key 68"});
}

TEST_F(WindowProcTest, MinimiseMutesOnceAndRestoreRepaints) {
    // The window must be active first, so that minimising adds a second, inactive-window auto
    // mute.
    platform.window.active = true;
    Send(WM_ACTIVATEAPP, 1);
    Drain();
    ASSERT_TRUE(app->mActive);
    Send(WM_SIZE, SIZE_MINIMIZED);
    Drain();
    EXPECT_TRUE(app->mMinimized);
    EXPECT_EQ(app->mMuteCount, 2);  // minimised, and no longer active
    EXPECT_EQ(app->mAutoMuteCount, 2);
    Send(WM_SIZE, SIZE_RESTORED);
    Drain();
    EXPECT_EQ(app->mMuteCount, 0);
    EXPECT_EQ(app->mAutoMuteCount, 0);
    // Restoring lifts both automatic mutes and marks the widgets dirty so that they repaint.
    EXPECT_TRUE(probe.dirty);
}

TEST_F(WindowProcTest, EndOfSessionShutsDownAndTellsTheGame) {
    Send(WM_ENDSESSION, 0);  // a cancelled end of session changes nothing
    EXPECT_FALSE(app->mShuttingDown);
    Send(WM_ENDSESSION, 1);
    EXPECT_TRUE(app->mSessionEnding);
    EXPECT_TRUE(app->mShuttingDown);
}

TEST_F(WindowProcTest, ALostWindowSystemEndsTheSessionAtOnceWithTheSettingsWritten) {
    // The application registers its handler for a lost window system with the event backend at
    // Init.
    auto& backend = static_cast<plat::FakeEventBackend&>(platform.events.backend());
    ASSERT_TRUE(backend.lostHandler) << "the application asks to be told";
    ASSERT_EQ(plat::readSettingsDword(platform.settings, "SOFTWARE\\Tarvik Games\\Test", "InProgress"), 1u);
    // Without any queue step, the handler writes the settings (the in-progress marker becomes 0),
    // marks the session as ending, starts shutdown and asks nothing.
    EXPECT_TRUE(backend.lostHandler());
    EXPECT_TRUE(app->mSessionEnding);
    EXPECT_TRUE(app->mShuttingDown);
    EXPECT_EQ(plat::readSettingsDword(platform.settings, "SOFTWARE\\Tarvik Games\\Test", "InProgress"), 0u);
    EXPECT_TRUE(platform.messageBox.calls().empty()) << "nobody is asked anything";
    app->GetWidgetManager()->RemoveChild(&probe);
    app.reset();
    EXPECT_FALSE(backend.lostHandler) << "nor is a gone application told";
}

TEST_F(WindowProcTest, TimerWatchesThePointerLeavingTheWindow) {
    // The flag is set only for this test and cleared at its end.
    app->mInMainLoop = true;
    platform.events.pointer().moved(main, 100, 100);
    Send(WM_MOUSEMOVE, 0, plat::packPoint(100, 100));
    Drain();
    EXPECT_TRUE(app->mMouseInWindow);
    platform.events.pointer().left(main);
    // The pointer has left and time has moved on, so the timer tick sees the pointer outside the
    // window.
    platform.clock.advance(10);
    Send(WM_TIMER, Plix::PlixAppBase::kWindowTimerId);
    Drain();
    EXPECT_FALSE(app->mMouseInWindow);
    app->mInMainLoop = false;
}

}  // namespace
