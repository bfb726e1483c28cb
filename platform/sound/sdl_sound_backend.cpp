#include "platform/sound/sdl_sound_backend.h"

#include "platform/files/file_io.h"
#include "platform/sound/crash_silence.h"
#include "platform/sound/sound_chunk_loader.h"
#include "platform/system/debug_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <utility>

namespace plat {

namespace {

// The module player names mixer channels 0..1023 by song id; ours start above them.
constexpr int kFirstChannel = 1024;
constexpr int kMaxSlots = 256;
// 512 frames: about 12 ms at 44.1 kHz, short enough that a click sounds with the click.
constexpr int kDeviceFrames = 512;

int Clamp100(int value) { return std::clamp(value, 0, 100); }

// What a streamed channel loops while its effect writes the music over it: 1,024 silent frames.
uint8_t gSilence[1024 * 4];

// The effect of a streamed channel: the next sound of its stream in place of the silence.
void StreamEffect(int, void* buffer, int length, void* stream) {
    static_cast<SoundStream*>(stream)->Fill(static_cast<uint8_t*>(buffer), length);
}

// The samples of a sound file of 16-bit mono PCM at the device's rate when the device is 16-bit stereo, else
// null.
MonoStream::Samples MonoSamples(const std::string& bytes) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
        return nullptr;
    }
    return MonoStream::ReadWave(bytes, rate);
}

// Whether a music file is streamed rather than decoded whole: Ogg files are.
bool Streams(const std::string& bytes, int groupId) {
    return groupId == SoundBackend::kMusicGroup && bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
}

}  // namespace

SdlSoundBackend::~SdlSoundBackend() {
    Shutdown();
    ReleaseAudio();
}

void SdlSoundBackend::ReleaseAudio() {
    if (audioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInit_ = false;
    }
}

bool SdlSoundBackend::HasDevice() {
    if (!audioInit_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        audioInit_ = true;
    }
    // -1 means the driver cannot list its devices, which is not the same as having none.
    return SDL_GetNumAudioDevices(0) != 0;
}

int SdlSoundBackend::Start(const Config& config) {
    std::unique_lock device(deviceLock_);
    if (started_) {
        return 0;
    }
    if (!HasDevice()) {
        ReleaseAudio();
        return -1;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        const int rate = config.sampleRate > 0 ? config.sampleRate : 44100;
        // Stereo 16-bit whatever the configuration asks: the chunks are converted to it when they load.
        if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, kDeviceFrames) != 0) {
            ReleaseAudio();
            return -1;
        }
        openedAudio_ = true;
        silenceMixerOnCrash();
    }
    Mix_Init(MIX_INIT_OGG);  // a missing decoder only makes its files fail to load

    const int slots = std::clamp(config.channels, 1, kMaxSlots);
    firstChannel_ = kFirstChannel;
    if (Mix_AllocateChannels(-1) < firstChannel_ + slots) {
        Mix_AllocateChannels(firstChannel_ + slots);
    }
    slots_ = std::vector<Slot>(static_cast<size_t>(slots));
    nextSlot_ = 0;
    globalPaused_ = false;
    started_ = true;
    return 0;
}

void SdlSoundBackend::Shutdown() {
    std::unique_lock device(deviceLock_);
    if (!started_) {
        return;
    }
    for (Slot& slot : slots_) {
        Halt(slot);
    }
    {
        std::lock_guard lock(tableLock_);
        for (auto& [id, sample] : samples_) {
            Mix_FreeChunk(sample.chunk);
        }
        samples_.clear();
    }
    slots_.clear();
    workers_.clear();
    groupVolumes_.clear();
    started_ = false;
    if (openedAudio_) {
        Mix_CloseAudio();
        openedAudio_ = false;
    }
    ReleaseAudio();
}

void SdlSoundBackend::SetFileReader(FileReader reader) {
    std::lock_guard lock(tableLock_);
    reader_ = std::move(reader);
}

void SdlSoundBackend::PauseAll(bool pause) {
    if (!ready() || globalPaused_ == pause) {
        return;
    }
    globalPaused_ = pause;
    for (Slot& slot : slots_) {
        if (SlotBusy(slot)) {
            ApplyPause(slot);
        }
    }
}

