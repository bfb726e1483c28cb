// A small application on the framework that is driven by real input from the X server (xinput_test.sh sends
// it with xdotool). It shows one focusable field and reports on stdout, one line each, what reached it:
//   ready                          loading is done and the field is in place
//   clicks codes=A,B focused=F     the first two presses on the field (a double click gives 1,2)
//   char N focused=F               every character the field receives
//   up code=C outside=O            every release of a press on the field, and whether it came from outside
//                                  the field (a drag out of the window still ends there)
//   screen windowed=W current-windowed=C window-full-screen=S size=WxH
//                                  after each switch of the screen mode, once the window has taken it on
//   push pressed count=N           a press on the framework push button ("Ask"), and then its click:
//   push released                  the click opens a modal framework dialog (YES / NO) and waits for it
//   dialog shown no=X,Y            where the dialog's second button is, in window coordinates
//   dialog answered id=I           the application hears the dialog's button as its own (I = 3000 + the
//                                  dialog's id for NO)
//   dialog result=B dialogs=N      the wait's answer, and how many dialogs the application still keeps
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
#include "framework/widgets/button_widget.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/window_system.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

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
    void OnMouseUp(int x, int y, int code) override;
    void OnChar(char16_t ch) override;

private:
    XInputApp& app_;
};

class XInputApp : public Plix::PlixAppBase {
public:
    XInputApp() : PlixAppBase([] {
          Plix::AppServices services;
          services.windowSystem = &plat::sdlWindowSystem();
          return services;
      }()) {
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
        push_ = std::make_unique<Plix::ButtonWidget>(kPushId, this);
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

    // The application is the push button's listener, and hears the dialog's buttons as its own.
    void OnButtonPressCount(intptr_t id, int count) override {
        if (id == kPushId) say("push pressed count=%d\n", count);
    }

    void OnButtonRelease(intptr_t id) override {
        if (id == kDialogId + 2000 || id == kDialogId + 3000) {
            answers_ += (answers_.empty() ? "" : ",") + std::to_string(id);
            say("dialog answered id=%d\n", int(id));
            return;
        }
        if (id != kPushId) return;
        ++pushes_;
        say("push released\n");
        // A modal dialog in the application's default place; the main loop runs on inside the wait until it is
        // answered, and the wait closes it.
        Plix::Dialog* dialog = ShowDialog(kDialogId, true, u"Question", u"Go on?", u"", Plix::Dialog::ModeYesNo);
        const Plix::DialogButton& no = *dialog->noButton;
        say("dialog shown no=%d,%d\n", no.x + no.width / 2, no.y + no.height / 2);
        const int result = dialog->WaitForResult(true);
        say("dialog result=%d dialogs=%d\n", result, GetDialogCount());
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
void Field::OnMouseUp(int x, int y, int code) {
    const bool outside = x < 0 || y < 0 || x >= width || y >= height;
    say("up code=%d outside=%d\n", code, outside ? 1 : 0);
}
void Field::OnChar(char16_t ch) { app_.Typed(ch); }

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
