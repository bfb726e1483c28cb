#pragma once

namespace plat {

// From the moment a crash is being reported, the mixer's output is silence: the crash window does not play over
// a game that stands still. Only the crash handler's flag is read, on the mixing thread; nothing is asked of the
// crashing one. Called by whoever opens the audio device, after opening it.
void silenceMixerOnCrash();

}  // namespace plat
