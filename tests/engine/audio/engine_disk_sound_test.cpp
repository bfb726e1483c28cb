// The engine application on its own sound library and SDL's disk audio driver, which writes what is mixed to a
// file: a named sound and a music stream from cfg/cfg.xml are heard there, and focus loss silences them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave_file.h"

namespace {

constexpr int kRate = 44100;

// Stereo square wave of the given amplitude, frames long, as a WAVE file.
std::string SquareWav(int frames, int amplitude)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<int16_t>((i / 50) % 2 == 0 ? amplitude : -amplitude);
        samples.insert(samples.end(), {value, value});
    }
    return testing_support::StereoWaveFile(samples, kRate);
}

// The loudest left sample among the frames [from, to) of the raw output (16-bit stereo).
int Loudest(const std::string& raw, std::size_t from, std::size_t to)
{
    int loudest = 0;
    for (std::size_t frame = from; frame < to && frame * 4 + 1 < raw.size(); ++frame) {
        const auto value = static_cast<int16_t>(static_cast<uint8_t>(raw[frame * 4]) |
                                                static_cast<uint8_t>(raw[frame * 4 + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(value)));
    }
    return loudest;
}

std::size_t FramesWritten(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size / 4);
}

void Activate(KCEngine& engine, bool active)
{
    Plix::MainWindowProc(&engine, plat::WinMsg{engine.MainWindowId(), plat::msg::WM_ACTIVATEAPP, active ? 1u : 0u, 0});
    engine.ProcessQueuedMessages(false);
}

// Lets the disk driver write at least frames more (it writes a buffer about every millisecond); gives up after
// half a minute on a starved machine.
std::size_t Let(const std::string& out, std::size_t frames)
{
    const std::size_t target = FramesWritten(out) + frames;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FramesWritten(out) < target && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return FramesWritten(out);
}

TEST(EngineDiskSoundTest, ASoundAndTheMusicAreHeardAndFocusLossSilencesThem)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "the audio system already runs on another driver";
    testing_support::TempDir content;
    content.write("cfg/cfg.xml", R"(<root>
      <music><stream name="menu"><track path="music/menu.wav"/></stream></music>
      <sounds><sound name="click" group="ui" path="sounds/click.wav"/></sounds>
    </root>)");
    content.write("cfg/ui.xml", "<root/>");
    content.write("sounds/click.wav", SquareWav(kRate / 2, 8000));
    content.write("music/menu.wav", SquareWav(kRate / 10, 3000));
    const std::string out = content.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    apptest::FakePlatform platform;
    auto engine = std::make_unique<KCEngine>(platform.services(), content.path());
    engine->mSkipCommandLine = true;
    engine->mRegistryKey = "Tarvik Games\\EngineDiskSoundTest";
    engine->Init();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(IsSoundAvailable());
    engine->StartLoadingThread();
    ASSERT_TRUE(apptest::StepUntilLoaded(*engine));
    Activate(*engine, true);

    // What was mixed before a mark may be written after it, and stdio may hold back a few kilobytes: a margin
    // on each side of a mark.
    constexpr std::size_t kMargin = 8192;
    const std::size_t start = FramesWritten(out);
    engine->GetSoundManager()->Play("click");
    engine->GetMusic()->Change("menu");
    apptest::RunFor(*engine, platform.clock, 1200);  // the music fades in on the engine's clock
    const std::size_t pausedAt = Let(out, 4 * kMargin);
    Activate(*engine, false);
    const std::size_t resumedAt = Let(out, 4 * kMargin);
    Activate(*engine, true);
    Let(out, 4 * kMargin);
    engine.reset();  // closes the device: everything mixed is in the file
    const std::string raw = testing_support::readWholeFile(out);

    ASSERT_GT(resumedAt, pausedAt + 3 * kMargin) << "the disk driver wrote too little while paused";
    EXPECT_GE(Loudest(raw, start, pausedAt), 8000);  // the click, with the music under it
    EXPECT_EQ(Loudest(raw, pausedAt + kMargin, resumedAt - kMargin), 0);
    EXPECT_GE(Loudest(raw, resumedAt + kMargin, raw.size() / 4), 2900);  // the music again, at full
}

}  // namespace
