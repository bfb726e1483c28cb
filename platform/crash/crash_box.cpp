#include "platform/crash/crash_box.h"

#include <cstdio>

#include <SDL.h>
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
        return -1;
    }
    return chosen;
}

void limitProcessTime(unsigned seconds) { ::alarm(seconds); }

}  // namespace plat
