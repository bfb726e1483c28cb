/*
 * Checks Events as a translator from window-system events into classic window messages. translate
 * builds a fresh Events on a fake clock and backend for each list of events, injects them, pumps
 * once and returns every message, so held buttons, modifiers and the pointer start empty in each
 * case. The table test compares the message, wParam and, where given, lParam. The other cases
 * drive one Events across several pumps to check pointer tracking, which window keys and releases
 * go to, and capture calls. The last two cover the virtual-key table built from SDL key names and
 * scancodes.
 */
#include "platform/window/events.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_messages.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_event_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace plat;
using namespace plat::msg;
using plat::vk::VK_F4;

// Any non-zero window id; every message in the table test must be addressed to it.
constexpr WindowId W = 7;

// A message expected from the translator; lParam is checked only where the case gives it.
struct Expect {
    uint32_t msg;
    uint32_t wParam;
    // Leaving it empty compares only msg and wParam; {WM_CLOSE, 0, 0} sets it to 0 and so checks
    // it.
    std::optional<int32_t> lParam = std::nullopt;
};

// All injected events go through a single pump, so merges such as a run of moves collapsing to one
// message happen within a case.
std::vector<WinMsg> translate(const std::vector<Event>& events) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    for (const Event& e : events) ev.inject(e);
    std::vector<WinMsg> out;
    ev.pump([&](const WinMsg& m) { out.push_back(m); });
    return out;
}

// Prints each message as {msg, wParam, lParam} for failure output.
std::string describe(const std::vector<WinMsg>& msgs) {
    std::string s;
    for (const WinMsg& m : msgs)
        s += "{" + std::to_string(m.msg) + ", " + std::to_string(m.wParam) + ", " + std::to_string(m.lParam) + "} ";
    return s;
}

// The lParam of WM_SETCURSOR: HTCLIENT in the low word and the mouse message that caused it in the
// high word.
int32_t setCursorFor(uint32_t mouseMsg) { return int32_t(HTCLIENT | (mouseMsg << 16)); }
// A WM_MOUSEWHEEL wParam built by packWords from the held buttons and the delta, converted to
// unsigned first. For example, mouseWheel(W, -2) is expected as wheel(-240), at 120 per notch.
uint32_t wheel(int32_t delta, uint32_t held = 0) { return packWords(held, uint32_t(delta)); }

struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Expect> expected;
};

// Left-hand modifier masks. In the table a right Ctrl with left Shift still makes Ctrl+Z type 26,
// and a right Alt alone (AltGr) still lets text through.
const uint16_t kCtrl = keymod::LCtrl;
const uint16_t kAlt = keymod::LAlt;

