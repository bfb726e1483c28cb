// A configuration document from anywhere, read by the engine's music and sound loaders on a recording sound
// library, then played: every stream changed to (twice, as a restarted level does), every sound played by name
// and on a channel, the fades run on a test clock. Afterwards the music must have faded out completely and no
// fade worker may be left behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/kc_music.h"
#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_device.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/xml/xml_access.h"
#include "platform/sound/sound_backend.h"
#include "tests/support/fakes/recording_sound_backend.h"

namespace {

// Enough names to reach every kind of stream in a small input, few enough to keep each run quick.
constexpr std::size_t kMaxNames = 16;

std::vector<std::string> Names(XmlNode root, const char* query)
{
    std::vector<std::string> names;
    for (XmlNode element : XmlSelectNodes(root, query)) {
        std::string name;
        XmlGetAttrString(element, u"name", name);
        names.push_back(name);
        if (names.size() == kMaxNames)
            break;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    XmlDocument document;
    if (!XmlLoadBytes(std::string(reinterpret_cast<const char*>(data), size), document))
        return 0;
    const XmlNode root = XmlSelectNode(document.Node(), "root");

    plat::RecordingSoundBackend backend;
    SoundDevice device(&backend);
    InitSquall();
    backend.SetFileReader(nullptr);  // every sample loads; none is read from the disk
    uint32_t now = 0;
    auto advance = [&](uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 25)
            RunSoundWorkers(now += 25);
    };
    {
        KCMusic music;
        SoundManager manager;
        music.LoadMusic(root);
        manager.Load(root);
        for (const std::string& name : Names(root, "music/stream")) {
            music.Change(name);
            advance(300);
            music.Change(name);
            advance(300);
        }
        for (const std::string& name : Names(root, "sounds/sound")) {
            manager.Play(name);
            if (std::unique_ptr<SoundChannel> channel = manager.CreateChannel(name)) {
                channel->Play();
                channel->Play();
                channel->Pause();
                channel->Resume();
            }
            manager.PauseGroup(name);
            manager.ResumeGroup(name);
        }
        music.Change("");
        advance(2500);
        for (const auto& [id, channel] : backend.channels) {
            if (channel.active && channel.group == plat::SoundBackend::kMusicGroup)
                std::abort();
        }
    }
    for (const auto& [id, channel] : backend.channels) {
        if (backend.HasWorker(id))
            std::abort();
    }
    return 0;
}
