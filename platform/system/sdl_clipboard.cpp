#include "platform/system/clipboard.h"

#include <SDL.h>

namespace plat {

bool SdlClipboard::setText(std::string_view utf8) {
    const std::string text(utf8.substr(0, utf8.find('\0')));
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlClipboard::text() {
    char* raw = SDL_GetClipboardText();  // "" rather than null when there is none, but be sure
    if (!raw) return {};
    std::string out(raw);
    SDL_free(raw);
    return out;
}

}  // namespace plat