TEST(EventTranslator, TranslatesEachEventIntoTheMessagesOfTheClassicLoop) {
    // Positions pack x in the low word and y in the high word. A move to -10, 20 gives 0xFFF6 | 20
    // << 16, with -10 kept as a signed word, and a captured move to -5, -1 gives 0xFFFFFFFB. Click
    // counts alternate: 1 and 3 give BUTTONDOWN, 2 gives DBLCLK. Wheel steps are 120 a notch,
    // clamped to a signed word, so 1000 notches (120000) become 32767 and -1000 become -32768.
    // Sideways and zero steps give nothing.
    const std::vector<Case> cases = {
        {"close", {Event::ofWindow(EventType::WindowClose, W)}, {{WM_CLOSE, 0, 0}}},
        {"a window destroyed by another client ends the session",
         {Event::ofWindow(EventType::WindowDestroyed, W)}, {{WM_ENDSESSION, 1, 0}}},
        {"quit after close is ignored", {Event::ofWindow(EventType::Quit, 0)}, {}},
        {"focus", {Event::ofWindow(EventType::FocusGained, W), Event::ofWindow(EventType::FocusLost, W)},
         {{WM_ACTIVATEAPP, 1}, {WM_ACTIVATEAPP, 0}}},
        {"minimise, restore, maximise carry the client size",
         {Event::ofWindow(EventType::Minimized, W, 640, 480), Event::ofWindow(EventType::Restored, W, 640, 480),
          Event::ofWindow(EventType::Maximized, W, 1024, 768)},
         {{WM_SIZE, SIZE_MINIMIZED, 640 | 480 << 16},
          {WM_SIZE, SIZE_RESTORED, 640 | 480 << 16},
          {WM_SIZE, SIZE_MAXIMIZED, 1024 | 768 << 16}}},
        {"move packs a negative origin as signed words",
         {Event::ofWindow(EventType::Moved, W, -10, 20)},
         {{WM_MOVE, 0, int32_t(0xFFF6u | 20u << 16)}}},
        {"expose", {Event::ofWindow(EventType::Exposed, W)}, {{WM_PAINT, 0}}},
        {"enter and leave only track the pointer",
         {Event::ofWindow(EventType::PointerEnter, W), Event::ofWindow(EventType::PointerLeave, W)}, {}},
        {"display change and renderer reset",
         {Event::ofWindow(EventType::DisplayChanged, W), Event::ofWindow(EventType::RenderReset, W)},
         {{WM_DISPLAYCHANGE, 32}, {WM_DISPLAYCHANGE, 32}}},

        // Mouse.
        {"a run of moves keeps only the last, cursor request first",
         {Event::motion(W, 1, 1), Event::motion(W, 2, 2), Event::motion(W, 300, 200)},
         {{WM_SETCURSOR, W, setCursorFor(WM_MOUSEMOVE)}, {WM_MOUSEMOVE, 0, 300 | 200 << 16}}},
        {"moves with different buttons are not merged",
         {Event::motion(W, 1, 1), Event::motion(W, 2, 2, buttonmask::Left), Event::motion(W, 3, 3, buttonmask::Left)},
         {{WM_SETCURSOR, W}, {WM_MOUSEMOVE, 0, 1 | 1 << 16}, {WM_SETCURSOR, W},
          {WM_MOUSEMOVE, MK_LBUTTON, 3 | 3 << 16}}},
        {"moves separated by another event are not merged",
         {Event::motion(W, 1, 1), Event::mouseWheel(W, 1), Event::motion(W, 2, 2)},
         {{WM_SETCURSOR, W}, {WM_MOUSEMOVE, 0, 1 | 1 << 16}, {WM_MOUSEWHEEL, wheel(120), 1 | 1 << 16},
          {WM_SETCURSOR, W}, {WM_MOUSEMOVE, 0, 2 | 2 << 16}}},
        {"a captured move outside the window has negative coordinates",
         {Event::motion(W, -5, -1, buttonmask::Left)},
         {{WM_SETCURSOR, W}, {WM_MOUSEMOVE, MK_LBUTTON, int32_t(0xFFFFFFFBu)}}},
        {"click counts 1, 2, 3 alternate down, double, down",
         {Event::mouseDown(W, MouseButton::Left, 1, 10, 20), Event::mouseUp(W, MouseButton::Left, 10, 20),
          Event::mouseDown(W, MouseButton::Left, 2, 10, 20), Event::mouseUp(W, MouseButton::Left, 10, 20),
          Event::mouseDown(W, MouseButton::Left, 3, 10, 20)},
         {{WM_SETCURSOR, W, setCursorFor(WM_LBUTTONDOWN)},
          {WM_LBUTTONDOWN, MK_LBUTTON, 10 | 20 << 16},
          {WM_LBUTTONUP, 0, 10 | 20 << 16},
          {WM_SETCURSOR, W, setCursorFor(WM_LBUTTONDBLCLK)},
          {WM_LBUTTONDBLCLK, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_SETCURSOR, W, setCursorFor(WM_LBUTTONDOWN)},
          {WM_LBUTTONDOWN, MK_LBUTTON}}},
        {"right and middle buttons; releases report the buttons still held",
         {Event::mouseDown(W, MouseButton::Right, 2, 0, 0), Event::mouseDown(W, MouseButton::Middle, 2, 0, 0),
          Event::mouseUp(W, MouseButton::Right, 0, 0), Event::mouseUp(W, MouseButton::Middle, 0, 0)},
         {{WM_SETCURSOR, W},
          {WM_RBUTTONDBLCLK, MK_RBUTTON},
          {WM_SETCURSOR, W},
          {WM_MBUTTONDBLCLK, MK_RBUTTON | MK_MBUTTON},
          {WM_RBUTTONUP, MK_MBUTTON},
          {WM_MBUTTONUP, 0}}},
        {"side buttons give nothing",
         {Event::mouseDown(W, MouseButton::X1, 1, 0, 0), Event::mouseUp(W, MouseButton::X2, 0, 0)}, {}},
        {"modifier keys show in mouse messages",
         {Event::keyDown(W, "Left Ctrl", kCtrl), Event::mouseDown(W, MouseButton::Left, 1, 0, 0)},
         {{WM_KEYDOWN, 17}, {WM_SETCURSOR, W}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL}}},
        {"wheel in notches of 120, at the pointer, flipped, sideways ignored",
         {Event::motion(W, 4, 5), Event::mouseWheel(W, 1), Event::mouseWheel(W, -2), Event::mouseWheel(W, 1, true),
          Event::mouseWheel(W, 0)},
         {{WM_SETCURSOR, W},
          {WM_MOUSEMOVE, 0},
          {WM_MOUSEWHEEL, wheel(120), 4 | 5 << 16},
          {WM_MOUSEWHEEL, wheel(-240)},
          {WM_MOUSEWHEEL, wheel(-120)}}},
        {"a huge wheel step saturates instead of wrapping",
         {Event::mouseWheel(W, 1000), Event::mouseWheel(W, -1000)},
         {{WM_MOUSEWHEEL, wheel(32767)}, {WM_MOUSEWHEEL, wheel(-32768)}}},

        // Keys.
        {"a letter", {Event::keyDown(W, "A"), Event::keyUp(W, "A")}, {{WM_KEYDOWN, 0x41}, {WM_KEYUP, 0x41}}},
        {"control keys get their characters",
         {Event::keyDown(W, "Backspace"), Event::keyDown(W, "Tab"), Event::keyDown(W, "Return"),
          Event::keyDown(W, "Keypad Enter"), Event::keyDown(W, "Escape")},
         {{WM_KEYDOWN, 8}, {WM_CHAR, 8, 1}, {WM_KEYDOWN, 9}, {WM_CHAR, 9}, {WM_KEYDOWN, 13}, {WM_CHAR, 13},
          {WM_KEYDOWN, 13}, {WM_CHAR, 13}, {WM_KEYDOWN, 27}, {WM_CHAR, 27}}},
        {"Ctrl+letter types 1..26",
         {Event::keyDown(W, "Left Ctrl", kCtrl), Event::keyDown(W, "A", kCtrl), Event::keyDown(W, "V", kCtrl),
          Event::keyDown(W, "Z", keymod::RCtrl | keymod::LShift)},
         {{WM_KEYDOWN, 17}, {WM_KEYDOWN, 0x41}, {WM_CHAR, 1}, {WM_KEYDOWN, 0x56}, {WM_CHAR, 22}, {WM_KEYDOWN, 0x5A},
          {WM_CHAR, 26}}},
        {"a held key repeats, with its character",
         {Event::keyDown(W, "Backspace"), Event::keyDown(W, "Backspace", 0, true)},
         {{WM_KEYDOWN, 8, 1 | 42 << 16}, {WM_CHAR, 8}, {WM_KEYDOWN, 8, 1 | 42 << 16 | 1 << 30}, {WM_CHAR, 8}}},
        {"Alt makes system keys without characters",
         {Event::keyDown(W, "Left Alt", kAlt), Event::keyDown(W, "Return", kAlt), Event::keyDown(W, "F4", kAlt),
          Event::keyUp(W, "F4", kAlt), Event::keyUp(W, "Left Alt", 0)},
         {{WM_SYSKEYDOWN, 18}, {WM_SYSKEYDOWN, 13}, {WM_SYSKEYDOWN, VK_F4}, {WM_SYSKEYUP, VK_F4}, {WM_SYSKEYUP, 18}}},
        {"F10 is a system key", {Event::keyDown(W, "F10"), Event::keyUp(W, "F10")},
         {{WM_SYSKEYDOWN, 0x79}, {WM_SYSKEYUP, 0x79}}},
        {"Ctrl+Alt+letter is a system key without a character",
         {Event::keyDown(W, "D", kCtrl | kAlt)}, {{WM_SYSKEYDOWN, 0x44}}},
        {"a key with no code gives nothing", {Event::keyDown(W, "F13"), Event::keyUp(W, "F13")}, {}},

        // Text.
        {"text becomes characters per UTF-16 unit",
         {Event::textInput(W, "a\xC3\xA9\xF0\x9F\x98\x80")},
         {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}},
        {"control characters in text are dropped (the keys give them)",
         {Event::textInput(W, "\t\r\x1b" "b")}, {{WM_CHAR, 'b'}}},
        {"malformed UTF-8 types the replacement character",
         {Event::textInput(W, "\xFF" "c\xC3")}, {{WM_CHAR, 0xFFFD}, {WM_CHAR, 'c'}, {WM_CHAR, 0xFFFD}}},
        {"text typed while only Alt is held is dropped",
         {Event::keyDown(W, "Left Alt", kAlt), Event::textInput(W, "r"), Event::keyUp(W, "Left Alt", 0),
          Event::textInput(W, "s")},
         {{WM_SYSKEYDOWN, 18}, {WM_SYSKEYUP, 18}, {WM_CHAR, 's'}}},
        {"AltGr still types",
         {Event::keyDown(W, "Right Alt", keymod::RAlt), Event::textInput(W, "\xE2\x82\xAC")},
         {{WM_SYSKEYDOWN, 18}, {WM_CHAR, 0x20AC}}},
    };

    // ASSERT on the count returns from the whole test, so a case with a wrong number of messages
    // stops the later cases. The trace names the case, and describe lists what came.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WinMsg> got = translate(c.events);
        ASSERT_EQ(got.size(), c.expected.size()) << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            // The index in the trace points at the first differing message.
            SCOPED_TRACE(i);
            // Every message, WM_SETCURSOR included, is addressed to W; for WM_SETCURSOR wParam is
            // W as well.
            EXPECT_EQ(got[i].window, W);
            EXPECT_EQ(got[i].msg, c.expected[i].msg);
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam);
            if (c.expected[i].lParam) {
                EXPECT_EQ(got[i].lParam, *c.expected[i].lParam);
            }
        }
    }
}

