#include "platform/sound/sdl_music_backend.h"
#include "platform/sound/sdl_sound_backend.h"

#include "tests/support/ogg_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave_file.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using plat::SdlSoundBackend;
using plat::SoundBackend;
using testing_support::ScopedEnv;

constexpr int kRate = 44100;

// A stereo (or mono) 16-bit WAVE file of a square wave that swings between +amplitude and -amplitude every 50
// frames, the same on both sides.
std::string SquareWav(int frames, int16_t amplitude, bool mono = false) {
    std::vector<int16_t> pcm;
    for (int frame = 0; frame < frames; ++frame) {
        const int16_t value = (frame / 50) % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
        pcm.push_back(value);
        if (!mono) pcm.push_back(value);
    }
    return testing_support::PcmWaveFile(pcm, mono ? 1 : 2, kRate);
}

struct Frame {
    int left;
    int right;
};

std::vector<Frame> ReadFrames(const std::string& path) {
    const std::string bytes = testing_support::readWholeFile(path);
    std::vector<Frame> frames(bytes.size() / 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        int16_t pair[2];
        std::memcpy(pair, bytes.data() + 4 * i, 4);
        frames[i] = {pair[0], pair[1]};
    }
    return frames;
}

bool Silent(const Frame& frame) { return frame.left == 0 && frame.right == 0; }

// Waits (a few seconds at most) until the channel has ended.
bool WaitForEnd(SoundBackend& backend, int channel) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend.ChannelStatus(channel) != 0) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Points the backend's file reader at files held in memory by name.
void ReadFilesFrom(SdlSoundBackend& backend, const std::map<std::string, std::string>& files) {
    backend.SetFileReader([&files](const std::string& path, std::string& bytes) {
        const auto found = files.find(path);
        if (found == files.end()) {
            return false;
        }
        bytes = found->second;
        return true;
    });
}

// The backend on SDL's disk driver, which writes every mixed buffer to a file, a buffer about every
// millisecond; files come from memory by name.
class DiskBackend {
public:
    DiskBackend()
        : env_({{"SDL_AUDIODRIVER", "disk"},
                {"SDL_DISKAUDIOFILE", dir_.file("out.raw")},
                {"SDL_DISKAUDIODELAY", "1"}}) {
        ReadFilesFrom(backend, files_);
    }
    ~DiskBackend() { backend.Shutdown(); }

    bool Start() {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
            ADD_FAILURE() << "the audio system already runs on another driver";
            return false;
        }
        return backend.HasDevice() && backend.Start(SoundBackend::Config{}) >= 0;
    }
    int Load(const std::string& name, const std::string& bytes, int group = 1) {
        files_[name] = bytes;
        return backend.LoadSample(name, group);
    }
    // Closes the device, which writes out what was mixed, and answers it.
    std::vector<Frame> Output() {
        backend.Shutdown();
        return ReadFrames(dir_.file("out.raw"));
    }

    SdlSoundBackend backend;

private:
    testing_support::TempDir dir_;
    ScopedEnv env_;
    std::map<std::string, std::string> files_;
};

// The stretch of output from the first to the last frame that is not silent.
std::vector<Frame> Sounding(const std::vector<Frame>& frames) {
    size_t first = 0;
    while (first < frames.size() && Silent(frames[first])) {
        ++first;
    }
    size_t end = frames.size();
    while (end > first && Silent(frames[end - 1])) {
        --end;
    }
    return std::vector<Frame>(frames.begin() + static_cast<long>(first), frames.begin() + static_cast<long>(end));
}

