#pragma once

#include "platform/sound/music_backend.h"

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace plat {

// A sound library that plays nothing and writes down every call as text ("ModuleSetVolume(1,100)"). Loads
// succeed for paths that are in `loadable` (modules) or `samples` (decoded samples with their data).
class RecordingMusicBackend final : public MusicBackend {
public:
    struct Sample {
        SampleFormat format;
        std::string pcm;
        uint32_t loopStart = 0;
    };

    std::vector<std::string> calls;
    std::set<std::string> loadable;
    std::map<std::string, Sample> samples;  // by path
    std::set<int> playing;                  // module handles, and channel n as -n-1, that report playing
    std::map<int, Sample> loaded;            // by sample handle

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
    void Log(const std::string& call, int a, int b = INT32_MIN);
    int nextHandle_ = 1;
};

}  // namespace plat