// A release has lParam bits 30 and 31 both set, so shifting right by 30 leaves 3. The held-key
// case in the table shows bit 30 alone set for a repeated press.
TEST(EventTranslator, KeyReleaseSetsTheTransitionBits) {
    const std::vector<WinMsg> got = translate({Event::keyUp(W, "A")});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(uint32_t(got[0].lParam) >> 30, 3u);
}

// pointer() takes its window from enter and leave and its position from motion; insideClient needs
// the same window and a position within the rectangle.
TEST(EventTranslator, PointerTrackingFollowsMotionEnterAndLeave) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    const Rect client{0, 0, 640, 480};
    auto pump = [&] { ev.pump([](const WinMsg&) {}); };

    // Nothing has entered yet, so no window matches.
    EXPECT_FALSE(ev.pointer().insideClient(W, client));
    ev.inject(Event::ofWindow(EventType::PointerEnter, W));
    ev.inject(Event::motion(W, 100, 50));
    pump();
    EXPECT_EQ(ev.pointer().position(), (Point{100, 50}));
    EXPECT_TRUE(ev.pointer().insideClient(W, client));
    EXPECT_FALSE(ev.pointer().insideClient(W + 1, client));
    EXPECT_FALSE(ev.pointer().insideClient(W, Rect{0, 0, 100, 480}));  // right edge is outside

    ev.inject(Event::ofWindow(EventType::PointerLeave, W));
    pump();
    EXPECT_FALSE(ev.pointer().insideClient(W, client));
    // Leaving resets the tracked window to 0.
    EXPECT_EQ(ev.pointer().window(), 0u);

    // A captured drag that ends outside the window reports a position outside the rectangle.
    ev.inject(Event::motion(W, 700, -3, buttonmask::Left));
    pump();
    EXPECT_FALSE(ev.pointer().insideClient(W, client));
}

