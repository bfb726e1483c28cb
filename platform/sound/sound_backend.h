#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// What the engine's sound effects and music streams need of a sound library: samples loaded by path, played
// on channels with ids that are never reused, paused, panned, faded by periodic workers, and grouped for a
// volume per group. Sample and channel ids are > 0; 0 means none.
//
// Volumes and pans are percentages: volume 0..100 (silent..full), pan 0..100 (left..right, 50 centred); values
// outside are clamped. Every call is safe with ids that are unknown, finished or already freed (it does
// nothing, or answers none / not playing).
//
// Threads: LoadSample may run on a loading thread while the main thread plays; everything else runs on the main
// thread. Workers are never called from the mixer's own thread: RunWorkers, called from the engine's update,
// calls those that are due.
class SoundBackend {
public:
    // How the sound library is started (fixed by the engine).
    struct Config {
        int sampleRate = 44100;
        int bitsPerSample = 16;
        int channels = 32;     // mixing channels for sound effects and music together
        int bufferMs = 500;    // the library's buffering; the backend may choose a smaller device buffer
    };

    // Whole-file access for sample files, so that they can come out of the archives: fills bytes and answers
    // true, or answers false when the file does not open.
    using FileReader = std::function<bool(const std::string& path, std::string& bytes)>;

    // A periodic worker, called with its channel about every periodMs milliseconds until it is removed (it may
    // remove or replace itself, or stop its channel, from inside the call).
    using Worker = std::function<void(int channel)>;

    // The group that every music channel plays in.
    static constexpr int kMusicGroup = -1;
    // A channel's full volume (its group's volume then applies) and the pan of the middle, for PlaySample.
    static constexpr int kFullVolume = 100;
    static constexpr int kCentrePan = 50;

    virtual ~SoundBackend() = default;

    // True when there is an output device to open (the library's device count is not zero).
    virtual bool HasDevice() = 0;
    // Opens the device; a negative answer is a failure, after which every other call does nothing.
    virtual int Start(const Config& config) = 0;
    // Stops every channel and closes the device; frees every sample.
    virtual void Shutdown() = 0;
    // Where LoadSample reads files; without a reader they are read from the disk.
    virtual void SetFileReader(FileReader reader) = 0;
    // The global pause (focus loss): kept apart from the pauses of samples and channels, so that resuming
    // globally leaves paused channels paused.
    virtual void PauseAll(bool pause) = 0;

    // Decodes a file whole (WAV, Ogg Vorbis); 0 when it cannot be read or decoded, or when its headers show a
    // format that is not taken or a decoded size past the budget (see CheckSoundFile). groupId is where
    // PlaySample's channels go unless told otherwise.
    virtual int LoadSample(const std::string& path, int groupId) = 0;
    // Stops its channels and frees it.
    virtual void UnloadSample(int sample) = 0;
    // Stops every channel that plays the sample.
    virtual void StopSample(int sample) = 0;
    // Pauses or resumes every channel that plays the sample (and those it starts while paused start paused).
    virtual void PauseSample(int sample, bool pause) = 0;
    // Starts the sample on a free channel: looping or once, in the group, at the volume and pan; started false
    // makes the channel ready but paused. Answers the new channel's id (never an id given before), or 0 when
    // nothing plays (no free channel, unknown sample).
    virtual int PlaySample(int sample, bool loop, int groupId, bool started, int volume, int pan) = 0;

    // Non-zero while the channel plays or is paused; 0 once it has ended or was stopped.
    virtual int ChannelStatus(int channel) = 0;
    // Plays the channel's sample again from its start on the same channel id.
    virtual void ChannelRestart(int channel) = 0;
    virtual void ChannelStop(int channel) = 0;
    virtual void ChannelPause(int channel, bool pause) = 0;
    virtual void ChannelSetVolume(int channel, int volume) = 0;
    virtual void ChannelSetPan(int channel, int pan) = 0;
    // Sets (or, with an empty worker, removes) the channel's periodic worker.
    virtual void ChannelSetWorker(int channel, Worker worker, int periodMs) = 0;

    // Every channel of the group plays at its own volume scaled by the group's (100 at start).
    virtual void GroupSetVolume(int groupId, int volume) = 0;

    // Calls the workers that are due at nowMs (the engine's clock), each as often as its period fits since its
    // last call, in the order they were set.
    virtual void RunWorkers(uint64_t nowMs) = 0;
};

}  // namespace plat
