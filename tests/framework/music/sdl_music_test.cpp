/*
 * Runs FModMusicInterface on the real SDL backend with a short tone generated at test time. It
 * checks playing, stopping, and the WAVE cache that keeps working after the OGG is deleted. It
 * also checks how PlixAppBase::CreateMusicInterface chooses between silence, the default player
 * and FModMusicInterface from its flags and services, and that a player with no sound device fails
 * quietly. The tone is made by invoking python3 and oggenc, so both must be on the path.
 */
#include "framework/app/app_data_dir.h"
#include "framework/app/plix_app_base.h"
#include "framework/music/fmod_music_interface.h"
#include "platform/sound/sdl_music_backend.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>

namespace sdl_music_test {

namespace {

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

// A 0.2 s tone made here: a WAVE file written by Python, encoded by the Vorbis encoder.
bool MakeOgg(const std::string& wav, const std::string& ogg) {
    // 4410 mono 16-bit frames at 22050 Hz last 0.2 s. The sine has an amplitude of 8000 and
    // advances 0.125 radians per frame.
    RunCommand("python3 -c \"import wave,math,struct,sys; w=wave.open(sys.argv[1],'wb'); w.setnchannels(1); "
               "w.setsampwidth(2); w.setframerate(22050); w.writeframes(b''.join(struct.pack('<h', "
               "int(8000*math.sin(i*0.125))) for i in range(4410)))\" '" + wav + "'");
    // Encoded quietly with errors discarded; failure shows up only as a missing or empty OGG.
    RunCommand("oggenc -Q -o '" + ogg + "' '" + wav + "' 2>/dev/null");
    // A non-empty OGG counts as success, which is what the ASSERT calls rely on.
    return testing_support::readWholeFile(ogg).size() > 0;
}

TEST(SdlMusic, OggSampleSongPlaysAndItsCacheOutlivesTheOgg) {
    plat::SdlMusicBackend backend;
    // Without a working SDL audio setup, none of the rest can run.
    ASSERT_TRUE(backend.isReady());
    testing_support::TempDir dir;
    ASSERT_TRUE(MakeOgg(dir.file("tone.wav"), dir.file("tone.ogg")));

    Plix::FModMusicInterface player(backend, dir.file("cache"));
    ASSERT_TRUE(player.LoadSampleSong(3, dir.file("tone"), true));
    plat::MusicBackend::SampleFormat format;
    // The format is read back from the backend for the loaded sample, so the cache check below
    // compares against what SDL decoded.
    ASSERT_TRUE(backend.GetSampleFormat(player.FindSong(3)->sample, &format));
    EXPECT_GT(format.length, 0u);
    const std::string cache = player.CacheFileFor(dir.file("tone"));
    // The WAVE reader reports sample width in bytes, so it is multiplied by 8 to compare with the
    // backend's bits.
    EXPECT_EQ(RunCommand("python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); "
                         "print(w.getnchannels(), w.getframerate(), 8*w.getsampwidth(), w.getnframes())\" '" +
                         cache + "'"),
              std::to_string(format.channels) + " " + std::to_string(format.frequency) + " " +
                  std::to_string(format.bits) + " " + std::to_string(format.length) + "\n");

    player.PlaySong(3, 0, false);
    EXPECT_TRUE(player.IsSongPlaying(3));
    player.StopSong(3);
    EXPECT_FALSE(player.IsSongPlaying(3));

    // With the OGG deleted, song 4 must load from the cache written for song 3.
    std::remove(dir.file("tone.ogg").c_str());
    EXPECT_TRUE(player.LoadSampleSong(4, dir.file("tone"), false));
    EXPECT_FALSE(player.LoadSampleSong(5, dir.file("absent"), false));
    EXPECT_FALSE(player.LoadSong(6, dir.file("absent.xm")));
}

TEST(SdlMusic, TheApplicationChoosesItsPlayerAndWithoutADeviceStaysSilent) {
    // The decoded music goes to the application's data folder, which a started application names.
    testing_support::TempDir data;
    // The data folder is process-wide, so it is saved here and restored at the end of the test.
    const std::string savedData = Plix::GetAppDataDir();
    Plix::SetAppDataDir(data.path());
    {
        // Default services supply no music library, so even with the FMod flag set the result is
        // the silent player.
        Plix::PlixAppBase withoutLibrary{Plix::AppServices()};
        withoutLibrary.mUseFModMusic = true;
        std::unique_ptr<Plix::MusicInterface> music(withoutLibrary.CreateMusicInterface());
        EXPECT_EQ(dynamic_cast<Plix::BassMusicInterface*>(music.get()), nullptr);
        EXPECT_EQ(dynamic_cast<Plix::FModMusicInterface*>(music.get()), nullptr) << "no library: silence";
    }
    Plix::AppServices services;
    // A factory for the SDL backend lets the application build FModMusicInterface.
    services.makeMusicLibrary = [] { return std::make_unique<plat::SdlMusicBackend>(); };
    Plix::PlixAppBase app{std::move(services)};
    std::unique_ptr<Plix::MusicInterface> music(app.CreateMusicInterface());
    // Without mUseFModMusic the application picks the default player.
    EXPECT_NE(dynamic_cast<Plix::BassMusicInterface*>(music.get()), nullptr) << "the default player";
    app.mSilentMusic = true;
    app.mUseFModMusic = true;
    // mSilentMusic overrides mUseFModMusic.
    music.reset(app.CreateMusicInterface());
    EXPECT_EQ(dynamic_cast<Plix::BassMusicInterface*>(music.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Plix::FModMusicInterface*>(music.get()), nullptr) << "silence wins";

    app.mSilentMusic = false;
    testing_support::TempDir dir;
    ASSERT_TRUE(MakeOgg(dir.file("tone.wav"), dir.file("tone.ogg")));
    music.reset(app.CreateMusicInterface());
    auto* player = dynamic_cast<Plix::FModMusicInterface*>(music.get());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->LoadSampleSong(1, dir.file("tone"), false));
    music.reset();

    // No sound device: the player loads nothing and plays nothing, and the program goes on.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = driver ? driver : "";
    // A driver name SDL cannot open simulates a machine without a sound device. The old value is
    // restored right after creation so later tests are unaffected.
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    music.reset(app.CreateMusicInterface());
    if (driver) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    player = dynamic_cast<Plix::FModMusicInterface*>(music.get());
    ASSERT_NE(player, nullptr);
    // With no device, loading fails, and the calls that follow must simply do nothing.
    EXPECT_FALSE(player->LoadSampleSong(1, dir.file("tone"), false));
    player->PlaySong(1, 0, false);
    player->SetMasterVolume(0.5);
    player->Update();
    EXPECT_FALSE(player->IsSongPlaying(1));
    // The cache folder named "cached" is created under the data folder set above.
    EXPECT_TRUE(std::filesystem::is_directory(data.path() + "/cached")) << "the cache in the data folder";
    Plix::SetAppDataDir(savedData);
}

}  // namespace

}  // namespace sdl_music_test
