// The engine's loading thread reading the sounds of cfg/cfg.xml: a sound file whose header would make the mixer
// write past its buffer loads as none beside a good one, and a long list of sounds ends as soon as the session
// does.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave_file.h"

namespace {

void PrepareEngine(KCEngine& engine)
{
    engine.mSkipCommandLine = true;
    engine.mRegistryKey = "Tarvik Games\\EngineSoundConfigTest";
}

// On SDL's mixer (dummy driver): the file of 8-bit mono samples at 1 Hz decodes, at the device's rate, to more
// than the mixer's conversion can count, and the mixer used to write past its buffer on the loading thread.
TEST(EngineSoundConfigTest, AFileOfOneSamplePerSecondLoadsAsNoneAndTheOthersLoad)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TempDir content;
    content.write("cfg/cfg.xml", R"(<root><sounds>
      <sound name="slow" group="ui" path="sounds/slow.wav"/>
      <sound name="click" group="ui" path="sounds/click.wav"/>
    </sounds></root>)");
    content.write("cfg/ui.xml", "<root/>");
    testing_support::WaveFormat slow;
    slow.channels = 1;
    slow.rate = 1;
    slow.bits = 8;
    content.write("sounds/slow.wav", testing_support::WaveFile(slow, std::string(12174, '\x80')));
    content.write("sounds/click.wav", testing_support::StereoWaveFile(std::vector<int16_t>(2000, 1000)));

    apptest::FakePlatform platform;
    auto engine = std::make_unique<KCEngine>(platform.services(), content.path());
    PrepareEngine(*engine);
    engine->Init();
    ASSERT_TRUE(IsSoundAvailable());
    engine->StartLoadingThread();
    ASSERT_TRUE(apptest::StepUntilLoaded(*engine));
    EXPECT_EQ(engine->GetSoundManager()->FindSample("slow")->Handle(), 0);
    EXPECT_NE(engine->GetSoundManager()->FindSample("click")->Handle(), 0);
}

// The signal reaches the main thread as the end of the session, and the main thread waits for the loading thread
// before the program ends: the loader must stop at the next sound.
TEST(EngineSoundConfigTest, TheEndOfTheSessionEndsALongListOfSoundsAtOnce)
{
    constexpr int kSounds = 20000;
    constexpr int kSignalAt = 100;
    testing_support::TempDir content;
    std::string cfg = "<root><sounds>";
    for (int i = 0; i < kSounds; ++i) {
        const std::string n = std::to_string(i);
        cfg += "<sound name='s" + n + "' group='g" + n + "' path='sounds/s" + n + ".wav'/>";
    }
    content.write("cfg/cfg.xml", cfg + "</sounds></root>");
    content.write("cfg/ui.xml", "<root/>");

    enginetest::EngineOnFakes fakes;
    auto engine = fakes.MakeEngine(content.path());
    PrepareEngine(*engine);
    engine->Init();
    struct sigaction installed {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &installed), 0);
    ASSERT_NE(installed.sa_handler, SIG_DFL) << "the engine takes the signal itself";

    std::atomic<int> reads{0};
    std::atomic<int> readsAfterTheEnd{0};
    std::atomic<bool> endSeen{false};
    fakes.sound.SetFileReader([&](const std::string&, std::string&) {
        if (engine->mShuttingDown.load()) {
            ++readsAfterTheEnd;
            return false;
        }
        if (++reads == kSignalAt) {
            std::raise(SIGTERM);
            // Until the main thread has taken the end of the session, so that the next sound is the first the
            // loader meets after it.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!engine->mShuttingDown.load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            endSeen = engine->mShuttingDown.load();
        }
        return false;
    });
    engine->Run();
    ASSERT_TRUE(endSeen.load());
    EXPECT_EQ(reads.load(), kSignalAt);
    EXPECT_EQ(readsAfterTheEnd.load(), 0);
}

}  // namespace
