#pragma once

#include <cstdint>
#include <string>

namespace plat {

// What the music player needs of a sound library: module songs played by handle, and decoded samples played
// on numbered channels. Handles are > 0; 0 means none. Volumes are the library's 0..255 scale.
class MusicBackend {
public:
    // The shape of a decoded sample: PCM, interleaved, little endian.
    struct SampleFormat {
        int frequency = 0;
        int channels = 0;       // 1 or 2
        int bits = 0;           // 8 or 16
        uint32_t length = 0;    // in sample frames
    };

    virtual ~MusicBackend() = default;

    virtual int LoadModule(const std::string& path) = 0;
    virtual void ModulePlay(int module) = 0;
    virtual void ModuleStop(int module) = 0;
    virtual void ModuleSetLooping(int module, bool looping) = 0;
    virtual void ModuleSetOrder(int module, int order) = 0;
    virtual void ModuleSetPaused(int module, bool paused) = 0;
    virtual void ModuleSetVolume(int module, int volume) = 0;
    virtual bool ModuleIsPlaying(int module) = 0;

    // A WAV or Ogg Vorbis file, decoded whole once its headers are found sound (see CheckSoundFile).
    virtual int LoadSample(const std::string& path) = 0;
    // A sample from PCM bytes; loopStart (in frames) is where a looping play returns to.
    virtual int CreateSample(const SampleFormat& format, const std::string& pcm, uint32_t loopStart) = 0;
    virtual void FreeSample(int sample) = 0;
    virtual bool GetSampleFormat(int sample, SampleFormat* format) = 0;
    // The decoded PCM bytes (empty when there are none).
    virtual std::string GetSampleData(int sample) = 0;

    virtual void ChannelPlay(int channel, int sample) = 0;
    virtual void ChannelStop(int channel) = 0;
    virtual void ChannelSetVolume(int channel, int volume) = 0;
    virtual void ChannelSetPaused(int channel, bool paused) = 0;
    virtual void ChannelSetLooping(int channel, bool looping) = 0;
    virtual bool ChannelIsPlaying(int channel) = 0;
};

}  // namespace plat
