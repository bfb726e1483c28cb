/*
 * Holds settings in a SettingsTable behind a mutex. A batch is applied to a copy, and the copy
 * replaces the contents only when it changed something, so a refused batch leaves everything as it
 * was. changes_ counts only the writes and erases that really altered the contents.
 */
#include "tests/support/fakes/memory_settings_store.h"

#include "platform/files/settings_table.h"

namespace plat {

MemorySettingsStore::MemorySettingsStore() : table_(std::make_unique<SettingsTable>()) {}
MemorySettingsStore::~MemorySettingsStore() = default;

std::optional<SettingsValue> MemorySettingsStore::read(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    // A key path that normalises to empty reads as absent, and erase returns false for it, without
    // taking the lock.
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    const SettingsValue* v = table_->find(key, name);
    return v ? std::optional<SettingsValue>(*v) : std::nullopt;
}

bool MemorySettingsStore::writeBatch(std::span<const SettingsWrite> writes) {
    std::lock_guard lock(mutex_);
    if (failWrites_) return false;
    // Working on a copy keeps a refused batch from leaving half its writes behind.
    SettingsTable next(*table_);
    switch (next.apply(writes)) {
    case SettingsTable::Applied::Refused: return false;
    // A batch that alters nothing succeeds but is not counted in changeCount().
    case SettingsTable::Applied::Unchanged: return true;
    case SettingsTable::Applied::Changed: break;
    }
    *table_ = std::move(next);
    ++changes_;
    return true;
}

bool MemorySettingsStore::erase(std::string_view keyPath, std::string_view name) {
    const std::string key = SettingsTable::normalizeKey(keyPath);
    if (key.empty()) return false;
    std::lock_guard lock(mutex_);
    // Erasing an entry that is not there returns false and counts no change.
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

}  // namespace plat
