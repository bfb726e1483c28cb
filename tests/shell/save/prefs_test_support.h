#pragma once

// What the save file's tests share: a store on a file in a scratch folder with texts for the default rows and a
// recorder of the settings it applies, and a writer of save files built byte by byte from the file's layout (not
// from the code under test), so that a wrong offset in either shows.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/loc_table.h"
#include "shell/save/prefs_file.h"
#include "shell/save/prefs_settings_target.h"
#include "tests/support/temp_dir.h"

namespace prefs_test {

class RecordingSettings : public PrefsSettingsTarget {
public:
    void SetSoundVolume(int volume) override { sound = volume; }
    void SetMusicVolume(int volume) override { music = volume; }
    void SetWindowed(bool value) override { windowed = value ? 1 : 0; }

    int sound = -1;
    int music = -1;
    int windowed = -1;
};

// The default rows' texts: survival row r is "Surv r" with 1500 - 100 r, career row r "Car r" with 15000 - 1000 r.
inline void AddDefaultRowTexts(LocTable* texts) {
    for (int row = 1; row <= 14; ++row) {
        char id[64];
        const std::string n = std::to_string(row);
        std::snprintf(id, sizeof id, "record_survival_name_%02d", row);
        texts->Add(id, u"Surv " + std::u16string(n.begin(), n.end()));
        std::snprintf(id, sizeof id, "record_survival_value_%02d", row);
        const std::string s = std::to_string(1500 - 100 * row);
        texts->Add(id, std::u16string(s.begin(), s.end()));
        std::snprintf(id, sizeof id, "record_career_name_%02d", row);
        texts->Add(id, u"Car " + std::u16string(n.begin(), n.end()));
        std::snprintf(id, sizeof id, "record_career_value_%02d", row);
        const std::string c = std::to_string(15000 - 1000 * row);
        texts->Add(id, u" " + std::u16string(c.begin(), c.end()));
    }
}

// A scratch folder with pref.dat in it and a store on that file.
class PrefsFixture {
public:
    PrefsFixture() : path(dir.file("pref.dat")) {
        AddDefaultRowTexts(&texts);
        store.SetPath(path);
        store.SetLocTable(&texts);
        store.SetSettingsTarget(&settings);
    }

    // A second store on the same file, as the next run of the game makes it.
    void Reopen(PrefsFile* other) {
        other->SetPath(path);
        other->SetLocTable(&texts);
        other->SetSettingsTarget(&settings);
    }

    std::string FileBytes() const { return testing_support::readWholeFile(path); }
    void WriteFile(const std::string& bytes) const { dir.write("pref.dat", bytes); }

    testing_support::TempDir dir;
    std::string path;
    LocTable texts;
    RecordingSettings settings;
    PrefsFile store;
};

// A save file written field by field at the offsets of the layout.
class FileBuilder {
public:
    static constexpr uint8_t kMagic[16] = {0x20, 0x00, 0x31, 0xF3, 0x52, 0xB8, 0x61, 0x4A,
                                           0x89, 0xF9, 0x04, 0x47, 0x14, 0x7C, 0x4B, 0xC8};

    // A header with the given fields, default tables (all empty) and no records.
    explicit FileBuilder(int32_t current = -1, int32_t music = 30, int32_t sound = 60, int32_t version = 19) {
        bytes_.assign(7320, '\0');
        std::memcpy(bytes_.data(), kMagic, 16);
        I32(16, version);
        I32(20, music);
        I32(24, sound);
        I32(32, current);
    }

    FileBuilder& I32(size_t offset, int32_t value) {
        Grow(offset + 4);
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
        return *this;
    }
    FileBuilder& U8(size_t offset, uint8_t value) {
        Grow(offset + 1);
        bytes_[offset] = static_cast<char>(value);
        return *this;
    }
    // UTF-16LE units, no terminator added.
    FileBuilder& Units(size_t offset, const std::u16string& units) {
        Grow(offset + 2 * units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            bytes_[offset + 2 * i] = static_cast<char>(units[i] & 0xFF);
            bytes_[offset + 2 * i + 1] = static_cast<char>(units[i] >> 8);
        }
        return *this;
    }
    // Survival row (table 0) or career row (table 1).
    FileBuilder& Row(int table, int row, const std::u16string& name, int32_t score) {
        const size_t at = 40 + 3640 * table + 260 * row;
        Units(at, name);
        return I32(at + 256, score);
    }
    // Offset of record n.
    static size_t Record(int n) { return 7320 + 980 * n; }
    // A record of zeros but the name and progress 1.
    FileBuilder& AddRecord(const std::u16string& name, int32_t progress = 1) {
        const size_t at = bytes_.size();
        Grow(at + 980);
        Units(at, name);
        return I32(at + 292, progress);
    }
    FileBuilder& Cut(size_t size) {
        bytes_.resize(size);
        return *this;
    }
    FileBuilder& Append(const std::string& more) {
        bytes_ += more;
        return *this;
    }

    const std::string& bytes() const { return bytes_; }

private:
    void Grow(size_t size) {
        if (bytes_.size() < size) bytes_.resize(size, '\0');
    }

    std::string bytes_;
};

inline std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The names of the records, in their order.
inline std::vector<std::u16string> NamesOf(const std::vector<ProfileRecord>& list) {
    std::vector<std::u16string> names;
    for (const ProfileRecord& p : list) names.push_back(p.name.Get());
    return names;
}

}  // namespace prefs_test
