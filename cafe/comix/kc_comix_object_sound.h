#pragma once

#include <memory>
#include <string>

#include "cafe/comix/kc_comix_object.h"

class MusicTrack;
class SoundChannel;

// A sound of a cutscene (type "sound": a channel of its own on a sound of the configuration) or its music (type
// "music": the only track of a music stream, which the stream keeps). Actors play, stop, pan and set its volume;
// it stops when the cutscene ends and when it goes.
class KCComixObjectSound : public KCComixObject {
public:
    explicit KCComixObjectSound(bool isSound);
    ~KCComixObjectSound() override;

    void Load(KCComix& comix, XmlNode element) override;
    KCComixObjectSound* AsSound() override { return this; }
    void Stop() override;

    void SetPlay(bool play);
    // Pan 0 (left) .. 100 (right).
    void SetPan(float pan);
    // The cutscene's volume 0..100, scaled by the player's effects or music volume (0 while muted).
    void SetVolume(float volume);

    SoundChannel* GetChannel() const { return mChannel.get(); }

private:
    bool mIsSound;
    std::string mSoundId;
    std::unique_ptr<SoundChannel> mChannel;
    MusicTrack* mTrack = nullptr;
};
