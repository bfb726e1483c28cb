#pragma once

#include "framework/text/string_search.h"

#include <cstdint>
#include <map>
#include <string>

namespace plat {
class Clock;
}

namespace Plix {

// A developer's named-scope profiler for the main thread. While it is off a mark costs one flag test; while
// on, one counter read and a store into a reused slot. Marks are folded into per-name records only when the
// outermost scope ends, and ticks become milliseconds only at the stop.

struct PerfEvent {
    const char* name;  // a constant text; the pointer is kept, not a copy
    uint64_t stamp;
    bool begin;
};

struct PerfRecord {
    uint64_t start = 0;        // counter at the outermost begin of this name
    uint64_t totalTicks = 0;
    double totalMs = 0.0;      // filled by PerfStop
    double longest = 0.0;      // ticks until PerfStop makes it milliseconds
    int depth = 0;
    int calls = 0;
};

// Records by name, in case-insensitive order ("Draw" and "draw" share one).
using PerfRecordMap = std::map<std::string, PerfRecord, LessNoCaseOrder>;

void PerfStart();
void PerfStop();
bool PerfIsEnabled();
void PerfBeginScope(const char* name);
void PerfEndScope(const char* name);
// "Total Time: ..." and one line per record; read after PerfStop.
std::string PerfGetResults();
const PerfRecordMap& PerfGetRecords();
double PerfGetTotalTime();

// Counter ticks per second, measured once (a measurement of 0 or less counts as 1).
int64_t GetCpuSpeed();
int64_t CalcCpuSpeed();

void PerfAddEvent(const PerfEvent& event);
void PerfFlushEvents();
void PerfProcessEvent(const PerfEvent& event);

// The counter the profiler reads (the system clock's unless a test gives another). Setting it forgets the
// measured rate.
void PerfSetClock(plat::Clock* clock);

// Marks a scope for its lifetime; End() closes it early on a path that leaves before the scope does.
class PerfScope {
public:
    explicit PerfScope(const char* name) : mName(name), mActive(true) { PerfBeginScope(name); }
    ~PerfScope() { End(); }
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

    void End() {
        if (mActive) {
            PerfEndScope(mName);
            mActive = false;
        }
    }

private:
    const char* mName;
    bool mActive;
};

}  // namespace Plix
