/*
 * Hands a checked address to SDL_OpenURL, logging SDL's error and returning false when it refuses.
 */
#include "platform/system/shell.h"

#include "platform/system/debug_output.h"

#include <SDL.h>

namespace plat {

bool SdlShell::launchUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    debugOutput("shell: cannot open \"" + url + "\": " + SDL_GetError() + "\n");
    return false;
}

}  // namespace plat
