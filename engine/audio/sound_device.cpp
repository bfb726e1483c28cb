#include "engine/audio/sound_device.h"

#include "engine/audio/sound_library.h"
#include "platform/sound/sound_backend.h"

SoundDevice::SoundDevice(plat::SoundBackend* backend) : mBackend(backend)
{
    SetSoundBackend(backend);
}

SoundDevice::~SoundDevice()
{
    ReleaseSoundLibrary();
    // The backend may go with its owner right after: the library stops with the device that put it in place,
    // whatever is left of the count, and nothing reaches the backend any more. A device made later put its own
    // backend in place: that one stays.
    if (SoundBackendInPlace() == mBackend) {
        if (plat::SoundBackend* backend = SoundLibrary())
            backend->Shutdown();
        SetSoundBackend(nullptr);
    }
}
