/*
 * Makes a crash write out the demo being recorded. Arm builds the file's head ahead of time with
 * BuildDemoFile and drops its final 4-byte update count. It then registers WriteArmed with the
 * crash handler, passing the static armed state as context. At the crash, WriteArmed emits the
 * head, the live update counter and the stream's current bytes. The stream and the counter must
 * outlive the arming, until Disarm unregisters and clears them.
 */
#include "framework/demo/demo_crash_flush.h"

#include "framework/bits/buffer.h"
#include "framework/demo/demo_format.h"
#include "platform/crash/crash_handler.h"

namespace Plix {

DemoCrashFlush::Armed DemoCrashFlush::sArmed;

void DemoCrashFlush::Arm(const std::string& path, uint32_t seed, const std::string& productVersion,
                         const Buffer* stream, const int* updateCount) {
    // The earlier registration is dropped before sArmed is replaced.
    Disarm();
    DemoFileContents demo;
    demo.seed = seed;
    demo.productVersion = productVersion;
    std::vector<uint8_t> head = BuildDemoFile(demo);
    // With an empty stream, BuildDemoFile ends in the 4-byte update count, so cutting 4 bytes
    // leaves the head up to where that count goes.
    head.resize(head.size() - 4);  // the update count and the stream follow at the crash
    sArmed.head = std::move(head);
    sArmed.stream = stream;
    sArmed.updateCount = updateCount;
    plat::CrashHandler::setFlushFile(path, &DemoCrashFlush::WriteArmed, &sArmed);
}

void DemoCrashFlush::Disarm() {
    plat::CrashHandler::setFlushFile(std::string(), nullptr, nullptr);
    // The state is reset only after unregistering, so no registered handler points at it while it
    // changes.
    sArmed = Armed();
}

void DemoCrashFlush::WriteArmed(void (*put)(const void* data, size_t size), const void* context) {
    const auto* armed = static_cast<const Armed*>(context);
    put(armed->head.data(), armed->head.size());
    // A null counter is written as 0. The bytes go low byte first, matching the file's PutU32.
    const uint32_t count = armed->updateCount ? static_cast<uint32_t>(*armed->updateCount) : 0;
    const uint8_t countBytes[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    put(countBytes, sizeof countBytes);
    if (armed->stream != nullptr) {
        const int length = armed->stream->ByteLength();
        const uint8_t* data = armed->stream->Data();
        // Only ByteLength bytes are written, and nothing is written for an empty or absent stream.
        if (data != nullptr && length > 0) put(data, static_cast<size_t>(length));
    }
}

}  // namespace Plix
