#include "platform/system/message_box.h"

#include "platform/system/debug_output.h"
#include "platform/system/signals.h"
#include "platform/system/threads.h"
#include "platform/text/utf_convert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

namespace plat {

using namespace mb;

std::vector<int32_t> messageBoxButtons(uint32_t type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int32_t messageBoxDefaultAnswer(uint32_t type) {
    const auto buttons = messageBoxButtons(type);
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int32_t messageBoxCloseAnswer(uint32_t type) {
    const auto buttons = messageBoxButtons(type);
    for (const int32_t b : buttons) {
        if (b == IDCANCEL) return IDCANCEL;
    }
    if (buttons.size() == 1) return buttons.front();
    return messageBoxDefaultAnswer(type);
}

const char* messageBoxButtonLabel(int32_t answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

namespace {

std::string describe(std::u16string_view text, std::u16string_view caption) {
    return "message box \"" + utf16ToUtf8(caption) + "\": " + utf16ToUtf8(text);
}

}  // namespace

// ---- SdlMessageBox

int32_t SdlMessageBox::show(std::u16string_view text, std::u16string_view caption, uint32_t type) {
    if (!isMainThread()) {
        debugOutput(describe(text, caption) + " (not shown: asked for off the main thread)\n");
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
        debugOutput(describe(text, caption) + " (not shown: " + SDL_GetError() + ")\n");
        return 0;
    }
    // Closed by the window manager rather than by a button.
    return pressed < 0 ? closeAnswer : pressed;
}

// ---- NonInteractiveMessageBox

NonInteractiveMessageBox::NonInteractiveMessageBox(Log log) : log_(std::move(log)) {
    if (!log_) log_ = [](std::string_view line) { debugOutput(std::string(line) + "\n"); };
}

int32_t NonInteractiveMessageBox::show(std::u16string_view text, std::u16string_view caption, uint32_t type) {
    const int32_t answer = messageBoxDefaultAnswer(type);
    log_(describe(text, caption) + " -> " + messageBoxButtonLabel(answer));
    return answer;
}

// ---- the process-wide box

bool nonInteractiveRequested() {
    const char* v = std::getenv("QUILLORY_NONINTERACTIVE");
    return v && *v && std::strcmp(v, "0") != 0;
}

namespace {
std::atomic<MessageBox*> gInstalled{nullptr};
}

MessageBox& defaultMessageBox() {
    if (MessageBox* box = gInstalled.load(std::memory_order_acquire)) return *box;
    static NonInteractiveMessageBox nonInteractive;
    static SdlMessageBox sdl;
    return nonInteractiveRequested() ? static_cast<MessageBox&>(nonInteractive) : sdl;
}

void setDefaultMessageBox(MessageBox* box) { gInstalled.store(box, std::memory_order_release); }

}  // namespace plat
