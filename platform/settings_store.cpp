/*
 * Keeps settings values in a SettingsTable guarded by a mutex, either backed by a file or held
 * only in memory. The file store loads lazily on the first read, write or erase. Each change is
 * made on a copy of the table, and that copy replaces the live one only after the whole file has
 * been rewritten, so memory and disk still agree after a failed save. A file that is too large,
 * unreadable or unparsable is moved aside and defaults are used; if it cannot be moved, the store
 * stops saving. The memory store applies changes directly and can be told to refuse them.
 */
#include "platform/settings_store.h"

#include "platform/debug_output.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/settings_table.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace plat {

namespace {

// Far beyond anything the program writes; a larger file is not a settings file.
constexpr off_t kMaxFileBytes = 16 << 20;

void logLine(const std::string& text) { debugOutput("settings: " + text + "\n"); }

// Copies the caller's bytes, so the stored value owns them after the span's buffer is gone.
SettingsValue makeValue(uint32_t type, std::span<const uint8_t> bytes) {
    return SettingsValue{type, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

}  // namespace

// ---- FileSettingsStore

std::string FileSettingsStore::defaultPath() { return userConfigDir("Tarvik Games", "Quillory") + "settings.reg"; }

FileSettingsStore::FileSettingsStore(std::string filePath)
    : path_(std::move(filePath)), table_(std::make_unique<SettingsTable>()) {}

FileSettingsStore::~FileSettingsStore() = default;

void FileSettingsStore::loadLocked() {
    if (loaded_) return;
    // loaded_ is set before anything can fail, so a broken file is dealt with once and not re-read
    // on every call.
    loaded_ = true;

    struct stat st {};
    // First run (or no folder yet): nothing is stored.
    if (::stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;

    std::string problem;
    std::string bytes;
    // 16 << 20 is 16 MiB. If stat failed for some other reason, st stays zero-filled, S_ISREG is
    // false, and readWholeFile is left to report the problem.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes) {
        problem = "is too large";
    } else if (!readWholeFile(path_, &bytes, &problem)) {
        // problem says why
    } else if (int line = 0; !table_->parse(bytes, &line)) {
        problem = "cannot be read at line " + std::to_string(line);
    }
    if (problem.empty()) return;

    // The partly parsed table is dropped so that no half-read values are served.
    table_ = std::make_unique<SettingsTable>();
    // After a successful move the empty table stands for the defaults, and the next successful
    // write creates a new file.
    if (moveAside(path_)) {
        logLine(path_ + " " + problem + "; kept as " + path_ + ".bad, using defaults");
    } else {
        // Writing now would destroy the only copy of whatever the file holds.
        writable_ = false;
        logLine(path_ + " " + problem + " and cannot be moved aside; settings will not be saved");
    }
}

bool FileSettingsStore::saveLocked(const SettingsTable& table) {
    // parent_path is empty for a bare file name, and then no folder is made.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);  // a failure shows in the write below
    }
    std::string error;
    // The whole table is formatted and written on every change; a failed write leaves both the old
    // file and the old table_ in place.
    if (!writeFileAtomic(path_, table.format(), &error)) {
        logLine(error);
        return false;
    }
    return true;
}

std::optional<SettingsValue> FileSettingsStore::read(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    // A key that normalizes to empty can never be stored, so it is answered without locking or
    // loading.
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    loadLocked();
    const SettingsValue* v = table_->find(key, name);
    // The value is copied out so that the caller holds nothing the lock protects.
    return v ? std::optional<SettingsValue>(*v) : std::nullopt;
}

bool FileSettingsStore::write(std::string_view keyPath, std::string_view name, uint32_t type,
                              std::span<const uint8_t> bytes) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    // write is stricter than read and erase: the key must pass isStorableKey, not merely be
    // non-empty.
    if (!SettingsTable::isStorableKey(key)) return false;
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!writable_) return false;
    // Changing a copy means a failed save leaves table_ matching what is on disk.
    auto next = std::make_unique<SettingsTable>(*table_);
    next->set(key, name, makeValue(type, bytes));
    if (!saveLocked(*next)) return false;
    table_ = std::move(next);
    return true;
}

bool FileSettingsStore::erase(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (key.empty()) return false;
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!writable_) return false;
    auto next = std::make_unique<SettingsTable>(*table_);
    // Erasing an entry that is not there returns false without touching the file.
    if (!next->erase(key, name)) return false;
    if (!saveLocked(*next)) return false;
    table_ = std::move(next);
    return true;
}

// ---- MemorySettingsStore

MemorySettingsStore::MemorySettingsStore() : table_(std::make_unique<SettingsTable>()) {}
MemorySettingsStore::~MemorySettingsStore() = default;

std::optional<SettingsValue> MemorySettingsStore::read(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    const SettingsValue* v = table_->find(key, name);
    return v ? std::optional<SettingsValue>(*v) : std::nullopt;
}

bool MemorySettingsStore::write(std::string_view keyPath, std::string_view name, uint32_t type,
                                std::span<const uint8_t> bytes) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (!SettingsTable::isStorableKey(key)) return false;
    std::lock_guard lock(mutex_);
    // While failWrites_ is set, every write and erase fails and nothing changes; reads still work.
    if (failWrites_) return false;
    table_->set(key, name, makeValue(type, bytes));
    // changes_ counts only changes that took effect; refused calls and erases of absent entries
    // leave it alone.
    ++changes_;
    return true;
}

bool MemorySettingsStore::erase(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (key.empty()) return false;
    std::lock_guard lock(mutex_);
    if (failWrites_ || !table_->erase(key, name)) return false;
    ++changes_;
    return true;
}

void MemorySettingsStore::setFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

int MemorySettingsStore::changeCount() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

std::string MemorySettingsStore::text() const {
    std::lock_guard lock(mutex_);
    return table_->format();
}

// ---- helpers

bool writeSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name, uint32_t value) {
    // The value is stored little-endian: 0x12345678 becomes the bytes 78 56 34 12.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return store.write(keyPath, name, reg::REG_DWORD, bytes);
}

std::optional<uint32_t> readSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name) {
    const auto v = store.read(keyPath, name);
    // Anything other than a four-byte REG_DWORD reads as absent rather than being reinterpreted.
    if (!v || v->type != reg::REG_DWORD || v->bytes.size() != 4) return std::nullopt;
    const auto& b = v->bytes;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool writeSettingsString(SettingsStore& store, std::string_view keyPath, std::string_view name,
                         std::string_view utf8) {
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    // The terminating zero is stored with the text, so "ab" becomes the three bytes 'a', 'b', 0.
    bytes.push_back(0);
    return store.write(keyPath, name, reg::REG_SZ, bytes);
}

}  // namespace plat
