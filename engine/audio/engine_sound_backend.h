#pragma once

#include <memory>

namespace plat {
class SoundBackend;
}

// The sound library the engine plays through when it is given none; null: the engine runs silent.
std::unique_ptr<plat::SoundBackend> MakeEngineSoundBackend();
