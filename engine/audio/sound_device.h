#pragma once

namespace plat {
class SoundBackend;
}

// The engine's hold on the sound library. Made by the engine before anything that plays, with the backend that
// stands for the library (the engine's own, or a test's); the library is started by InitSquall and stays
// unavailable until then. Deleting the device, after the sound manager and the music, stops and frees the
// library on its last release, and from then on every sound call does nothing.
class SoundDevice {
public:
    explicit SoundDevice(plat::SoundBackend* backend);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    plat::SoundBackend* Backend() const { return mBackend; }

private:
    plat::SoundBackend* mBackend;
};
