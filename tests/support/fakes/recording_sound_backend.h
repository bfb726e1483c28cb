#pragma once

#include "platform/sound/sound_backend.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat {

// A sound library that mixes nothing and writes down every call as text ("PlaySample(1,0,2,1,100,50)", bools as
// 0/1). Channel ids count up from 1 and are never given twice; a test ends a channel with Finish, as if its
// sound had played out. Workers run only when the test calls RunWorkers with its own clock. Sample loads read
// the file through the file reader when one is set; paths in `missing` never load.
class RecordingSoundBackend final : public SoundBackend {
public:
    struct Channel {
        int sample = 0;
        int group = 0;
        bool loop = false;
        int volume = 0;
        int pan = 50;
        bool paused = false;
        bool active = true;
        int restarts = 0;
    };

    // Scripted answers.
    bool hasDevice = true;
    int startResult = 0;
    std::set<std::string> missing;

    // Recorded state (read after the calls; the mutex guards them while a loading thread loads).
    std::vector<std::string> calls;
    bool started = false;
    bool globalPaused = false;
    std::map<int, std::string> samples;     // loaded sample → path
    std::map<std::string, std::size_t> fileBytes;  // path → size the file reader gave
    std::map<int, Channel> channels;
    std::map<int, int> groupVolumes;        // groups that were set
    Config startedWith;

    bool HasDevice() override;
    int Start(const Config& config) override;
    void Shutdown() override;
    void SetFileReader(FileReader reader) override;
    void PauseAll(bool pause) override;
    int LoadSample(const std::string& path, int groupId) override;
    void UnloadSample(int sample) override;
    void StopSample(int sample) override;
    void PauseSample(int sample, bool pause) override;
    int PlaySample(int sample, bool loop, int groupId, bool started, int volume, int pan) override;
    int ChannelStatus(int channel) override;
    void ChannelRestart(int channel) override;
    void ChannelStop(int channel) override;
    void ChannelPause(int channel, bool pause) override;
    void ChannelSetVolume(int channel, int volume) override;
    void ChannelSetPan(int channel, int pan) override;
    void ChannelSetWorker(int channel, Worker worker, int periodMs) override;
    void GroupSetVolume(int groupId, int volume) override;
    void RunWorkers(uint64_t nowMs) override;

    // The channel's sound has played out.
    void Finish(int channel);
    // Active, not paused and not under the global pause.
    bool IsAudible(int channel) const;
    // The channel's volume scaled by its group's (100 when the group was never set).
    int HeardVolume(int channel) const;
    // Ids of the channels still active, in order.
    std::vector<int> ActiveChannels() const;
    // The recorded calls that begin with prefix (e.g. "PlaySample(").
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    bool HasWorker(int channel) const;
    bool HasReader() const { return static_cast<bool>(reader_); }

private:
    struct WorkerEntry {
        int channel = 0;
        Worker worker;
        int periodMs = 0;
        uint64_t lastMs = 0;
        uint64_t serial = 0;
    };

    void Log(const std::string& name, std::initializer_list<int64_t> args);

    mutable std::recursive_mutex mutex_;
    FileReader reader_;
    std::map<int, bool> samplePaused_;
    std::vector<WorkerEntry> workers_;
    uint64_t nowMs_ = 0;
    uint64_t nextSerial_ = 1;
    int nextSample_ = 1;
    int nextChannel_ = 1;
};

}  // namespace plat
