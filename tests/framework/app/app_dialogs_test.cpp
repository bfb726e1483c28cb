// The application's framework dialogs, message boxes and popups.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/widgets/dialog.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/widget.h"
#include "platform/system/message_box_codes.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat::mb;
using apptest::FakePlatform;
using apptest::TestApp;

// A box that tells what the application looked like while it was up.
class ProbeBox : public plat::MessageBox {
public:
    // One record per box shown. thread shows which thread showed it, and inSystemPopup is the
    // application's popup flag at that moment.
    struct Call {
        std::u16string text;
        std::u16string caption;
        uint32_t type;
        std::thread::id thread;
        bool inSystemPopup;
    };

    int32_t show(std::u16string_view text, std::u16string_view caption, uint32_t type) override {
        // The mutex guards calls, because a box may be asked for from another thread while the
        // test reads the records.
        std::lock_guard lock(mutex);
        calls.push_back({std::u16string(text), std::u16string(caption), type, std::this_thread::get_id(),
                         app && app->mInSystemPopup});
        return answer;
    }

    std::mutex mutex;
    Plix::PlixAppBase* app = nullptr;
    int32_t answer = IDOK;
    std::vector<Call> calls;
};

// Holds whatever mouse button goes down on it.
class HeldProbe : public Plix::Widget {
public:
    void OnMouseUp(int, int, int code) override { ups.push_back(code); }
    std::vector<int> ups;
};

class PopupTest : public ::testing::Test {
protected:
    // The probe box must be in the services before the application is made; its app pointer can
    // only be set after creation.
    void SetUp() override {
        Plix::AppServices s = platform.services();
        s.messageBox = &box;
        app = platform.make(s);
        app->Init();
        box.app = app.get();
        probe.Resize(0, 0, 1024, 768);
        app->GetWidgetManager()->AddChild(&probe);
    }
    void TearDown() override {
        app->GetWidgetManager()->RemoveChild(&probe);
        // The application is reset here, so it is destroyed before the probe and box members,
        // which would otherwise outlive it by member order.
        app.reset();
    }

    // Input that a box must not leave stuck: a held key with Ctrl, a held left button, and a backlog.
    void HoldInput() {
        Plix::WidgetManager& wm = *app->GetWidgetManager();
        wm.HandleKeyDown('A');
        app->mCtrlDown = true;
        wm.HandleMouseDown(10, 10, Plix::WidgetManager::ClickLeft);
        app->mBacklog = 55.0;
        ASSERT_NE(wm.downButtons, 0u);
    }
    // The probe must get exactly one left-button release, so a box ends the held press once and
    // not more.
    void ExpectInputDropped() {
        Plix::WidgetManager& wm = *app->GetWidgetManager();
        EXPECT_EQ(wm.keyDown['A'], 0);
        EXPECT_FALSE(app->mCtrlDown);
        EXPECT_EQ(wm.downButtons, 0u);
        EXPECT_EQ(probe.ups, std::vector<int>{Plix::WidgetManager::ClickLeft});
        EXPECT_EQ(app->mBacklog, 0.0);
    }

    FakePlatform platform;
    ProbeBox box;
    std::unique_ptr<TestApp> app;
    HeldProbe probe;
};

// The box's answer passes through as the result. Input is dropped in both modes, but the
// system-popup flag is set only over full screen, and it is cleared again by return.
TEST_F(PopupTest, BoxesAreBracketedInBothScreenModes) {
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        app->mCurrentlyWindowed = windowed;
        probe.ups.clear();
        HoldInput();
        box.answer = IDYES;
        EXPECT_EQ(app->ShowMessageBoxW(u"Keep it?", u"Question", MB_YESNO | MB_ICONQUESTION), IDYES);
        ASSERT_FALSE(box.calls.empty());
        const ProbeBox::Call& call = box.calls.back();
        EXPECT_EQ(call.text, u"Keep it?");
        EXPECT_EQ(call.caption, u"Question");
        EXPECT_EQ(call.type, MB_YESNO | MB_ICONQUESTION);
        // Only over full screen does the window stop taking input while the box is up.
        EXPECT_EQ(call.inSystemPopup, !windowed);
        EXPECT_FALSE(app->mInSystemPopup);
        ExpectInputDropped();
    }
    // The loop ends in full screen, so windowed mode is set back before teardown.
    app->mCurrentlyWindowed = true;
}

// The caption defaults to "FATAL ERROR" with the error icon and follows the FATAL_ERROR string
// once that is set. Once mShuttingDown is set, no third box is shown, yet held input is still
// dropped.
TEST_F(PopupTest, ErrorPopupUsesTheFatalCaptionAndNoBoxOnceShuttingDown) {
    app->ShowPopupA("Cannot read data.pak");
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].caption, u"FATAL ERROR");
    EXPECT_EQ(box.calls[0].type, MB_ICONERROR);
    EXPECT_EQ(box.calls[0].text, u"Cannot read data.pak");

    app->SetString("FATAL_ERROR", u"Oh no");
    app->ShowPopupW(u"again");
    EXPECT_EQ(box.calls.back().caption, u"Oh no");

    // After shutdown has begun no box, but the aftermath still runs.
    HoldInput();
    app->mShuttingDown = true;
    app->ShowPopupW(u"late");
    EXPECT_EQ(box.calls.size(), 2u);
    ExpectInputDropped();
    // The flag is cleared again so that teardown runs as for a live application.
    app->mShuttingDown = false;
}

