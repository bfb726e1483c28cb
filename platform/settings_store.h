#pragma once

#include "platform/settings_value_types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class SettingsTable;

// A stored value: its type code (settings_value_types.h; any other code is kept as given) and its bytes
// exactly as written. Strings are stored as the caller's bytes: the framework writes UTF-8 text with its
// terminating zero byte (REG_SZ); wide text is converted to UTF-8 before it gets here.
struct SettingsValue {
    uint32_t type = reg::REG_NONE;
    std::vector<uint8_t> bytes;

    bool operator==(const SettingsValue&) const = default;
};

// Typed values under key paths, in the manner of a per-user registry.
// - A key path is a backslash-separated list of key names ("SOFTWARE\Tarvik Games\Quillory\Test3D"); empty
//   components (doubled, leading or trailing backslashes) are ignored, so "A\B\" and "A\B" are one key.
// - Key and value names compare without regard to ASCII letter case and keep the spelling they were first
//   written with. A value name may be empty (the key's default value).
// - Keys come into being when a value is written under them.
// - A key path that is empty (or only separators) switches the store off for that call: read gives nothing,
//   write and erase return false, and nothing is touched on disk.
// - Key paths may not contain control characters (bytes below 0x20); writing under such a key fails.
// Every operation is safe to call from any thread.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<SettingsValue> read(std::string_view keyPath, std::string_view name) = 0;
    // True only when the value is stored durably; on false the store is unchanged.
    virtual bool write(std::string_view keyPath, std::string_view name, uint32_t type,
                       std::span<const uint8_t> bytes) = 0;
    // True when the value existed and its removal is stored durably; on false the store is unchanged.
    virtual bool erase(std::string_view keyPath, std::string_view name) = 0;
};

// The settings file of the program: one human-readable text file (see settings_table.h for its format),
// read on first use and rewritten atomically (temporary file, flush, rename) on every write and erase, so that
// a value is on disk when write() returns true. The folders above the file are created when first needed.
// A file that cannot be read or parsed is moved aside to "<file>.bad" and the store starts empty; when even
// that is impossible, the store refuses to write rather than overwrite the file.
class FileSettingsStore final : public SettingsStore {
public:
    // The program's settings file: <user config dir>/Tarvik Games/Quillory/settings.reg.
    static std::string defaultPath();

    explicit FileSettingsStore(std::string filePath = defaultPath());
    ~FileSettingsStore() override;

    std::optional<SettingsValue> read(std::string_view keyPath, std::string_view name) override;
    bool write(std::string_view keyPath, std::string_view name, uint32_t type,
               std::span<const uint8_t> bytes) override;
    bool erase(std::string_view keyPath, std::string_view name) override;

    const std::string& path() const { return path_; }

private:
    // Loads the file once; called with the lock held.
    void loadLocked();
    bool saveLocked(const SettingsTable& table);

    const std::string path_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool writable_ = true;  // false when a bad file could not be moved aside
    std::unique_ptr<SettingsTable> table_;
};

// The same semantics in memory, for tests. Writes can be made to fail to exercise callers' failure paths.
class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore();
    ~MemorySettingsStore() override;

    std::optional<SettingsValue> read(std::string_view keyPath, std::string_view name) override;
    bool write(std::string_view keyPath, std::string_view name, uint32_t type,
               std::span<const uint8_t> bytes) override;
    bool erase(std::string_view keyPath, std::string_view name) override;

    // While set, write and erase return false and change nothing.
    void setFailWrites(bool fail);
    // Successful writes and erases so far.
    int changeCount() const;
    // The contents in the settings file's text form.
    std::string text() const;

private:
    mutable std::mutex mutex_;
    bool failWrites_ = false;
    int changes_ = 0;
    std::unique_ptr<SettingsTable> table_;
};

// Convenience forms over any store.
bool writeSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name, uint32_t value);
// The value only when it is a REG_DWORD of exactly four bytes.
std::optional<uint32_t> readSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name);
// Writes REG_SZ: the text's bytes and a terminating zero.
bool writeSettingsString(SettingsStore& store, std::string_view keyPath, std::string_view name,
                         std::string_view utf8);

}  // namespace plat
