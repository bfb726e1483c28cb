/*
 * Implements the music backend over SDL_mixer: songs play through Mix_Music one at a time, tracked
 * by currentModule_, and samples become Mix_Chunk objects played on reserved mixer channels.
 * Modules and samples draw handles from the one counter nextHandle_, so a handle names either a
 * module or a sample. Per-channel state (its sample and looping flag) lives in channels_, which
 * Stop, Paused and IsPlaying consult before touching the mixer. ready_ gates loading and channel
 * setup, and the destructor halts channels and music before freeing what they play.
 */
#include "platform/sound/sdl_music_backend.h"

#include "platform/files/file_io.h"
#include "platform/sound/crash_silence.h"
#include "platform/sound/sound_chunk_loader.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace plat {

namespace {

// Channels are named by song id; far larger ids would make the mixer allocate without bound.
constexpr int kMaxChannel = 1023;

// The library scale 0..255 on the mixer's 0..128.
int MixerVolume(int volume) {
    // Negative volumes become 0; example: 128 maps to 128 * 128 / 255 = 64, and 255 or more to
    // MIX_MAX_VOLUME.
    if (volume < 0) {
        return 0;
    }
    return volume >= 255 ? MIX_MAX_VOLUME : volume * MIX_MAX_VOLUME / 255;
}

// A music or sample file as a stream the mixer owns; null when it is not a regular file that opens (a named
// pipe would hold the mixer's open for good).
SDL_RWops* OpenMusicFileStream(const std::string& path) {
    std::FILE* file = openRegularFileStream(path, "rb");
    if (!file) {
        return nullptr;
    }
    // With SDL_TRUE the stream closes the file when it is closed; when no stream can be made the
    // file is closed here instead.
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) {
        std::fclose(file);
    }
    return stream;
}

}  // namespace

// One loaded song; looping and volume are kept here and applied by ModulePlay.
struct SdlMusicBackend::Module {
    Mix_Music* music = nullptr;
    bool looping = false;
    int volume = 255;
    ~Module() { Mix_FreeMusic(music); }
};

// One sample's chunk; for chunks made by CreateSample, pcm holds the bytes the chunk points into,
// and the destructor body frees the chunk before pcm is destroyed.
struct SdlMusicBackend::Sample {
    Mix_Chunk* chunk = nullptr;
    std::string pcm;  // owns the data of chunks made from memory
    SampleFormat format;
    ~Sample() { Mix_FreeChunk(chunk); }
};

SdlMusicBackend::SdlMusicBackend() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec returning 0 means no one has opened the device yet, so this backend opens it
    // and closes it again in the destructor.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        openedAudio_ = true;
        // The crash-silence hook is installed only by the one that opened the device.
        silenceMixerOnCrash();
    }
    Mix_Init(MIX_INIT_MOD | MIX_INIT_OGG);  // a decoder that is missing only makes its files fail to load
    ready_ = true;
}

