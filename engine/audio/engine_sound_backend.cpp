#include "engine/audio/engine_sound_backend.h"

#include "platform/sound/sound_backend.h"

// No sound library is built in yet: the engine runs silent unless it is given one.
std::unique_ptr<plat::SoundBackend> MakeEngineSoundBackend() { return nullptr; }
