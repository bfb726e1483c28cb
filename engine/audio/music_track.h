#pragma once

#include <string>
#include <vector>

// One music file of a stream. Its sample is loaded on the first play (the sound library keeps an Ogg Vorbis file
// of the music group compressed and decodes it as it plays) and plays looping in the music group; a
// play fades in (full in one second, twenty steps of 50 ms), a stop fades out (twenty steps of 100 ms) and then
// stops the channel. The sample is unloaded when the last of the track's channels has faded out, and loaded
// again by the next play.
//
// Each play has its own channel and fade level: a play that begins while an earlier one of the same track still
// fades out (a stream changed to itself) fades in on a new channel, untouched by the old one's fade-out.
class MusicTrack {
public:
    static constexpr int kFadeSteps = 20;
    static constexpr int kFadeInPeriodMs = 50;
    static constexpr int kFadeOutPeriodMs = 100;

    explicit MusicTrack(std::string path);
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    void Play(bool fade);
    // With fade the current play fades out; without, it stops at once (the sample stays loaded).
    void Stop(bool fade);
    void Pause();
    void Resume();
    // Pan 0..100 (fraction cut off) and volume 0..100 of the current play's channel.
    void SetPan(float pan);
    void SetVolume(int volume);

    const std::string& Path() const { return mPath; }
    int Sample() const { return mSample; }
    // The channel of the last play; 0 when none (or once it has faded out).
    int Channel() const { return mChannel; }
    // The fade level (0 silent .. 1 full) of the last play.
    float FadeLevel() const;
    // How many of the track's channels still play or fade.
    int PlayingChannels() const { return static_cast<int>(mVoices.size()); }

private:
    // One play of the track: its channel and its fade level in steps of 1/kFadeSteps.
    struct Voice {
        int channel = 0;
        int steps = 0;
    };

    Voice* FindVoice(int channel);
    void FadeInStep(int channel);
    void FadeOutStep(int channel);
    // Forgets the play; the sample goes with the last one.
    void EndVoice(int channel);

    std::string mPath;
    int mSample = 0;
    int mChannel = 0;
    std::vector<Voice> mVoices;
};
