#pragma once

#include "platform/sound/sound_backend.h"
#include "platform/sound/mono_stream.h"
#include "platform/sound/vorbis_stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace plat {

// The engine's sound backend over SDL_mixer. Files are decoded whole into chunks (WAV, Ogg Vorbis; their headers
// are read first, and what would decode past the budget is refused), except the music group's Ogg Vorbis files,
// which keep only their compressed bytes and are decoded as they play (each play with a decoder of its own,
// feeding its channel through a mixer effect ahead of the pan); both play on mixer channels of their own,
// above every channel the module player may name (it names its channels by song id, 0 to 1023), so that
// neither takes the other's. What the mixer does not do itself is kept here:
// - channel ids are handed out from a counter and never reused; a slot remembers the id of its last play, so
//   an id whose sound ended answers "not playing" even after its slot plays something else;
// - a channel is paused while its own pause, its sample's pause or the global pause holds; lifting one leaves
//   the others in force. A channel started paused is not given to the mixer until it may sound, so not a
//   sample of it is heard early;
// - the mixer volume of a channel is its volume times its group's;
// - workers are called from RunWorkers only, on the caller's thread, at most kMaxCatchUp times per call.
//
// Opens the audio device only when nobody has, and closes it only when it opened it. Without a device Start
// answers negative and everything else does nothing.
//
// Threads: LoadSample may run on another thread than the rest; Shutdown waits for loads in progress. No lock
// of ours is ever taken on the mixer's thread (its only callback of ours, a stream's effect, touches nothing but
// its stream, which is made before the effect is set and freed after the channel is halted), so holding ours
// while the mixer takes its own cannot deadlock.
class SdlSoundBackend final : public SoundBackend {
public:
    // How many calls one worker gets at most in one RunWorkers; the rest of a long stall is dropped.
    static constexpr int kMaxCatchUp = 4;

    SdlSoundBackend() = default;
    ~SdlSoundBackend() override;
    SdlSoundBackend(const SdlSoundBackend&) = delete;
    SdlSoundBackend& operator=(const SdlSoundBackend&) = delete;

    bool HasDevice() override;
    int Start(const Config& config) override;
    void Shutdown() override;
    void SetFileReader(FileReader reader) override;
    void PauseAll(bool pause) override;

    int LoadSample(const std::string& path, int groupId) override;
    void UnloadSample(int sample) override;
    void StopSample(int sample) override;
    void PauseSample(int sample, bool pause) override;
    int PlaySample(int sample, bool loop, int groupId, bool started, int volume, int pan) override;

    int ChannelStatus(int channel) override;
    void ChannelRestart(int channel) override;
    void ChannelStop(int channel) override;
    void ChannelPause(int channel, bool pause) override;
    void ChannelSetVolume(int channel, int volume) override;
    void ChannelSetPan(int channel, int pan) override;
    void ChannelSetWorker(int channel, Worker worker, int periodMs) override;

    void GroupSetVolume(int groupId, int volume) override;

    void RunWorkers(uint64_t nowMs) override;

private:
    struct Sample {
        Mix_Chunk* chunk = nullptr;  // for a streamed sample, a short silence the channel loops
        int group = 0;
        bool paused = false;
        std::shared_ptr<const std::string> streamed;  // the compressed file of a streamed sample
        MonoStream::Samples mono;                     // the samples of a mono sound, made stereo as it plays
    };
    // One mixer channel of ours and its last play.
    struct Slot {
        int id = 0;  // the channel id of the last play; 0 before the first
        int sample = 0;
        int group = 0;
        bool loop = false;
        bool paused = false;
        bool pending = false;  // started paused and not given to the mixer yet
        int volume = 100;
        int pan = 50;
        // The decoder of a streamed or mono sample's play, filled from the mixer's thread.
        std::unique_ptr<SoundStream> stream;
    };
    struct WorkerEntry {
        Worker worker;
        int periodMs = 0;
        uint64_t order = 0;  // when it was set, for the calling order
        bool timed = false;  // lastMs holds a time
        uint64_t lastMs = 0;
    };

    bool ready() const { return started_; }
    // The slot that plays channel id now, or null.
    Slot* FindActive(int channel);
    int MixerChannel(const Slot& slot) const;
    bool SlotBusy(const Slot& slot) const;
    bool Paused(const Slot& slot) const;
    // Brings the mixer in line with the slot's pause, volume and pan.
    void ApplyPause(Slot& slot);
    void ApplyVolume(const Slot& slot);
    void ApplyPan(const Slot& slot);
    // Starts the slot's chunk from its beginning in the mixer.
    void StartInMixer(Slot& slot);
    void Halt(Slot& slot);
    int GroupVolume(int group) const;
    void ReleaseAudio();

    bool audioInit_ = false;   // our reference on SDL's audio subsystem
    bool openedAudio_ = false;
    bool started_ = false;
    bool globalPaused_ = false;
    int firstChannel_ = 0;

    // Held shared by loads, exclusively by Start and Shutdown, so the device never closes under a decoder.
    std::shared_mutex deviceLock_;
    // Guards samples_, nextSample_ and reader_ (the rest belongs to the main thread).
    mutable std::mutex tableLock_;
    FileReader reader_;
    std::map<int, Sample> samples_;
    int nextSample_ = 1;

    std::vector<Slot> slots_;
    size_t nextSlot_ = 0;  // where the search for a free slot starts, so slots take turns
    int nextChannel_ = 1;
    std::map<int, int> groupVolumes_;
    std::map<int, WorkerEntry> workers_;  // by channel id
    uint64_t workerOrder_ = 0;
    bool clockSeen_ = false;
    uint64_t lastNowMs_ = 0;
};

}  // namespace plat