// Keys that the window system names no window for (X without a window manager: the input focus follows the
// pointer without focus events) belong to the window the pointer is in, so that Alt+F4 still closes it.
TEST(EventTranslator, KeysWithoutAWindowGoToTheWindowUnderThePointer) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    std::vector<WinMsg> got;
    // Each pump starts with an empty got and hands every message to defaultWindowProc, as a
    // classic loop would. What that default handling queues shows up only in the next pump.
    auto pump = [&] {
        got.clear();
        ev.pump([&](const WinMsg& m) {
            got.push_back(m);
            ev.defaultWindowProc(m.window, m.msg, m.wParam, m.lParam);
        });
    };
    // Windows of every collected message of one kind, in order.
    auto windowsOf = [&](uint32_t msg) {
        std::vector<WindowId> ws;
        for (const WinMsg& m : got)
            if (m.msg == msg) ws.push_back(m.window);
        return ws;
    };

    // The pointer is in W, then keys and text arrive with window 0.
    ev.inject(Event::ofWindow(EventType::PointerEnter, W));
    ev.inject(Event::keyDown(0, "V", kCtrl));
    ev.inject(Event::keyUp(0, "V", kCtrl));
    ev.inject(Event::textInput(0, "q"));
    ev.inject(Event::keyDown(0, "F4", kAlt));
    pump();
    EXPECT_EQ(windowsOf(WM_KEYDOWN), (std::vector<WindowId>{W})) << describe(got);
    EXPECT_EQ(windowsOf(WM_KEYUP), (std::vector<WindowId>{W}));
    EXPECT_EQ(windowsOf(WM_CHAR), (std::vector<WindowId>{W, W})) << "Ctrl+V and the typed q";
    EXPECT_EQ(windowsOf(WM_SYSKEYDOWN), (std::vector<WindowId>{W}));
    // A second pump collects WM_CLOSE, queued when defaultWindowProc handled the WM_SYSKEYDOWN for
    // Alt+F4.
    pump();
    EXPECT_EQ(windowsOf(WM_CLOSE), (std::vector<WindowId>{W})) << "Alt+F4 closes the window under the pointer";

    // A window named by the event wins; with the pointer outside every window nothing can be guessed.
    ev.inject(Event::keyDown(W + 1, "A"));
    // After the leave nothing is under the pointer, so the second A keeps window 0.
    ev.inject(Event::ofWindow(EventType::PointerLeave, W));
    ev.inject(Event::keyDown(0, "A"));
    pump();
    EXPECT_EQ(windowsOf(WM_KEYDOWN), (std::vector<WindowId>{W + 1, 0}));
}