int SdlSoundBackend::LoadSample(const std::string& path, int groupId) {
    std::shared_lock device(deviceLock_);
    if (!started_) {
        return 0;
    }
    FileReader reader;
    {
        std::lock_guard lock(tableLock_);
        reader = reader_;
    }
    std::string bytes;
    const bool read = reader ? reader(path, bytes) : readWholeFile(path, &bytes);
    if (!read) {
        return 0;
    }
    std::shared_ptr<const std::string> streamed;
    MonoStream::Samples mono;
    Mix_Chunk* chunk = nullptr;
    if (Streams(bytes, groupId)) {
        // Only opened, to be sure it plays: the decoding happens as it plays.
        streamed = std::make_shared<const std::string>(std::move(bytes));
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0 || !VorbisStream::Open(streamed, rate, false)) {
            debugOutput("sound: '" + path + "' is not loaded: it is not an Ogg Vorbis stream of one or two "
                        "channels at 4 to 192 kHz\n");
            return 0;
        }
        chunk = Mix_QuickLoad_RAW(gSilence, sizeof gSilence);
    } else if ((mono = MonoSamples(bytes))) {
        // Held as the file holds it, half the size of the device's stereo, and made stereo as it plays.
        chunk = Mix_QuickLoad_RAW(gSilence, sizeof gSilence);
    } else {
        // Decoded outside the table lock: the main thread plays meanwhile.
        chunk = LoadSoundChunk(std::move(bytes), path);
    }
    if (chunk == nullptr) {
        return 0;
    }
    std::lock_guard lock(tableLock_);
    const int id = nextSample_++;
    samples_[id] = Sample{chunk, groupId, false, std::move(streamed), std::move(mono)};
    return id;
}

void SdlSoundBackend::UnloadSample(int sample) {
    if (!ready()) {
        return;
    }
    StopSample(sample);  // the mixer must be done with the chunk before it is freed
    Mix_Chunk* chunk = nullptr;
    {
        std::lock_guard lock(tableLock_);
        const auto found = samples_.find(sample);
        if (found == samples_.end()) {
            return;
        }
        chunk = found->second.chunk;
        samples_.erase(found);
    }
    Mix_FreeChunk(chunk);
}

void SdlSoundBackend::StopSample(int sample) {
    if (!ready() || sample == 0) {
        return;
    }
    for (Slot& slot : slots_) {
        if (slot.sample == sample) {
            Halt(slot);
        }
    }
}

void SdlSoundBackend::PauseSample(int sample, bool pause) {
    if (!ready()) {
        return;
    }
    {
        std::lock_guard lock(tableLock_);
        const auto found = samples_.find(sample);
        if (found == samples_.end()) {
            return;
        }
        found->second.paused = pause;
    }
    for (Slot& slot : slots_) {
        if (slot.sample == sample && SlotBusy(slot)) {
            ApplyPause(slot);
        }
    }
}

int SdlSoundBackend::PlaySample(int sample, bool loop, int groupId, bool started, int volume, int pan) {
    if (!ready()) {
        return 0;
    }
    {
        std::lock_guard lock(tableLock_);
        if (samples_.count(sample) == 0) {
            return 0;
        }
    }
    for (size_t tried = 0; tried < slots_.size(); ++tried) {
        const size_t index = (nextSlot_ + tried) % slots_.size();
        Slot& slot = slots_[index];
        if (SlotBusy(slot)) {
            continue;
        }
        nextSlot_ = (index + 1) % slots_.size();
        slot.id = nextChannel_;
        // After 2^31 plays the counter starts again; by then no caller holds an id of the first round.
        nextChannel_ = nextChannel_ == INT32_MAX ? 1 : nextChannel_ + 1;
        slot.sample = sample;
        slot.group = groupId;
        slot.loop = loop;
        slot.paused = !started;
        slot.pending = true;
        slot.volume = Clamp100(volume);
        slot.pan = Clamp100(pan);
        ApplyPause(slot);
        return slot.id;
    }
    return 0;
}

