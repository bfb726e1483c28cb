/*
 * Drives either a channel of its own (sound) or a looked-up music track (music), as chosen by
 * isSound at construction. Load sets only the matching pointer, and each method acts on whichever
 * pointer is set. The destructor stops playback.
 */
#include "cafe/comix/kc_comix_object_sound.h"

#include "cafe/comix/kc_comix.h"
#include "engine/audio/music_track.h"
#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_volumes.h"
#include "engine/xml/xml_access.h"

KCComixObjectSound::KCComixObjectSound(bool isSound) : mIsSound(isSound) {}

KCComixObjectSound::~KCComixObjectSound()
{
    Stop();
}

void KCComixObjectSound::Load(KCComix& comix, XmlNode element)
{
    XmlReadString(element, "sound_id", mSoundId);
    if (mIsSound)
        mChannel = comix.Services().MakeSoundChannel(mSoundId);
    else
        mTrack = comix.Services().FindMusicTrack(mSoundId);
}

void KCComixObjectSound::Stop()
{
    if (mChannel)
        mChannel->Stop();
    if (mTrack)
        mTrack->Stop(false);
}

void KCComixObjectSound::SetPlay(bool play)
{
    if (!play) {
        Stop();
        return;
    }
    if (mChannel)
        mChannel->Play();
    if (mTrack)
        mTrack->Play(false);
}

void KCComixObjectSound::SetPan(float pan)
{
    if (mChannel)
        mChannel->SetPan(pan);
    if (mTrack)
        mTrack->SetPan(pan);
}

void KCComixObjectSound::SetVolume(float volume)
{
    // The cutscene volume is scaled by the player's volume percentage: 80 with effects at 50 gives
    // 40. Music converts the same product through PercentFromFloat.
    if (mChannel)
        mChannel->SetVolume(volume * static_cast<float>(GetEffectsVolume()) / 100.0f);
    if (mTrack)
        mTrack->SetVolume(PercentFromFloat(volume * static_cast<float>(GetMusicVolume()) / 100.0f));
}
