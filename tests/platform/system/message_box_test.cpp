/*
 * Tests the message-box layer. A type word decides the buttons, the default answer and the answer
 * when the box is closed. Three boxes answer without a person: a non-interactive one that logs and
 * returns the default, a scripted one that replays queued answers, and an SDL one that returns 0
 * when it cannot show. defaultMessageBox and the window system pick among them by
 * QUILLORY_NONINTERACTIVE and by any box installed with setDefaultMessageBox.
 */
#include "platform/system/message_box.h"
#include "platform/window/window_system.h"

#include "platform/system/threads.h"
#include "tests/support/fakes/scripted_message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace plat::mb;

namespace {

TEST(MessageBoxButtons, EachTypeHasItsButtonsDefaultAndCloseAnswer) {
    // One row gives the expected button list in order, the answer chosen by the default flag, and
    // the answer on closing.
    struct Case {
        uint32_t type;
        std::vector<int32_t> buttons;
        int32_t defaultAnswer;
        int32_t closeAnswer;
    };
    // The close answer is Cancel wherever the box has a Cancel button, and the default answer
    // otherwise. For example, a Retry/Cancel box defaults to Retry but closes with Cancel.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, IDRETRY},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE, IDCANCEL},
        // A default button the box does not have means the first; an unknown type is a plain OK box.
        {MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES, IDYES},
        {0xE | MB_DEFBUTTON2, {IDOK}, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        // The trace prints the type in hex so a failing row can be matched to its flags.
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        EXPECT_EQ(plat::messageBoxButtons(c.type), c.buttons);
        EXPECT_EQ(plat::messageBoxDefaultAnswer(c.type), c.defaultAnswer);
        EXPECT_EQ(plat::messageBoxCloseAnswer(c.type), c.closeAnswer);
    }
}

TEST(NonInteractiveMessageBox, LogsCaptionAndTextAndAnswersTheDefault) {
    std::vector<std::string> lines;
    plat::NonInteractiveMessageBox box([&](std::string_view line) { lines.emplace_back(line); });
    // The text is UTF-16. The log line carries it converted to UTF-8, and the second button of a
    // Yes/No box is No.
    EXPECT_EQ(box.show(u"Use hardware acceleration? \u00e9\U0001F600", u"Confirmation", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(box.show(u"Failed", u"FATAL ERROR", MB_ICONERROR), IDOK);
    ASSERT_EQ(lines.size(), 2u);
    // Each logged line reads: message box, the caption in quotes, a colon, the text, an arrow and
    // the answer's button name.
    EXPECT_EQ(lines[0], "message box \"Confirmation\": Use hardware acceleration? \xC3\xA9\xF0\x9F\x98\x80 -> No");
    EXPECT_EQ(lines[1], "message box \"FATAL ERROR\": Failed -> OK");
}

TEST(ScriptedMessageBox, AnswersFromItsQueueThenTheDefaultAndRecordsEveryCall) {
    plat::ScriptedMessageBox box;
    box.push(IDNO);
    // 0 stands for a box that could not be shown and is replayed like any other answer.
    box.push(0);  // a box that could not be shown
    EXPECT_EQ(box.show(u"one", u"c1", MB_YESNO), IDNO);
    EXPECT_EQ(box.show(u"two", u"c2", MB_OK), 0);
    // With the queue empty, the answer is the type's default: the second button of OK/Cancel,
    // which is Cancel.
    EXPECT_EQ(box.show(u"three", u"c3", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // Every call is recorded with its text, caption, type and the answer given, whether queued or
    // default.
    const auto calls = box.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, u"one");
    EXPECT_EQ(calls[0].caption, u"c1");
    EXPECT_EQ(calls[0].type, MB_YESNO);
    EXPECT_EQ(calls[2].answer, IDCANCEL);
}

TEST(DefaultMessageBox, NeverReachesARealBoxWhenRunWithoutAPerson) {
    const char* old = std::getenv("QUILLORY_NONINTERACTIVE");
    // Kept as a string, since the environment may change the memory old points to once setenv
    // runs.
    const std::string saved = old ? old : "";

    setenv("QUILLORY_NONINTERACTIVE", "1", 1);
    // With the variable set to 1, the default box is the non-interactive one, and it answers the
    // default Cancel of a three-button box whose third button is the default.
    EXPECT_NE(dynamic_cast<plat::NonInteractiveMessageBox*>(&plat::defaultMessageBox()), nullptr);
    EXPECT_EQ(plat::defaultMessageBox().show(u"text", u"caption", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);

    EXPECT_NE(dynamic_cast<plat::NonInteractiveMessageBox*>(&plat::sdlWindowSystem().messageBox(0)), nullptr);

    // With a person there, the window system shows its own box; a program without one still answers at once.
    setenv("QUILLORY_NONINTERACTIVE", "0", 1);
    // With the variable set to 0, the window system offers its SDL box, yet defaultMessageBox
    // stays non-interactive.
    EXPECT_NE(dynamic_cast<plat::SdlMessageBox*>(&plat::sdlWindowSystem().messageBox(0)), nullptr);
    EXPECT_NE(dynamic_cast<plat::NonInteractiveMessageBox*>(&plat::defaultMessageBox()), nullptr);

    // An installed box stands before both.
    plat::ScriptedMessageBox scripted;
    // An installed box is returned by both lookups; passing nullptr takes it away again.
    plat::setDefaultMessageBox(&scripted);
    EXPECT_EQ(&plat::defaultMessageBox(), &scripted);
    EXPECT_EQ(&plat::sdlWindowSystem().messageBox(0), &scripted);
    plat::setDefaultMessageBox(nullptr);

    // The variable is put back as found, or unset if it was absent, so later tests see the
    // original environment.
    if (old) {
        setenv("QUILLORY_NONINTERACTIVE", saved.c_str(), 1);
    } else {
        unsetenv("QUILLORY_NONINTERACTIVE");
    }
}

TEST(SdlMessageBox, OffTheMainThreadShowsNothing) {
    // This thread is marked as main, so the box below runs on a thread that is not.
    plat::markMainThread();
    plat::SdlMessageBox box;
    int32_t answer = -1;
    std::thread([&] { answer = box.show(u"from a worker", u"caption", MB_OK); }).join();
    // 0 is the answer for a box that was not shown.
    EXPECT_EQ(answer, 0);
}

TEST(SdlMessageBox, ABoxTheSystemCannotShowAnswersZero) {
    // SDL falls back to X11 for boxes without a window whatever the video driver, and such a box would wait
    // for a person: only run where no display can be reached.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is reachable";
    plat::markMainThread();
    if (!plat::isMainThread()) GTEST_SKIP() << "another test marked a different main thread";
    plat::SdlMessageBox box;
    EXPECT_EQ(box.show(u"no display here", u"caption", MB_YESNO), 0);
}

}  // namespace
