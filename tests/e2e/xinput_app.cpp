// A small application on the framework that is driven by real input from the X server (xinput_test.sh sends
// it with xdotool). It shows one focusable field and reports on stdout, one line each, what reached it:
//   ready                          loading is done and the field is in place
//   clicks codes=A,B focused=F     the first two presses on the field (a double click gives 1,2)
//   char N focused=F               every character the field receives
//   screen windowed=W current-windowed=C window-full-screen=S size=WxH
//                                  after each switch of the screen mode, once the window has taken it on
//   push pressed count=N           a press on the framework push button ("Ask"), and then its click:
//   push released                  the click opens a modal framework dialog (YES / NO)
//   dialog shown no=X,Y            where the dialog's second button is, in window coordinates
//   dialog answered dialog=D button=B
//                                  a release on one of the dialog's buttons; the dialog is then closed
//   closed close-requested=R last-key=K alt=A chars=N,N...
//                                  after the main loop ended: whether a close was asked for, the last key
//                                  pressed before it with the Alt state, and all characters the field got
//   controls pushes=N answers=B,B...
//                                  every click of the push button and every dialog answer
//   exit
// It gives up by itself after a while, so that a lost event ends the run instead of hanging it.

#include <cstdio>
#include <memory>
#include <string>

#include "framework/app/plix_app_base.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/button_widget.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kGiveUpMs = 40000;
// How long a switch of the screen mode may take to reach the window before its state is reported anyway.
constexpr uint32_t kSettleMs = 5000;
// The push button, in window coordinates, and the dialog it opens.
constexpr int kPushX = 40, kPushY = 40, kPushWidth = 120, kPushHeight = 30;
constexpr intptr_t kPushId = 41;
constexpr int kDialogId = 5;

void say(const char* fmt, auto... args) {
    std::printf(fmt, args...);
    std::fflush(stdout);
}

class XInputApp;

class Field : public Plix::Widget {
public:
    explicit Field(XInputApp& app) : app_(app) { wantsFocus = true; }
    void OnMouseDown(int, int, int code) override;
    void OnChar(char16_t ch) override;

private:
    XInputApp& app_;
};

// Listens to the push button.
class Controls : public Plix::ButtonListener {
public:
    explicit Controls(XInputApp& app) : app_(app) {}
    void OnButtonPressCount(intptr_t id, int count) override;
    void OnButtonRelease(intptr_t id) override;

private:
    XInputApp& app_;
};

class XInputApp : public Plix::PlixAppBase {
public:
    XInputApp() {
        mProductName = "XInputTest";
        mRegistryKey = "PlixTest\\XInput";
        mWindowTitle = u"Plix xinput test";
        mWidth = kWidth;
        mHeight = kHeight;
        mWindowed = true;
        // Runs in several build trees at once must not take each other for a second start.
        mSingleInstance = false;
    }
    ~XInputApp() override {
        if (field_) GetWidgetManager()->RemoveChild(field_.get());
        if (push_) GetWidgetManager()->RemoveChild(push_.get());
    }

    bool OverrideWorkingDirectory(const std::string&) override { return true; }

    void OnLoadingFinished() override {
        field_ = std::make_unique<Field>(*this);
        field_->Resize(200, 150, 240, 180);
        GetWidgetManager()->AddChild(field_.get());
        push_ = std::make_unique<Plix::ButtonWidget>(kPushId, &controls_);
        push_->label = u"Ask";
        push_->Resize(kPushX, kPushY, kPushWidth, kPushHeight);
        GetWidgetManager()->AddChild(push_.get());
        startMs_ = mClock->nowMs();
        seenWindowed_ = mWindowed;
        say("ready\n");
    }

    void PerformUpdate() override {
        PlixAppBase::PerformUpdate();
        if (!field_) return;
        const uint32_t now = mClock->nowMs();
        if (now - startMs_ > kGiveUpMs) {
            say("gave up waiting for input\n");
            Shutdown();
            return;
        }
        if (mWindowed != seenWindowed_) {
            seenWindowed_ = mWindowed;
            switchedMs_ = now;
            settling_ = true;
        }
        // The window system applies a mode switch in its own time: wait until the window shows it (or the
        // wait has run out, which the report then makes visible).
        if (settling_ && (WindowShowsMode() || now - switchedMs_ > kSettleMs)) {
            settling_ = false;
            const plat::Size size = mWindow->clientSize();
            say("screen windowed=%d current-windowed=%d window-full-screen=%d size=%dx%d\n", mWindowed ? 1 : 0,
                mCurrentlyWindowed ? 1 : 0, mWindow->isFullScreen() ? 1 : 0, size.width, size.height);
        }
    }

