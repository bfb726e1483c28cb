#pragma once

class SoundSample;

// A caller's hold on one playing copy of a sound effect, for sounds that are kept, looped, restarted, paused,
// panned or faded (the heroine's steps, a worker's work loop, a cutscene's sounds). Play restarts the copy that
// is still playing rather than starting a second one. Pauses nest. Deleting it stops its sound.
class SoundChannel {
public:
    explicit SoundChannel(SoundSample* sample);
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    void Play();
    void Stop();
    void Pause();
    // A resume without a pause before it is ignored.
    void Resume();
    // Pan 0 (left) .. 100 (right), 50 centred; volume 0..100. Fractions are cut off.
    void SetPan(float pan);
    void SetVolume(float volume);

    // The library's channel of the last play; 0 before the first.
    int Channel() const { return mChannel; }
    int PauseCount() const { return mPauseCount; }

private:
    SoundSample* mSample;
    int mChannel = 0;
    int mPauseCount = 0;
};
