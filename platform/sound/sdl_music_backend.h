#pragma once

#include "platform/sound/music_backend.h"

#include <map>
#include <memory>
#include <string>

namespace plat {

// The music backend over SDL_mixer. Module files play through its module decoder; samples are decoded
// whole into chunks and play on mixer channels numbered by song id, which are reserved from the pool that
// sound effects draw from.
//
// SDL_mixer's limits, which the player above cannot hide:
// - it plays one module (Mix_Music) at a time: starting a module stops the one playing;
// - a chunk has no loop points: a looping sample loops whole, so an intro joined to a loop part replays the
//   intro on every pass.
//
// Opens the audio device when nobody has yet (and closes it again at the end); when that fails every load
// answers none and the rest does nothing. Nothing here ends the process.
class SdlMusicBackend final : public MusicBackend {
public:
    SdlMusicBackend();
    ~SdlMusicBackend() override;
    SdlMusicBackend(const SdlMusicBackend&) = delete;
    SdlMusicBackend& operator=(const SdlMusicBackend&) = delete;

    bool isReady() const { return ready_; }

    int LoadModule(const std::string& path) override;
    void ModulePlay(int module) override;
    void ModuleStop(int module) override;
    void ModuleSetLooping(int module, bool looping) override;
    void ModuleSetOrder(int module, int order) override;
    void ModuleSetPaused(int module, bool paused) override;
    void ModuleSetVolume(int module, int volume) override;
    bool ModuleIsPlaying(int module) override;

    int LoadSample(const std::string& path) override;
    int CreateSample(const SampleFormat& format, const std::string& pcm, uint32_t loopStart) override;
    void FreeSample(int sample) override;
    bool GetSampleFormat(int sample, SampleFormat* format) override;
    std::string GetSampleData(int sample) override;

    void ChannelPlay(int channel, int sample) override;
    void ChannelStop(int channel) override;
    void ChannelSetVolume(int channel, int volume) override;
    void ChannelSetPaused(int channel, bool paused) override;
    void ChannelSetLooping(int channel, bool looping) override;
    bool ChannelIsPlaying(int channel) override;

private:
    struct Module;
    struct Sample;
    struct Channel {
        int sample = 0;
        bool looping = false;
    };

    bool EnsureChannel(int channel);

    bool ready_ = false;
    bool openedAudio_ = false;
    int reserved_ = 0;
    int nextHandle_ = 1;
    int currentModule_ = 0;
    std::map<int, std::unique_ptr<Module>> modules_;
    std::map<int, std::unique_ptr<Sample>> samples_;
    std::map<int, Channel> channels_;
};

}  // namespace plat
