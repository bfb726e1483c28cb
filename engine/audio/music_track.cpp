/*
 * Plays one looping music file through the sound backend, giving each play its own channel and
 * fade level as a Voice in mVoices. Play loads the sample when none is held and starts a channel,
 * either at full volume or with a periodic worker calling FadeInStep; Stop either installs a
 * FadeOutStep worker or stops the channel at once. Each fade worker finds its channel's Voice,
 * moves its steps by one and sets the channel volume; a fade-out reaching zero ends the voice
 * through EndVoice, which unloads the sample once no voice is left. mChannel names the latest
 * play, and backend calls are skipped while SoundLibrary() answers null.
 */
#include "engine/audio/music_track.h"

#include <algorithm>
#include <utility>

#include "engine/app/engine_log.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_sample.h"
#include "engine/audio/sound_volumes.h"
#include "platform/files/file_io.h"
#include "platform/sound/sound_backend.h"

namespace {

// The channel volume of a fade level: the music volume is the music group's, applied by the library on top.
int StepVolume(int steps) { return std::clamp(steps, 0, MusicTrack::kFadeSteps) * 100 / MusicTrack::kFadeSteps; }

}  // namespace

MusicTrack::MusicTrack(std::string path) : mPath(std::move(path)) {}

MusicTrack::~MusicTrack()
{
    // The library must not call into a track that is gone.
    if (plat::SoundBackend* library = SoundLibrary()) {
        // Every voice is cleared, including older ones still fading out, because each has its own
        // worker.
        for (const Voice& voice : mVoices)
            library->ChannelSetWorker(voice.channel, {}, 0);
    }
}

// Channel 0 never gets a voice, so this gives 0 when there is no current play; 10 steps of 20
// gives 0.5.
float MusicTrack::FadeLevel() const
{
    for (const Voice& voice : mVoices) {
        if (voice.channel == mChannel)
            return static_cast<float>(voice.steps) / kFadeSteps;
    }
    return 0.0f;
}

// The pointer points into mVoices and is only good until the vector next grows or shrinks.
MusicTrack::Voice* MusicTrack::FindVoice(int channel)
{
    for (Voice& voice : mVoices) {
        if (voice.channel == channel)
            return &voice;
    }
    return nullptr;
}

void MusicTrack::Play(bool fade)
{
    plat::SoundBackend* library = SoundLibrary();
    if (!library)
        return;
    // A sample still held by an earlier play, even one that is fading out, is reused rather than
    // loaded twice.
    if (mSample == 0) {
        mSample = library->LoadSample(mPath, plat::SoundBackend::kMusicGroup);
        if (mSample == 0) {
            LogMessage("WARNING: music file '%s' does not load; it stays silent", mPath.c_str());
            plat::logFileFailure(mPath, "does not load as music; it stays silent");
            return;
        }
    }
    // The channel starts with a volume argument of 0, unlike effects; the fade worker or the
    // direct volume set below decides the level.
    mChannel = library->PlaySample(mSample, true, plat::SoundBackend::kMusicGroup, true, 0, plat::SoundBackend::kCentrePan);
    if (SoundLogWanted())
        LogTimed("Play1(%d): %s", mChannel, mPath.c_str());
    // A failed play leaves mChannel 0 and adds no voice, so Stop and FadeLevel see nothing
    // playing; the sample stays loaded.
    if (mChannel == 0)
        return;
    mVoices.push_back(Voice{mChannel, fade ? 0 : kFadeSteps});
    // The worker runs every 50 ms, taking steps from 0 to 20, so the volume goes 5, 10, … 100 over
    // one second.
    if (fade)
        library->ChannelSetWorker(mChannel, [this](int channel) { FadeInStep(channel); }, kFadeInPeriodMs);
    else
        library->ChannelSetVolume(mChannel, StepVolume(kFadeSteps));
}

void MusicTrack::Stop(bool fade)
{
    plat::SoundBackend* library = SoundLibrary();
    // mChannel is 0, or has no voice, once the last play has ended or never started.
    if (!library || !FindVoice(mChannel))
        return;
    // The fade-out worker takes the channel's worker over and starts from the voice's current
    // steps, so a fade-in halted at 10 fades out in ten calls.
    if (fade) {
        library->ChannelSetWorker(mChannel, [this](int channel) { FadeOutStep(channel); }, kFadeOutPeriodMs);
    } else {
        library->ChannelSetWorker(mChannel, {}, 0);
        library->ChannelStop(mChannel);
        // Unlike EndVoice, this keeps the sample loaded even when no voice is left.
        std::erase_if(mVoices, [this](const Voice& voice) { return voice.channel == mChannel; });
        mChannel = 0;
    }
}

void MusicTrack::FadeInStep(int channel)
{
    plat::SoundBackend* library = SoundLibrary();
    Voice* voice = FindVoice(channel);
    // A worker that fires after its voice was erased does nothing.
    if (!library || !voice)
        return;
    ++voice->steps;
    library->ChannelSetVolume(channel, StepVolume(voice->steps));
    // At 20 steps the worker is removed, so the volume stays at 100.
    if (voice->steps >= kFadeSteps)
        library->ChannelSetWorker(channel, {}, 0);
}

void MusicTrack::FadeOutStep(int channel)
{
    plat::SoundBackend* library = SoundLibrary();
    Voice* voice = FindVoice(channel);
    if (!library || !voice)
        return;
    // From 20 steps, twenty calls 100 ms apart give 95, 90, … 0, and the last call stops the
    // channel.
    --voice->steps;
    library->ChannelSetVolume(channel, StepVolume(voice->steps));
    if (voice->steps > 0)
        return;
    // Only this play ends; a later play of the track keeps its channel and the sample it plays.
    library->ChannelSetWorker(channel, {}, 0);
    library->ChannelStop(channel);
    EndVoice(channel);
}

void MusicTrack::EndVoice(int channel)
{
    std::erase_if(mVoices, [channel](const Voice& voice) { return voice.channel == channel; });
    // A newer play keeps mChannel; only the ended play's own channel is cleared.
    if (mChannel == channel)
        mChannel = 0;
    // All voices play the same sample, so it can only go once none is left.
    if (mVoices.empty() && mSample != 0) {
        if (plat::SoundBackend* library = SoundLibrary())
            library->UnloadSample(mSample);
        mSample = 0;
    }
}

// Only the current play's channel is touched; older voices still fading out go on unaffected.
void MusicTrack::Pause()
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mChannel != 0)
        library->ChannelPause(mChannel, true);
}

void MusicTrack::Resume()
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mChannel != 0)
        library->ChannelPause(mChannel, false);
}

void MusicTrack::SetPan(float pan)
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mChannel != 0)
        library->ChannelSetPan(mChannel, PercentFromFloat(pan));
}

// This overrides the level a running fade set, and the next fade step overwrites it again.
void MusicTrack::SetVolume(int volume)
{
    if (plat::SoundBackend* library = SoundLibrary(); library && mChannel != 0)
        library->ChannelSetVolume(mChannel, volume);
}
