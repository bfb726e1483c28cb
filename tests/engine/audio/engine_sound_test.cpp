// The engine application's sound: started in Init, read from cfg/cfg.xml on the loading thread, faded by the
// main loop's clock, paused on focus loss, and stopped after everything that plays is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/fakes/recording_sound_backend.h"
#include "tests/support/temp_dir.h"

namespace engine_sound_test {

namespace {

// Two named sounds in different groups, the second looping, and a one-track music stream; the same
// text serves both tests.
const char* const kCfg = R"(<root>
  <music><stream name="menu"><track path="music/menu.ogg"/></stream></music>
  <sounds>
    <sound name="click" group="ui" path="sounds/click.wav"/>
    <sound name="steps" group="game" path="sounds/steps.wav" loop="1"/>
  </sounds>
</root>)";

void Activate(KCEngine& engine, bool active)
{
    // The activation message goes through the window procedure and is then handled from the queue,
    // so its effect is in place when this returns.
    Plix::MainWindowProc(&engine, plat::WinMsg{engine.MainWindowId(), plat::msg::WM_ACTIVATEAPP, active ? 1u : 0u, 0});
    engine.ProcessQueuedMessages(false);
}

TEST(EngineSoundTest, PlaysNamedSoundsAndMusicFromItsConfigurationAndPausesThemOnFocusLoss)
{
    testing_support::TempDir content;
    content.write("cfg/cfg.xml", kCfg);
    content.write("cfg/ui.xml", "<root/>");
    // The recording backend keeps the byte count of each file it is handed, so these sizes show
    // which file arrived.
    content.write("sounds/click.wav", std::string(44, 'c'));
    content.write("sounds/steps.wav", std::string(60, 's'));
    content.write("music/menu.ogg", std::string(100, 'm'));

    apptest::FakePlatform platform;
    plat::RecordingSoundBackend backend;
    auto engine = std::make_unique<KCEngine>(platform.services(), content.path(), &backend);
    engine->mSkipCommandLine = true;
    engine->mRegistryKey = "Tarvik Games\\EngineSoundTest";
    engine->Init();
    ASSERT_TRUE(IsSoundAvailable());
    // The device check is the first call made to the backend, during Init.
    EXPECT_EQ(backend.calls.front(), "HasDevice()");

    engine->StartLoadingThread();
    ASSERT_TRUE(apptest::StepUntilLoaded(*engine));
    // The files came through the archive layer, from the content folder.
    EXPECT_EQ(backend.fileBytes["sounds/click.wav"], 44u);
    EXPECT_EQ(backend.fileBytes["sounds/steps.wav"], 60u);
    EXPECT_EQ(engine->GetSoundManager()->FindSample("steps")->GroupId(), 2);
    // The engine's own volumes reached the groups once they existed.
    ASSERT_EQ(backend.groupVolumes.count(1), 1u);
    ASSERT_EQ(backend.groupVolumes.count(-1), 1u);
    EXPECT_EQ(backend.groupVolumes[1], 100);
    EXPECT_EQ(backend.groupVolumes[-1], 100);

    Activate(*engine, true);
    engine->GetSoundManager()->Play("click");
    // Each channel is read as the last active one right after its start.
    const int click = backend.ActiveChannels().back();
    engine->GetMusic()->Change("menu");
    const int music = backend.ActiveChannels().back();
    EXPECT_EQ(backend.fileBytes["music/menu.ogg"], 100u);
    // 1500 ms on the fake clock is enough for the fade-in to finish.
    apptest::RunFor(*engine, platform.clock, 1500);
    EXPECT_EQ(backend.HeardVolume(music), 100);  // faded in by the main loop

    // Losing focus silences both the click and the music; regaining it brings them back on the
    // same channels.
    Activate(*engine, false);
    EXPECT_FALSE(backend.IsAudible(click));
    EXPECT_FALSE(backend.IsAudible(music));
    Activate(*engine, true);
    EXPECT_TRUE(backend.IsAudible(click));
    EXPECT_TRUE(backend.IsAudible(music));

    // The music goes before the library stops, and nothing reaches the backend after that.
    engine.reset();
    EXPECT_EQ(backend.calls.back(), "Shutdown()");
    EXPECT_FALSE(IsSoundAvailable());
}

TEST(EngineSoundTest, WithoutADeviceTheEngineRunsSilent)
{
    testing_support::TempDir content;
    content.write("cfg/cfg.xml", kCfg);
    content.write("cfg/ui.xml", "<root/>");
    apptest::FakePlatform platform;
    plat::RecordingSoundBackend backend;
    // With no device the engine must still load, play and change music without error.
    backend.hasDevice = false;
    auto engine = std::make_unique<KCEngine>(platform.services(), content.path(), &backend);
    engine->mSkipCommandLine = true;
    engine->mRegistryKey = "Tarvik Games\\EngineSoundTest";
    engine->Init();
    engine->StartLoadingThread();
    ASSERT_TRUE(apptest::StepUntilLoaded(*engine));
    Activate(*engine, true);
    engine->GetSoundManager()->Play("click");
    engine->GetMusic()->Change("menu");
    apptest::RunFor(*engine, platform.clock, 200);
    Activate(*engine, false);
    // The music still records the requested stream although nothing plays.
    EXPECT_EQ(engine->GetMusic()->CurrentId(), "menu");
    engine.reset();
    // HasDevice is the only call the backend ever receives: playing, music changes, focus and
    // teardown never reach it.
    EXPECT_EQ(backend.calls, std::vector<std::string>{"HasDevice()"});
}

}  // namespace

}  // namespace engine_sound_test