TEST(SdlSoundBackendOutput, ASquareWaveComesOutAtTheLevelOfItsVolumeGroupAndPanForItsWholeLength) {
    constexpr int kFrames = 4410;
    constexpr int kAmplitude = 8000;
    struct Case {
        const char* what;
        int volume;
        int group;
        int groupVolume;
        int pan;
        int left;
        int right;
    };
    const Case cases[] = {
        {"full", 100, 1, 100, 50, 8000, 8000},
        {"volume 50 halves it", 50, 1, 100, 50, 4000, 4000},
        {"the group's volume scales the channel's", 100, 2, 50, 50, 4000, 4000},
        {"music plays in its group too", 50, SoundBackend::kMusicGroup, 50, 50, 2000, 2000},
        {"pan 0 is the left side only", 100, 1, 100, 0, 8000, 0},
        {"pan 100 is the right side only", 100, 1, 100, 100, 0, 8000},
        {"pan 75 turns the left side down by half", 100, 1, 100, 75, 4015, 8000},
    };
    // A mono file is held as it is and made stereo as it plays; it sounds as the stereo one does.
    for (const bool mono : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (mono ? ", mono" : ""));
        DiskBackend disk;
        ASSERT_TRUE(disk.Start());
        const int sample = disk.Load("square.wav", SquareWav(kFrames, kAmplitude, mono));
        ASSERT_NE(sample, 0);
        disk.backend.GroupSetVolume(c.group, c.groupVolume);
        // Played held, then let go: the disk's device mixes faster than real time, and a sound this short can end
        // between a started play and the next look on a busy machine.
        const int channel = disk.backend.PlaySample(sample, false, c.group, false, c.volume, c.pan);
        ASSERT_NE(channel, 0);
        EXPECT_NE(disk.backend.ChannelStatus(channel), 0);
        disk.backend.ChannelPause(channel, false);
        ASSERT_TRUE(WaitForEnd(disk.backend, channel));

        const std::vector<Frame> sound = Sounding(disk.Output());
        EXPECT_EQ(sound.size(), static_cast<size_t>(kFrames));
        int wrong = 0;
        for (const Frame& frame : sound) {
            wrong += std::abs(std::abs(frame.left) - c.left) > 1 || std::abs(std::abs(frame.right) - c.right) > 1;
        }
        EXPECT_EQ(wrong, 0) << "frames off the expected level, first " << sound.front().left << "/"
                            << sound.front().right;
    }
}

TEST(SdlSoundBackendOutput, AnOggVorbisFileReadFromTheDiskPlaysForItsLength) {
    testing_support::TempDir files;
    const std::string wav = files.write("tone.wav", SquareWav(8820, 6000));
    const std::string ogg = files.file("tone.ogg");
    const std::string command = "oggenc -Q -o '" + ogg + "' '" + wav + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the Vorbis encoder makes the file";

    DiskBackend disk;
    ASSERT_TRUE(disk.Start());
    disk.backend.SetFileReader(nullptr);  // straight from the disk
    const int sample = disk.backend.LoadSample(ogg, 1);
    ASSERT_NE(sample, 0);
    const int channel = disk.backend.PlaySample(sample, false, 1, true, 100, 50);
    ASSERT_TRUE(WaitForEnd(disk.backend, channel));
    const std::vector<Frame> sound = Sounding(disk.Output());
    // Lossy, so the ends may be quiet: the length within a hundredth.
    EXPECT_NEAR(static_cast<double>(sound.size()), 8820.0, 90.0);
}

// Music in Ogg Vorbis is decoded as it plays: played once it sounds for its length as the whole decode does,
// at its channel's pan; looping, it starts again at its end for as long as its channel plays.
TEST(SdlSoundBackendOutput, MusicOggIsStreamedForItsLengthAtItsPanAndLoops) {
    testing_support::TempDir files;
    const std::string wav = files.write("tune.wav", SquareWav(8820, 6000));
    const std::string ogg = files.file("tune.ogg");
    const std::string command = "oggenc -Q -o '" + ogg + "' '" + wav + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the Vorbis encoder makes the file";
    const std::string bytes = testing_support::readWholeFile(ogg);

    struct Played {
        std::vector<Frame> sound;
        int peakLeft = 0;
        int peakRight = 0;
    };
    const auto play = [&](int group, int pan) {
        DiskBackend disk;
        Played p;
        if (!disk.Start()) return p;
        const int sample = disk.Load("tune.ogg", bytes, group);
        const int channel = sample ? disk.backend.PlaySample(sample, false, group, true, 100, pan) : 0;
        if (!channel || !WaitForEnd(disk.backend, channel)) return p;
        p.sound = Sounding(disk.Output());
        for (const Frame& f : p.sound) {
            p.peakLeft = std::max(p.peakLeft, std::abs(f.left));
            p.peakRight = std::max(p.peakRight, std::abs(f.right));
        }
        return p;
    };
    const Played whole = play(1, 50);
    const Played streamed = play(SoundBackend::kMusicGroup, 50);
    ASSERT_FALSE(whole.sound.empty());
    EXPECT_NEAR(static_cast<double>(streamed.sound.size()), static_cast<double>(whole.sound.size()), 90.0);
    EXPECT_NEAR(streamed.peakLeft, whole.peakLeft, whole.peakLeft / 20);
    const Played left = play(SoundBackend::kMusicGroup, 0);
    EXPECT_GT(left.peakLeft, 5000);
    EXPECT_EQ(left.peakRight, 0);

    DiskBackend disk;
    ASSERT_TRUE(disk.Start());
    const int sample = disk.Load("tune.ogg", bytes, SoundBackend::kMusicGroup);
    const int channel = disk.backend.PlaySample(sample, true, SoundBackend::kMusicGroup, true, 100, 50);
    ASSERT_NE(channel, 0);
    // Three passes and more, then stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_NE(disk.backend.ChannelStatus(channel), 0);
    disk.backend.ChannelStop(channel);
    const std::vector<Frame> looped = Sounding(disk.Output());
    EXPECT_GT(looped.size(), 3u * 8820u);
    // No silence between the passes: the longest quiet stretch is a square wave's crossing, not a gap.
    size_t quiet = 0, longest = 0;
    for (const Frame& f : looped) {
        quiet = std::abs(f.left) < 200 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 200u);
}

