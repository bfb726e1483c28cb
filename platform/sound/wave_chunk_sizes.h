#pragma once

#include <string>

namespace plat {

// A WAVE file's header may claim chunks far longer than the file, and the decoder allocates what the header
// claims before it reads what is there. Shortens every such size in place to the bytes that follow it, so
// that a cut or hostile file costs no more memory than its own length. Anything that is not a RIFF WAVE file
// is left as it is.
void ClampWaveChunkSizes(std::string& bytes);

}  // namespace plat
