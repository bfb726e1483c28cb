#include "platform/files/settings_store.h"

#include "platform/system/debug_output.h"
#include "platform/files/file_io.h"
#include "platform/files/settings_table.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace plat {

namespace {

// Far beyond anything the program writes; a larger file is not a settings file.
constexpr off_t kMaxFileBytes = 16 << 20;

void logLine(const std::string& text) { debugOutput("settings: " + text + "\n"); }

SettingsValue makeValue(uint32_t type, std::span<const uint8_t> bytes) {
    return SettingsValue{type, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// Whether every key of a batch can be stored; checked before anything else, so that a refused write touches
// nothing on disk.
bool allStorable(std::span<const SettingsWrite> writes) {
    for (const SettingsWrite& w : writes) {
        if (!SettingsTable::isStorableKey(SettingsTable::normalizeKey(w.keyPath))) return false;
    }
    return true;
}

}  // namespace

// ---- SettingsStore

bool SettingsStore::write(std::string_view keyPath, std::string_view name, uint32_t type,
                          std::span<const uint8_t> bytes) {
    const SettingsWrite one{std::string(keyPath), std::string(name), makeValue(type, bytes)};
    return writeBatch(std::span(&one, 1));
}

// ---- FileSettingsStore

FileSettingsStore::FileSettingsStore(std::string filePath, std::string owner)
    : path_(std::move(filePath)), owner_(std::move(owner)), table_(std::make_unique<SettingsTable>()) {}

FileSettingsStore::~FileSettingsStore() = default;

void FileSettingsStore::loadLocked() {
    if (loaded_) return;
    loaded_ = true;

    if (const int removed = removeStaleTempFiles(path_); removed > 0) {
        logLine("removed " + std::to_string(removed) + " temporary file(s) of interrupted writes beside " + path_);
    }

    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // First run (or no folder yet): nothing is stored.
        if (errno == ENOENT || errno == ENOTDIR) return;
        const int err = errno;
        writable_ = false;
        logLine("cannot look at " + path_ + ": " + std::system_category().message(err) +
                "; settings will not be saved");
        return;
    }

    // Only what the file says can show it is damaged; a file this program may not read is somebody else's
    // business, and writing over it would destroy what it holds.
    std::string problem;
    std::string bytes;
    if (!S_ISREG(st.st_mode)) {
        // Never opened: a pipe would block the program.
        problem = "is not a file";
    } else if (st.st_size > kMaxFileBytes) {
        problem = "is too large";
    } else if (std::string error; !readWholeFile(path_, &bytes, &error)) {
        writable_ = false;
        logLine(error + "; settings will not be saved");
        return;
    } else if (int line = 0; !table_->parse(bytes, &line, &problem)) {
        problem = "is damaged: line " + std::to_string(line) + " " + problem;
    }
    if (problem.empty()) return;

    table_ = std::make_unique<SettingsTable>();
    if (std::string keptAs; moveAside(path_, &keptAs)) {
        logLine(path_ + " " + problem + "; kept as " + keptAs + ", using defaults");
    } else {
        // Writing now would destroy the only copy of whatever the file holds.
        writable_ = false;
        logLine(path_ + " " + problem + " and cannot be moved aside; settings will not be saved");
    }
}

bool FileSettingsStore::saveLocked(const SettingsTable& table) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);  // a failure shows in the write below
    }
    std::string error;
    if (!writeFileAtomic(path_, table.format(owner_), &error)) {
        logLine(error);
        return false;
    }
    return true;
}

std::optional<SettingsValue> FileSettingsStore::read(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    loadLocked();
    const SettingsValue* v = table_->find(key, name);
    return v ? std::optional<SettingsValue>(*v) : std::nullopt;
}

bool FileSettingsStore::writeBatch(std::span<const SettingsWrite> writes) {
    if (!allStorable(writes)) return false;
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!writable_) return false;
    auto next = std::make_unique<SettingsTable>(*table_);
    const SettingsTable::Applied applied = next->apply(writes);
    // What the file already holds needs no rewrite: saving the same settings twice writes once.
    if (applied != SettingsTable::Applied::Changed) return applied == SettingsTable::Applied::Unchanged;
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
    if (!next->erase(key, name)) return false;
    if (!saveLocked(*next)) return false;
    table_ = std::move(next);
    return true;
}

// ---- helpers

bool writeSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return store.write(keyPath, name, reg::REG_DWORD, bytes);
}

std::optional<uint32_t> readSettingsDword(SettingsStore& store, std::string_view keyPath, std::string_view name) {
    const auto v = store.read(keyPath, name);
    if (!v || v->type != reg::REG_DWORD || v->bytes.size() != 4) return std::nullopt;
    const auto& b = v->bytes;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool writeSettingsString(SettingsStore& store, std::string_view keyPath, std::string_view name,
                         std::string_view utf8) {
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    bytes.push_back(0);
    return store.write(keyPath, name, reg::REG_SZ, bytes);
}

}  // namespace plat
