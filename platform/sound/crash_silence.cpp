/*
 * Installs a post-mix hook that zeroes each mixed buffer once CrashHandler reports a crash, so the
 * game's sound stops.
 */
#include "platform/sound/crash_silence.h"

#include <cstring>

#include <SDL_mixer.h>

#include "platform/crash/crash_handler.h"

namespace plat {

namespace {

void silenceAfterCrash(void* /*unused*/, Uint8* stream, int length) {
    if (CrashHandler::crashed() && stream && length > 0) std::memset(stream, 0, size_t(length));
}

}  // namespace

void silenceMixerOnCrash() { Mix_SetPostMix(silenceAfterCrash, nullptr); }

}  // namespace plat
