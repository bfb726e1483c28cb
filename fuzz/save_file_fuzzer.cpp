// Any bytes as pref.dat: the store loads it, and what it writes back must be a whole save file that the next
// run reads to the same state and writes to the same bytes. Then the profile and high-score operations run on
// it with numbers taken from the input; nothing may fault, and the file must stay whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch_dir.h"
#include "platform/files/file_io.h"
#include "shell/save/prefs_file.h"

namespace {

std::string ReadBack(const std::string& path) {
    std::string bytes;
    if (!plat::readWholeFile(path, &bytes)) std::abort();
    return bytes;
}

// A file the store wrote: a good header, the tables, and nothing else broken.
void CheckWritten(const std::string& bytes) {
    PrefsHeader header;
    if (!PrefsHeader::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &header)) std::abort();
    if (bytes.size() < PrefsFile::kProfilesOffset || bytes.size() > PrefsFile::kMaxFileSize) std::abort();
    if (header.musicVolume < 0 || header.musicVolume > 100 || header.soundVolume < 0 || header.soundVolume > 100) {
        std::abort();
    }
}

void CheckStore(const PrefsFile& store) {
    for (const bool survival : {true, false}) {
        for (const HiScoreEntry& row : store.GetHiScoreTable(survival)) {
            if (row.name.Units()[PrefsName::kUnits - 1] != 0) std::abort();
        }
    }
    for (const ProfileRecord& record : store.ListProfiles()) {
        if (record.progress < 1 || record.progress > 60 || record.name.Units()[PrefsName::kUnits - 1] != 0) {
            std::abort();
        }
        (void)record.CareerHighScore();
    }
}

uint32_t Number(const uint8_t* data, size_t size, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | (at + i < size ? data[at + i] : 0);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    scratch.Remove("pref.dat.bad");
    const std::string path = scratch.Write("pref.dat", data, size);

    PrefsFile store;
    store.SetPath(path);
    if (!store.Load()) std::abort();
    CheckStore(store);
    const std::string written = ReadBack(path);
    CheckWritten(written);

    // The next run reads the same state and writes the same bytes.
    PrefsFile next;
    next.SetPath(path);
    next.Load();
    if (ReadBack(path) != written || next.GetHeader() != store.GetHeader() ||
        next.GetProfile() != store.GetProfile() || next.IsProfileLoaded() != store.IsProfileLoaded() ||
        next.GetHiScoreTable(true) != store.GetHiScoreTable(true) ||
        next.GetHiScoreTable(false) != store.GetHiScoreTable(false)) {
        std::abort();
    }

    // Operations with numbers from the input's last bytes.
    const uint32_t a = Number(data, size, size >= 8 ? size - 8 : 0);
    const uint32_t b = Number(data, size, size >= 4 ? size - 4 : 0);
    const int row = store.InsertHiScore(a & 1, u"Fuzz", static_cast<int32_t>(b));
    if (row < 0 || row > PrefsFile::kNotPlaced) std::abort();
    const size_t before = store.ListProfiles().size();
    store.LoadProfile(static_cast<int>(a >> 8) % 8 - 1);
    if (a & 2) {
        if (!store.CreateProfile(u"New") || store.ListProfiles().size() != before + 1) std::abort();
    }
    const size_t now = store.ListProfiles().size();
    if (store.DeleteProfile(static_cast<int>(b >> 8) % 8) && store.ListProfiles().size() != now - 1) std::abort();
    store.Save();
    CheckWritten(ReadBack(path));
    CheckStore(store);
    if (store.IsProfileLoaded() && store.GetHeader().currentProfile >= static_cast<int>(store.ListProfiles().size())) {
        std::abort();
    }
    return 0;
}
