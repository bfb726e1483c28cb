/*
 * Tests the music players against RecordingMusicBackend, a fake that logs each backend call as a
 * string and keeps sets of loadable files, decodable samples, loaded samples and playing handles.
 * PlayerTest loads song 1 as a module and song 7 as a looping sample, then clears the log. Each
 * test then compares the calls a player action makes, in order. Fades advance only when Update is
 * called. Sample songs are decoded from path plus ".ogg" and cached as WAVE files under the
 * player's cache folder. The last test reads the cache with an outside WAVE reader, so it needs
 * python3 on the path.
 */
#include "framework/music/fmod_music_interface.h"

#include "tests/support/fakes/recording_music_backend.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Plix::FModMusicInterface;
using Calls = std::vector<std::string>;

// The silent player refuses every path, while the default player reports success even for an empty
// or missing path and still reports nothing playing.
TEST(SimplePlayers, SilentLoadsNothingAndTheDefaultPlayerLoadsEverything) {
    Plix::MusicInterface silent;
    Plix::BassMusicInterface bass;
    for (const char* path : {"music/theme.xm", "", "missing.ogg"}) {
        EXPECT_FALSE(silent.LoadSong(1, path));
        EXPECT_TRUE(bass.LoadSong(1, path));
    }
    EXPECT_FALSE(bass.IsSongPlaying(1));
    EXPECT_FALSE(silent.IsSongPlaying(1));
}

// Song 1 is a module (library handle 1); song 7 is a looping sample on channel 7 (handle 2).
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only names in this set load as modules in the fake.
        backend.loadable = {"theme.xm"};
        // Frequency, channels, bits and frames: 4 mono 16-bit frames take the 8 bytes of PCM given
        // next.
        plat::MusicBackend::SampleFormat format{22050, 1, 16, 4};
        backend.samples[dir.file("jingle.ogg")] = {format, std::string(8, '\x10'), 0};
        ASSERT_TRUE(player.LoadSong(1, "theme.xm"));
        // The OGG must exist on disk for the player to decode it; LoadSampleSong is given the path
        // without the extension.
        dir.write("jingle.ogg", "not really vorbis");
        ASSERT_TRUE(player.LoadSampleSong(7, dir.file("jingle"), true));
        // Cleared so that the loads made here do not appear in any test's expected calls.
        backend.calls.clear();
    }
    testing_support::TempDir dir;
    plat::RecordingMusicBackend backend;
    // Declared after dir and backend because members are built in declaration order and the player
    // takes both.
    FModMusicInterface player{backend, dir.file("cache")};
};

