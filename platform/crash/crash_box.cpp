#include "platform/crash/crash_box.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <SDL.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {

int showCrashBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData button = {};
        button.buttonid = int(i);
        button.text = buttons[i].c_str();
        if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(button);
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    // With the video system up the box goes through its driver; without, SDL guesses the desktop's way.
    // The helper is ended by signals like any program; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    int chosen = -1;
    const int shown = SDL_ShowMessageBox(&box, &chosen);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (shown != 0) {
        std::fprintf(stderr, "The window \"%s\" could not be shown: %s\n%s\n", title.c_str(), SDL_GetError(),
                     text.c_str());
        return kCrashBoxNotShown;
    }
    return chosen;
}

bool CrashBoxProcess::open(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons) {
    return open([&] { return showCrashBox(title, text, buttons); });
}

bool CrashBoxProcess::open(const std::function<int()>& show) {
    close();
    answer_.reset();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(0);
        // The exit status carries the answer, moved up past the negative ones; nothing of the parent's
        // (its static objects, its buffered output) is run or flushed on the way out.
        const int answer = show();
        ::_exit(answer >= kCrashBoxNotShown && answer <= 250 ? answer - kCrashBoxNotShown : 0);
    }
    // Both sides set the group, so that close() finds it whichever runs first.
    ::setpgid(pid, pid);
    pid_ = int(pid);
    return true;
}

std::optional<int> CrashBoxProcess::answer() {
    if (pid_ > 0) {
        int status = 0;
        pid_t done;
        do {
            done = ::waitpid(pid_, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == pid_) {
            pid_ = -1;
            // A child ended by a signal showed nothing that answered.
            answer_ = WIFEXITED(status) ? WEXITSTATUS(status) + kCrashBoxNotShown : kCrashBoxNotShown;
        } else if (done < 0) {
            pid_ = -1;
            answer_ = kCrashBoxNotShown;
        }
    }
    return answer_;
}

void CrashBoxProcess::close() {
    if (pid_ <= 0) return;
    // The box holds nothing to save: the display server clears its window when the connection goes.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void limitProcessTime(unsigned seconds) { ::alarm(seconds); }

}  // namespace plat
