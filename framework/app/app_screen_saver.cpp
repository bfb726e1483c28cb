// The system's screen saver seen from a windowed game, and the mode in which the program is itself the
// screen saver (closing on input, logging instead of showing boxes).

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "framework/app/plix_app_base.h"
#include "framework/text/string_format.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/window/events.h"
#include "platform/files/file_io.h"
#include "platform/files/paths.h"
#include "platform/system/system.h"
#include "platform/window/window_messages.h"

namespace Plix {

using namespace plat::msg;

namespace {

constexpr uint32_t kScNextWindow = 0xF040;
constexpr uint32_t kScPrevWindow = 0xF050;

}  // namespace

void PlixAppBase::CheckSystemScreenSaver(uint32_t now) {
    ScreenSaverWatch& w = mScreenSaverWatch;
    if (mSystem) {
        // The desktop decides about its saver by itself; the program only says when it may start: in a window
        // once loading is over, as the system's own screen-saver request is answered.
        const int allow = mCurrentlyWindowed && mLoadingFinished.load(std::memory_order_acquire) ? 1 : 0;
        if (allow != w.allowed) {
            w.allowed = allow;
            mSystem->allowScreenSaver(allow != 0);
        }
    }
    if (mScreenSaverMode || !mCurrentlyWindowed || !mSystem) {
        return;
    }

    if (now - w.lastQuery > 10000) {
        w.lastQuery = now;
        // A time-out the system cannot tell keeps the last one known: taking it as 0 would make the game
        // believe the saver runs after a second without input, and stop.
        uint32_t seconds = 0;
        if (mSystem->screenSaverTimeout(&seconds)) {
            w.timeoutMs = uint32_t(std::max<int64_t>(int64_t(seconds) - 2, 1) * 1000);
        }
        w.enabled = mSystem->screenSaverEnabled();
        if (!w.enabled) {
            w.running = false;
        }
    }

    uint32_t lastInput = 0;
    if (mSystem->lastInputTime(&lastInput)) {
        mLastInputTime = int32_t(now - lastInput) < 0 ? now : lastInput;
    }
    if (!w.enabled) {
        return;
    }
    const uint32_t idle = now - mLastInputTime;

    if (w.running) {
        bool running = false;
        if (mSystem->screenSaverRunning(&running) && running) {
            return;
        }
        if (idle >= w.timeoutMs) {
            return;
        }
        w.running = false;
        mWidgetManager->MarkTreeDirty();
    }
    if (!w.running && idle > w.timeoutMs) {
        w.running = true;
    }
}

bool PlixAppBase::ScreenSaverWindowFilter(const plat::WinMsg& m, intptr_t* result) {
    ScreenSaverFilter& f = mScreenSaverFilter;
    if (f.busy) {
        return false;
    }
    switch (m.msg) {
    case WM_CREATE:
        // No password check to prepare on this system: the saver closes on input without asking.
        if (!f.createSeen) {
            f.createSeen = true;
            if (mEvents) f.cursor = mEvents->pointer().position();
        }
        return false;
    case WM_SYSCOMMAND:
        if (m.wParam == SC_CLOSE || m.wParam == kScNextWindow || m.wParam == kScPrevWindow ||
            m.wParam == SC_SCREENSAVE) {
            *result = 0;
            return true;
        }
        return false;
    case WM_MOUSEMOVE: {
        // A few small moves (a shaky table) do not end the saver.
        const plat::Point p{plat::lowWord(m.lParam), plat::highWord(m.lParam)};
        if (!(p == f.cursor)) {
            ++f.moves;
            f.cursor = p;
        }
        if (f.moves < 4) {
            *result = 0;
            return true;
        }
        break;
    }
    case WM_ACTIVATE: case WM_ACTIVATEAPP: case WM_NCACTIVATE:
        if (m.wParam != 0) {
            return false;
        }
        break;
    case WM_CLOSE: case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        break;
    default:
        return false;
    }

    // Close.
    if (m.window != MainWindowId()) {
        return false;
    }
    const bool softMessage = m.msg == WM_ACTIVATE || m.msg == WM_ACTIVATEAPP || m.msg == WM_NCACTIVATE ||
                             m.msg == WM_CLOSE || m.msg == WM_MOUSEMOVE;
    if (softMessage && mClock->nowMs() - mMonitorPowerTime < 1000) {
        // Switching the monitor off wakes the window; that is not the user.
        return false;
    }
    f.busy = true;
    if (mEvents) {
        mEvents->postMessage(MainWindowId(), WM_CLOSE, 0, 0);
    }
    return false;
}

void PlixAppBase::LogScreensaverError(const std::string& text) {
    const std::string folder = mAppDataFolder.empty() ? plat::userDataDir(mCompanyFolder, mProductName)
                                                      : mAppDataFolder;
    const std::string path = folder + "ScrError.txt";

    const std::time_t t = std::time(nullptr);
    char clock[16] = "00:00:00";
    if (const std::tm* local = std::localtime(&t)) {
        std::strftime(clock, sizeof clock, "%H:%M:%S", local);
    }
    const std::string line = StrFormat("%s %s %u\n", text.c_str(), clock, unsigned(mClock->nowMs()));

    // The first line of a run replaces the last run's log, later ones are appended; the file is rewritten
    // whole each time so that a crash in between never leaves it cut short.
    std::string bytes;
    if (mScreenSaverLogUsed) {
        plat::readWholeFile(path, &bytes);
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (plat::writeFileAtomic(path, bytes + line)) {
        mScreenSaverLogUsed = true;
    }
}

}  // namespace Plix
