// A small application on the framework for whole-program tests: it loads in the background, shows one
// clickable panel, and ends when the panel is clicked by input fed through the event pump.
//   spine_app run    start, click, quit; prints what it saw
//   spine_app hang   start and keep running until killed (the next start must see an unclean run)

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/window_system.h"
#include "platform/window/event.h"
#include "platform/window/events.h"
#include "platform/system/threads.h"

namespace {

// Declared ahead because Panel keeps a reference to the application and forwards its mouse events
// to it; the forwarding bodies come after SpineApp is complete.
class SpineApp;

class Panel : public Plix::Widget {
public:
    explicit Panel(SpineApp& app) : app_(app) {}
    void OnMouseDown(int, int, int code) override;
    void OnMouseUp(int, int, int code) override;

private:
    SpineApp& app_;
};

class SpineApp : public Plix::PlixAppBase {
public:
    // The base is built from services made by a lambda run in place; only the window system is
    // set.
    explicit SpineApp(bool hang) : PlixAppBase([] {
          Plix::AppServices services;
          services.windowSystem = &plat::sdlWindowSystem();
          return services;
      }()), hang_(hang) {
        mProductName = "SpineTest";
        mRegistryKey = "PlixTest\\Spine";
        mWindowTitle = u"Spine";
        mWidth = 640;
        mHeight = 480;
        mWindowed = true;
    }
    // Takes the panel out of the widget manager before panel_ destroys it, so the manager keeps no
    // pointer to a freed widget.
    ~SpineApp() override {
        if (panel_) {
            GetWidgetManager()->RemoveChild(panel_.get());
        }
    }

    bool OverrideWorkingDirectory(const std::string&) override { return true; }

    // Progress goes from 0 to 10 of 10 in ten steps about 5 ms apart. PerformUpdate checks on the
    // main thread that the value it reads never falls.
    void LoadingThreadProc() override {
        mLoadingTotal = 10;
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++mLoadingDone;
        }
        // Built here, attached on the main thread once loading is noticed.
        panel_ = std::make_unique<Panel>(*this);
        panel_->Resize(100, 100, 120, 30);
    }

    // loadedAt_ is where the schedule of injected input in PerformUpdate starts counting.
    void OnLoadingFinished() override {
        finishedOnMain_ = plat::isMainThread();
        GetWidgetManager()->AddChild(panel_.get());
        loadedAt_ = mUpdateCount;
        std::printf("loaded previous-run-clean=%d\n", mPreviousRunClean ? 1 : 0);
        std::fflush(stdout);
    }

    void PerformUpdate() override {
        PlixAppBase::PerformUpdate();
        const double progress = GetLoadingProgress();
        if (progress < lastProgress_) progressMonotonic_ = false;
        lastProgress_ = progress;
        // In hang mode no input is injected, so nothing ends the run and the process must be
        // killed.
        if (!mLoadingFinished || hang_) {
            return;
        }
        const plat::WindowId window = MainWindowId();
        // Counted in updates after loading: motion at 1, press at 3, release at 7. The point (150,
        // 115) lies inside the panel, which spans x 100 to 219 and y 100 to 129. After 500 updates
        // without a click the run ends anyway.
        const int since = mUpdateCount - loadedAt_;
        if (since == 1) GetEvents()->inject(plat::Event::motion(window, 150, 115));
        if (since == 3) GetEvents()->inject(plat::Event::mouseDown(window, plat::MouseButton::Left, 1, 150, 115));
        if (since == 7) GetEvents()->inject(plat::Event::mouseUp(window, plat::MouseButton::Left, 150, 115));
        if (since > 500) {
            std::printf("no click arrived\n");
            Shutdown();
        }
    }

    // Only presses with code 1 are counted.
    void Pressed(int code) { presses_ += code == 1 ? 1 : 0; }
    void Released(int code) {
        // A click is a code-1 release after exactly one counted press; Shutdown then lets Run
        // return.
        if (code == 1 && presses_ == 1) {
            clicked_ = true;
            Shutdown();
        }
    }

    void Report() const {
        std::printf("clicked=%d progress-monotonic=%d progress=%.2f finished-on-main=%d cursor-thread-ended=%d\n",
                    clicked_ ? 1 : 0, progressMonotonic_ ? 1 : 0, lastProgress_, finishedOnMain_ ? 1 : 0,
                    mCursorThreadRunning ? 0 : 1);
    }

private:
    bool hang_;
    std::unique_ptr<Panel> panel_;
    int loadedAt_ = 0;
    int presses_ = 0;
    bool clicked_ = false;
    bool finishedOnMain_ = false;
    bool progressMonotonic_ = true;
    double lastProgress_ = 0.0;
};

void Panel::OnMouseDown(int, int, int code) { app_.Pressed(code); }
void Panel::OnMouseUp(int, int, int code) { app_.Released(code); }

}  // namespace

int main(int argc, char** argv) {
    // Marked before the application exists, so isMainThread in OnLoadingFinished compares against
    // this thread.
    plat::markMainThread();
    const bool hang = argc > 1 && std::strcmp(argv[1], "hang") == 0;
    auto app = std::make_unique<SpineApp>(hang);
    app->Init();
    app->Run();
    // Reports while the application still exists; "exit" prints only once its destruction has
    // finished.
    app->Report();
    app.reset();
    std::printf("exit\n");
    return 0;
}
