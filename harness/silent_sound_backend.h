#pragma once

#include "platform/sound/sound_backend.h"

// A sound library with no device: every call is accepted and nothing plays. Headless café runs hear the names of
// the sounds through the sound manager's listener instead.
class SilentSoundBackend final : public plat::SoundBackend {
public:
    bool HasDevice() override { return false; }
    int Start(const Config&) override { return -1; }
    void Shutdown() override {}
    void SetFileReader(FileReader) override {}
    void PauseAll(bool) override {}
    int LoadSample(const std::string&, int) override { return 0; }
    void UnloadSample(int) override {}
    void StopSample(int) override {}
    void PauseSample(int, bool) override {}
    int PlaySample(int, bool, int, bool, int, int) override { return 0; }
    int ChannelStatus(int) override { return 0; }
    void ChannelRestart(int) override {}
    void ChannelStop(int) override {}
    void ChannelPause(int, bool) override {}
    void ChannelSetVolume(int, int) override {}
    void ChannelSetPan(int, int) override {}
    void ChannelSetWorker(int, Worker, int) override {}
    void GroupSetVolume(int, int) override {}
    void RunWorkers(uint64_t) override {}
};
