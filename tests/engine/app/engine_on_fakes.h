#pragma once

// The engine over the test fakes: the framework's fake platform (settings, instance, message boxes, system,
// clock, video, events, window, cursors, display), software images and a sound backend that records what it is
// asked to play. Declare it before the engines made from it: they use it until they are gone.

#include <memory>
#include <string>

#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "framework/app/plix_app_base.h"
#include "graphics/software/software_image_factory.h"
#include "platform/window/window_system.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/fakes/recording_sound_backend.h"

namespace enginetest {

struct EngineOnFakes {
    // Every service from the fakes.
    Plix::AppServices Services()
    {
        Plix::AppServices s = platform.services();
        s.images = &images;
        return s;
    }

    // The settings, instance, message boxes and system from the fakes; the clock, video, events and window are
    // the process's own, and the caller adds the images and display it runs on. An exit throws apptest::AppExit.
    Plix::AppServices HostServices()
    {
        Plix::AppServices s;
        s.settings = &platform.settings;
        s.instance = &platform.instance;
        s.messageBox = &platform.messageBox;
        s.system = &platform.system;
        s.windowSystem = &plat::sdlWindowSystem();
        s.exitProcess = [](int code) { throw apptest::AppExit{code}; };
        return s;
    }

    // An engine (not started) that takes its content from the folder and plays into the recording backend.
    template <class Engine = KCEngine>
    std::unique_ptr<Engine> MakeEngine(const std::string& contentDir, Plix::AppServices services)
    {
        return std::make_unique<Engine>(std::move(services), contentDir, &sound);
    }
    template <class Engine = KCEngine>
    std::unique_ptr<Engine> MakeEngine(const std::string& contentDir)
    {
        return MakeEngine<Engine>(contentDir, Services());
    }

    // How many times the engine played its sound of that name into the recording backend.
    int PlayedSounds(const KCEngine& engine, const std::string& name) const
    {
        const SoundSample* sample = engine.GetSoundManager()->FindSample(name);
        if (!sample)
            return 0;
        int count = 0;
        for (const std::string& call : sound.CallsStartingWith("PlaySample("))
            count += std::stoi(call.substr(11)) == sample->Handle();
        return count;
    }

    apptest::FakePlatform platform;
    plat::RecordingSoundBackend sound;
    Plix::SoftwareImageFactory images;
};

}  // namespace enginetest
