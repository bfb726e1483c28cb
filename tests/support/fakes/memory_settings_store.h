#pragma once

#include "platform/files/settings_store.h"

#include <memory>
#include <mutex>
#include <string>

namespace plat {

class SettingsTable;

// The settings store's semantics in memory. Writes can be made to fail to exercise callers' failure paths.
class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore();
    ~MemorySettingsStore() override;

    std::optional<SettingsValue> read(std::string_view keyPath, std::string_view name) override;
    bool writeBatch(std::span<const SettingsWrite> writes) override;
    bool erase(std::string_view keyPath, std::string_view name) override;

    // While set, write and erase return false and change nothing.
    void setFailWrites(bool fail);
    // Writes, batches and erases so far that changed the contents: the times a file store would have
    // rewritten its file.
    int changeCount() const;
    // The contents in the settings file's text form.
    std::string text() const;

private:
    mutable std::mutex mutex_;
    bool failWrites_ = false;
    int changes_ = 0;
    std::unique_ptr<SettingsTable> table_;
};

}  // namespace plat