// A looping mono sound plays on without a gap between its passes until it is stopped.
TEST(SdlSoundBackendOutput, ALoopingMonoSoundHasNoGapBetweenItsPasses) {
    DiskBackend disk;
    ASSERT_TRUE(disk.Start());
    const int sample = disk.Load("square.wav", SquareWav(4410, 6000, true));
    const int channel = disk.backend.PlaySample(sample, true, 1, true, 100, 50);
    ASSERT_NE(channel, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_NE(disk.backend.ChannelStatus(channel), 0);
    disk.backend.ChannelStop(channel);
    const std::vector<Frame> looped = Sounding(disk.Output());
    EXPECT_GT(looped.size(), 3u * 4410u);
    int wrong = 0;
    for (const Frame& f : looped) {
        wrong += std::abs(f.left) != 6000 || f.right != f.left;
    }
    EXPECT_EQ(wrong, 0);
}

// A looping sound A is held by its own pause (of the channel, of its sample, or from its start) while the
// global pause comes and goes and another sound B plays once: A must stay quiet until its own pause is lifted.
TEST(SdlSoundBackendOutput, TheGlobalPauseLeavesChannelsAndSamplesPausedOnTheirOwnPaused) {
    enum class Hold { kChannel, kSample, kFromStart };
    for (const Hold hold : {Hold::kChannel, Hold::kSample, Hold::kFromStart}) {
        SCOPED_TRACE(static_cast<int>(hold));
        DiskBackend disk;
        ASSERT_TRUE(disk.Start());
        const int a = disk.Load("a.wav", SquareWav(1000, 1000));
        const int b = disk.Load("b.wav", SquareWav(2205, 3000));
        ASSERT_TRUE(a != 0 && b != 0);

        const int channelA = disk.backend.PlaySample(a, true, 1, hold != Hold::kFromStart, 100, 50);
        ASSERT_NE(channelA, 0);
        if (hold == Hold::kChannel) {
            disk.backend.ChannelPause(channelA, true);
        } else if (hold == Hold::kSample) {
            disk.backend.PauseSample(a, true);
        }
        disk.backend.PauseAll(true);
        disk.backend.PauseAll(false);
        const int channelB = disk.backend.PlaySample(b, false, 1, true, 100, 50);
        ASSERT_TRUE(WaitForEnd(disk.backend, channelB));
        EXPECT_NE(disk.backend.ChannelStatus(channelA), 0) << "paused is not ended";

        if (hold == Hold::kSample) {
            disk.backend.PauseSample(a, false);
        } else {
            disk.backend.ChannelPause(channelA, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<Frame> output = disk.Output();

        size_t heardB = 0;
        size_t mixedAB = 0;
        size_t lastB = 0;
        size_t firstAAfterB = 0;
        size_t heardAFirst = 0;
        for (size_t i = 0; i < output.size(); ++i) {
            const int level = std::abs(output[i].left);
            if (level == 3000) {
                ++heardB;
                lastB = i;
            } else if (level == 2000 || level == 4000) {
                ++mixedAB;
            } else if (level == 1000) {
                if (heardB == 0) {
                    ++heardAFirst;
                } else if (firstAAfterB == 0) {
                    firstAAfterB = i;
                }
            }
        }
        EXPECT_EQ(heardB, 2205u);
        EXPECT_EQ(mixedAB, 0u) << "A sounded while B played";
        EXPECT_GT(firstAAfterB, lastB) << "A sounds again once its own pause is lifted";
        if (hold == Hold::kFromStart) {
            EXPECT_EQ(heardAFirst, 0u) << "a channel started paused sounds not a frame early";
        }
    }
}

// The tests below need no output to judge: they run on the dummy driver, which mixes in real time into
// nothing.
class DummyBackend {
public:
    DummyBackend() : env_({{"SDL_AUDIODRIVER", "dummy"}}) {
        ReadFilesFrom(backend, files_);
    }
    ~DummyBackend() { backend.Shutdown(); }

    bool Start() { return backend.HasDevice() && backend.Start(SoundBackend::Config{}) >= 0; }
    void Put(const std::string& name, const std::string& bytes) { files_[name] = bytes; }
    int Load(const std::string& name, const std::string& bytes) {
        Put(name, bytes);
        return backend.LoadSample(name, 1);
    }

    SdlSoundBackend backend;

private:
    ScopedEnv env_;
    std::map<std::string, std::string> files_;
};

TEST(SdlSoundBackend, ChannelIdsAreNeverReusedAndAnEndedIdStaysEndedWhenItsSlotPlaysAgain) {
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    SdlSoundBackend& backend = dummy.backend;
    const int looping = dummy.Load("loop.wav", SquareWav(4410, 1000));
    const int click = dummy.Load("click.wav", SquareWav(64, 1000));
    ASSERT_TRUE(looping != 0 && click != 0);

    // One that ends by itself, then every slot taken in turn so that its slot has surely played again.
    const int ended = backend.PlaySample(click, false, 1, true, 100, 50);
    ASSERT_NE(ended, 0);
    ASSERT_TRUE(WaitForEnd(backend, ended));

    std::set<int> ids{ended};
    std::vector<int> stopped;
    for (int play = 0; play < 3000; ++play) {
        const int id = backend.PlaySample(looping, true, 1, true, 100, 50);
        ASSERT_NE(id, 0) << "a slot is free at play " << play;
        ASSERT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        ASSERT_NE(backend.ChannelStatus(id), 0);
        backend.ChannelStop(id);
        stopped.push_back(id);
    }
    EXPECT_EQ(backend.ChannelStatus(ended), 0);
    for (const int id : stopped) {
        ASSERT_EQ(backend.ChannelStatus(id), 0) << id;
    }

    // All slots busy: no play, and no busy channel loses its id.
    std::vector<int> busy;
    for (int play = 0; play < SoundBackend::Config{}.channels; ++play) {
        busy.push_back(backend.PlaySample(looping, true, 1, true, 100, 50));
    }
    EXPECT_EQ(backend.PlaySample(looping, true, 1, true, 100, 50), 0);
    for (const int id : busy) {
        EXPECT_NE(backend.ChannelStatus(id), 0);
    }
    // A stale id does nothing to the slot's new sound.
    backend.ChannelStop(stopped.back());
    backend.ChannelPause(stopped.back(), true);
    for (const int id : busy) {
        EXPECT_NE(backend.ChannelStatus(id), 0);
    }
}

TEST(SdlSoundBackend, UnloadingAPlayingSampleStopsItsChannelsAndLeavesTheIdsDead) {
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    SdlSoundBackend& backend = dummy.backend;
    const int sample = dummy.Load("loop.wav", SquareWav(44100, 8000));
    const int other = dummy.Load("other.wav", SquareWav(44100, 8000));
    const int first = backend.PlaySample(sample, true, 1, true, 100, 50);
    const int paused = backend.PlaySample(sample, true, 1, false, 100, 50);
    const int kept = backend.PlaySample(other, true, 1, true, 100, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));  // the mixer is inside the chunk

    backend.UnloadSample(sample);
    EXPECT_EQ(backend.ChannelStatus(first), 0);
    EXPECT_EQ(backend.ChannelStatus(paused), 0);
    EXPECT_NE(backend.ChannelStatus(kept), 0);
    EXPECT_EQ(backend.PlaySample(sample, false, 1, true, 100, 50), 0);
    // Everything with the dead ids does nothing.
    backend.ChannelRestart(first);
    backend.ChannelPause(paused, false);
    backend.ChannelSetVolume(first, 10);
    backend.ChannelSetPan(first, 10);
    backend.PauseSample(sample, true);
    backend.UnloadSample(sample);
    EXPECT_EQ(backend.ChannelStatus(first), 0);
    EXPECT_EQ(backend.ChannelStatus(paused), 0);
}

TEST(SdlSoundBackend, UnreadableOrBrokenSampleFilesLoadAsNone) {
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    const std::string wav = SquareWav(100, 1000);
    std::string lyingSize = wav;
    lyingSize[40] = '\xff';  // the data chunk claims far more than there is
    lyingSize[41] = '\xff';
    lyingSize[42] = '\xff';
    lyingSize[43] = '\x7f';
    const struct {
        const char* what;
        std::optional<std::string> bytes;
    } cases[] = {
        {"no such file", std::nullopt},
        {"empty", std::string()},
        {"garbage", std::string(500, '\x5a')},
        {"a header cut short", wav.substr(0, 30)},
        {"an Ogg page header and nothing else", std::string("OggS\0\x02", 6) + std::string(40, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes) {
            dummy.Put(c.what, *c.bytes);
        }
        EXPECT_EQ(dummy.backend.LoadSample(c.what, 1), 0);
    }
    // A data size beyond the file is cut to what is there (and costs no more memory than that).
    const int lying = dummy.Load("lying.wav", lyingSize);
    ASSERT_NE(lying, 0);
    EXPECT_TRUE(WaitForEnd(dummy.backend, dummy.backend.PlaySample(lying, false, 1, true, 100, 50)));
    EXPECT_NE(dummy.Load("good.wav", wav), 0);
}

// The mixer's conversion of the file at 1 Hz to the device's rate wrote past its buffer; smaller files of that
// kind, and long silent Ogg files, took hundreds of megabytes. Such files load as none, in the engine's backend
// and in the music player's (which reads from the disk), with a line that names them; sound files still load,
// converted to the device's format.
TEST(SdlSoundBackend, FilesWhoseHeadersAskTooMuchLoadAsNoneWithALineNamingThem) {
    auto wave = [](uint16_t channels, uint32_t rate, uint16_t bits, size_t bytes) {
        testing_support::WaveFormat format;
        format.channels = channels;
        format.rate = rate;
        format.bits = bits;
        return testing_support::WaveFile(format, std::string(bytes, '\x80'));
    };
    const struct {
        const char* what;
        std::string bytes;
        uint32_t frames;  // at the device's rate; 0: the file is refused
    } cases[] = {
        {"8-bit mono at 1 Hz", wave(1, 1, 8, 12174), 0},
        {"three channels", wave(3, 44100, 16, 600), 0},
        {"12-bit samples", wave(2, 44100, 12, 600), 0},
        {"8-bit mono at 4 kHz decoding past the budget", wave(1, 4000, 8, 1600 * 1000), 0},
        {"two hours of Ogg Vorbis", testing_support::VorbisStream(7, 2, 44100, int64_t{44100} * 7200), 0},
        {"8-bit mono at 8 kHz", wave(1, 8000, 8, 800), 4410},
        {"16-bit stereo at 44.1 kHz", SquareWav(441, 1000), 441},
    };
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    plat::SdlMusicBackend music;  // on the device the backend opened
    ASSERT_TRUE(music.isReady());
    testing_support::TempDir files;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "sound" + std::to_string(index++) + ".wav";
        const std::string path = files.write(name, c.bytes);
        testing::internal::CaptureStderr();
        const int sample = dummy.Load(name, c.bytes);
        const int song = music.LoadSample(path);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.frames == 0) {
            EXPECT_EQ(sample, 0);
            EXPECT_EQ(song, 0);
            EXPECT_NE(said.find("'" + name + "' is not loaded"), std::string::npos) << said;
            EXPECT_NE(said.find("'" + path + "' is not loaded"), std::string::npos) << said;
            continue;
        }
        EXPECT_NE(sample, 0);
        ASSERT_NE(song, 0);
        EXPECT_EQ(said, "");
        plat::MusicBackend::SampleFormat format;
        ASSERT_TRUE(music.GetSampleFormat(song, &format));
        EXPECT_EQ(format.frequency, kRate);
        EXPECT_EQ(format.channels, 2);
        EXPECT_NEAR(static_cast<double>(format.length), c.frames, 4.0);
        EXPECT_TRUE(WaitForEnd(dummy.backend, dummy.backend.PlaySample(sample, false, 1, true, 100, 50)));
    }
}

// SDL keeps an error text for each thread that meets an error and frees it only for threads it started: a
// loading thread of ours whose file the decoder refused must not leave it behind (the leak checker of the
// sanitizer build looks).
TEST(SdlSoundBackend, AFileTheDecoderRefusesOnAnotherThreadLeavesNothingOfSdlBehind) {
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    // Headers that are taken, and a stream that does not decode.
    dummy.Put("broken.ogg", testing_support::VorbisStream(7, 2, 44100, 44100));
    std::thread([&] { EXPECT_EQ(dummy.backend.LoadSample("broken.ogg", 1), 0); }).join();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(SdlSoundBackend, WithoutADeviceEverythingAnswersNone) {
    ScopedEnv env({{"SDL_AUDIODRIVER", "no-such-driver"}});
    SdlSoundBackend backend;
    EXPECT_FALSE(backend.HasDevice());
    EXPECT_LT(backend.Start(SoundBackend::Config{}), 0);
    EXPECT_EQ(backend.LoadSample("/dev/null", 1), 0);
    EXPECT_EQ(backend.PlaySample(1, false, 1, true, 100, 50), 0);
    EXPECT_EQ(backend.ChannelStatus(1), 0);
    int calls = 0;
    backend.ChannelSetWorker(1, [&](int) { ++calls; }, 10);
    backend.RunWorkers(0);
    backend.RunWorkers(1000);
    EXPECT_EQ(calls, 0);
    backend.PauseAll(true);
    backend.GroupSetVolume(1, 0);
    backend.Shutdown();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing of the audio system is left running";
}

// The framework's music player opened the device first and plays its songs on channels it names; the
// backend shares the device, takes none of those channels, and leaves device and songs alone when it stops.
TEST(SdlSoundBackend, SharesTheDeviceWithTheMusicPlayerWithoutTakingItsChannels) {
    ScopedEnv env({{"SDL_AUDIODRIVER", "dummy"}});
    testing_support::TempDir files;
    const std::string song = files.write("song.wav", SquareWav(44100, 1000));
    plat::SdlMusicBackend music;
    ASSERT_TRUE(music.isReady());
    const int songSample = music.LoadSample(song);
    ASSERT_NE(songSample, 0);
    music.ChannelSetLooping(0, true);
    music.ChannelPlay(0, songSample);
    music.ChannelSetLooping(5, true);
    music.ChannelPlay(5, songSample);

    {
        SdlSoundBackend backend;
        ASSERT_GE(backend.Start(SoundBackend::Config{}), 0);
        const int sample = backend.LoadSample(song, 1);
        ASSERT_NE(sample, 0);
        for (int play = 0; play < 40; ++play) {
            backend.PlaySample(sample, true, 1, true, 100, 50);
        }
        backend.PauseAll(true);
        EXPECT_TRUE(music.ChannelIsPlaying(0) && music.ChannelIsPlaying(5));
        EXPECT_EQ(Mix_Paused(0) + Mix_Paused(5), 0) << "the global pause is the engine's sounds' only";
        backend.PauseAll(false);
        backend.Shutdown();
    }
    EXPECT_TRUE(music.ChannelIsPlaying(0) && music.ChannelIsPlaying(5)) << "the songs go on";
    music.ChannelPlay(6, songSample);
    EXPECT_TRUE(music.ChannelIsPlaying(6)) << "the device is still open";
}

class SdlSoundBackendWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dummy_.Start());
        sample_ = dummy_.Load("loop.wav", SquareWav(4410, 1000));
        ASSERT_NE(sample_, 0);
    }
    int Play() { return backend.PlaySample(sample_, true, SoundBackend::kMusicGroup, true, 0, 50); }

    DummyBackend dummy_;
    SdlSoundBackend& backend = dummy_.backend;
    int sample_ = 0;
};

