// The sound backend on SDL's disk driver, which mixes into a file (here /dev/null):
//
// - Mix: the cost of mixing one second of audio with 32 channels playing (the Time column is the wall time the
//   mixer's thread needs for one second of sound while it runs flat out; cpu_pct is that as a share of one
//   core), beside SDL's own SDL_MixAudioFormat adding the same 32 streams into the same 512-frame buffers,
//   and beside the mixer with nothing playing (the driver's own cost). The mono row plays 16-bit mono files,
//   as the game's sounds are: the backend holds them as they are and makes them stereo as they play.
// - Latency: from a play call to the first sounding frame of the output, with the driver running in real
//   time (Time is the mean in ms, longest_ms the longest; latency_frames counts the frames mixed after the
//   call and before the sound's first one).
//
//   sound_bench                                every row, 3 repetitions each
//   sound_bench --benchmark_filter=Latency     one row

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "platform/sound/sdl_sound_backend.h"
#include "tests/support/wave_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 32;
constexpr int kBufferFrames = 512;  // the backend's device buffer

// Interleaved 16-bit frames (stereo, or mono) of a tone whose pitch depends on `seed`, so no two streams are
// alike.
std::vector<int16_t> Tone(int frames, int seed, int channels = 2) {
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    const int period = 40 + seed * 3;
    for (int frame = 0; frame < frames; ++frame) {
        const int16_t value = static_cast<int16_t>(((frame % period) * 2000) / period - 1000);
        const size_t at = static_cast<size_t>(channels) * static_cast<size_t>(frame);
        pcm[at] = value;
        if (channels == 2)
            pcm[at + 1] = static_cast<int16_t>(-value);
    }
    return pcm;
}

std::string Wav(const std::vector<int16_t>& pcm, int channels = 2) {
    return testing_support::PcmWaveFile(pcm, static_cast<uint16_t>(channels), kRate);
}

// What the mixer's thread reports after each buffer it mixed.
struct MixWatch {
    std::atomic<uint64_t> frames{0};
    // While armed: the output frame (counted from the start) of the first sounding frame, once seen.
    std::atomic<bool> armed{false};
    std::atomic<uint64_t> firstSound{0};
    std::atomic<Clock::rep> firstSoundAt{0};
};
MixWatch gWatch;

void AfterMix(void*, Uint8* stream, int length) {
    const int frames = length / 4;
    const uint64_t start = gWatch.frames.load(std::memory_order_relaxed);
    if (gWatch.armed.load(std::memory_order_acquire) && gWatch.firstSound.load() == 0) {
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        for (int frame = 0; frame < frames; ++frame) {
            if (samples[2 * frame] != 0 || samples[2 * frame + 1] != 0) {
                gWatch.firstSoundAt = Clock::now().time_since_epoch().count();
                gWatch.firstSound = start + static_cast<uint64_t>(frame) + 1;  // +1: 0 means not yet
                break;
            }
        }
    }
    gWatch.frames.store(start + static_cast<uint64_t>(frames), std::memory_order_release);
}

// The backend started on the disk driver; delay is the driver's pause per buffer in ms ("" for real time).
class DiskDevice {
public:
    explicit DiskDevice(const char* delay) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        if (*delay != '\0') {
            setenv("SDL_DISKAUDIODELAY", delay, 1);
        } else {
            unsetenv("SDL_DISKAUDIODELAY");
        }
        backend.SetFileReader([this](const std::string& path, std::string& bytes) {
            bytes = files[path];
            return !bytes.empty();
        });
        started = backend.HasDevice() && backend.Start(plat::SoundBackend::Config{}) >= 0;
        gWatch.frames = 0;
        gWatch.armed = false;
        gWatch.firstSound = 0;
        Mix_SetPostMix(AfterMix, nullptr);
    }
    ~DiskDevice() {
        Mix_SetPostMix(nullptr, nullptr);
        backend.Shutdown();
    }
    void WaitForFrames(uint64_t frames) {
        while (gWatch.frames.load(std::memory_order_acquire) < frames) std::this_thread::yield();
    }

    plat::SdlSoundBackend backend;
    std::map<std::string, std::string> files;
    bool started = false;
};