SdlMusicBackend::~SdlMusicBackend() {
    if (!ready_) {
        return;
    }
    // Channels and music are halted first so the mixer no longer plays the chunks and songs that
    // the clears below free.
    for (const auto& [channel, state] : channels_) {
        Mix_HaltChannel(channel);
    }
    if (currentModule_ != 0) {
        Mix_HaltMusic();
    }
    modules_.clear();
    samples_.clear();
    // Gives the reserved channels back to the effects pool, which matters when the device stays
    // open for others.
    if (reserved_ > 0) {
        Mix_ReserveChannels(0);
    }
    if (openedAudio_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SdlMusicBackend::LoadModule(const std::string& path) {
    if (!ready_) {
        return 0;
    }
    SDL_RWops* stream = OpenMusicFileStream(path);
    // The 1 hands the stream to the mixer to close.
    Mix_Music* music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (music == nullptr) {
        return 0;
    }
    auto module = std::make_unique<Module>();
    module->music = music;
    modules_[nextHandle_] = std::move(module);
    return nextHandle_++;
}

void SdlMusicBackend::ModulePlay(int module) {
    const auto found = modules_.find(module);
    if (found == modules_.end()) {
        return;
    }
    // There is one music volume for the mixer, so the module's stored volume is set before it
    // plays.
    Mix_VolumeMusic(MixerVolume(found->second->volume));
    // -1 loops forever and 1 plays once; a failed play leaves currentModule_ as it was.
    if (Mix_PlayMusic(found->second->music, found->second->looping ? -1 : 1) == 0) {
        currentModule_ = module;
    }
}

void SdlMusicBackend::ModuleStop(int module) {
    // Only the current module can be stopped; any other handle does nothing.
    if (module != 0 && module == currentModule_) {
        Mix_HaltMusic();
        currentModule_ = 0;
    }
}

void SdlMusicBackend::ModuleSetLooping(int module, bool looping) {
    const auto found = modules_.find(module);
    if (found != modules_.end()) {
        found->second->looping = looping;  // takes effect at the next play
    }
}

void SdlMusicBackend::ModuleSetOrder(int module, int order) {
    if (module == currentModule_ && module != 0 && order >= 0) {
        // Jumps apply only to the current module; negative orders are ignored.
        Mix_ModMusicJumpToOrder(order);
    }
}

void SdlMusicBackend::ModuleSetPaused(int module, bool paused) {
    if (module == currentModule_ && module != 0) {
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    }
}

void SdlMusicBackend::ModuleSetVolume(int module, int volume) {
    const auto found = modules_.find(module);
    if (found == modules_.end()) {
        return;
    }
    found->second->volume = volume;
    // The stored volume takes effect at the next ModulePlay; the mixer's volume changes now only
    // for the current module.
    if (module == currentModule_) {
        Mix_VolumeMusic(MixerVolume(volume));
    }
}

bool SdlMusicBackend::ModuleIsPlaying(int module) {
    // A song that ended on its own leaves currentModule_ set, so the mixer is asked as well.
    return module != 0 && module == currentModule_ && Mix_PlayingMusic() != 0;
}

int SdlMusicBackend::LoadSample(const std::string& path) {
    if (!ready_) {
        return 0;
    }
    std::string bytes;
    if (!readWholeFile(path, &bytes)) {
        return 0;
    }
    Mix_Chunk* chunk = LoadSoundChunk(std::move(bytes), path);
    if (chunk == nullptr) {
        return 0;
    }
    auto sample = std::make_unique<Sample>();
    sample->chunk = chunk;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Chunks hold the device's format.
    sample->format.frequency = frequency;
    sample->format.channels = channels;
    sample->format.bits = SDL_AUDIO_BITSIZE(format);
    // Example: 16-bit stereo gives 4 bytes per frame, so an alen of 4096 bytes is 1024 frames.
    const uint32_t frameBytes = static_cast<uint32_t>(channels * sample->format.bits / 8);
    sample->format.length = frameBytes > 0 ? chunk->alen / frameBytes : 0;
    samples_[nextHandle_] = std::move(sample);
    return nextHandle_++;
}

int SdlMusicBackend::CreateSample(const SampleFormat& format, const std::string& pcm, uint32_t loopStart) {
    (void)loopStart;  // chunks have no loop points
    int frequency = 0;
    Uint16 deviceFormat = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &deviceFormat, &channels);
    // Memory chunks are played as they are, so they must already be in the device's format.
    if (!ready_ || pcm.empty() || format.frequency != frequency || format.channels != channels ||
        format.bits != SDL_AUDIO_BITSIZE(deviceFormat)) {
        // Example: with a 44100 Hz, 16-bit stereo device, PCM at 22050 Hz or in mono gets 0.
        return 0;
    }
    auto sample = std::make_unique<Sample>();
    // The bytes are copied into the Sample so that the chunk's buffer lives exactly as long as the
    // handle.
    sample->pcm = pcm;
    sample->format = format;
    // Mix_QuickLoad_RAW does not copy, so the chunk points into sample->pcm, which must not change
    // afterwards.
    sample->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sample->pcm.data()),
                                      static_cast<Uint32>(sample->pcm.size()));
    if (sample->chunk == nullptr) {
        return 0;
    }
    samples_[nextHandle_] = std::move(sample);
    return nextHandle_++;
}