TEST_F(SdlSoundBackendWorkers, AWorkerIsCalledOncePerPeriodAndCatchesUpAFewPeriodsAtMost) {
    const int channel = Play();
    backend.RunWorkers(1000);
    std::vector<int> calls;
    backend.ChannelSetWorker(channel, [&](int c) { calls.push_back(c); }, 50);
    const struct {
        uint64_t now;
        size_t total;
    } steps[] = {
        {1049, 0}, {1050, 1}, {1080, 1}, {1100, 2}, {1199, 3},
        {5000, 3 + SdlSoundBackend::kMaxCatchUp},  // a long stall: a few calls, the rest dropped
        {5000, 3 + SdlSoundBackend::kMaxCatchUp},
        {5050, 4 + SdlSoundBackend::kMaxCatchUp},  // and on in step from there
    };
    for (const auto& step : steps) {
        backend.RunWorkers(step.now);
        EXPECT_EQ(calls.size(), step.total) << "at " << step.now;
    }
    EXPECT_EQ(calls.front(), channel);
    backend.ChannelSetWorker(channel, nullptr, 0);
    backend.RunWorkers(6000);
    EXPECT_EQ(calls.size(), 4u + SdlSoundBackend::kMaxCatchUp);
}

TEST_F(SdlSoundBackendWorkers, WorkersMayRemoveOrReplaceThemselvesAndStopTheirChannelWhileTheyRun) {
    const int removing = Play();
    const int stopping = Play();
    const int replacing = Play();
    backend.RunWorkers(0);
    std::vector<std::string> log;
    backend.ChannelSetWorker(removing, [&](int c) {
        log.push_back("remove");
        backend.ChannelSetWorker(c, nullptr, 0);
    }, 10);
    backend.ChannelSetWorker(stopping, [&](int c) {
        log.push_back("stop");
        backend.ChannelStop(c);
        backend.ChannelSetVolume(c, 50);  // on its own dead channel: nothing
    }, 10);
    backend.ChannelSetWorker(replacing, [&](int c) {
        log.push_back("replace");
        backend.ChannelSetWorker(c, [&](int) { log.push_back("replacement"); }, 100);
    }, 10);

    backend.RunWorkers(100);  // ten periods due, but each runs only while it is still the channel's worker
    EXPECT_EQ(log, (std::vector<std::string>{"remove", "stop", "stop", "stop", "stop", "replace"}));
    EXPECT_EQ(backend.ChannelStatus(stopping), 0);
    EXPECT_NE(backend.ChannelStatus(removing), 0);

    log.clear();
    backend.RunWorkers(200);
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "stop", "stop", "stop", "replacement"}))
        << "a worker outlives its channel until it is removed; the replacement counts from when it was set";
    backend.ChannelSetWorker(stopping, nullptr, 0);
    backend.ChannelSetWorker(stopping, [&](int) { log.push_back("late"); }, 10);
    log.clear();
    backend.RunWorkers(300);
    EXPECT_EQ(log, std::vector<std::string>{"replacement"}) << "no new worker for an ended channel";
}

