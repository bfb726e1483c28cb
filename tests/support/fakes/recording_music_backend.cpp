/*
 * Each call appends one text line to calls. Module and sample handles come from a single counter
 * starting at 1, so no two loads share a handle. Module handles and channels share the playing
 * set, with channel n stored as -n-1, so channel 0 becomes -1 and never collides with a positive
 * module handle. Sample data stays in loaded, by handle, until FreeSample erases it.
 */
#include "tests/support/fakes/recording_music_backend.h"

namespace plat {

// INT32_MIN marks a missing second argument; bools come out as 0 or 1, e.g. ModuleSetLooping(3,1).
void RecordingMusicBackend::Log(const std::string& call, int a, int b) {
    std::string text = call + "(" + std::to_string(a);
    if (b != INT32_MIN) {
        text += "," + std::to_string(b);
    }
    calls.push_back(text + ")");
}

int RecordingMusicBackend::LoadModule(const std::string& path) {
    calls.push_back("LoadModule(" + path + ")");
    // An unknown path returns 0 and uses up no handle; each load of a known path gets a new
    // handle, even for the same path.
    return loadable.count(path) != 0 ? nextHandle_++ : 0;
}

void RecordingMusicBackend::ModulePlay(int module) {
    Log("ModulePlay", module);
    playing.insert(module);
}

void RecordingMusicBackend::ModuleStop(int module) {
    Log("ModuleStop", module);
    playing.erase(module);
}

void RecordingMusicBackend::ModuleSetLooping(int module, bool looping) { Log("ModuleSetLooping", module, looping); }
void RecordingMusicBackend::ModuleSetOrder(int module, int order) { Log("ModuleSetOrder", module, order); }
void RecordingMusicBackend::ModuleSetPaused(int module, bool paused) { Log("ModuleSetPaused", module, paused); }
void RecordingMusicBackend::ModuleSetVolume(int module, int volume) { Log("ModuleSetVolume", module, volume); }

bool RecordingMusicBackend::ModuleIsPlaying(int module) {
    Log("ModuleIsPlaying", module);
    return playing.count(module) != 0;
}

int RecordingMusicBackend::LoadSample(const std::string& path) {
    calls.push_back("LoadSample(" + path + ")");
    const auto found = samples.find(path);
    if (found == samples.end()) {
        return 0;
    }
    // A copy of the scripted sample is kept, so later edits to samples do not reach a loaded
    // handle.
    loaded[nextHandle_] = found->second;
    return nextHandle_++;
}

int RecordingMusicBackend::CreateSample(const SampleFormat& format, const std::string& pcm, uint32_t loopStart) {
    // Only the length and loop start are logged, not the data.
    Log("CreateSample", static_cast<int>(format.length), static_cast<int>(loopStart));
    loaded[nextHandle_] = Sample{format, pcm, loopStart};
    return nextHandle_++;
}

void RecordingMusicBackend::FreeSample(int sample) {
    Log("FreeSample", sample);
    loaded.erase(sample);
}

bool RecordingMusicBackend::GetSampleFormat(int sample, SampleFormat* format) {
    // Not logged; an unknown or freed handle returns false and leaves format untouched.
    const auto found = loaded.find(sample);
    if (found == loaded.end()) {
        return false;
    }
    *format = found->second.format;
    return true;
}

std::string RecordingMusicBackend::GetSampleData(int sample) {
    const auto found = loaded.find(sample);
    // Not logged; an unknown or freed handle gives an empty string.
    return found == loaded.end() ? std::string() : found->second.pcm;
}

void RecordingMusicBackend::ChannelPlay(int channel, int sample) {
    Log("ChannelPlay", channel, sample);
    // The sample handle is logged but never checked against loaded.
    playing.insert(-channel - 1);
}

void RecordingMusicBackend::ChannelStop(int channel) {
    Log("ChannelStop", channel);
    playing.erase(-channel - 1);
}

void RecordingMusicBackend::ChannelSetVolume(int channel, int volume) { Log("ChannelSetVolume", channel, volume); }
void RecordingMusicBackend::ChannelSetPaused(int channel, bool paused) { Log("ChannelSetPaused", channel, paused); }
void RecordingMusicBackend::ChannelSetLooping(int channel, bool looping) {
    Log("ChannelSetLooping", channel, looping);
}

bool RecordingMusicBackend::ChannelIsPlaying(int channel) {
    Log("ChannelIsPlaying", channel);
    // Reports true from ChannelPlay until ChannelStop on that channel, or until a test edits
    // playing.
    return playing.count(-channel - 1) != 0;
}

}  // namespace plat
