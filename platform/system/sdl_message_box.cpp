#include "platform/system/message_box.h"

#include "platform/system/debug_output.h"
#include "platform/system/signals.h"
#include "platform/system/threads.h"
#include "platform/text/utf_convert.h"

#include <SDL.h>

namespace plat {

using namespace mb;

int32_t SdlMessageBox::show(std::u16string_view text, std::u16string_view caption, uint32_t type) {
    if (!isMainThread()) {
        debugOutput(describeMessageBox(text, caption) + " (not shown: asked for off the main thread)\n");
        return 0;
    }
    const std::string text8 = utf16ToUtf8(text);
    const std::string caption8 = utf16ToUtf8(caption);
    const auto answers = messageBoxButtons(type);
    const int32_t defaultAnswer = messageBoxDefaultAnswer(type);
    const int32_t closeAnswer = messageBoxCloseAnswer(type);

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const int32_t a : answers) {
        Uint32 flags = 0;
        if (a == defaultAnswer) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (a == closeAnswer) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, a, messageBoxButtonLabel(a)});
    }

    Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    }

    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = window_ ? SDL_GetWindowFromID(window_) : nullptr;
    data.title = caption8.c_str();
    data.message = text8.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();

    int pressed = -1;
    int failed = 0;
    {
        // The box waits in a process of its own; a request to end the program takes it down.
        EndChildrenOnTermination endsWithTheRun;
        failed = SDL_ShowMessageBox(&data, &pressed);
    }
    if (failed != 0 && Signals::pending()) return closeAnswer;
    if (failed != 0) {
        // Without a box the words would be lost; they at least reach the log.
        debugOutput(describeMessageBox(text, caption) + " (not shown: " + SDL_GetError() + ")\n");
        return 0;
    }
    // Closed by the window manager rather than by a button.
    return pressed < 0 ? closeAnswer : pressed;
}

}  // namespace plat
