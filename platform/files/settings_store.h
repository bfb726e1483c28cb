#pragma once

#include "platform/files/settings_value_types.h"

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

// One value to write: where, and what.
struct SettingsWrite {
    std::string keyPath;
    std::string name;
    SettingsValue value;
};

// Typed values under key paths, in the manner of a per-user registry.
// - A key path is a backslash-separated list of key names ("SOFTWARE\Company\Product\Test3D"); empty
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
    // Writes all values or none, in order (a later write of the same value wins). True only when they are all
    // stored durably; on false the store is unchanged. Values that are already stored as given cost nothing.
    virtual bool writeBatch(std::span<const SettingsWrite> writes) = 0;
    // True when the value existed and its removal is stored durably; on false the store is unchanged.
    virtual bool erase(std::string_view keyPath, std::string_view name) = 0;

    // One value: a batch of one.
    bool write(std::string_view keyPath, std::string_view name, uint32_t type, std::span<const uint8_t> bytes);
};

// The settings file of a program: one human-readable text file (see settings_table.h for its format), read on
// first use and rewritten atomically (temporary file, flush, rename) on every write and erase that changes
// something, so that a value is on disk when write() returns true. The folders above the file are created when
// first needed.
// - On first use, temporary files that writers killed in the middle of a write left beside the file are removed.
// - A file whose contents cannot be read as settings (damaged, cut short, too large, or something that is not a
//   file) is moved aside to "<file>.bad" (older ".bad" files are kept, see moveAside) and the store starts
//   empty; when even that is impossible, the store refuses to write rather than overwrite the file.
// - A file that exists but cannot be read at all (no permission, an I/O error) is not damaged: it stays where it
//   is, reads give nothing and writes fail for the life of the store.
class FileSettingsStore final : public SettingsStore {
public:
    // owner names the program in the file's heading comment.
    explicit FileSettingsStore(std::string filePath, std::string owner = {});
    ~FileSettingsStore() override;

    std::optional<SettingsValue> read(std::string_view keyPath, std::string_view name) override;
    bool writeBatch(std::span<const SettingsWrite> writes) override;
    bool erase(std::string_view keyPath, std::string_view name) override;

    const std::string& path() const { return path_; }

private:
    // Loads the file once; called with the lock held.
    void loadLocked();
    bool saveLocked(const SettingsTable& table);

    const std::string path_;
    const std::string owner_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool writable_ = true;  // false when the file could not be read, or a bad file could not be moved aside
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