TEST_F(PlayerTest, CallSequences) {
    struct Case {
        const char* what;
        std::function<void(FModMusicInterface&)> act;
        Calls calls;
    };
    // Volumes reach the backend as whole percentages of song volume times master volume.
    const Case cases[] = {
        {"module play passes its offset even when -1",
         [](auto& p) { p.PlaySong(1, -1, false); },
         {"ModuleSetVolume(1,100)", "ModuleSetLooping(1,1)", "ModulePlay(1)", "ModuleSetOrder(1,-1)"}},
        {"module play without loop",
         [](auto& p) { p.PlaySong(1, 3, true); },
         {"ModuleSetVolume(1,100)", "ModuleSetLooping(1,0)", "ModulePlay(1)", "ModuleSetOrder(1,3)"}},
        {"sample play on its channel",
         [](auto& p) { p.PlaySong(7, 5, true); },
         {"ChannelPlay(7,2)", "ChannelSetLooping(7,1)", "ChannelSetVolume(7,100)"}},
        {"module fade-in starts from 0 and skips order -1",
         [](auto& p) { p.FadeInSong(1, -1, 0.1, false); },
         {"ModuleSetVolume(1,0)", "ModuleSetLooping(1,1)", "ModuleIsPlaying(1)", "ModulePlay(1)"}},
        {"fade-in of a playing module does not restart it",
         [](auto& p) { p.PlaySong(1, 0, false); p.FadeInSong(1, 2, 0.1, true); },
         {"ModuleSetVolume(1,100)", "ModuleSetLooping(1,1)", "ModulePlay(1)", "ModuleSetOrder(1,0)",
          "ModuleSetVolume(1,100)", "ModuleSetLooping(1,0)", "ModuleIsPlaying(1)", "ModuleSetOrder(1,2)"}},
        {"sample fade-in",
         [](auto& p) { p.FadeInSong(7, 0, 0.1, false); },
         {"ChannelIsPlaying(7)", "ChannelPlay(7,2)", "ChannelSetLooping(7,1)", "ChannelSetVolume(7,0)"}},
        {"stop, pause, resume",
         [](auto& p) { p.StopSong(1); p.PauseSong(7); p.ResumeSong(7); p.PauseSong(1); },
         {"ModuleStop(1)", "ChannelSetPaused(7,1)", "ChannelSetPaused(7,0)", "ModuleSetPaused(1,1)"}},
        {"stop all in id order", [](auto& p) { p.StopAllSongs(); }, {"ModuleStop(1)", "ChannelStop(7)"}},
        {"master volume re-applies every song",
         [](auto& p) { p.SetSongVolume(1, 1.0); p.SetSongVolume(7, 1.0); p.SetMasterVolume(0.5); },
         {"ModuleSetVolume(1,100)", "ChannelSetVolume(7,100)", "ModuleSetVolume(1,50)", "ChannelSetVolume(7,50)"}},
        {"song volume applies at once and truncates",
         [](auto& p) { p.SetSongVolume(7, 0.333); },
         {"ChannelSetVolume(7,33)"}},
        {"an unknown id does nothing",
         [](auto& p) {
             // Id 2 was never loaded, so none of these calls may reach the backend.
             p.PlaySong(2, 0, false); p.FadeInSong(2, 0, 1, false); p.FadeOutSong(2, true, 1); p.StopSong(2);
             p.PauseSong(2); p.ResumeSong(2); p.SetSongVolume(2, 1); EXPECT_FALSE(p.IsSongPlaying(2));
         },
         {}},
    };
    // Each case starts with an empty log. Afterwards all songs are stopped, the master volume is
    // restored and the fake's playing set is emptied, so the next case starts from stopped,
    // full-volume songs. That cleanup happens after the comparison and is cleared before the next
    // case.
    for (const Case& c : cases) {
        backend.calls.clear();
        c.act(player);
        EXPECT_EQ(backend.calls, c.calls) << c.what;
        player.StopAllSongs();
        player.SetMasterVolume(1.0);
        backend.playing.clear();
    }
}

// With a step of 0.25 from silence, the volume goes 25, 50, 75, 100.
TEST_F(PlayerTest, FadesStepOncePerUpdateAndEndPastTheirLimit) {
    player.FadeInSong(1, -1, 0.25, false);
    backend.calls.clear();
    for (int i = 0; i < 6; ++i) {
        player.Update();
    }
    // 1.0 exactly keeps fading; the fifth step passes it and is clamped; the sixth does nothing.
    EXPECT_EQ(backend.calls, (Calls{"ModuleSetVolume(1,25)", "ModuleSetVolume(1,50)", "ModuleSetVolume(1,75)",
                                    "ModuleSetVolume(1,100)", "ModuleSetVolume(1,100)"}));
    // A fade step of zero marks the fade as finished, so further updates leave the volume alone.
    EXPECT_EQ(player.FindSong(1)->fadeStep, 0.0);

    // Fading out with stop set: 75, 50, 25, 0. The next step stops the module and sets 0 once
    // more, and the last update does nothing.
    player.FadeOutSong(1, true, 0.25);
    backend.calls.clear();
    for (int i = 0; i < 6; ++i) {
        player.Update();
    }
    EXPECT_EQ(backend.calls, (Calls{"ModuleSetVolume(1,75)", "ModuleSetVolume(1,50)", "ModuleSetVolume(1,25)",
                                    "ModuleSetVolume(1,0)", "ModuleStop(1)", "ModuleSetVolume(1,0)"}));
    EXPECT_EQ(player.FindSong(1)->volume, 0.0);

    // Fading in again restarts the stopped song from silence.
    backend.calls.clear();
    // The fake reports the stopped module as not playing, so the fade-in calls ModulePlay. One
    // Update with a step of 0.5 then sets 50.
    player.FadeInSong(1, -1, 0.5, false);
    player.Update();
    EXPECT_EQ(backend.calls, (Calls{"ModuleSetVolume(1,0)", "ModuleSetLooping(1,1)", "ModuleIsPlaying(1)",
                                    "ModulePlay(1)", "ModuleSetVolume(1,50)"}));
}

