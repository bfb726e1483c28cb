#pragma once

// The engine's sound on the recording backend: a started library, documents from text, and a clock for the
// workers.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/sound_device.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_volumes.h"
#include "engine/xml/xml_access.h"
#include "tests/support/fakes/recording_sound_backend.h"

namespace soundtest {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<SoundDevice>(&backend);
        InitSquall();
        ASSERT_TRUE(IsSoundAvailable());
        backend.SetFileReader(nullptr);  // every sample loads; none is read from the disk
        backend.calls.clear();
        RunSoundWorkers(nowMs);
    }
    void TearDown() override
    {
        device.reset();
        StoreEffectsVolume(100);
        StoreMusicVolume(100);
    }

    // The root element of the document text (kept alive by the fixture).
    XmlNode Root(const std::string& text)
    {
        documents.push_back(std::make_unique<XmlDocument>());
        EXPECT_TRUE(XmlLoadBytes(text, *documents.back()));
        return XmlSelectNode(documents.back()->Node(), "root");
    }

    // Moves the clock on in steps of stepMs, running the workers after each, as the engine's update does.
    void Advance(uint32_t ms, uint32_t stepMs = 10)
    {
        for (uint32_t done = 0; done < ms; done += stepMs) {
            nowMs += stepMs;
            RunSoundWorkers(nowMs);
        }
    }

    plat::RecordingSoundBackend backend;
    std::unique_ptr<SoundDevice> device;
    std::vector<std::unique_ptr<XmlDocument>> documents;
    // Starts just below the wrap of the 32-bit clock, as the application's clock may.
    uint32_t nowMs = 0xFFFFF000u;
};

}  // namespace soundtest
