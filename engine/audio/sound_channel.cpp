/*
 * Wraps one playing copy of a SoundSample for a caller that keeps it. Play restarts the remembered
 * channel while the backend reports a nonzero status for it, and otherwise starts the sample on a
 * new channel. The destructor stops the sound. Pauses are counted, so only the first pause and the
 * matching last resume reach the backend.
 */
#include "engine/audio/sound_channel.h"

#include "engine/app/engine_log.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_sample.h"
#include "engine/audio/sound_volumes.h"
#include "platform/sound/sound_backend.h"

SoundChannel::SoundChannel(SoundSample* sample) : mSample(sample) {}

SoundChannel::~SoundChannel() { Stop(); }

void SoundChannel::Play()
{
    plat::SoundBackend* library = SoundLibrary();
    if (!library || !mSample)
        return;
    // On status 0 a new channel is taken at full volume and centre pan, looping when the sample
    // loops, and mChannel is replaced with it.
    if (library->ChannelStatus(mChannel) != 0)
        library->ChannelRestart(mChannel);
    else
        mChannel = library->PlaySample(mSample->Handle(), mSample->Loop(), mSample->GroupId(), true,
                                       plat::SoundBackend::kFullVolume, plat::SoundBackend::kCentrePan);
    if (SoundLogWanted())
        LogTimed("Play3(%d): %s", mChannel, mSample->Path().c_str());
}

void SoundChannel::Stop()
{
    plat::SoundBackend* library = SoundLibrary();
    if (library && library->ChannelStatus(mChannel) != 0)
        library->ChannelStop(mChannel);
}

void SoundChannel::Pause()
{
    if (mPauseCount == 0) {
        if (plat::SoundBackend* library = SoundLibrary())
            library->ChannelPause(mChannel, true);
    }
    ++mPauseCount;
}

void SoundChannel::Resume()
{
    if (mPauseCount == 0)
        return;
    // Two pauses and then one resume leave the count at 1, so the channel stays paused.
    if (--mPauseCount == 0) {
        if (plat::SoundBackend* library = SoundLibrary())
            library->ChannelPause(mChannel, false);
    }
}

// Gated like every other call: without a device there is no library to reach.
void SoundChannel::SetPan(float pan)
{
    if (plat::SoundBackend* library = SoundLibrary())
        library->ChannelSetPan(mChannel, PercentFromFloat(pan));
}

void SoundChannel::SetVolume(float volume)
{
    if (plat::SoundBackend* library = SoundLibrary())
        library->ChannelSetVolume(mChannel, PercentFromFloat(volume));
}
