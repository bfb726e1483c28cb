/*
 * Keeps a mutex-guarded map from allocation address to size, file and line, and formats it as the
 * leak report; each member locks first.
 */
#include "framework/devtools/leak_table.h"

#include "framework/text/string_format.h"

namespace Plix {

LeakTable* LeakTable::sTable = nullptr;
bool LeakTable::sReportEnabled = false;

void LeakTable::Add(const void* address, size_t size, const std::string& file, int line) {
    std::lock_guard<std::mutex> hold(mLock);
    // Adding an address already present replaces its entry.
    mEntries[address] = Entry{size, file, line};
}

void LeakTable::Remove(const void* address) {
    std::lock_guard<std::mutex> hold(mLock);
    mEntries.erase(address);
}

std::string LeakTable::Report(const std::string& timeText) const {
    std::lock_guard<std::mutex> hold(mLock);
    std::string text = "Memory Leak Report for " + timeText;
    unsigned long long total = 0;
    for (const auto& [address, entry] : mEntries) {
        (void)address;
        // "byte" stays singular for sizes 0 and 1.
        text += entry.file + StrFormat("(%d) : Leak %zu byte%s\n", entry.line, entry.size, entry.size > 1 ? "s" : "");
        total += entry.size;
    }
    text += std::string(59, '-') + "\n";
    // Kilobytes are truncated: 1536 bytes shows as 1KB.
    return text + StrFormat("Total Unfreed: %llu bytes (%lluKB)\n\n", total, total / 1024);
}

}  // namespace Plix
