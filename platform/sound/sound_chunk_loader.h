#pragma once

#include <string>

struct Mix_Chunk;

namespace plat {

// Decodes a whole sound file held in memory into a mixer chunk of the open device's format. Its headers are read
// first (CheckSoundFile, against the device's format and the decoded-size budget), so that nothing is decoded
// that would be refused; a file that is refused, or that the decoder cannot read, gives null and a line on the
// developer output that names it and says why. Without an open device it gives null.
//
// Any thread may call it. SDL keeps an error text for each thread that meets an error and frees it only for
// the threads it started itself: on another thread it is freed when that thread ends.
Mix_Chunk* LoadSoundChunk(std::string bytes, const std::string& name);

}  // namespace plat
