#include "framework/devtools/leak_table.h"

#include <cstdio>

namespace Plix {

LeakTable* LeakTable::sTable = nullptr;
bool LeakTable::sReportEnabled = false;

void LeakTable::Add(const void* address, size_t size, const std::string& file, int line) {
    std::lock_guard<std::mutex> hold(mLock);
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
        char line[64];
        std::snprintf(line, sizeof line, "(%d) : Leak %zu byte%s\n", entry.line, entry.size,
                      entry.size > 1 ? "s" : "");
        text += entry.file + line;
        total += entry.size;
    }
    text += std::string(59, '-') + "\n";
    char totals[96];
    std::snprintf(totals, sizeof totals, "Total Unfreed: %llu bytes (%lluKB)\n\n", total, total / 1024);
    return text + totals;
}

}  // namespace Plix
