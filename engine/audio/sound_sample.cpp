#include "engine/audio/sound_sample.h"

#include <utility>

#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/audio/sound_library.h"
#include "platform/files/file_io.h"
#include "platform/sound/sound_backend.h"

bool SoundLogWanted()
{
    const DebugSettings* debug = DebugSettings::Get();
    return debug && debug->SoundLog;
}

SoundSample::SoundSample(std::string path, int groupId, bool loop)
    : mPath(std::move(path)), mGroupId(groupId), mLoop(loop)
{
}

SoundSample::~SoundSample()
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mHandle != 0) {
        // Stopped before it is freed: the mixer must not go on reading a freed sample.
        library->StopSample(mHandle);
        library->UnloadSample(mHandle);
    }
}

void SoundSample::LoadFile()
{
    plat::SoundBackend* library = SoundLibrary();
    if (!library || mHandle != 0)
        return;
    mHandle = library->LoadSample(mPath, mGroupId);
    if (mHandle == 0) {
        LogMessage("WARNING: sound file '%s' does not load; it stays silent", mPath.c_str());
        plat::logFileFailure(mPath, "does not load as a sound; it stays silent");
    }
}

// Effects play at full channel volume: the effects volume is their groups' volume, which the backend applies
// to every channel of the group, those already playing included.
void SoundSample::Play()
{
    plat::SoundBackend* library = SoundLibrary();
    if (!library || mHandle == 0)
        return;
    const int channel = library->PlaySample(mHandle, false, mGroupId, true, plat::SoundBackend::kFullVolume,
                                            plat::SoundBackend::kCentrePan);
    if (SoundLogWanted())
        LogTimed("Play2(%d): %s", channel, mPath.c_str());
}

void SoundSample::Stop()
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mHandle != 0)
        library->StopSample(mHandle);
}

void SoundSample::Pause()
{
    if (mPauseCount == 0) {
        if (plat::SoundBackend* library = SoundLibrary(); library && mHandle != 0)
            library->PauseSample(mHandle, true);
    }
    ++mPauseCount;
}

void SoundSample::Resume()
{
    // An unbalanced resume would leave the count below 0, and the next pause would then not pause.
    if (mPauseCount == 0)
        return;
    if (--mPauseCount == 0) {
        if (plat::SoundBackend* library = SoundLibrary(); library && mHandle != 0)
            library->PauseSample(mHandle, false);
    }
}
