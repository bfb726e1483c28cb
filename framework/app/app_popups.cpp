// System message boxes and the error popup, and what brackets them.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "framework/app/plix_app_base.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/events.h"
#include "platform/system/message_box.h"
#include "platform/window/window_system.h"

namespace Plix {

// A box is shown on the main thread only: the widget callbacks that LeavePopup runs must not race the main
// loop, and the system box itself belongs to the thread of the window. Another thread queues its box here,
// wakes the main thread's pump and waits for the answer.
struct PlixAppBase::PopupQueue {
    struct Task {
        std::function<int()> popup;
        int answer = 0;
        bool done = false;
    };

    std::mutex mutex;
    std::condition_variable doneChanged;
    std::deque<std::shared_ptr<Task>> waiting;
    bool closed = false;  // the application is going away: nothing is shown any more

    // Called by the asking thread; blocks until the main thread has answered (or the queue closed).
    int Run(std::function<int()> popup, const std::function<void()>& wakeMainThread) {
        auto task = std::make_shared<Task>();
        task->popup = std::move(popup);
        {
            std::lock_guard lock(mutex);
            if (closed) {
                return 0;
            }
            waiting.push_back(task);
        }
        wakeMainThread();
        std::unique_lock lock(mutex);
        doneChanged.wait(lock, [&] { return task->done; });
        return task->answer;
    }

    // Main thread: shows every waiting box, one after the other.
    void Serve() {
        for (;;) {
            std::shared_ptr<Task> task;
            {
                std::lock_guard lock(mutex);
                if (waiting.empty()) {
                    return;
                }
                task = waiting.front();
                waiting.pop_front();
            }
            const int answer = task->popup();
            Finish(*task, answer);
        }
    }

    // Answers every waiting box with 0 (not shown) and refuses new ones.
    void Close() {
        std::deque<std::shared_ptr<Task>> left;
        {
            std::lock_guard lock(mutex);
            closed = true;
            left.swap(waiting);
        }
        for (auto& task : left) {
            Finish(*task, 0);
        }
    }

    void Finish(Task& task, int answer) {
        {
            std::lock_guard lock(mutex);
            task.answer = answer;
            task.done = true;
        }
        doneChanged.notify_all();
    }
};

std::shared_ptr<PlixAppBase::PopupQueue> PlixAppBase::MakePopupQueue() { return std::make_shared<PopupQueue>(); }

void PlixAppBase::ServePendingPopups() {
    if (mPopupQueue && OnMainThread()) {
        mPopupQueue->Serve();
    }
}

void PlixAppBase::ClosePopupQueue() {
    if (mPopupQueue) {
        mPopupQueue->Close();
    }
}

int PlixAppBase::RunPopupOnMainThread(std::function<int()> popup) {
    std::shared_ptr<PopupQueue> queue = mPopupQueue;
    if (!mEvents) {
        // No pump that could wake the main thread: nothing can be shown (the message box says so in the log).
        return 0;
    }
    // The posted task holds the queue weakly: should the pump outlive the application, it finds nothing.
    std::weak_ptr<PopupQueue> weak = queue;
    return queue->Run(std::move(popup), [this, weak] {
        mEvents->runOnMainThread([weak] {
            if (auto q = weak.lock()) {
                q->Serve();
            }
        });
    });
}

plat::MessageBox& PlixAppBase::MessageBoxService() {
    if (mServices.messageBox) {
        return *mServices.messageBox;
    }
    return mServices.windowSystem ? mServices.windowSystem->messageBox(MainWindowId()) : plat::defaultMessageBox();
}

int PlixAppBase::ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t type) {
    if (!OnMainThread()) {
        return RunPopupOnMainThread([=, this] { return ShowMessageBoxW(text, caption, type); });
    }
    if (mScreenSaverMode) {
        LogScreensaverError(WStringToString(text));
        return plat::mb::IDOK;
    }
    plat::MessageBox& box = MessageBoxService();
    EnterPopup();
    const int answer = box.show(text, caption, type);
    LeavePopup();
    return answer;
}

int PlixAppBase::ShowMessageBoxA(const std::string& text, const std::string& caption, uint32_t type) {
    return ShowMessageBoxW(StringToWString(text), StringToWString(caption), type);
}

void PlixAppBase::ShowPopupW(const std::u16string& text) {
    if (!OnMainThread()) {
        RunPopupOnMainThread([=, this] {
            ShowPopupW(text);
            return 0;
        });
        return;
    }
    if (mScreenSaverMode) {
        LogScreensaverError(WStringToString(text));
        return;
    }
    EnterPopup();
    if (!mShuttingDown.load(std::memory_order_acquire)) {
        MessageBoxService().show(text, GetString("FATAL_ERROR", u"FATAL ERROR"), plat::mb::MB_ICONERROR);
    }
    LeavePopup();
}

void PlixAppBase::ShowPopupA(const std::string& text) { ShowPopupW(StringToWString(text)); }

void PlixAppBase::EnterPopup() {
    // Boxes may nest (a box shown while another is up); only the outermost one switches the state.
    if (mPopupDepth++ == 0 && !mCurrentlyWindowed && mDisplayInterface) {
        mDisplayInterface->PrepareForSystemWindow();
        mInSystemPopup = true;
    }
}

void PlixAppBase::LeavePopup() {
    // Cleared whatever the screen mode is now: a flag left set would make the window ignore all input.
    if (mPopupDepth > 0 && --mPopupDepth == 0) {
        mInSystemPopup = false;
    }
    // The time spent in the box is not caught up, and input that went to the box must not stick.
    ResetBacklog(false);
    ClearHeldKeys();
    if (mWidgetManager && mWidgetManager->downButtons != 0) {
        mWidgetManager->DropDownWidget();
        if (mEvents) {
            mEvents->pointer().release();
        }
    }
}

}  // namespace Plix
