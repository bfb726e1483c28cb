#include "platform/sound/sound_chunk_loader.h"

#include "platform/sound/sound_file_check.h"
#include "platform/sound/wave_chunk_sizes.h"
#include "platform/system/debug_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <utility>

#include <unistd.h>

namespace plat {

namespace {

void SayNotLoaded(const std::string& name, const std::string& why) {
    debugOutput("sound: '" + name + "' is not loaded: " + why + "\n");
}

// Frees SDL's state of the calling thread when the thread ends.
struct SdlThreadStateRelease {
    ~SdlThreadStateRelease() { SDL_TLSCleanup(); }
};

void ReleaseSdlThreadStateAtThreadEnd() {
    // The main thread's state goes with the process; freeing it at exit could pull it from under a late call.
    if (gettid() == getpid()) {
        return;
    }
    thread_local SdlThreadStateRelease release;
    (void)release;
}

}  // namespace

Mix_Chunk* LoadSoundChunk(std::string bytes, const std::string& name) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        SayNotLoaded(name, "it is larger than 2 GB");
        return nullptr;
    }
    ClampWaveChunkSizes(bytes);
    SoundDecodeTarget target;
    target.rate = rate;
    target.frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8;
    const std::string problem = CheckSoundFile(bytes, target);
    if (!problem.empty()) {
        SayNotLoaded(name, problem);
        return nullptr;
    }
    ReleaseSdlThreadStateAtThreadEnd();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) {
        SayNotLoaded(name, std::string("it does not decode (") + Mix_GetError() + ")");
    } else if (chunk->allocated != 0 && chunk->alen > 0) {
        // The mixer converts into a buffer sized for the conversion's worst case, twice and more the sound it
        // holds in the end: only what the sound fills stays (freed by the mixer as ever, with SDL_free).
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) {
            chunk->abuf = static_cast<Uint8*>(fitted);
        }
    }
    return chunk;
}

}  // namespace plat