// Seconds of sound mixed per iteration: one.
void Mix(benchmark::State& state, int playing, bool panned, int channels) {
    DiskDevice device("0");
    if (!device.started) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    for (int i = 0; i < playing; ++i) {
        const std::string name = "tone" + std::to_string(i);
        device.files[name] = Wav(Tone(kRate / 2 + i * 97, i, channels), channels);
        const int sample = device.backend.LoadSample(name, 1);
        device.backend.PlaySample(sample, true, 1, true, 60, panned ? (i * 37) % 101 : 50);
    }
    double total = 0;
    for (auto _ : state) {
        const uint64_t from = gWatch.frames.load();
        const auto start = Clock::now();
        device.WaitForFrames(from + kRate);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The last buffer may run past the second: scale to exactly one.
        const double perSecond = seconds * kRate / static_cast<double>(gWatch.frames.load() - from);
        state.SetIterationTime(perSecond);
        total += perSecond;
    }
    state.counters["cpu_pct"] = 100.0 * total / static_cast<double>(state.iterations());
}

// The same work as Mix with 32 channels, done by hand: per buffer a clear and 32 SDL_MixAudioFormat calls at
// the mixer volume a volume of 60 gives.
void SdlMixAudioFormat(benchmark::State& state) {
    std::vector<std::vector<int16_t>> streams;
    for (int i = 0; i < kChannels; ++i) streams.push_back(Tone(kRate / 2 + i * 97, i));
    std::vector<size_t> at(kChannels, 0);
    std::vector<int16_t> buffer(kBufferFrames * 2);
    const int volume = (60 * 100 * SDL_MIX_MAXVOLUME + 5000) / 10000;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int frames = 0; frames < kRate; frames += kBufferFrames) {
            std::fill(buffer.begin(), buffer.end(), 0);
            for (int i = 0; i < kChannels; ++i) {
                std::vector<int16_t>& pcm = streams[static_cast<size_t>(i)];
                size_t& pos = at[static_cast<size_t>(i)];
                size_t done = 0;
                while (done < buffer.size()) {  // loop the stream like the mixer does
                    const size_t take = std::min(buffer.size() - done, pcm.size() - pos);
                    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(buffer.data() + done),
                                       reinterpret_cast<const Uint8*>(pcm.data() + pos), AUDIO_S16SYS,
                                       static_cast<Uint32>(take * 2), volume);
                    done += take;
                    pos = (pos + take) % pcm.size();
                }
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["cpu_pct"] = 100.0 * total / static_cast<double>(state.iterations());
}

// One iteration: a short click played at an uneven moment, timed until the mixer writes its first frame.
void Latency(benchmark::State& state) {
    DiskDevice device("");
    if (!device.started) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    device.files["click"] = Wav(Tone(256, 1));
    const int sample = device.backend.LoadSample("click", 1);
    device.WaitForFrames(kBufferFrames * 4);  // the driver runs
    double frames = 0;
    double longest = 0;
    int round = 0;
    for (auto _ : state) {
        // Somewhere inside a buffer's period, differently each time.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + (round++ * 3779) % 11000));
        gWatch.firstSound = 0;
        gWatch.armed = true;
        const uint64_t framesAtPlay = gWatch.frames.load();
        const auto playAt = Clock::now();
        const int channel = device.backend.PlaySample(sample, false, 1, true, 100, 50);
        while (gWatch.firstSound.load() == 0) std::this_thread::yield();
        gWatch.armed = false;
        const Clock::time_point heardAt{Clock::duration(gWatch.firstSoundAt.load())};
        const double seconds = std::chrono::duration<double>(heardAt - playAt).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        frames += static_cast<double>(gWatch.firstSound.load() - 1 - framesAtPlay);
        device.backend.ChannelStop(channel);
    }
    state.counters["latency_frames"] = frames / static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest * 1000;
}

}  // namespace

BENCHMARK_CAPTURE(Mix, nothing_playing, 0, false, 2)->UseManualTime()->Iterations(10)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mix, backend_32_channels, kChannels, false, 2)->UseManualTime()->Iterations(10)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mix, backend_32_channels_mono, kChannels, false, 1)->UseManualTime()->Iterations(10)
    ->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mix, backend_32_channels_panned, kChannels, true, 2)->UseManualTime()->Iterations(10)
    ->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlMixAudioFormat)->Name("Mix/sdl_mix_audio_format_32_streams")->UseManualTime()->Iterations(10)
    ->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Latency)->UseManualTime()->Iterations(40)->Repetitions(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