// Runs under ThreadSanitizer in the sanitizer build: a loading thread decodes samples while the main thread
// plays, pauses, stops and unloads.
TEST(SdlSoundBackend, SamplesLoadOnAnotherThreadWhileTheMainThreadPlays) {
    DummyBackend dummy;
    ASSERT_TRUE(dummy.Start());
    SdlSoundBackend& backend = dummy.backend;
    for (int i = 0; i < 40; ++i) {
        dummy.Put("s" + std::to_string(i) + ".wav", SquareWav(200 + i, 1000));
    }
    const int first = backend.LoadSample("s0.wav", 1);
    ASSERT_NE(first, 0);

    std::atomic<int> loaded{0};
    std::atomic<int> lastId{0};
    std::thread loader([&] {
        for (int i = 1; i < 40; ++i) {
            const int id = backend.LoadSample("s" + std::to_string(i) + ".wav", 1);
            if (id != 0) {
                lastId = id;
                ++loaded;
            }
        }
    });
    int plays = 0;
    while (loaded < 39 && plays < 100000) {
        const int sample = lastId != 0 ? lastId.load() : first;
        const int channel = backend.PlaySample(sample, plays % 2 == 0, 1, true, 100, plays % 101);
        backend.ChannelPause(channel, true);
        backend.PauseSample(sample, plays % 3 == 0);
        backend.ChannelStop(channel);
        if (plays % 7 == 0) {
            backend.UnloadSample(sample);
        }
        ++plays;
    }
    loader.join();
    EXPECT_EQ(loaded, 39);
}

}  // namespace
