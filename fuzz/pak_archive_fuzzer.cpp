// Mounts the input as an archive and reads every entry to its end with every read operation.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/pak/pak_file.h"
#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "framework/pak/pak_path.h"
#include "fuzz/scratch_dir.h"

namespace {

void ReadEntry(PakInterface& pak, const PakEntry& entry, uint8_t chunk) {
    auto* h = new PakFileHandle{&entry, 0, nullptr};
    // At least two bytes: a line read with room for the terminator only never moves on.
    std::vector<char> buffer(static_cast<size_t>(chunk % 16) + 2);

    // FRead in odd element sizes, then seeks around the ends.
    while (pak.FRead(buffer.data(), 1 + chunk % 3, buffer.size() / (1 + chunk % 3), h) > 0) {
    }
    pak.FRead(buffer.data(), 1, buffer.size(), h);
    pak.FSeek(h, -static_cast<int64_t>(chunk), SEEK_END);
    pak.FSeek(h, chunk, SEEK_CUR);
    pak.FSeek(h, INT64_MIN, SEEK_CUR);
    pak.FSeek(h, INT64_MAX, SEEK_END);
    pak.FEof(h);
    pak.FSeek(h, 0, SEEK_SET);
    while (pak.FGetC(h) != EOF) {
    }
    pak.UngetC('x', h);
    pak.FGetC(h);
    pak.FSeek(h, chunk & 1, SEEK_SET);
    // 0xFFFF is also a unit that may be stored, so the end shows as a position that no longer moves.
    for (int64_t before = -1; pak.FTell(h) != before;) {
        before = pak.FTell(h);
        pak.FGetWC(h);
    }
    pak.FSeek(h, 0, SEEK_SET);
    while (pak.FGetS(buffer.data(), static_cast<int>(buffer.size()), h)) {
    }
    pak.FSeek(h, 0, SEEK_SET);
    std::vector<char16_t> wide(buffer.size());
    while (pak.FGetWS(wide.data(), static_cast<int>(wide.size()), h)) {
    }
    pak.FTell(h);
    pak.FClose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.pak", data, size);
    PakInterface pak;
    pak.AddPakFile(path);
    const uint8_t chunk = size > 0 ? data[size - 1] : 0;
    for (const auto& [key, entry] : pak.Entries()) {
        ReadEntry(pak, entry, chunk);
        // A stored time the file clock can hold comes back unchanged; any other has no time stamp.
        const auto time = PakFormat::FromFileTime(entry.time);
        if (time && PakFormat::ToFileTime(*time) != entry.time) std::abort();
    }

    // The same through the file functions and by name, for the names a lookup can reach (never the disk).
    for (const auto& [key, entry] : pak.Entries()) {
        if (NormalizePakPath(key) != key) continue;
        PakFileHandle* h = PakFileOpen(key, "rb");
        if (!h) continue;
        if (!h->entry) {
            PakFileClose(h);
            continue;
        }
        char buffer[64];
        while (PakFileRead(buffer, 1, sizeof buffer, h) == sizeof buffer) {
        }
        PakFileGetWChar(h);
        PakFileSeek(h, 0, SEEK_SET);
        PakFileTell(h);
        PakFileEof(h);
        PakFileClose(h);
    }
    return 0;
}