// In screen-saver mode no box appears. Both texts go to ScrError.txt, the question first and
// "Broken" on a later line, each followed by a space.
TEST_F(PopupTest, ScreenSaverModeLogsInsteadOfAsking) {
    testing_support::TempDir dir;
    app->mAppDataFolder = dir.path() + "/";
    app->mScreenSaverMode = true;
    // A yes/no question reads as IDOK (callers comparing with IDYES take it as no).
    EXPECT_EQ(app->ShowMessageBoxW(u"Keep it?", u"Question", MB_YESNO), IDOK);
    app->ShowPopupW(u"Broken");
    app->mScreenSaverMode = false;
    EXPECT_TRUE(box.calls.empty());
    const std::string log = testing_support::readWholeFile(dir.file("ScrError.txt"));
    EXPECT_EQ(log.rfind("Keep it? ", 0), 0u) << log;
    EXPECT_NE(log.find("\nBroken "), std::string::npos) << log;
}

// The box is asked for on another thread but must be shown by StepApp on the main thread. -1 marks
// "no answer yet", and the step limit keeps a failure from hanging the test.
TEST_F(PopupTest, BoxFromAnotherThreadIsShownByTheMainLoop) {
    box.answer = IDNO;
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = app->ShowMessageBoxW(u"From the loader", u"Loader", MB_YESNO); });
    for (int i = 0; i < 200000 && answer.load() == -1; ++i) {
        app->StepApp();
        std::this_thread::yield();
    }
    asker.join();
    EXPECT_EQ(answer.load(), IDNO);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].thread, std::this_thread::get_id());
}

class PopupLoader : public TestApp {
public:
    using TestApp::TestApp;
    // The loader thread's only work is a popup, so waiting for the loader finishes only if the
    // waiting main thread shows that box itself.
    void LoadingThreadProc() override { ShowPopupW(u"Font file is damaged"); }
};

TEST(PopupThreads, LoaderPopupIsShownWhileTheMainThreadWaitsForTheLoader) {
    FakePlatform platform;
    ProbeBox box;
    Plix::AppServices s = platform.services();
    s.messageBox = &box;
    auto app = platform.make<PopupLoader>(s);
    app->Init();
    app->StartLoadingThread();
    app->WaitForLoadingThread();  // must not wait forever for a box only this thread can show
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, u"Font file is damaged");
    EXPECT_EQ(box.calls[0].thread, std::this_thread::get_id());
}

// Dialogs that say when they are deleted, and an application that records its button events.
class TrackedDialog : public Plix::Dialog {
public:
    TrackedDialog(int id, bool modal, int mode, std::vector<int>* deleted)
        : Dialog(nullptr, nullptr, id, modal, u"Header", u"Some lines", u"", mode), deleted_(deleted) {}
    // Records its id through a pointer it does not own, so the vector must outlive the dialog.
    ~TrackedDialog() override { deleted_->push_back(dialogId); }

private:
    std::vector<int>* deleted_;
};

class DialogApp : public TestApp {
public:
    using TestApp::TestApp;
    std::unique_ptr<Plix::Dialog> MakeDialog(int id, bool modal, const std::u16string&, const std::u16string&,
                                             const std::u16string&, int buttonMode) override {
        // Every dialog made through ShowDialog is tracked; the texts passed in are ignored.
        return std::make_unique<TrackedDialog>(id, modal, buttonMode, deleted);
    }
    void OnButtonPress(intptr_t id) override { buttons.push_back("press " + std::to_string(id)); }
    void OnButtonRelease(intptr_t id) override { buttons.push_back("release " + std::to_string(id)); }
    void OnModalOpened() override { ++modalOpened; }
    void OnModalClosed() override { ++modalClosed; }

    std::vector<int>* deleted = nullptr;  // outlives the application: its destructor deletes dialogs
    std::vector<std::string> buttons;
    int modalOpened = 0;
    int modalClosed = 0;
};

class DialogMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = platform.make<DialogApp>();
        app->deleted = &deleted;
        app->Init();
    }
    Plix::WidgetManager& Manager() { return *app->GetWidgetManager(); }

    FakePlatform platform;
    std::vector<int> deleted;
    std::unique_ptr<DialogApp> app;
};