// A second load under a used id reports success but leaves module handle 1 in place. A failed load
// leaves no entry behind.
TEST_F(PlayerTest, ASecondLoadUnderAnIdKeepsTheFirstSong) {
    backend.loadable.insert("other.xm");
    EXPECT_TRUE(player.LoadSong(1, "other.xm"));
    EXPECT_EQ(player.FindSong(1)->module, 1);
    EXPECT_FALSE(player.LoadSong(3, "missing.xm"));
    EXPECT_EQ(player.FindSong(3), nullptr);
}

// Runs a shell command and returns its standard output, read in 256-byte chunks. It returns an
// empty string if the pipe cannot be opened.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        pclose(pipe);
    }
    return out;
}

// The cache path is derived from the full source path, so it needs no file to exist.
TEST_F(PlayerTest, DecodedSamplesAreCachedAsWaveFilesPerSourcePath) {
    const std::string cache = player.CacheFileFor(dir.file("jingle"));
    // Read by an outside WAVE reader: the decoder's channels, rate, sample width and frames.
    EXPECT_EQ(RunCommand("python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); "
                  "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), w.getnframes())\" '" + cache + "'"),
              "1 22050 2 4\n");

    // The same file name in another folder gets its own cache.
    EXPECT_NE(player.CacheFileFor(dir.file("sub/jingle")), cache);

    // The cache serves while the OGG is unchanged, and after it is gone; a changed OGG is decoded again.
    backend.samples[cache] = backend.samples[dir.file("jingle.ogg")];
    backend.calls.clear();
    // The OGG is unchanged since SetUp decoded it, so only the cached WAVE file is loaded.
    EXPECT_TRUE(player.LoadSampleSong(8, dir.file("jingle"), false));
    EXPECT_EQ(backend.calls, Calls{"LoadSample(" + cache + ")"});
    // New contents in the OGG make the player decode it again rather than use the cache.
    dir.write("jingle.ogg", "a newer recording");
    backend.calls.clear();
    EXPECT_TRUE(player.LoadSampleSong(9, dir.file("jingle"), false));
    EXPECT_EQ(backend.calls, Calls{"LoadSample(" + dir.file("jingle.ogg") + ")"});
    // With the OGG gone, the cache alone is enough to load the song.
    std::remove(dir.file("jingle.ogg").c_str());
    backend.calls.clear();
    EXPECT_TRUE(player.LoadSampleSong(10, dir.file("jingle"), false));
    EXPECT_EQ(backend.calls, Calls{"LoadSample(" + cache + ")"});
    // Neither an OGG nor a cache exists for this name, so the load fails.
    EXPECT_FALSE(player.LoadSampleSong(11, dir.file("never"), false));
}

// The intro is 2 frames ("abcd" at 2 bytes per frame) and the loop adds 2 more, so the joined
// sample has 4 frames and loops from frame 2.
TEST_F(PlayerTest, IntroAndLoopJoinWhenTheirFormatsMatch) {
    plat::MusicBackend::SampleFormat format{22050, 1, 16, 2};
    backend.samples[dir.file("intro.ogg")] = {format, "abcd", 0};
    backend.samples[dir.file("loop.ogg")] = {format, "efgh", 0};
    format.frequency = 44100;
    backend.samples[dir.file("fast.ogg")] = {format, "ijkl", 0};
    for (const char* name : {"intro.ogg", "loop.ogg", "fast.ogg"}) {
        dir.write(name, name);
    }
    EXPECT_TRUE(player.LoadIntroLoopSong(4, dir.file("intro"), dir.file("loop"), true));
    const auto& joined = backend.loaded.at(player.FindSong(4)->sample);
    EXPECT_EQ(joined.pcm, "abcdefgh");
    EXPECT_EQ(joined.format.length, 4u);
    EXPECT_EQ(joined.loopStart, 2u);
    // The loop's frequency of 44100 differs from the intro's 22050, so the join is refused and no
    // song is created.
    EXPECT_FALSE(player.LoadIntroLoopSong(5, dir.file("intro"), dir.file("fast"), true));
    EXPECT_EQ(player.FindSong(5), nullptr);
    EXPECT_EQ(backend.loaded.size(), 2u);  // the jingle and the joined song; every part freed
}

}  // namespace