TEST(EventTranslator, AReleaseOutsideEveryWindowBelongsToTheWindowOfThePressOutsideItsClientArea) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    std::vector<WinMsg> got;
    // Only button releases are kept, leaving out the WM_SETCURSOR and press messages.
    auto pumpUps = [&] {
        got.clear();
        ev.pump([&](const WinMsg& m) {
            if (m.msg == WM_LBUTTONUP || m.msg == WM_RBUTTONUP) got.push_back(m);
        });
    };

    // Pressed in the window, dragged out of it (the window system reports no position outside), let go.
    ev.inject(Event::mouseDown(W, MouseButton::Left, 1, 30, 40));
    ev.inject(Event::ofWindow(EventType::PointerLeave, W));
    // The release arrives with window 0 and goes to W, the window of the press, at -1, -1 rather
    // than 30, 40, a point outside the client area.
    ev.inject(Event::mouseUp(0, MouseButton::Left, 30, 40));
    pumpUps();
    ASSERT_EQ(got.size(), 1u) << describe(got);
    EXPECT_EQ(got[0].window, W);
    EXPECT_EQ(got[0].lParam, packPoint(-1, -1)) << "not where the pointer last was inside";

    // A button that was not held (pressed before the program saw it) has no window of its press.
    ev.inject(Event::mouseUp(0, MouseButton::Right, 5, 6));
    pumpUps();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, 0u);
    EXPECT_EQ(got[0].lParam, packPoint(5, 6));
}