// Showing id 5 again replaces the first dialog. The old one leaves the tree and the modal stack at
// once, but is deleted only when deferred deletes run. Two opens and one close result. Once second
// is killed, killing id 5 fails because nothing is left under it.
TEST_F(DialogMapTest, ShowingAnIdAgainReplacesTheDialog) {
    Plix::Dialog* first = app->ShowDialog(5, true, u"H", u"L", u"", Plix::Dialog::ModeYesNo);
    ASSERT_EQ(app->FindDialog(5), first);
    Plix::Dialog* second = app->ShowDialog(5, true, u"H", u"L", u"", Plix::Dialog::ModeYesNo);
    EXPECT_EQ(app->GetDialogCount(), 1);
    EXPECT_EQ(app->FindDialog(5), second);
    // The old one leaves the tree and its modal level at once, and is deleted after the step.
    EXPECT_FALSE(Manager().HasChild(first));
    EXPECT_EQ(Manager().modalStack.size(), 1u);
    EXPECT_TRUE(deleted.empty());
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deleted, std::vector<int>{5});
    EXPECT_EQ(std::make_pair(app->modalOpened, app->modalClosed), std::make_pair(2, 1));

    EXPECT_TRUE(app->KillDialog(second));
    EXPECT_FALSE(app->KillDialogById(5));
    EXPECT_EQ(app->FindDialog(5), nullptr);
    EXPECT_TRUE(Manager().modalStack.empty());
}

// A dialog shown without a size gets x 256, y 153, width 512 and its preferred height for 512. A
// dialog added with its own size keeps it, and a non-modal one adds no modal level.
TEST_F(DialogMapTest, DialogWithoutWidthGetsTheDefaultPlace) {
    Plix::Dialog* placed = app->ShowDialog(1, false, u"H", u"L", u"", Plix::Dialog::ModeOkCancel);
    EXPECT_EQ(std::vector<int>({placed->x, placed->y, placed->width, placed->height}),
              std::vector<int>({256, 153, 512, placed->GetPreferredHeight(512)}));
    EXPECT_TRUE(Manager().modalStack.empty());  // not modal

    auto own = std::make_unique<TrackedDialog>(2, false, 0, &deleted);
    own->Resize(10, 20, 300, 100);
    Plix::Dialog* kept = app->AddDialog(std::move(own));
    EXPECT_EQ(app->FindDialog(2), kept);
    EXPECT_EQ(std::vector<int>({kept->x, kept->y, kept->width, kept->height}), std::vector<int>({10, 20, 300, 100}));
}

// The move comes before the press so the No button is under the pointer. Dialog 7's No button
// reaches the application as 3007 and its Yes as 2007, while an unknown button 999 produces
// nothing. Calling OnDialogButtonRelease directly reports only the release.
TEST_F(DialogMapTest, DialogButtonsReachTheApplicationAsButtonIds) {
    Plix::Dialog* dialog = app->ShowDialog(7, true, u"H", u"L", u"", Plix::Dialog::ModeYesNo);
    const Plix::Widget& no = *dialog->noButton;
    const int cx = no.x + no.width / 2;
    const int cy = no.y + no.height / 2;
    Manager().HandleMouseMove(cx, cy);
    Manager().HandleMouseDown(cx, cy, Plix::WidgetManager::ClickLeft);
    Manager().HandleMouseUp(cx, cy, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(app->buttons, (std::vector<std::string>{"press 3007", "release 3007"}));
    EXPECT_EQ(dialog->result, Plix::Dialog::NoButtonId);

    app->buttons.clear();
    app->OnDialogButtonRelease(7, Plix::Dialog::YesButtonId);
    app->OnDialogButtonPress(7, 999);
    app->OnDialogButtonRelease(7, 999);
    EXPECT_EQ(app->buttons, std::vector<std::string>{"release 2007"});
}

// Removing without deleting takes dialog 3 out of the map and the modal stack and resets its
// result from -1 to 0. It stays in the tree and is never deleted, so the test must detach and
// delete it; a second removal finds nothing.
TEST_F(DialogMapTest, RemovingWithoutDeletingHandsTheDialogBack) {
    Plix::Dialog* dialog = app->ShowDialog(3, true, u"H", u"L", u"", Plix::Dialog::ModeYesNo);
    dialog->result = -1;
    EXPECT_TRUE(app->RemoveDialog(3, false, false));
    EXPECT_FALSE(app->RemoveDialog(3, false, false));
    EXPECT_EQ(app->GetDialogCount(), 0);
    EXPECT_TRUE(Manager().modalStack.empty());
    EXPECT_TRUE(Manager().HasChild(dialog));
    EXPECT_EQ(dialog->result, 0);
    app->ProcessDeferredDeletes();
    EXPECT_TRUE(deleted.empty());
    Manager().RemoveChild(dialog);
    delete dialog;
}

// Destroying the application deletes every registered dialog, here in the order they were added:
// 4, then 9.
TEST(DialogMap, RegisteredDialogsGoWithTheApplication) {
    FakePlatform platform;
    auto app = platform.make<DialogApp>();
    app->Init();
    std::vector<int> deleted;
    app->AddDialog(std::make_unique<TrackedDialog>(4, true, 1, &deleted));
    app->AddDialog(std::make_unique<TrackedDialog>(9, false, 0, &deleted));
    app.reset();
    EXPECT_EQ(deleted, (std::vector<int>{4, 9}));
}

}  // namespace
