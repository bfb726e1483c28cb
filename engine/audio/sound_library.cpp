#include "engine/audio/sound_library.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/app/engine_log.h"
#include "framework/pak/pak_file.h"
#include "graphics/imagefiles/pak_file_closer.h"
#include "platform/sound/sound_backend.h"

namespace {

// An uncompressed three-minute stereo track is about 31 MB; nothing of ours comes near this.
constexpr int64_t kMaxSoundFileBytes = int64_t{128} << 20;

// The backend is put in place and started on the main thread before the loading thread runs; the loading thread
// only reads these.
std::atomic<plat::SoundBackend*> gBackend{nullptr};
std::atomic<bool> gAvailable{false};
int gDeviceCount = 0;

// The application clock is 32 bits and wraps; the workers are timed on a clock that does not.
bool gClockSeen = false;
uint32_t gLastClockMs = 0;
uint64_t gWorkerClockMs = 0;

void SaySilentOnce(const char* why)
{
    static std::once_flag said;
    std::call_once(said, [why] {
        LogMessage("Sound: %s; the game runs silent", why);
        DebugPrint("Sound: %s; the game runs silent\n", why);
    });
}

}  // namespace

plat::SoundBackend* SoundLibrary()
{
    return gAvailable.load(std::memory_order_acquire) ? gBackend.load(std::memory_order_acquire) : nullptr;
}

bool IsSoundAvailable() { return SoundLibrary() != nullptr; }

void SetSoundBackend(plat::SoundBackend* backend)
{
    gAvailable.store(false, std::memory_order_release);
    gBackend.store(backend, std::memory_order_release);
    gDeviceCount = 0;
    gClockSeen = false;
    gWorkerClockMs = 0;
}

plat::SoundBackend* SoundBackendInPlace() { return gBackend.load(std::memory_order_acquire); }

int SoundDeviceCount() { return gDeviceCount; }

void InitSquall()
{
    plat::SoundBackend* backend = gBackend.load(std::memory_order_acquire);
    if (gDeviceCount == 0 && backend) {
        if (!backend->HasDevice()) {
            SaySilentOnce("no output device");
        } else if (backend->Start(plat::SoundBackend::Config{}) < 0) {
            SaySilentOnce("the output device does not open");
        } else {
            backend->SetFileReader(ReadSoundFile);
            gAvailable.store(true, std::memory_order_release);
        }
    }
    // Counted also when the start failed: the device's release balances it.
    ++gDeviceCount;
}

void ReleaseSoundLibrary()
{
    if (gDeviceCount > 0 && --gDeviceCount == 0) {
        if (plat::SoundBackend* backend = SoundLibrary())
            backend->Shutdown();
        gAvailable.store(false, std::memory_order_release);
    }
}

void PauseSquall(bool pause)
{
    if (plat::SoundBackend* backend = SoundLibrary())
        backend->PauseAll(pause);
}

void RunSoundWorkers(uint32_t nowMs)
{
    plat::SoundBackend* backend = SoundLibrary();
    if (!backend)
        return;
    if (gClockSeen)
        gWorkerClockMs += static_cast<uint32_t>(nowMs - gLastClockMs);  // modulo 2^32: right across the wrap
    gClockSeen = true;
    gLastClockMs = nowMs;
    backend->RunWorkers(gWorkerClockMs);
}

namespace {

// The file read ahead and its path; empty when none is held.
struct SoundFileAhead {
    std::mutex lock;
    std::string path;
    std::string bytes;
};

SoundFileAhead& FileAhead()
{
    static SoundFileAhead ahead;
    return ahead;
}

bool ReadSoundFileNow(const std::string& path, std::string& bytes)
{
    const ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file || PakFileSeek(file.get(), 0, SEEK_END) != 0)
        return false;
    // The size the file reports is believed only as far as the bytes are really there.
    const int64_t length = PakFileTell(file.get());
    if (length < 0 || length > kMaxSoundFileBytes || PakFileSeek(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::string data(static_cast<std::size_t>(length), '\0');
    if (length > 0 && PakFileRead(data.data(), 1, data.size(), file.get()) != data.size())
        return false;
    bytes = std::move(data);
    return true;
}

}  // namespace

bool ReadSoundFile(const std::string& path, std::string& bytes)
{
    {
        SoundFileAhead& ahead = FileAhead();
        std::lock_guard lock(ahead.lock);
        if (!ahead.path.empty() && ahead.path == path) {
            bytes = std::move(ahead.bytes);
            ahead.bytes = std::string();
            ahead.path.clear();
            return true;
        }
    }
    return ReadSoundFileNow(path, bytes);
}

void ReadSoundFileAhead(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadSoundFileNow(path, bytes))
        bytes.clear();
    SoundFileAhead& ahead = FileAhead();
    std::lock_guard lock(ahead.lock);
    ahead.path = bytes.empty() ? std::string() : path;
    ahead.bytes = std::move(bytes);
}

void ForgetSoundFileAhead()
{
    SoundFileAhead& ahead = FileAhead();
    std::lock_guard lock(ahead.lock);
    ahead.path.clear();
    ahead.bytes = std::string();
}