TEST(EventTranslator, CaptureFailureIsHarmless) {
    FakeClock clock;
    auto backend = std::make_unique<FakeEventBackend>();
    FakeEventBackend* fake = backend.get();
    Events ev(clock, std::move(backend));
    // capture asks the backend once and records W; the first release asks once more with false.
    ev.pointer().capture(W);
    EXPECT_EQ(ev.pointer().captured(), W);
    ev.pointer().release();
    ev.pointer().release();  // a second release asks nothing
    EXPECT_EQ(ev.pointer().captured(), 0u);
    EXPECT_EQ(fake->captureCalls, (std::vector<bool>{true, false}));
}

// The key table: SDL key names (the user's layout decides for character keys) to virtual keys.
TEST(VirtualKeys, MapsKeysToTheClassicCodes) {
    // Each name goes through keycodeFromName and scancodeFromName, then virtualKeyFor. Left and
    // right Shift, Ctrl and Alt share one code, and an expected 0, as for F13 and Mute, means the
    // key has no virtual key.
    const std::vector<std::pair<const char*, uint32_t>> table = {
        {"A", 0x41},          {"Z", 0x5A},        {"0", 0x30},         {"9", 0x39},          {"F1", 0x70},
        {"F12", 0x7B},        {"Backspace", 8},   {"Tab", 9},          {"Return", 13},       {"Keypad Enter", 13},
        {"Left Shift", 16},   {"Right Shift", 16}, {"Left Ctrl", 17},  {"Right Ctrl", 17},   {"Left Alt", 18},
        {"Right Alt", 18},    {"Pause", 19},      {"CapsLock", 20},    {"Escape", 27},       {"Space", 32},
        {"PageUp", 33},       {"PageDown", 34},   {"End", 35},         {"Home", 36},         {"Left", 37},
        {"Up", 38},           {"Right", 39},      {"Down", 40},        {"PrintScreen", 0x2C}, {"Insert", 45},
        {"Delete", 46},       {"Left GUI", 0x5B}, {"Right GUI", 0x5C}, {"Application", 0x5D}, {"Keypad 0", 0x60},
        {"Keypad 9", 0x69},   {"Keypad *", 0x6A}, {"Keypad +", 0x6B},  {"Keypad -", 0x6D},   {"Keypad .", 0x6E},
        {"Keypad /", 0x6F},   {"Numlock", 0x90},  {"ScrollLock", 0x91}, {";", 0xBA},         {"=", 0xBB},
        {",", 0xBC},          {"-", 0xBD},        {".", 0xBE},         {"/", 0xBF},          {"`", 0xC0},
        {"[", 0xDB},          {"\\", 0xDC},       {"]", 0xDD},         {"'", 0xDE},          {"F13", 0},
        {"Mute", 0},
    };
    for (const auto& [name, code] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(virtualKeyFor(keycodeFromName(name), scancodeFromName(name)), code);
    }
}

TEST(VirtualKeys, LayoutDecidesForCharactersAndPositionForOtherScripts) {
    // A French layout puts 'a' where the US layout has Q: the character counts.
    EXPECT_EQ(virtualKeyFor('a', scancodeFromName("Q")), 0x41u);
    // Cyrillic letters and accented digit-row keys fall back to the key's position.
    EXPECT_EQ(virtualKeyFor(0x444, scancodeFromName("A")), 0x41u);
    // 0xE9 on the 2 key takes the digit's position, 0x32; 0xDF on the minus key takes 0xBD.
    EXPECT_EQ(virtualKeyFor(0xE9, scancodeFromName("2")), 0x32u);
    EXPECT_EQ(virtualKeyFor(0xDF, scancodeFromName("-")), 0xBDu);
    // A position with no code of its own still gives 0 in the fallback.
    EXPECT_EQ(virtualKeyFor(0x444, scancodeFromName("F13")), 0u);
}

}  // namespace
