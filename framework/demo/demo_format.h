#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

class Buffer;

// The demo file: a header (magic, version, seed, product version, markers, update count) followed by the
// command stream. Little-endian, packed.
constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr uint32_t kDemoVersion = 2;

// Command numbers of the stream. The two short forms reuse 0 and 1.
enum DemoCommand : int {
    DemoMouseDelta = 0,   // short form
    DemoMouseButton = 1,  // short form
    DemoMouseMove = 0,
    DemoActivate = 1,
    DemoMinimise = 2,
    DemoKeyDown = 3,
    DemoKeyUp = 4,
    DemoChar = 5,
    DemoClose = 6,
    DemoMouseEnter = 7,
    DemoMouseExit = 8,
    DemoLoadingDone = 9,
    DemoLoaderDone = 10,  // a loading thread of play seen finished by the main thread
    DemoRegistryRead = 11,
    DemoRegistryWrite = 12,
    DemoFileExists = 14,
    DemoFileRead = 15,
    DemoHttpResult = 17,
    DemoBuffer = 18,
    DemoMouseWheel = 21,
    DemoDisplayMode = 23,
    DemoContinue = 31,
};

// A stream with fewer bits left than this holds no further command (the shortest command is a header of
// 4 + 1 + 5 bits); what remains is the padding of the last byte.
constexpr int kDemoMinCommandBits = 10;

struct DemoFileMarker {
    std::string name;
    uint32_t update = 0;
};

struct DemoFileContents {
    uint32_t version = kDemoVersion;
    uint32_t seed = 0;
    std::string productVersion;
    std::vector<DemoFileMarker> markers;
    uint32_t updateCount = 0;
    std::vector<uint8_t> stream;
};

// A byte count recorded in the stream (32 bits), capped by the whole bytes the stream still holds after it, so
// that a corrupt count cannot drive a long read.
uint32_t ReadDemoCount(Buffer& stream);

// The file's bytes (version 2).
std::vector<uint8_t> BuildDemoFile(const DemoFileContents& demo);

// Checks and reads a demo file. Every length is compared, unsigned, with the bytes that are really left, so a
// hostile file is refused before it can drive a large read. On failure error holds the message shown to the
// user. expectedVersion: the product version the demo must have been recorded with.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& expectedVersion, DemoFileContents& out,
                   std::string& error);

}  // namespace Plix