void SdlMusicBackend::FreeSample(int sample) {
    // Every channel playing this sample is halted and cleared before the chunk is freed, so none
    // is left playing a freed chunk.
    for (auto& [channel, state] : channels_) {
        if (state.sample == sample) {
            Mix_HaltChannel(channel);
            state.sample = 0;
        }
    }
    samples_.erase(sample);
}

bool SdlMusicBackend::GetSampleFormat(int sample, SampleFormat* format) {
    const auto found = samples_.find(sample);
    if (found == samples_.end()) {
        return false;
    }
    *format = found->second->format;
    return true;
}

std::string SdlMusicBackend::GetSampleData(int sample) {
    const auto found = samples_.find(sample);
    if (found == samples_.end()) {
        return std::string();
    }
    const Mix_Chunk* chunk = found->second->chunk;
    // A copy of the chunk's alen bytes in the device's format.
    return std::string(reinterpret_cast<const char*>(chunk->abuf), chunk->alen);
}

// Makes the channel exist and reserves channels 0 to channel, so effects played on any free
// channel never take it; false when the id is out of range or the mixer reserves fewer.
bool SdlMusicBackend::EnsureChannel(int channel) {
    if (!ready_ || channel < 0 || channel > kMaxChannel) {
        return false;
    }
    if (channel >= reserved_) {
        // Mix_AllocateChannels(-1) only asks for the count; the pool grows when too small, e.g.
        // channel 40 with 16 allocated grows it to 41.
        if (Mix_AllocateChannels(-1) <= channel) {
            Mix_AllocateChannels(channel + 1);
        }
        // Mix_ReserveChannels returns how many it did reserve, which can be fewer than asked; the
        // check below then refuses the channel.
        reserved_ = Mix_ReserveChannels(channel + 1);
    }
    return channel < reserved_;
}

void SdlMusicBackend::ChannelPlay(int channel, int sample) {
    const auto found = samples_.find(sample);
    if (found == samples_.end() || !EnsureChannel(channel)) {
        return;
    }
    // A channel not seen before gets fresh state with looping off.
    Channel& state = channels_[channel];
    state.sample = sample;
    // -1 loops forever and 0 plays once.
    Mix_PlayChannel(channel, found->second->chunk, state.looping ? -1 : 0);
}

void SdlMusicBackend::ChannelStop(int channel) {
    // Only channels this backend has played or set looping on are halted.
    if (channels_.count(channel) != 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlMusicBackend::ChannelSetVolume(int channel, int volume) {
    if (EnsureChannel(channel)) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

void SdlMusicBackend::ChannelSetPaused(int channel, bool paused) {
    if (channels_.count(channel) != 0) {
        paused ? Mix_Pause(channel) : Mix_Resume(channel);
    }
}

void SdlMusicBackend::ChannelSetLooping(int channel, bool looping) {
    const auto found = channels_.find(channel);
    if (found == channels_.end() || found->second.looping == looping) {
        // A channel not seen yet records the flag for its next play; an unchanged flag does
        // nothing.
        if (found == channels_.end() && EnsureChannel(channel)) {
            channels_[channel].looping = looping;
        }
        return;
    }
    found->second.looping = looping;
    // A playing chunk's loop count cannot change: start it again with the new one (it was just started).
    const auto sample = samples_.find(found->second.sample);
    // Only a playing channel is restarted, from its start; a stopped one keeps the new flag for
    // its next ChannelPlay.
    if (sample != samples_.end() && Mix_Playing(channel)) {
        Mix_PlayChannel(channel, sample->second->chunk, looping ? -1 : 0);
    }
}

bool SdlMusicBackend::ChannelIsPlaying(int channel) {
    // A channel with no state here is never reported as playing, even when the mixer plays
    // something on it.
    return channels_.count(channel) != 0 && Mix_Playing(channel) != 0;
}

}  // namespace plat
