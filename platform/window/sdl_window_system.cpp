/*
 * Provides the SDL version of every WindowSystem factory, each returning a new SDL-backed object.
 * The message box is the one exception: a single member is reused. sdlWindowSystem hands out one
 * function-local instance.
 */
#include "platform/window/window_system.h"

#include "platform/display/presenter.h"
#include "platform/system/clipboard.h"
#include "platform/system/message_box.h"
#include "platform/system/shell.h"
#include "platform/system/system.h"
#include "platform/window/cursor.h"
#include "platform/window/events.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace plat {

namespace {

class SdlWindowSystem final : public WindowSystem {
public:
    std::unique_ptr<Video> makeVideo() override { return std::make_unique<SdlVideo>(); }
    std::unique_ptr<EventBackend> makeEventBackend() override { return makeSdlEventBackend(); }
    std::unique_ptr<Window> makeWindow(Events& events) override { return std::make_unique<SdlWindow>(events); }
    std::unique_ptr<System> makeSystem() override { return std::make_unique<SdlSystem>(); }
    std::unique_ptr<CursorBackend> makeCursorBackend() override { return std::make_unique<SdlCursorBackend>(); }
    std::unique_ptr<Clipboard> makeClipboard() override { return std::make_unique<SdlClipboard>(); }
    std::unique_ptr<Shell> makeShell() override { return std::make_unique<SdlShell>(); }

    // Falls back to the default box when one is installed or a non-interactive run was asked for.
    // Otherwise every caller gets the same box_, re-pointed at the given window on each call.
    MessageBox& messageBox(WindowId window) override {
        if (installedMessageBox() || nonInteractiveRequested()) return defaultMessageBox();
        box_.setWindow(window);
        return box_;
    }

    std::unique_ptr<Presenter> makePresenter(WindowId window, bool vsync, std::string* error) override {
        return SdlPresenter::create(window, vsync, error);
    }

private:
    SdlMessageBox box_;
};

}  // namespace

// Built on the first call with thread-safe initialisation, and lives until the program exits.
WindowSystem& sdlWindowSystem() {
    static SdlWindowSystem system;
    return system;
}

}  // namespace plat