int SdlSoundBackend::ChannelStatus(int channel) { return FindActive(channel) != nullptr ? 1 : 0; }

void SdlSoundBackend::ChannelRestart(int channel) {
    Slot* slot = FindActive(channel);
    if (slot == nullptr || slot->pending) {
        return;  // a pending channel is still at its start
    }
    if (Paused(*slot)) {
        Mix_HaltChannel(MixerChannel(*slot));
        slot->pending = true;  // starts from the beginning once nothing holds it
        return;
    }
    StartInMixer(*slot);
}

void SdlSoundBackend::ChannelStop(int channel) {
    if (Slot* slot = FindActive(channel)) {
        Halt(*slot);
    }
}

void SdlSoundBackend::ChannelPause(int channel, bool pause) {
    if (Slot* slot = FindActive(channel)) {
        slot->paused = pause;
        ApplyPause(*slot);
    }
}

void SdlSoundBackend::ChannelSetVolume(int channel, int volume) {
    if (Slot* slot = FindActive(channel)) {
        slot->volume = Clamp100(volume);
        ApplyVolume(*slot);
    }
}

void SdlSoundBackend::ChannelSetPan(int channel, int pan) {
    if (Slot* slot = FindActive(channel)) {
        slot->pan = Clamp100(pan);
        if (!slot->pending) {
            ApplyPan(*slot);
        }
    }
}

void SdlSoundBackend::ChannelSetWorker(int channel, Worker worker, int periodMs) {
    if (!ready()) {
        return;
    }
    if (!worker) {
        workers_.erase(channel);  // removing also works once the channel has ended
        return;
    }
    if (FindActive(channel) == nullptr) {
        return;
    }
    WorkerEntry& entry = workers_[channel];
    entry.worker = std::move(worker);
    entry.periodMs = std::max(periodMs, 1);
    entry.order = ++workerOrder_;
    // Counted from the engine's clock as last seen; before any, from the first RunWorkers.
    entry.timed = clockSeen_;
    entry.lastMs = lastNowMs_;
}

void SdlSoundBackend::GroupSetVolume(int groupId, int volume) {
    if (!ready()) {
        return;
    }
    groupVolumes_[groupId] = Clamp100(volume);
    for (const Slot& slot : slots_) {
        if (slot.group == groupId && SlotBusy(slot)) {
            ApplyVolume(slot);
        }
    }
}

void SdlSoundBackend::RunWorkers(uint64_t nowMs) {
    if (!ready()) {
        return;
    }
    clockSeen_ = true;
    lastNowMs_ = nowMs;
    std::vector<std::pair<uint64_t, int>> due;  // (order, channel)
    for (const auto& [channel, entry] : workers_) {
        due.emplace_back(entry.order, channel);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [order, channel] : due) {
        auto found = workers_.find(channel);
        if (found == workers_.end() || found->second.order != order) {
            continue;  // removed or replaced by an earlier worker in this round
        }
        WorkerEntry& entry = found->second;
        if (!entry.timed || nowMs < entry.lastMs) {
            entry.timed = true;
            entry.lastMs = nowMs;
            continue;
        }
        const uint64_t periods = (nowMs - entry.lastMs) / static_cast<uint64_t>(entry.periodMs);
        if (periods == 0) {
            continue;
        }
        entry.lastMs += periods * static_cast<uint64_t>(entry.periodMs);  // keeps the phase, drops the backlog
        const int calls = static_cast<int>(std::min<uint64_t>(periods, kMaxCatchUp));
        for (int call = 0; call < calls; ++call) {
            found = workers_.find(channel);
            if (found == workers_.end() || found->second.order != order) {
                break;  // it removed or replaced itself
            }
            // A copy runs, so that the worker may replace or remove the stored one while it runs.
            const Worker worker = found->second.worker;
            worker(channel);
        }
    }
}

SdlSoundBackend::Slot* SdlSoundBackend::FindActive(int channel) {
    if (!ready() || channel <= 0) {
        return nullptr;
    }
    for (Slot& slot : slots_) {
        if (slot.id == channel) {
            return SlotBusy(slot) ? &slot : nullptr;
        }
    }
    return nullptr;
}

