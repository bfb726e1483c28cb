#pragma once

#include <memory>

namespace plat {
class SoundBackend;
}

// The sound library the engine plays through when it is given none: SDL_mixer's (silent without a device).
std::unique_ptr<plat::SoundBackend> MakeEngineSoundBackend();
