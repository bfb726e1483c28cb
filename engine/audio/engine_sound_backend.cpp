/*
 * Makes the sound library the engine uses by default, an SDL backend.
 */
#include "engine/audio/engine_sound_backend.h"

#include "platform/sound/sdl_sound_backend.h"

std::unique_ptr<plat::SoundBackend> MakeEngineSoundBackend() { return std::make_unique<plat::SdlSoundBackend>(); }