int SdlSoundBackend::MixerChannel(const Slot& slot) const {
    return firstChannel_ + static_cast<int>(&slot - slots_.data());
}

bool SdlSoundBackend::SlotBusy(const Slot& slot) const {
    // Mix_Playing also answers for a paused channel that has sound left. A stream played once has ended when
    // its file has, whatever silence its channel still loops.
    if (slot.id == 0) {
        return false;
    }
    if (slot.pending) {
        return true;
    }
    return Mix_Playing(MixerChannel(slot)) != 0 && !(slot.stream && slot.stream->Ended());
}

bool SdlSoundBackend::Paused(const Slot& slot) const {
    if (globalPaused_ || slot.paused) {
        return true;
    }
    std::lock_guard lock(tableLock_);
    const auto found = samples_.find(slot.sample);
    return found != samples_.end() && found->second.paused;
}

void SdlSoundBackend::ApplyPause(Slot& slot) {
    const bool paused = Paused(slot);
    if (slot.pending) {
        if (!paused) {
            StartInMixer(slot);
        }
        return;
    }
    const int mixer = MixerChannel(slot);
    if (paused) {
        Mix_Pause(mixer);
    } else {
        Mix_Resume(mixer);
    }
}

int SdlSoundBackend::GroupVolume(int group) const {
    const auto found = groupVolumes_.find(group);
    return found != groupVolumes_.end() ? found->second : 100;
}

void SdlSoundBackend::ApplyVolume(const Slot& slot) {
    // Percent of percent onto the mixer's 0..128, rounded to the nearest step.
    const int product = slot.volume * GroupVolume(slot.group);
    Mix_Volume(MixerChannel(slot), (product * MIX_MAX_VOLUME + 5000) / 10000);
}

void SdlSoundBackend::ApplyPan(const Slot& slot) {
    // 50 is the centre with both sides full; towards a side the other one fades to nothing.
    const int left = slot.pan <= 50 ? 255 : ((100 - slot.pan) * 255 + 25) / 50;
    const int right = slot.pan >= 50 ? 255 : (slot.pan * 255 + 25) / 50;
    Mix_SetPanning(MixerChannel(slot), static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void SdlSoundBackend::StartInMixer(Slot& slot) {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const std::string> streamed;
    MonoStream::Samples mono;
    {
        std::lock_guard lock(tableLock_);
        const auto found = samples_.find(slot.sample);
        if (found != samples_.end()) {
            chunk = found->second.chunk;
            streamed = found->second.streamed;
            mono = found->second.mono;
        }
    }
    slot.pending = false;
    if (chunk == nullptr) {
        return;
    }
    const int mixer = MixerChannel(slot);
    // The mixer drops a channel's effects (the pan, a stream's decoder) when a play ends, also one cut short by
    // a new play; halting first lets them and the volume be in place before the first frame is mixed. Once
    // halted, the mixer no longer calls the old stream's effect, and the stream can go.
    Mix_HaltChannel(mixer);
    slot.stream.reset();
    if (streamed) {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
            slot.stream = VorbisStream::Open(streamed, rate, slot.loop);
        }
    } else if (mono) {
        slot.stream = std::make_unique<MonoStream>(mono, slot.loop);
    }
    // The stream goes first: the pan then works on its sound.
    if ((streamed || mono) &&
        (!slot.stream || Mix_RegisterEffect(mixer, StreamEffect, nullptr, slot.stream.get()) == 0)) {
        slot.stream.reset();
        return;
    }
    ApplyVolume(slot);
    ApplyPan(slot);
    // A stream loops its silence; whether its sound loops is the stream's own end.
    Mix_PlayChannel(mixer, chunk, slot.loop || slot.stream ? -1 : 0);
}

void SdlSoundBackend::Halt(Slot& slot) {
    if (slot.id == 0) {
        return;
    }
    if (!slot.pending) {
        Mix_HaltChannel(MixerChannel(slot));
    }
    slot.stream.reset();
    slot.pending = false;
    slot.id = 0;
    slot.sample = 0;
}

}  // namespace plat
