#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace Plix {

// Allocations tracked for the leak report: address to size, source file and line. Nothing in the program
// records allocations or turns the report on; both are for a developer build that wants them.
class LeakTable {
public:
    void Add(const void* address, size_t size, const std::string& file, int line);
    void Remove(const void* address);
    // The report: its header with the time text (asctime form, ending in a line break), one line per tracked
    // allocation in table order, a dash line and the total.
    std::string Report(const std::string& timeText) const;

    // The process's table (null: none) and whether the report is written at all.
    static LeakTable* sTable;
    static bool sReportEnabled;

private:
    struct Entry {
        size_t size = 0;
        std::string file;
        int line = 0;
    };
    mutable std::mutex mLock;
    std::map<const void*, Entry> mEntries;
};

}  // namespace Plix