    // Sees every key press first; it only watches.
    bool OnDebugKeyImmediate(int key, bool, bool alt) override {
        lastKey_ = key;
        lastKeyAlt_ = alt;
        return false;
    }

    void Pressed(int code) {
        if (++presses_ > 2) return;
        codes_ += (codes_.empty() ? "" : ",") + std::to_string(code);
        if (presses_ == 2) say("clicks codes=%s focused=%d\n", codes_.c_str(), FieldFocused());
    }

    void Typed(char16_t ch) {
        chars_ += (chars_.empty() ? "" : ",") + std::to_string(int(ch));
        say("char %d focused=%d\n", int(ch), FieldFocused());
    }

    void Report() const {
        say("closed close-requested=%d last-key=%d alt=%d chars=%s\n", mCloseRequested ? 1 : 0, lastKey_,
            lastKeyAlt_ ? 1 : 0, chars_.c_str());
        say("controls pushes=%d answers=%s\n", pushes_, answers_.c_str());
    }

    // A modal dialog of the application's own, in its default place: half the width, centred, a fifth of the
    // way down.
    void OpenDialog() {
        ++pushes_;
        if (FindDialog(kDialogId)) return;
        Plix::Dialog* dialog = ShowDialog(kDialogId, true, u"Question", u"Go on?", u"", Plix::Dialog::ModeYesNo);
        const Plix::DialogButton& no = *dialog->noButton;
        say("dialog shown no=%d,%d\n", no.x + no.width / 2, no.y + no.height / 2);
    }

    // The dialog's buttons come back as the application's own: dialog id + 2000 (first) or + 3000 (second).
    void OnButtonRelease(intptr_t id) override {
        if (id != kDialogId + 2000 && id != kDialogId + 3000) return;
        const int buttonId = id == kDialogId + 2000 ? Plix::Dialog::YesButtonId : Plix::Dialog::NoButtonId;
        say("dialog answered dialog=%d button=%d\n", kDialogId, buttonId);
        answers_ += (answers_.empty() ? "" : ",") + std::to_string(buttonId);
        // It leaves the tree now and is deleted after this step.
        KillDialogById(kDialogId);
    }

private:

    int FieldFocused() const { return mWidgetManager->focusWidget == field_.get() ? 1 : 0; }

    bool WindowShowsMode() const {
        const plat::Size size = mWindow->clientSize();
        if (mWindowed) return !mWindow->isFullScreen() && size.width == kWidth && size.height == kHeight;
        const plat::Size desktop = mVideo->desktopSize();
        return mWindow->isFullScreen() && size.width == desktop.width && size.height == desktop.height;
    }

    std::unique_ptr<Field> field_;
    Controls controls_{*this};
    std::unique_ptr<Plix::ButtonWidget> push_;
    int pushes_ = 0;
    std::string answers_;
    uint32_t startMs_ = 0;
    uint32_t switchedMs_ = 0;
    bool seenWindowed_ = true;
    bool settling_ = false;
    int presses_ = 0;
    int lastKey_ = 0;
    bool lastKeyAlt_ = false;
    std::string codes_;
    std::string chars_;
};

void Field::OnMouseDown(int, int, int code) { app_.Pressed(code); }
void Field::OnChar(char16_t ch) { app_.Typed(ch); }

void Controls::OnButtonPressCount(intptr_t id, int count) {
    if (id == kPushId) say("push pressed count=%d\n", count);
}
void Controls::OnButtonRelease(intptr_t id) {
    if (id != kPushId) return;
    say("push released\n");
    app_.OpenDialog();
}

}  // namespace

int main() {
    plat::markMainThread();
    auto app = std::make_unique<XInputApp>();
    app->Init();
    app->Run();
    app->Report();
    app.reset();
    say("exit\n");
    return 0;
}
