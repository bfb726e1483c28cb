// A demo file from anywhere: the loader must refuse or accept it without reading past its bytes, and an
// accepted command stream must decode to its end with every recorded count held to the bytes really there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/bits/buffer.h"
#include "framework/demo/demo_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Plix::DemoFileContents demo;
    std::string error;
    if (!Plix::ParseDemoFile(data, size, "1.0", demo, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (demo.stream.empty() || demo.stream.size() > size) std::abort();
    Plix::Buffer b;
    if (!b.AssignBytes(demo.stream.data(), int(demo.stream.size()))) return 0;
    // The replay's decoding: header, then each command's payload.
    while (b.BitLength() - b.ReadPosition() >= Plix::kDemoMinCommandBits) {
        const int before = b.ReadPosition();
        b.ReadBits(4, false);
        const bool shortForm = b.ReadBits(1, false) == 1;
        const int command = b.ReadBits(shortForm ? 1 : 5, false);
        if (shortForm) {
            b.ReadBits(command == 0 ? 12 : 4, false);
            continue;
        }
        uint32_t count = 0;
        switch (command) {
        case Plix::DemoMouseMove: b.ReadBits(24, false); break;
        case Plix::DemoRegistryRead:
            if (b.ReadBits(1, false) == 1) {
                b.ReadLong();
                count = Plix::ReadDemoCount(b);
            }
            break;
        case Plix::DemoFileRead:
            if (b.ReadBits(1, false) == 1) count = Plix::ReadDemoCount(b);
            break;
        case Plix::DemoBuffer: count = Plix::ReadDemoCount(b); break;
        case Plix::DemoHttpResult:
            b.ReadLong();
            b.ReadByte();
            b.ReadString();
            break;
        default: b.ReadBits(16, false); break;
        }
        if (count > uint32_t(b.BitLength() - b.ReadPosition()) / 8) std::abort();
        for (uint32_t i = 0; i < count; ++i) b.ReadByte();
        if (b.ReadPosition() <= before) break;
    }
    return 0;
}
