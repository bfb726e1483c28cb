/*
 * Implements the scope profiler as free functions over one process-wide Profiler state. PerfStart
 * resets the state and turns it on. Begin and end marks are appended, with counter stamps, to a
 * reused pending buffer. When the outermost scope ends, PerfFlushEvents folds the buffer into
 * per-name records through PerfProcessEvent and counts its own cost as overhead. PerfStop flushes,
 * turns the profiler off and converts ticks to milliseconds with GetCpuSpeed's cached rate. Before
 * a stop, totalMs is still zero and longest is still in ticks.
 */
#include "framework/perf/perf_timer.h"

#include "framework/text/string_format.h"
#include "platform/system/clock.h"

#include <vector>

namespace Plix {

namespace {

struct Profiler {
    bool enabled = false;
    int depth = 0;
    std::vector<PerfEvent> pending;  // slots are reused: it only grows
    // Number of live events; slots past it hold stale ones.
    size_t pendingCount = 0;
    PerfRecordMap records;
    uint64_t startStamp = 0;
    // Ticks spent folding events, subtracted from the total time at the stop.
    uint64_t overhead = 0;
    double totalTime = 0.0;
    // Cached ticks per second; 0 or less means not measured yet.
    int64_t rate = 0;
    plat::Clock* clock = nullptr;
};

Profiler& State() {
    // Function-local static, built on first use.
    static Profiler profiler;
    return profiler;
}

uint64_t Stamp() {
    Profiler& p = State();
    // A clock given by a test takes the place of the system clock.
    return (p.clock != nullptr ? *p.clock : plat::systemClock()).perfCounter();
}

}  // namespace

void PerfSetClock(plat::Clock* clock) {
    State().clock = clock;
    // The next GetCpuSpeed measures the new clock's frequency.
    State().rate = 0;
}

void PerfStart() {
    Profiler& p = State();
    p.records.clear();
    p.pendingCount = 0;
    p.depth = 0;
    p.overhead = 0;
    p.enabled = true;
    p.startStamp = Stamp();
}

bool PerfIsEnabled() { return State().enabled; }

void PerfBeginScope(const char* name) {
    Profiler& p = State();
    if (!p.enabled) {
        return;
    }
    // The depth counts the nesting of all names together and decides when to flush.
    ++p.depth;
    PerfAddEvent(PerfEvent{name, Stamp(), true});
}

void PerfEndScope(const char* name) {
    Profiler& p = State();
    // An end with no open scope (or of one opened before PerfStart) would leave the depth below zero, and no
    // later end would fold again until the stop.
    if (!p.enabled || p.depth <= 0) {
        return;
    }
    PerfAddEvent(PerfEvent{name, Stamp(), false});
    // Folding happens only between outermost scopes, and its time goes into overhead rather than
    // into any record.
    if (--p.depth == 0) {
        PerfFlushEvents();
    }
}

void PerfAddEvent(const PerfEvent& event) {
    Profiler& p = State();
    // A free slot is reused before the vector grows.
    if (p.pendingCount < p.pending.size()) {
        p.pending[p.pendingCount] = event;
    } else {
        p.pending.push_back(event);
    }
    ++p.pendingCount;
}

void PerfFlushEvents() {
    Profiler& p = State();
    const uint64_t t0 = Stamp();
    for (size_t i = 0; i < p.pendingCount; ++i) {
        PerfProcessEvent(p.pending[i]);
    }
    p.pendingCount = 0;
    p.overhead += Stamp() - t0;
}

void PerfProcessEvent(const PerfEvent& event) {
    PerfRecordMap& records = State().records;
    if (event.begin) {
        PerfRecord& record = records[event.name];
        ++record.calls;
        // The depth is kept per name, so a scope nested inside another of the same name is timed
        // once, from its outermost begin, while calls counts every begin. For example, Draw inside
        // Draw gives calls 2 and one interval.
        if (++record.depth == 1) {
            record.start = event.stamp;
        }
        return;
    }
    const auto found = records.find(event.name);
    // An end whose name has no record is dropped.
    if (found == records.end()) {
        return;
    }
    PerfRecord& record = found->second;
    if (--record.depth == 0) {
        const uint64_t interval = event.stamp - record.start;
        record.totalTicks += interval;
        if (static_cast<double>(interval) > record.longest) {
            record.longest = static_cast<double>(interval);
        }
    }
}

void PerfStop() {
    Profiler& p = State();
    const uint64_t t = Stamp();
    PerfFlushEvents();
    p.enabled = false;
    const double rate = static_cast<double>(GetCpuSpeed());
    // For example, a rate of 1,000,000 ticks per second and 2,500,000 ticks after removing
    // overhead give 2500 ms.
    p.totalTime = static_cast<double>(t - p.overhead - p.startStamp) * 1000.0 / rate;
    for (auto& [name, record] : p.records) {
        record.totalMs = static_cast<double>(record.totalTicks) * 1000.0 / rate;
        record.longest = record.longest * 1000.0 / rate;
    }
}

std::string PerfGetResults() {
    const Profiler& p = State();
    std::string text = StrFormat("Total Time: %.2f\n", p.totalTime);
    for (const auto& [name, record] : p.records) {
        // A run too short to measure would print a percentage of nothing.
        const double share = p.totalTime > 0.0 ? record.totalMs / p.totalTime * 100.0 : 0.0;
        const double average = record.calls > 0 ? record.totalMs / record.calls : 0.0;
        // "%%" prints a literal percent sign before the share.
        text += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(),
                          record.calls, share, record.totalMs, average, record.longest);
    }
    return text;
}

const PerfRecordMap& PerfGetRecords() { return State().records; }

double PerfGetTotalTime() { return State().totalTime; }

int64_t CalcCpuSpeed() {
    // The counter is a monotonic clock of known frequency, so nothing needs measuring against another one.
    const Profiler& p = State();
    return static_cast<int64_t>((p.clock != nullptr ? *p.clock : plat::systemClock()).perfFrequency());
}

int64_t GetCpuSpeed() {
    Profiler& p = State();
    if (p.rate <= 0) {
        p.rate = CalcCpuSpeed();
        // A clock that reports no frequency gets 1, so the divisions in PerfStop never divide by
        // zero.
        if (p.rate <= 0) {
            p.rate = 1;
        }
    }
    return p.rate;
}

}  // namespace Plix
