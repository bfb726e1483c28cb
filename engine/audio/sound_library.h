#pragma once

#include <cstdint>
#include <string>

namespace plat {
class SoundBackend;
}

// The process-wide sound library: the backend the sound device put in place and the gate in front of it. Every
// sound call of the engine asks SoundLibrary() and does nothing when it answers null, so that without a device
// (or before start-up, or after the device is gone) sound and music are silent no-ops.

// The backend while sound is available, else null.
plat::SoundBackend* SoundLibrary();
bool IsSoundAvailable();

// Starts the library once (the first call; later calls only count): a machine without an output device, or a
// device that does not open, leaves sound unavailable and the game runs silent, which the log says once. On
// success sample files are read through the archives.
void InitSquall();
// The global pause of focus loss; channels and samples paused by the game stay paused when it is lifted.
void PauseSquall(bool pause);
// Runs the fade workers that are due; called every step from the main loop with the application clock (which
// may wrap).
void RunSoundWorkers(uint32_t nowMs);

// Reads a sound file whole through the archive layer (archive entries first, loose files otherwise); false when
// it does not open, cannot be read whole or is larger than any sound of ours.
// A file read ahead for the path (ReadSoundFileAhead) is taken instead, once.
bool ReadSoundFile(const std::string& path, std::string& bytes);
// Reads the file now, on any thread, for the next ReadSoundFile of the path (one file is held; a later call
// replaces it); ForgetSoundFileAhead lets what was not taken go.
void ReadSoundFileAhead(const std::string& path);
void ForgetSoundFileAhead();

// For the sound device only: the backend the library uses from now on (null: none; the library is closed and
// its count starts again), the count of starts not yet released, and one release (the last one stops the library).
void SetSoundBackend(plat::SoundBackend* backend);
// The backend put in place last, whether the library is available or not.
plat::SoundBackend* SoundBackendInPlace();
int SoundDeviceCount();
void ReleaseSoundLibrary();
