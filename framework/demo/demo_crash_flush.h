#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

class Buffer;

// The recording of a run that crashes: while armed, the crash handler writes the demo file from the live
// stream, so the run that led to the crash can be played back (and sent with the report).
//
// The crash handler may not allocate or lock, so everything but the stream is prepared here: the file's head
// (magic, version, seed, product version, markers) is built when the recording starts; at the crash the handler
// adds the update count and the stream's bytes as they stand. A crash in the middle of the stream's growth may
// leave the last bytes of the file stale; the head and every earlier command are whole.
class DemoCrashFlush {
public:
    // Arms the flush into path, for a recording with that seed and product version whose stream and update
    // counter stay where they are until Disarm. Main thread.
    static void Arm(const std::string& path, uint32_t seed, const std::string& productVersion, const Buffer* stream,
                    const int* updateCount);
    static void Disarm();

    // What the crash handler writes, through put, from the armed state; async-signal-safe.
    static void WriteArmed(void (*put)(const void* data, size_t size), const void* context);

private:
    struct Armed {
        std::vector<uint8_t> head;
        const Buffer* stream = nullptr;
        const int* updateCount = nullptr;
    };
    static Armed sArmed;
};

}  // namespace Plix
